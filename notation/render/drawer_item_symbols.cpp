// CScoreDrawer: the item kinds drawn as single symbols or small figures: the
// screen-only markers of spans and positions, grace notes, ornaments, chord
// symbols and their rhythm slashes, dynamics and other placed symbols, the
// mute marks, multi-bar rests and tempo marks.
#include "notation/render/score_drawer.h"
#include "notation/render/layout_probe.h"

#include "fontlib/msfont.h"
#include "fontlib/music_font_records.h"
#include "notation/cursor/state.h"
#include "notation/model/chord_name.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_glyphs.h"
#include "notation/model/item_tests.h"
#include "notation/render/drawer_shared.h"
#include "notation/render/symbol_layout.h"
#include "platform/gdi/cdc.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// Bits of the value returned by Mask(0). Each lets one part of a note be drawn, so the routines
// below test the bit before drawing that part.
constexpr std::uint32_t kMaskStems = 0x4;
constexpr std::uint32_t kMaskFlags = 0x8;
constexpr std::uint32_t kMaskAccidentals = 0x10;
constexpr std::uint32_t kMaskLedgers = 0x40;

int Sty1(const ItemInfo* info)
{
    return info && infofield::sty1.Get(info->w1) != 0 ? 1 : 0;
}
// tDrn is set for a stem down, so the sense is reversed here. An item without info counts as stem
// up.
int StemUpOf(const ItemInfo* info)
{
    return info && infofield::tDrn.Get(info->w1) != 0 ? 0 : 1;
}
int Typ(const NOTE* w)
{
    return static_cast<int>(field::typ.Get(w->w));
}

} // namespace

// Fills four points from top to bottom for an open polyline: out[1] and out[2] bound the long
// stroke, out[0] and out[3] are its tails. h is half the stave depth, while t and b are the reach
// above and below it.
void SpanMarkerPoints(std::uint32_t code, POINT p, int u, int h, int t, int b, POINT out[4])
{
    if (code == kEndOfPart || code == 0xF0000104u)
        p.x += u;
    for (int i = 0; i < 4; ++i)
        out[i] = p;
    // Part markers are square brackets, whose tails are level hooks pointing inwards. For a part
    // start at (100, 50) with u = 9, h = 16 and t = b = 6, the stroke stands at x = 99 from y = 28
    // to 72, and the hooks reach x = 102.
    if (code == kStartOfPart || code == kEndOfPart) {
        const int dx = code == kStartOfPart ? -1 : 1;
        const int hook = code == kStartOfPart ? u / 3 : -u / 3;
        for (int i = 0; i < 4; ++i)
            out[i].x += dx;
        out[0].x += hook;
        out[3].x += hook;
        out[0].y = out[1].y = p.y - (h + t);
        out[2].y = out[3].y = p.y + h + b;
        return;
    }
    // The other markers move the stroke two pixels sideways while the tails stay back, so the
    // tails slant. A code matching none of these cases gives a straight vertical line.
    if (code == 0xF0000101u || code == 0xF0000103u) {
        out[1].x -= 2;
        out[2].x -= 2;
    } else if (code == 0xF0000104u) {
        out[1].x += 2;
        out[2].x += 2;
    } else if (code == 0xF0000102u) {
        out[0].x += u;
        out[3].x += u;
        out[1].x += u + 2;
        out[2].x += u + 2;
    }
    out[1].y = p.y - h;
    out[2].y = p.y + h;
    out[0].y = out[1].y - t;
    out[3].y = out[2].y + b;
}

int CScoreDrawer::DrawSpanMarker(const ItemHandle& item, DrawPosition p)
{
    const NOTE* w = item.ref.Word();
    if (w == nullptr || dc_ == nullptr || !IsScreenDrawer())
        return 0;
    const int stave = item.context.stave;
    // Half a vertical unit, rounded up: 5 gives 3. It is taken off the space above and below, so
    // the marker stops short of the full distance.
    const int v2 = (metrics_.UnitY() + 1) / 2;
    const bool part = w->w == kStartOfPart || w->w == kEndOfPart;
    const int k1 = part ? 1 : 3;
    const int k2 = part ? 0 : 3;
    const int h = metrics_.StaveDepth(stave) / 2;
    const int t = metrics_.StaveSpace(stave, k1) - v2;
    const int b = metrics_.StaveSpace(stave, k2) - v2;
    POINT points[4];
    // The points are justified before the shape is built, so hooks and slants keep their size
    // however far the line is stretched.
    SpanMarkerPoints(w->w, JustifiedPosition(p), metrics_.UnitX(), h, t, b, points);
    dc_->Polyline(points, 4);
    return 1;
}

int CScoreDrawer::DrawPositionMarker(const ItemHandle& item, DrawPosition p)
{
    if (!IsScreenDrawer())
        return 0;
    const int lines = StaveLineCountOf(item.context.staveType);
    // The marker rises with the number of stave lines: five lines give 6 steps, three give 4.
    // Staves with two lines or fewer, and types for which the line count is 0, also use 4.
    const int steps = lines <= 2 ? 4 : std::max(lines + 1, 4);
    return DrawSymbol(154, 0, RaisePosition(p, steps));
}

// The type is a character: '1' to '5' give their own digit and 'P' gives one line. Other types
// return 0, which callers must accept as a valid result.
int CScoreDrawer::StaveLineCountOf(char staveType)
{
    if (staveType >= '1' && staveType <= '5')
        return staveType - '0';
    if (staveType == 'P')
        return 1;
    return 0;
}

// Adds what both ways of drawing a grace note share, the accidental and the ledger lines. Keeping
// it apart from the head means DrawGraceNote and DrawGraceNoteWithStem can't differ here.
void CScoreDrawer::DrawGraceExtras(const ItemHandle& item, DrawPosition p)
{
    const ItemInfo* info = item.ref.Info();
    const std::uint32_t mask = Mask(0);
    const int columns = info ? static_cast<int>(infofield::drAc.Get(info->w1)) : 0;
    const int accidental = item.AccidentalCode();
    if (columns != 0 && accidental != 0 && (mask & kMaskAccidentals) != 0) {
        DrawPosition a = p;
        // The accidental is shifted left by the width of its columns, so that it stands before the
        // head. Zero columns mean that none is shown, even if the item has an accidental code.
        a.offset -= AccidentalColumnsWidth(columns, accidental, 2, 0);
        // The scope marks what is drawn in this block as an accidental for the probe. Ledger lines
        // are drawn after it closes, and so fall outside it.
        const ProbeScope probed(probe_, DrawnKind::kAccidental);
        DrawAccidental(accidental, 2, 0, a);
        if (probe_ != nullptr)
            probe_->ShapeAsFlat(drawer::FlatStems(accidental));
    }
    const int ledgers = item.LedgerLines();
    if (ledgers != 0 && (mask & kMaskLedgers) != 0)
        DrawLedgerLines(ledgers > 0 ? -1 : 1, std::abs(ledgers), item.IsOnLine(), p);
}

int CScoreDrawer::DrawGraceNote(const ItemHandle& item, DrawPosition p)
{
    const NOTE* w = item.ref.Word();
    if (w == nullptr || !ItemIsGrace(w))
        return 0;
    // The music font's complete grace notes other than the acciaccaturas
    // have their stem down: a grace note with its stem up, or one beamed
    // with its neighbours, is drawn as a head with its own stem.
    const int up = StemUpOf(item.ref.Info());
    if (Sty1(item.ref.Info()) || (Typ(w) != 0 && (up == 1 || item.context.tailJoin != 0)))
        return DrawGraceNoteWithStem(item, p);
    const int code = GraceGlyph(w, up);
    // The extras follow only if the complete glyph was drawn, so a failure leaves no stray
    // accidental or ledger lines.
    if (code == 0 || DrawSymbol(static_cast<unsigned>(code), 0, p) == 0)
        return 0;
    DrawGraceExtras(item, p);
    return 1;
}

// Draws the head first, then the extras, then stem and flags as far as the value needs them. With
// typ below 2 the head is all there is to add.
int CScoreDrawer::DrawGraceNoteWithStem(const ItemHandle& item, DrawPosition p)
{
    const NOTE* w = item.ref.Word();
    if (w == nullptr)
        return 0;
    const int head = NoteHeadGlyph(w, ItmNoteHeadShape(item.ref.Item()));
    DrawSymbol(static_cast<unsigned>(head), 2, p);
    DrawGraceExtras(item, p);
    const int typ = Typ(w);
    if (typ < 2)
        return 1;
    NoteContext note = StemContext(item);
    const ItemInfo* info = item.ref.Info();
    note.stemLength = typ < 2 ? 5 : (info ? static_cast<int>(infofield::tLen.Get(info->w1)) : 0);
    // Only typ 3 and above follow the stored stem direction; typ 2 has its stem up whatever the
    // item says.
    note.direction = typ >= 3 ? StemUpOf(info) : 1;
    note.smallHead = 1;
    note.smallSet = 1;
    // In a beamed group the beam drawing gives the stems their lengths.
    const bool beamed = item.context.tailJoin != 0;
    // Leaving beams at 0 in a joined group suppresses the flags, which the beams replace. An
    // unjoined note of typ 5 gets two.
    note.beams = typ >= 4 && !beamed ? typ - 3 : 0;
    const std::uint32_t mask = Mask(0);
    if ((mask & kMaskStems) != 0 && !beamed)
        DrawStem(note, p);
    if (note.beams > 0 && (mask & kMaskFlags) != 0)
        DrawFlags(note, p);
    return 1;
}

int CScoreDrawer::DrawOrnamentItem(const ItemHandle& item, DrawPosition p)
{
    const NOTE* w = item.ref.Word();
    if (w == nullptr)
        return 0;
    // A copy of the reference is moved to the note, so item still points to the ornament. If the
    // cell has no note, the step stays 0 and the normal size is used.
    ItemRef note = item.ref;
    int step = 0;
    int small = 0;
    if (note.StepTo(ItemIsNote)) {
        step = static_cast<int>(field::scl.Get(note.Word()->w));
        small = Sty1(note.Info());
    }
    return DrawOrnament(w->w, item.context.key.key, step, small ? 2u : 0u, p);
}

int CScoreDrawer::DrawChordSymbol(const ItemHandle& item, DrawPosition p)
{
    const NOTE* w = item.ref.Word();
    if (w == nullptr || !(ItemIsChordSymbol(w) || ItemIsChordName(w)))
        return 0;
    const ItemInfo* info = item.ref.Info();
    const bool name = field::dot.Get(w->w) == 3;
    const bool pitched = field::scl.Get(w->w) != 0;
    const int small = info && infofield::sStyle1.Get(info->w2) != 0 ? 1 : 0;
    const bool slash = info && infofield::sStyle2.Get(info->w2) != 0;
    // On a C stave with this flag, a chord has two parts: its name, raised by four steps, and a
    // rhythm slash drawn from the unraised position.
    const bool rhythm = item.context.staveType == 'C' && (item.context.staveFlags & 0x200u) != 0;
    DrawPosition at = p;
    if (!name && rhythm)
        at = RaisePosition(at, 4);
    const unsigned set = small ? 2u : 0u;
    at.y += SymbolSize(123, set).cy / 2;
    int drawn = 0;
    // The slash style replaces the chord's name by a symbol. On a rhythm stave that symbol is left
    // out, since DrawChordSlash already puts a slash there.
    if (slash && pitched && !name) {
        if (!rhythm)
            drawn = DrawSymbol(155, 0, at);
    } else {
        const std::string glyphs
            = ChordNameString(w, item.context.key.key, static_cast<::ChordStyle>(ChordStyle()), true);
        if (!glyphs.empty())
            drawn = DrawSymbolString(glyphs.c_str(), set, at);
    }
    if (rhythm && !name)
        DrawChordSlash(item, RhythmStavePosition(item, p));
    // With a rhythm stave the result is 1 even if the name produced no glyphs.
    return drawn != 0 || rhythm ? 1 : 0;
}

// Turns the chord symbol into a temporary note so that the ordinary head, stem and flag routines
// can draw the slash. Value, dots, tie and join come from the chord. Its pitch doesn't: pitched
// chords share step 7 and octave 3, and unpitched ones keep step 0.
int CScoreDrawer::DrawChordSlash(const ItemHandle& item, DrawPosition p)
{
    const NOTE* w = item.ref.Word();
    if (w == nullptr || item.context.staveType != 'C' || (item.context.staveFlags & 0x200u) == 0)
        return 0;
    const bool pitched = field::scl.Get(w->w) != 0;
    std::uint32_t word = field::typ.Get(w->w) | (field::dot.Get(w->w) << 3);
    if (pitched)
        word = field::oct.Set(field::scl.Set(word, 7), 3);
    word = field::tie.Set(word, field::tie.Get(w->w));
    word = field::tjn.Set(word, field::tjn.Get(w->w));
    // The item lives on the stack, and the handle made below points into it. Neither the handle
    // nor anything keeping its reference may outlast this call.
    CPT slash(ITM { NOTE(word), ItemInfo {} });
    slash.item.info.w1 = infofield::sty1.Set(slash.item.info.w1, 1);
    slash.item.info.w1 = infofield::tDrn.Set(slash.item.info.w1, item.StemUp() == 1 ? 0u : 1u);
    // This must equal the length StemTip uses for chord symbols; otherwise the beam over joined
    // slashes would miss their stem ends.
    slash.item.info.w1 = infofield::tLen.Set(slash.item.info.w1, 5);
    ItemHandle note(ItemRef(&slash), item.context);
    DrawNoteHead(note, p);
    if (Typ(&slash.item.word) >= 2) {
        const NoteContext ctx = StemContext(note);
        const std::uint32_t mask = Mask(0);
        if ((mask & kMaskStems) != 0)
            DrawStem(ctx, p);
        // Joined slashes get no flags, because DrawBeamGroup draws beams for them.
        if (ctx.beams > 0 && field::tjn.Get(word) == 0 && (mask & kMaskFlags) != 0)
            DrawFlags(ctx, p);
    }
    return 1;
}

int CScoreDrawer::DrawPlacedSymbol(const ItemHandle& item, DrawPosition p)
{
    const NOTE* w = item.ref.Word();
    if (w == nullptr)
        return 0;
    const int code = SymbolGlyph(w);
    if (code == 0)
        return 0;
    return DrawSymbol(static_cast<unsigned>(code), 0, p) != 0 ? 1 : 0;
}

// The mark has two parts, the placed symbol and a vector figure one unit to its right. Only the
// figure decides the result, so a symbol without a glyph isn't reported.
int CScoreDrawer::DrawMuteMark(const ItemHandle& item, DrawPosition p)
{
    const NOTE* w = item.ref.Word();
    if (w == nullptr)
        return 0;
    DrawPlacedSymbol(item, p);
    DrawPosition at = p;
    at.offset += metrics_.UnitX();
    return DrawSymbolVector(w->w == kMuteStrand ? 2u : 3u, 0, at);
}

int CScoreDrawer::DrawBarsRest(const STATE& start, const STATE& end, DrawPosition p)
{
    if (dc_ == nullptr)
        return 0;
    // Both ends are included, hence the + 1: from bar 5 to bar 8 makes four bars. The width in
    // time positions is counted in the same way.
    return DrawBarsRestSpan(end.BarNumberAt(MoveForward) - start.BarNumberAt(MoveForward) + 1,
        end.TimePosition() - start.TimePosition() + 1, end, p);
}

int CScoreDrawer::DrawBarsRestSpan(int n, int t, const STATE& end, DrawPosition p)
{
    if (dc_ == nullptr || n < 1)
        return 0;
    const int u = metrics_.UnitX();
    const int v = metrics_.UnitY();
    const int digits = n < 10 ? 1 : (n < 100 ? 2 : 3);
    if (end.OnChordStave() && end.IsFlaggedTypeCStave())
        p = RaisePosition(RhythmStavePosition(end.MakeState(), p), 2);
    // The right edge lies one unit beyond p, and the left edge is found by going back the width of
    // t positions. A rest of one bar gets only its number; the block needs at least two.
    const int e = p.x + u;
    if (n > 1) {
        RECT r { e - metrics_.PositionsToX(t), p.y - v, e, p.y + v };
        JustifyRect(r);
        // A RECT can't carry the separate offset of a DrawPosition, so it is added by hand after
        // justification.
        r.left += p.offset;
        r.right += p.offset;
        const bool erase = DrawModeOf() == kDrawErase;
        CBrush* brush = colours_.Brush(erase ? 1 : 4);
        if (brush != nullptr)
            dc_->FillRect(&r, brush);
        const int stroke = std::max(LineThickness(), 1);
        DrawVLine(r.left, r.top - v, r.bottom + v, stroke);
        // FillRect leaves out the right edge, so the last filled column is r.right - 1, and the
        // end stroke goes there.
        DrawVLine(r.right - 1, r.top - v, r.bottom + v, stroke);
    }
    // The number is centred over the block by taking off half its width, at one unit per digit:
    // for 12 bars and a unit of 10, it begins 10 to the left of the centre.
    const DrawPosition number { e - metrics_.PositionsToX(t) / 2 - digits * u / 2, p.y - 4 * v, p.offset };
    DrawNumber(n, 0, u, number);
    return 1;
}

int CScoreDrawer::DrawTempo(const ItemHandle& item, const TEMPO& tempo, DrawPosition p)
{
    if (item.ref.Info() == nullptr || musicFont_ == nullptr || dc_ == nullptr)
        return 0;
    std::uint32_t word = field::typ.Get(tempo.beat.w) | (field::dot.Get(tempo.beat.w) << 3);
    word = field::scl.Set(word, 1);
    const NOTE beat(word);
    // The six entries are copied to the spec by position, so their order must match what
    // NoteGlyphSet returns: stem length, stem flag, head, flag, dot, set.
    const std::array<int, 6> glyphs = NoteGlyphSet(&beat, 1, metrics_.UnitY(), 0);
    MUSICFONTTEMPOSPEC spec;
    spec.note.stemLength = glyphs[0];
    spec.note.stemFlag = glyphs[1];
    spec.note.headCode = glyphs[2];
    spec.note.flagCode = glyphs[3];
    spec.note.dotCode = glyphs[4];
    spec.note.set = glyphs[5];
    spec.beatsPerMinute = static_cast<int>(tempo.perMinute);
    return musicFont_->mfBlitTempo(dc_, spec, JustifiedPosition(p), blitRop_);
}
