#!/usr/bin/python3
"""Generates the bitmaps of the system music font from the Scorix6 face.

The system font draws every symbol from a small monochrome bitmap made for
its built-in cell (6 by 2 pixels: a black note head 6 pixels wide, stave
lines 4 pixels apart).  This tool renders each glyph of Scorix6 at that scale
(one pixel is 50 font units across and 62.5 down) and places it so that the
symbol's reference point lies exactly at the origin that the library's "SYS"
table gives for the code (tools/musicfont/symbols.py, SYS_ORIGINS).

Where the glyph would reach outside the bitmap above or left of that origin
(the table's boxes are those of the old hand-drawn bitmaps, some of them
smaller than our glyphs), the glyph is scaled down about its reference point
until it fits (not below MIN_SCALE; what then still sticks out is cut); a glyph that
would start left of the bitmap (wide heads with origin 0, and the clefs whose
origin lies left of the bitmap) is moved right instead.  Every such change is
printed.

Output: data/fonts/scorix6-system.bitmaps, a text file the library embeds:
    bitmap <resource id> <code> <width> <height> <origin x> <origin y>
followed by <height> rows of <width> characters, '#' ink and '.' paper.

Usage: make_bitmaps.py [--font PATH] [--out PATH]  (needs python3-fonttools)
"""

import argparse
import math
import os
import sys

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
sys.path.insert(0, HERE)
from symbols import BLANK_CODES, CHARMAP, SYS_ORIGINS  # noqa: E402

# The bitmaps keep the system font's own cell: the black note head (300 by 250
# units in Scorix6) becomes 6 by 4 pixels, so one pixel is 50 units across and
# 62.5 units down (stave lines 4 pixels apart).
UNITS_PER_PIXEL_X = 50.0
UNITS_PER_PIXEL_Y = 62.5
MIN_SCALE = 0.6      # below this a glyph too tall for its box loses its top row instead
FIRST_ID = 100
# Complete grace notes whose table origin is the top of the bitmap: the small
# head would have to lose its upper half there, so it is drawn just below the
# reference point instead (one or two pixels lower than the TrueType face).
SHIFT_DOWN = {99, 100, 101}


class FlattenPen(BasePen):
    """Collects a glyph's contours as polygons (curves cut into short lines)."""

    def __init__(self, glyphset):
        super().__init__(glyphset)
        self.polygons = []
        self.current = []

    def _moveTo(self, p):
        self.current = [p]

    def _lineTo(self, p):
        self.current.append(p)

    def _curveToOne(self, p1, p2, p3):
        p0 = self.current[-1]
        for i in range(1, 17):
            t = i / 16.0
            a, b, c, d = (1 - t) ** 3, 3 * t * (1 - t) ** 2, 3 * t * t * (1 - t), t ** 3
            self.current.append((a * p0[0] + b * p1[0] + c * p2[0] + d * p3[0],
                                 a * p0[1] + b * p1[1] + c * p2[1] + d * p3[1]))

    def _qCurveToOne(self, p1, p2):
        p0 = self.current[-1]
        for i in range(1, 13):
            t = i / 12.0
            a, b, c = (1 - t) ** 2, 2 * t * (1 - t), t * t
            self.current.append((a * p0[0] + b * p1[0] + c * p2[0], a * p0[1] + b * p1[1] + c * p2[1]))

    def _closePath(self):
        if len(self.current) > 2:
            self.polygons.append(self.current)
        self.current = []

    _endPath = _closePath


def reference(code, bbox, cell_w, cell_h):
    """The reference point of a symbol in font units, as the library places it."""
    xmin, ymin, xmax, ymax = bbox
    w = xmax - xmin
    x, y = 0.0, 0.0
    if code in (1, 2, 3, 5, 6, 7):
        x = (w - cell_w) / 2
    if code == 12:
        y = -cell_h
    if code == 16:
        y = cell_h
    centred = set(range(17, 20)) | set(range(27, 31)) | {32} | set(range(58, 66)) | set(range(81, 85)) | {86} \
        | set(range(90, 94)) | set(range(99, 103)) | {108}
    if code in centred:
        x = (w - cell_w) / 2
    if code in (25, 26):
        y = (ymin + ymax) / 2
    if code == 31:
        x = w - cell_w * 5 / 6
    if code in (35, 105):
        y = -2 * cell_h
    if code == 57:
        x = w / 2
    return x, y


def spans(edges, at, across):
    """Inside spans [a, b] of the line `across` = at (non-zero winding)."""
    crossings = []
    for e in edges:
        (u0, v0), (u1, v1) = across(e)
        if (v0 <= at < v1) or (v1 <= at < v0):
            crossings.append((u0 + (at - v0) * (u1 - u0) / (v1 - v0), 1 if v1 > v0 else -1))
    crossings.sort()
    winding, out = 0, []
    for k, (u, d) in enumerate(crossings):
        winding += d
        if winding != 0 and k + 1 < len(crossings):
            out.append((u, crossings[k + 1][0]))
    return out


def rasterise(polygons, transform):
    """Pixels (col, row) a monochrome fill of the outline sets.

    A pixel is set when its centre lies inside; a stroke thinner than a pixel
    that no centre falls into still sets the pixel nearest to its middle, on
    rows and on columns (dropout control, as the font's own control program
    asks of the font engine)."""
    edges = []
    for poly in polygons:
        pts = [transform(p) for p in poly]
        for i in range(len(pts)):
            edges.append((pts[i], pts[(i + 1) % len(pts)]))
    if not edges:
        return set()
    ys = [p[1] for e in edges for p in e]
    xs = [p[0] for e in edges for p in e]
    ink = set()
    for row in range(int(min(ys)) - 1, int(max(ys)) + 2):
        for a, b in spans(edges, row + 0.5, lambda e: ((e[0][0], e[0][1]), (e[1][0], e[1][1]))):
            first, last = math.ceil(a - 0.5), math.floor(b - 0.5)
            if first > last:
                first = last = math.floor((a + b) / 2)
            ink.update((c, row) for c in range(first, last + 1))
    for col in range(int(min(xs)) - 1, int(max(xs)) + 2):
        for a, b in spans(edges, col + 0.5, lambda e: ((e[0][1], e[0][0]), (e[1][1], e[1][0]))):
            first, last = math.ceil(a - 0.5), math.floor(b - 0.5)
            if first > last:
                ink.add((col, math.floor((a + b) / 2)))
    return ink


def render(font, code):
    glyphset = font.getGlyphSet()
    cmap = font.getBestCmap()
    name = cmap.get(CHARMAP[code])
    ox, oy = SYS_ORIGINS[code]
    if code in BLANK_CODES or name is None:
        return (1, 1, set()), None
    pen = FlattenPen(glyphset)
    glyphset[name].draw(pen)
    if not pen.polygons:
        return (1, 1, set()), None
    xs = [p[0] for poly in pen.polygons for p in poly]
    ys = [p[1] for poly in pen.polygons for p in poly]
    bbox = (min(xs), min(ys), max(xs), max(ys))
    head = font['glyf'][cmap[CHARMAP[4]]]
    cell_w, cell_h = head.xMax - head.xMin, (head.yMax - head.yMin) / 2
    rx, ry = reference(code, bbox, cell_w, cell_h)
    scale, shift, lift, note = 1.0, 0, 0, None
    while True:
        def transform(p, s=scale, d=shift, v=lift):
            return (ox + d + (p[0] - rx) * s / UNITS_PER_PIXEL_X, oy + v - (p[1] - ry) * s / UNITS_PER_PIXEL_Y)
        ink = rasterise(pen.polygons, transform)
        if not ink:
            return (1, 1, set()), note
        left = min(c for c, r in ink)
        top = min(r for c, r in ink)
        if left < 0:
            shift -= left
            continue
        if top < 0 and code in SHIFT_DOWN:
            lift -= top
            continue
        if top < 0 and scale > MIN_SCALE:
            scale -= 0.02
            continue
        if shift or lift or scale < 1 or top < 0:
            note = ', '.join(filter(None, ['scaled to %.2f' % scale if scale < 1 else '',
                                           'moved right by %d' % shift if shift else '',
                                           'moved down by %d' % lift if lift else '',
                                           'top row cut' if top < 0 else '']))
        ink = {(c, r) for c, r in ink if r >= 0}
        width = max(c for c, r in ink) + 1
        height = max(r for c, r in ink) + 1
        return (width, height, ink), note


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--font', default=os.path.join(ROOT, 'data', 'fonts', 'Scorix6.ttf'))
    parser.add_argument('--out', default=os.path.join(ROOT, 'data', 'fonts', 'scorix6-system.bitmaps'))
    args = parser.parse_args()
    font = TTFont(args.font)
    lines = ['# Bitmaps of the system music font (symbol codes 0 to 157), made by',
             '# tools/musicfont/make_bitmaps.py from Scorix6.ttf; do not edit by hand.',
             '# bitmap <resource id> <code> <width> <height> <origin x> <origin y>',
             "# then <height> rows of <width> pixels: '#' ink, '.' paper."]
    for code in range(158):
        (width, height, ink), note = render(font, code)
        ox, oy = SYS_ORIGINS[code]
        if note:
            print('code %3d: %s' % (code, note))
        lines.append('bitmap %d %d %d %d %d %d' % (FIRST_ID + code, code, width, height, ox, oy))
        for r in range(height):
            lines.append(''.join('#' if (c, r) in ink else '.' for c in range(width)))
    tmp = args.out + '.tmp'
    with open(tmp, 'w') as f:
        f.write('\n'.join(lines) + '\n')
    os.replace(tmp, args.out)
    print('wrote', args.out)


if __name__ == '__main__':
    main()
