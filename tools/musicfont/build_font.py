#!/usr/bin/python3
"""Builds the music font "Scorix6" (data/fonts/Scorix6.ttf).

Every music symbol code 0..157 of the font library gets one glyph at the
character the library's character map gives for it (the glyph sits at the
Unicode code point equal to that character, so a device context that maps a
byte b of a symbol-charset font to U+00bb finds it).

Design rules the library relies on:
  * 1000 units per em; one stave space is 250 units (a pitch step 125), so a
    face asked for a cell height of h pixels (em = 8h + 1 pixels) draws its
    black note head (code 4) exactly 2h pixels high: the head spans -125..125.
  * The pen origin is the symbol's musical reference point and every glyph
    starts at x = 0 (left side bearing 0), so the measured black box and the
    drawn glyph agree.  Symbols whose reference the library moves itself
    (wide heads, accidentals, flags with four hooks ...) are drawn so that the
    moved reference lands on the musical point.
  * Symbols with no musical convention of their own put their top where the
    system font's bitmap table puts it (top = table origin y x 62.5 units), so
    both fonts place them alike.

Sources (both under the SIL Open Font License 1.1, see data/fonts/OFL.txt):
  * music glyphs: Emmentaler-20 of Debian's lilypond-fonts;
  * letters, digits and signs of chord symbols: Cantarell Regular of
    Debian's fonts-cantarell.
The reserved names of the sources are not used.

A second file, Scorix6-Bold.ttf, holds the same glyphs with every stroke
thickened by BOLD units: the library's bold symbols (weight 800) come from a
real face, so measuring and drawing agree on every platform.

Usage: build_font.py [--out PATH]   (run with Debian's /usr/bin/python3,
which has the fontforge and fontTools modules).
"""

import argparse
import glob
import math
import os
import sys

# Fixed time stamps in the font tables, so the same sources give the same bytes.
os.environ.setdefault('SOURCE_DATE_EPOCH', '1704067200')

import fontforge  # noqa: E402
import psMat  # noqa: E402
from fontTools.ttLib import TTFont, newTable  # noqa: E402
from fontTools.ttLib.tables import ttProgram  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
DEFAULT_OUT = os.path.join(ROOT, 'data', 'fonts', 'Scorix6.ttf')

sys.path.insert(0, HERE)
from symbols import CHARMAP, SYS_ORIGINS, BLANK_CODES  # noqa: E402

SPACE = 250          # units per stave space
HEAD = 250.0 / 272   # Emmentaler heads are 272 high; ours exactly one space
GRACE = 0.65         # grace-size symbols
SMALL_ACC = 0.65     # alternative (small) accidentals
STEM = 32            # stem thickness in units
UNIT = 62.5          # one pixel of the system font's bitmaps
BOLD = 28            # the bold face thickens strokes by this much


def find_source(pattern):
    hits = sorted(glob.glob(pattern))
    if not hits:
        sys.exit('missing source font: ' + pattern)
    return hits[-1]


EMM = fontforge.open(find_source('/usr/share/lilypond/*/fonts/otf/emmentaler-20.otf'))
CAN = fontforge.open(find_source('/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf'))
CAP = 500.0 / CAN.capHeight   # chord letters are two spaces high


# ---------------------------------------------------------------- pieces ----

def emm(name, scale=1.0, dx=0, dy=0):
    layer = EMM[name].foreground.dup()
    layer.transform(psMat.compose(psMat.scale(scale), psMat.translate(dx, dy)))
    return layer


def can(name, scale=CAP, dx=0, dy=0):
    layer = CAN[name].foreground.dup()
    layer.transform(psMat.compose(psMat.scale(scale), psMat.translate(dx, dy)))
    return layer


def width_of(layer):
    return layer.boundingBox()[2]


def polygon(points, hole=False):
    c = fontforge.contour()
    c.moveTo(*points[0])
    for p in points[1:]:
        c.lineTo(*p)
    c.closed = True
    if c.isClockwise() == hole:
        c.reverseDirection()
    layer = fontforge.layer()
    layer += c
    return layer


def rect(x0, y0, x1, y1):
    return polygon([(x0, y0), (x0, y1), (x1, y1), (x1, y0)])


def bar(x0, y0, x1, y1, thick):
    """A straight stroke of the given thickness from (x0, y0) to (x1, y1)."""
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy) or 1.0
    ox, oy = -dy / n * thick / 2, dx / n * thick / 2
    return polygon([(x0 + ox, y0 + oy), (x1 + ox, y1 + oy), (x1 - ox, y1 - oy), (x0 - ox, y0 - oy)])


def ellipse(cx, cy, rx, ry, hole=False):
    c = fontforge.unitShape(0)
    c.transform(psMat.compose(psMat.scale(rx, ry), psMat.translate(cx, cy)))
    if c.isClockwise() == hole:
        c.reverseDirection()
    layer = fontforge.layer()
    layer += c
    return layer


def ring(cx, cy, r, thick):
    layer = ellipse(cx, cy, r, r)
    layer += ellipse(cx, cy, r - thick, r - thick, hole=True)
    return layer


def row(*layers, gap=0):
    """Sets pieces side by side, each starting where the previous ink ended."""
    out = fontforge.layer()
    x = 0
    for layer in layers:
        bb = layer.boundingBox()
        piece = layer.dup()
        piece.transform(psMat.translate(x - bb[0], 0))
        out += piece
        x += bb[2] - bb[0] + gap
    return out


def text(word, font, scale, kern=0):
    """Letters of a font set at their advance widths."""
    out = fontforge.layer()
    x = 0
    for ch in word:
        g = font[fontforge.nameFromUnicode(ord(ch))]
        piece = g.foreground.dup()
        piece.transform(psMat.compose(psMat.translate(x, 0), psMat.scale(scale)))
        out += piece
        x += g.width + kern
    return out


def dynamic(letters):
    return text(letters, EMM, 1.0, kern=-20)


def shifted(layer, dx=0, dy=0):
    out = layer.dup()
    out.transform(psMat.translate(dx, dy))
    return out


def top_at(layer, top):
    """Moves a piece vertically so that its ink's top is at `top`."""
    return shifted(layer, 0, top - layer.boundingBox()[3])


def sys_top(code, layer):
    """Puts the top where the system font's bitmap table puts it."""
    return top_at(layer, SYS_ORIGINS[code][1] * UNIT)


def head(name, scale=HEAD):
    return emm(name, scale)


def combine(*layers):
    out = fontforge.layer()
    for layer in layers:
        out += layer
    return out


# ------------------------------------------------------------- symbols ----

def diamond_breve():
    d = head('noteheads.s0diamond')
    w = width_of(d)
    return combine(rect(0, -165, 36, 165), shifted(d, 56), rect(56 + w + 20, -165, 56 + w + 56, 165))


def repeat_bar():
    return combine(bar(40, -250, 460, 250, 90), ellipse(90, 150, 45, 45), ellipse(410, -150, 45, 45))


def grace_note(filled, up, flags=0, slash=False):
    """A complete grace-size note: head, stem and flag in one glyph."""
    h = head('noteheads.s2' if filled else 'noteheads.s1', HEAD * GRACE)
    w = width_of(h)
    length = 2 * SPACE if up else 2.5 * SPACE
    parts = [h]
    if up:
        x = w - STEM * GRACE
        parts.append(rect(x, 0, w, length))
        if flags:
            parts.append(emm('flags.u3', GRACE, x + 10 * GRACE, length))
        if slash:
            parts.append(bar(x - 120, length - 330, x + 170, length - 140, 26))
    else:
        parts.append(rect(0, -length, STEM * GRACE, 0))
        if flags:
            parts.append(emm('flags.d3', GRACE, 10 * GRACE, -length))
        if slash:
            # the slash starts at the stem, so the head stays at the pen origin
            parts.append(bar(0, -length + 300, 200, -length + 120, 26))
    return combine(*parts)


def speaker():
    return combine(rect(0, -70, 90, 70), polygon([(90, -70), (90, 70), (220, 160), (220, -160)]))


def triangle():
    outer = polygon([(0, 190), (300, 190), (150, 470)])
    inner = polygon([(55, 222), (245, 222), (150, 400)], hole=True)
    return combine(outer, inner)


def half_diminished():
    return combine(ring(150, 330, 140, 34), bar(10, 190, 290, 470, 34))


def marker():
    return polygon([(0, 187), (260, 187), (130, -30)])


def build_layers():
    L = {}
    # note heads (reference: head centre; the library centres the wide ones)
    L[1] = emm('noteheads.sM1', HEAD)
    L[2] = head('noteheads.s0')
    L[3] = head('noteheads.s1')
    L[4] = head('noteheads.s2')
    L[5] = diamond_breve()
    L[6] = head('noteheads.s0diamond')
    L[7] = head('noteheads.s1diamond')
    L[8] = head('noteheads.s2diamond')
    L[107] = head('noteheads.s2cross')
    # flags hang from (up) or stand on (down) the stem end; the library moves
    # the four-hook flags by half a space, so they are drawn that far inside
    for i, name in enumerate(('flags.u3', 'flags.u4', 'flags.u5', 'flags.u6')):
        L[9 + i] = emm(name, dy=-125 if i == 3 else 0)
    for i, name in enumerate(('flags.d3', 'flags.d4', 'flags.d5', 'flags.d6')):
        L[13 + i] = emm(name, dy=125 if i == 3 else 0)
    for i, name in enumerate(('flags.u3', 'flags.u4', 'flags.u5', 'flags.u6')):
        L[143 + i] = emm(name, GRACE)
    for i, name in enumerate(('flags.d3', 'flags.d4', 'flags.d5', 'flags.d6')):
        L[147 + i] = emm(name, GRACE)
    # rests, placed against the stave's middle line
    L[17] = emm('rests.M1')
    L[18] = emm('rests.0', dy=SPACE)
    L[19] = emm('rests.1')
    L[20] = emm('rests.2')
    L[21] = emm('rests.3')
    L[22] = emm('rests.4')
    L[23] = emm('rests.5', dy=-SPACE)
    L[24] = emm('rests.6', dy=-SPACE)
    # dots (augmentation and staccato share one glyph)
    L[25] = emm('dots.dot')
    L[26] = row(emm('dots.dot'), emm('dots.dot'), gap=60)
    # accidentals, centred on their pitch
    L[27] = emm('accidentals.sharp')
    L[28] = emm('accidentals.flat')
    L[29] = emm('accidentals.natural')
    L[30] = emm('accidentals.doublesharp')
    L[31] = emm('accidentals.flatflat')
    L[32] = emm('accidentals.flatflat')
    L[94] = emm('accidentals.flatflat', SMALL_ACC)
    L[95] = emm('accidentals.flat', SMALL_ACC)
    L[96] = emm('accidentals.natural', SMALL_ACC)
    L[97] = emm('accidentals.sharp', SMALL_ACC)
    L[98] = emm('accidentals.doublesharp', SMALL_ACC)
    # clefs, drawn at the stave's middle line
    L[33] = emm('clefs.G', dy=-SPACE)
    L[34] = emm('clefs.F', dy=SPACE)
    L[35] = emm('clefs.C')
    L[103] = emm('clefs.G_change', dy=-SPACE)
    L[104] = emm('clefs.F_change', dy=SPACE)
    L[105] = emm('clefs.C_change')
    L[151] = emm('clefs.percussion')
    # time-signature digits (centred) and small digits (on the baseline)
    names = ('zero', 'one', 'two', 'three', 'four', 'five', 'six', 'seven', 'eight', 'nine')
    for d, name in enumerate(names):
        L[37 + d] = emm(name, dy=-SPACE)
        L[47 + d] = emm(name, 0.5)
        L[110 + d] = can(name)
    L[79] = emm('timesig.C44')
    L[80] = emm('timesig.C22')
    L[87] = emm('eight', 0.6)
    # articulation marks and fermatas
    L[58] = emm('scripts.tenuto')
    L[59] = emm('scripts.umarcato')
    L[60] = sys_top(60, emm('scripts.sforzato'))
    L[63] = emm('scripts.ufermata')
    L[64] = emm('scripts.dfermata')
    L[152] = sys_top(152, emm('scripts.open'))
    L[153] = sys_top(153, emm('scripts.stopped'))
    # placed symbols: break, dynamics, bows, pedal marks
    L[65] = sys_top(65, emm('scripts.caesura.straight'))
    for i, letters in enumerate(('ppp', 'pp', 'p', 'mp', 'mf', 'f', 'ff', 'fff', 'fz')):
        L[66 + i] = dynamic(letters)
    L[83] = emm('scripts.downbow')
    L[84] = emm('scripts.upbow')
    L[85] = top_at(row(emm('pedal.Ped'), emm('pedal..'), gap=20), 0)
    L[86] = top_at(emm('pedal.*'), 0)
    # repeat marks, repeat-bar sign, ornaments
    L[75] = sys_top(75, emm('scripts.segno', 2.0 / 3))
    L[76] = sys_top(76, emm('scripts.coda', 2.0 / 3))
    L[81] = repeat_bar()
    L[90] = sys_top(90, emm('scripts.mordent'))
    L[91] = sys_top(91, emm('scripts.prall'))
    L[92] = sys_top(92, emm('scripts.turn'))
    L[93] = sys_top(93, emm('scripts.reverseturn'))
    L[108] = sys_top(108, emm('scripts.trill'))
    # complete grace notes: minim, crotchet, quaver (stem down), acciaccaturas
    L[99] = grace_note(False, up=False)
    L[100] = grace_note(True, up=False)
    L[101] = grace_note(True, up=False, flags=1)
    L[102] = grace_note(True, up=True, flags=1, slash=True)
    L[142] = grace_note(True, up=False, flags=1, slash=True)
    # chord symbols
    L[109] = text('sus', CAN, CAP)
    for i, letter in enumerate('ABCDEFG'):
        L[120 + i] = can(letter)
    L[127] = can('m')
    L[128] = ring(140, 360, 130, 34)
    L[129] = half_diminished()
    L[130] = triangle()
    L[131] = sys_top(131, can('plus'))
    L[132] = sys_top(132, can('minus'))
    L[133] = text('dim', CAN, CAP)
    L[134] = text('aug', CAN, CAP)
    L[135] = text('maj', CAN, CAP)
    L[136] = text('add', CAN, CAP)
    L[137] = sys_top(137, emm('accidentals.doublesharp', 0.6))
    L[138] = sys_top(138, emm('accidentals.sharp', 0.6))
    L[139] = sys_top(139, emm('accidentals.natural', 0.6))
    L[140] = sys_top(140, emm('accidentals.flat', 0.6))
    L[141] = sys_top(141, emm('accidentals.flatflat', 0.6))
    L[155] = can('slash')
    # markers, arpeggio, playback control
    L[154] = marker()
    L[156] = combine(emm('scripts.arpeggio'), emm('scripts.arpeggio', dy=-SPACE))
    L[157] = sys_top(157, speaker())
    return L


def embolden(glyph, amount):
    """Thickens every stroke by `amount` units (half on each side)."""
    original = glyph.foreground.dup()
    glyph.stroke('circular', amount, 'round', 'round')
    band = glyph.foreground.dup()
    original += band
    glyph.foreground = original


def add_control_program(path):
    """Gives the font a control program that only switches on dropout control.

    A TrueType font without any instructions is hinted by FreeType's
    autohinter, which moves outlines by up to two pixels at small sizes; with
    a control program the outlines are drawn as designed (so they agree with
    the library's measurements), and dropout control keeps thin strokes.
    """
    font = TTFont(path)
    prep = newTable('prep')
    prep.program = ttProgram.Program()
    # PUSHW 511, SCANCTRL (dropout control at every size), PUSHB 4, SCANTYPE
    prep.program.fromBytecode(bytes([0xB8, 0x01, 0xFF, 0x85, 0xB0, 0x04, 0x8D]))
    font['prep'] = prep
    font.save(path)


def build(out_path, bold=False):
    layers = build_layers()
    font = fontforge.font()
    font.encoding = 'UnicodeFull'
    font.em = 1000
    font.ascent = 800
    font.descent = 200
    font.familyname = 'Scorix6'
    font.fontname = 'Scorix6-Bold' if bold else 'Scorix6'
    font.fullname = 'Scorix6 Bold' if bold else 'Scorix6'
    font.weight = 'Bold' if bold else 'Regular'
    font.os2_weight = 700 if bold else 400
    font.macstyle = 1 if bold else 0
    font.version = '1.0'
    font.copyright = ('Scorix6 music font. Glyphs derived from Emmentaler (Copyright 1996-2017 The LilyPond '
                      'authors) and Cantarell (Copyright 2009-2019 The Cantarell Project Authors). '
                      'Licensed under the SIL Open Font License 1.1.')
    font.appendSFNTName('English (US)', 'SubFamily', 'Bold' if bold else 'Regular')
    font.appendSFNTName('English (US)', 'License',
                        'This Font Software is licensed under the SIL Open Font License, Version 1.1.')
    font.appendSFNTName('English (US)', 'License URL', 'https://scripts.sil.org/OFL')

    notdef = font.createChar(-1, '.notdef')
    notdef.width = 500
    made = {}
    for code, char in enumerate(CHARMAP):
        layer = layers.get(code)
        if char in made:
            continue
        glyph = font.createChar(char, 'sym%03d' % code)
        made[char] = code
        if layer is None:
            if code not in BLANK_CODES:
                sys.exit('symbol %d has no design' % code)
            glyph.width = SPACE
            continue
        glyph.foreground = layer
        if bold:
            embolden(glyph, BOLD)
        glyph.removeOverlap()
        glyph.correctDirection()
        glyph.round()
        xmin = glyph.boundingBox()[0]
        glyph.transform(psMat.translate(-xmin, 0))
        glyph.width = int(glyph.boundingBox()[2]) + 40
    bbox = [0, 0, 0, 0]
    for g in font.glyphs():
        b = g.boundingBox()
        bbox = [min(bbox[0], b[0]), min(bbox[1], b[1]), max(bbox[2], b[2]), max(bbox[3], b[3])]
    font.os2_winascent = int(bbox[3]) + 10
    font.os2_windescent = int(-bbox[1]) + 10
    font.os2_typoascent = 800
    font.os2_typodescent = -200
    font.hhea_ascent = font.os2_winascent
    font.hhea_descent = -font.os2_windescent
    font.os2_use_typo_metrics = False
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    tmp = out_path + '.tmp.ttf'
    font.generate(tmp, flags=('omit-instructions', 'no-hints', 'opentype'))
    add_control_program(tmp)
    os.replace(tmp, out_path)
    print('wrote %s (%d bytes)' % (out_path, os.path.getsize(out_path)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', default=DEFAULT_OUT, help='the regular face; the bold one goes beside it')
    out = parser.parse_args().out
    build(out)
    build(out[:-len('.ttf')] + '-Bold.ttf' if out.endswith('.ttf') else out + '-Bold', bold=True)


if __name__ == '__main__':
    main()
