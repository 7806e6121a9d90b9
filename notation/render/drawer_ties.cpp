// CScoreDrawer: ties (a bow from each tied note back to the note it is tied
// from, in two halves across a line break) and phrase marks (one curve over
// the control notes of a phrase), drawn through the curve library.
#include "notation/render/score_drawer.h"

#include "midilib/bezier.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/state.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/cursor/phrase_marks.h"
#include "notation/render/phrase_point_list.h"
#include "notation/render/tie_geometry.h"
#include "platform/gdi/cdc.h"

#include <algorithm>
#include <cstdlib>

namespace {


// Draws ties from the later chord backwards: FindTieStart walks a copy of the cursor to the
// earlier notes, DrawTiesPart pairs the notes and places both ends, and TieBowGeometry shapes each
// pair into a bow that DrawBow hands to the curve library. A tie over a line break takes two
// calls, DrawTiesOpenAtLineEnd for the earlier line and DrawTies for the later one. Phrase marks
// instead collect points over a range and fit one curve to them. Both select the strand's colours
// before drawing and put the old ones back afterwards.
int InfoOffset(const ItemRef& ref)
{
    const ItemInfo* info = ref.Info();
    return info ? static_cast<std::int16_t>(infofield::nOffset.Get(info->w1)) : 0;
}

bool IsFlipped(const ItemRef& ref)
{
    const ItemInfo* info = ref.Info();
    return info && infofield::flip.Get(info->w1) != 0;
}

// The kind of item is tested as well as the bit, so a tie bit left on a rest does not count.
bool IsTiedPitched(const NOTE* w)
{
    return w && (ItemIsNote(w) || ItemIsChordSymbol(w)) && field::tie.Get(w->w) != 0;
}

bool IsBeamableGrace(const NOTE* w)
{
    return w && ItemIsGrace(w) && !ItemIsAcciaccatura(w) && field::typ.Get(w->w) >= 4;
}

// A cell a tie can come from, or a rest, which no tie crosses.
int CellHasTieEndOrRest(const LNK* cell)
{
    return CellHasNoteOrChordSymbol(cell) != 0 || CellHasNoteOrRest(cell) != 0 || CellHasGhostRest(cell) != 0;
}

} // namespace

// Leaves copy at the cell where the search stopped, and DrawTiesPart reads the earlier chord from
// there. It may have moved even when nothing is found, so pass a cursor that can be spared.
TieStartReport FindTieStart(STATE& copy)
{
    TieStartReport report;
    const int later = copy.TimePosition();
    const int index = copy.CellIndex();
    const int line = copy.LineCounter();
    // A tie joins a note to the note just before it: where a rest stands
    // between (a tie bit left on a note whose earlier half became a rest),
    // nothing is drawn.
    copy.Seek(CellHasTieEndOrRest, MoveBackward | MoveStepFirst | MoveCurrentStrandOnly);
    // An unchanged cell index means the search found nothing; a stop without pitched notes or
    // chord means that a rest came first.
    if (copy.CellIndex() == index || !copy.HasPitchedNoteOrChord())
        return report;
    report.found = true;
    // Distances are in time positions: a note at 96 tied from one at 48 gives 48.
    report.distance = later - copy.TimePosition();
    report.stepped = report.distance;
    // From an earlier line: that line draws the tie open to its end, this
    // one only the bow's last part, from just before the later note.
    if (copy.LineCounter() < line) {
        report.continued = true;
        // Capped by the distance, so that a short tie's last part does not begin before the tie
        // itself.
        report.second = std::min(report.distance, kContinuedTieLead);
    }
    return report;
}

TiedChordReport TiedChordExtremes(const ItemHandle& chord)
{
    TiedChordReport r;
    int count = 0;
    int top = 0;
    int bottom = 0;
    for (CPT* n = chord.ref.HeadNode(); n != nullptr; n = n->next) {
        if (!IsTiedPitched(&n->item.word))
            continue;
        ItemHandle h(ItemRef(n), chord.context);
        const int step = h.StaveStep();
        // Strict comparisons keep the first of several notes on one step. With no tied note, top
        // and bottom stay empty.
        if (count == 0 || step > top) {
            top = step;
            r.top = h.ref;
        }
        if (count == 0 || step < bottom) {
            bottom = step;
            r.bottom = h.ref;
        }
        ++count;
    }
    // Inner bows need at least two tied notes; a single one gets an outer bow.
    r.flags = count > 1 ? 0xF0u : 0u;
    return r;
}

ItemRef FindTiedPartner(const ItemRef& later, const ItemHandle& earlierChord)
{
    const NOTE* w = later.Word();
    if (w == nullptr)
        return {};
    for (CPT* n = earlierChord.ref.HeadNode(); n != nullptr; n = n->next) {
        const NOTE* e = &n->item.word;
        // A chord symbol pairs with the first chord symbol of the earlier cell, whatever it says;
        // a note needs the same scl and oct. An empty result makes DrawTiesPart skip that note.
        if (ItemIsChordSymbol(w)) {
            if (ItemIsChordSymbol(e))
                return ItemRef(n);
            continue;
        }
        if (ItemIsNote(e) && field::scl.Get(e->w) == field::scl.Get(w->w)
            && field::oct.Get(e->w) == field::oct.Get(w->w))
            return ItemRef(n);
    }
    return {};
}

bool CScoreDrawer::DrawTies(STATE& cursor, DrawPosition p)
{
    return DrawTiesPart(cursor, p, false);
}

bool CScoreDrawer::DrawTiesOpenAtLineEnd(const STATE& lineEnd)
{
    // The next note or chord symbol after the line's end; its ties that
    // come from this line are drawn here, open to the line's end. The search
    // stops at the first rest too: no tie crosses a rest, and a stave that is
    // silent to the end of the piece is not walked again at every line's end.
    STATE later(lineEnd);
    const int index = later.CellIndex();
    later.Seek(CellHasTieEndOrRest, MoveForward | MoveStepFirst | MoveCurrentStrandOnly);
    if (later.CellIndex() == index || later.AtEndOfPart() || !later.TestCell(CellHasNoteOrChordSymbol)
        || later.FindItemInCell(ItemIsTied) == nullptr)
        return false;
    // The blank position is not read: in this mode both ends are worked out from the earlier
    // line's own stave centre.
    return DrawTiesPart(later, DrawPosition {}, true);
}

bool CScoreDrawer::DrawTiesPart(STATE& cursor, DrawPosition p, bool earlierLineOnly)
{
    if (cursor.OnChordStave() && !cursor.IsFlaggedTypeCStave())
        return false;
    STATE earlier(cursor);
    const TieStartReport report = FindTieStart(earlier);
    // In the first-half mode, a tie that starts on the same line is left to DrawTies, which draws
    // it whole.
    if (!report.found || (earlierLineOnly && !report.continued))
        return false;
    const int lines = cursor.LineCounter() - earlier.LineCounter() + 1;
    const ItemHandle laterChord = cursor.MakeState();
    const ItemHandle earlierChord = earlier.MakeState();
    const TiedChordReport extremes = TiedChordExtremes(laterChord);
    const int u = metrics_.UnitX();
    const int v = metrics_.UnitY();
    const bool chordStave = cursor.OnChordStave();
    bool clipped = false;
    bool split = false;
    for (CPT* n = laterChord.ref.HeadNode(); n != nullptr; n = n->next) {
        if (!IsTiedPitched(&n->item.word))
            continue;
        const ItemRef partner = FindTiedPartner(ItemRef(n), earlierChord);
        if (!partner.IsValid())
            continue;
        const ItemHandle endNote(ItemRef(n), laterChord.context);
        const ItemHandle startNote(partner, earlierChord.context);
        const int side = endNote.TieDirection();
        bool inner = (extremes.flags & 0xF0u) != 0;
        // Bows that curve away from the chord are outer ones: the top note's with side 1, the
        // bottom note's with another side. If three tied notes all have side 1, the top one gets
        // an outer bow and the other two inner bows.
        if ((endNote.ref == extremes.top && side == 1) || (endNote.ref == extremes.bottom && side != 1))
            inner = false;
        if (earlierLineOnly) {
            // The first half, on the earlier note's line, open to its end.
            if (!clipped) {
                ClipToStaves(3, 0);
                clipped = true;
            }
            // The positions below are for another line than the caller's, so the line context is
            // put back after the bow.
            const LineContext saved = line_;
            const CPoint centre = StaveCentrePoint(earlier.LineCounter(), earlier.StaveIndex());
            DrawPosition from = CursorItemPosition(earlier, DrawPosition { centre.x, centre.y, 0 });
            from = chordStave ? RhythmStavePosition(startNote, from) : ItemPosition(startNote, from);
            from.offset += OffsetToDevice(InfoOffset(startNote.ref)) + VoiceHeadShift(startNote);
            // The end is reckoned from the start as if the line ran on. A higher step means a
            // smaller y: from step 2 to step 4 with v 5, y drops by 10.
            DrawPosition to = from;
            to.x += metrics_.PositionsToX(report.stepped);
            if (!chordStave)
                to.y -= (endNote.StaveStep() - startNote.StaveStep()) * v;
            // The bow ends at the stave's end, half a unit before it: it is
            // shortened there, not cut off past it.
            const int over = JustifiedPosition(to).x - (metrics_.RightEdge() - u / 2);
            // With the right edge at 600 and u 8 the limit is 596, so an end at 640 is over by 44.
            // The offset takes the cut, and x keeps the full span that TieBowGeometry measures.
            if (over > 0)
                to.offset -= over;
            DrawTieBow(from, to, inner, startNote, endNote);
            line_ = saved;
            split = true;
            continue;
        }
        DrawPosition end = chordStave ? RhythmStavePosition(endNote, p) : ItemPosition(endNote, p);
        // p belongs to the later chord, so the start is reckoned back from the end. It is copied
        // before the offsets are added, which lets each end take the shifts of its own note.
        DrawPosition start = end;
        start.x -= metrics_.PositionsToX(report.distance);
        if (!chordStave)
            start.y -= (startNote.StaveStep() - endNote.StaveStep()) * v;
        end.offset += OffsetToDevice(InfoOffset(endNote.ref)) + VoiceHeadShift(endNote);
        start.offset += OffsetToDevice(InfoOffset(startNote.ref)) + VoiceHeadShift(startNote);
        // A flipped head stands on the other side of its stem, a unit right for stem up and left
        // for stem down, and the bow's end follows it.
        if (IsFlipped(endNote.ref))
            end.offset += endNote.ref.StemUpAt() ? u : -u;
        if (IsFlipped(startNote.ref))
            start.offset += startNote.ref.StemUpAt() ? u : -u;

        if (!clipped && report.continued && report.second > 0) {
            // The bow is computed at full length and clipped to its last part, from second
            // positions before the end. The first bow drawn sets the clip for the whole chord.
            CRect r = StaveRect(cursor.LineCounter(), cursor.StaveIndex());
            r.left = JustifiedPosition(end).x - metrics_.PositionsToX(report.second);
            if (dc_)
                dc_->IntersectClipRect(&r);
            clipped = true;
        } else if (!clipped && lines > 1) {
            ClipToStaves(3, 1);
            clipped = true;
        }
        DrawTieBow(start, end, inner, startNote, endNote);
        // True tells the caller that a tie reached over a line break.
        split = split || report.continued;
    }
    // Cleared after the last bow, since the loop sets the clip once and the chord's later notes
    // rely on it.
    if (clipped)
        ClearClip();
    return split;
}

bool CScoreDrawer::DrawTieBow(
    DrawPosition start, DrawPosition end, bool inner, const ItemHandle& startNote, const ItemHandle& endNote)
{
    return inner ? DrawInnerTie(startNote, endNote, start, end)
                 : DrawOuterTie(startNote, endNote, start, end);
}

TieGeometry TieBowGeometry(const ItemHandle& startNote, const ItemHandle& endNote, DrawPosition start,
    DrawPosition end, bool inner, int u, int v)
{
    TieGeometry g;
    const int b = 2 * v;
    const NOTE* sw = startNote.ref.Word();
    const NOTE* ew = endNote.ref.Word();
    const bool chord = (sw && ItemIsChordSymbol(sw)) || (ew && ItemIsChordSymbol(ew));
    // The span in whole units, taken from x without the offsets; a zero unit counts as a short
    // span.
    const int n = u != 0 ? (end.x - start.x) / u : 0;
    // Ties of chord symbols count as level, whatever their stave steps.
    const int e = chord ? 0 : std::abs(startNote.StaveStep() - endNote.StaveStep());
    g.side = endNote.TieDirection();
    g.height = b;
    // Level ties and those to certain grace notes are flatter: v 6 gives 12, cut to 8. The floor
    // of 1 keeps some height at tiny scales.
    if (e == 0 || IsBeamableGrace(ew))
        g.height = std::max(g.height * 2 / 3, 1);
    const int u6 = u / 6;
    if (inner) {
        // An inner bow stays at the height of the heads and runs in the gap between them: with u
        // 12 the start moves right by 15 and the end left by 4.
        start.offset += u + 2 * u6 - 1;
        end.offset -= 2 * u6;
    } else {
        // y grows downwards, so side 1 lifts the bow above the heads.
        const int dy = g.side == 1 ? -b : b;
        start.y += dy;
        end.y += dy;
        // Close heads leave little room between them, so a short bow reaches over both. With u 12
        // and heads 24 apart it runs from 8 to 27, where the long form would run from 14 to 22.
        if (n > 2) {
            start.offset += u + u6;
            end.offset -= u6;
        } else {
            start.offset += u / 2 + u6;
            end.offset += u / 2 - u6 - 1;
        }
    }
    g.start = start;
    g.end = end;
    return g;
}

bool CScoreDrawer::DrawOuterTie(
    const ItemHandle& startNote, const ItemHandle& endNote, DrawPosition start, DrawPosition end)
{
    const TieGeometry g
        = TieBowGeometry(startNote, endNote, start, end, false, metrics_.UnitX(), metrics_.UnitY());
    return DrawTieGeometry(endNote, g.start, g.end, g.height, g.side);
}

bool CScoreDrawer::DrawInnerTie(
    const ItemHandle& startNote, const ItemHandle& endNote, DrawPosition start, DrawPosition end)
{
    const TieGeometry g
        = TieBowGeometry(startNote, endNote, start, end, true, metrics_.UnitX(), metrics_.UnitY());
    return DrawTieGeometry(endNote, g.start, g.end, g.height, g.side);
}

bool CScoreDrawer::DrawTieGeometry(
    const ItemHandle& endNote, DrawPosition start, DrawPosition end, int height, int side)
{
    CPen* oldPen = nullptr;
    CBrush* oldBrush = nullptr;
    COLORREF oldText = 0;
    // The colours are those of the later note's strand. On failure no bow is drawn and nothing is
    // restored.
    if (!SelectStrandColours(
            endNote.context.strand, ItemColourKind(endNote, 6), &oldPen, &oldBrush, &oldText))
        return false;
    DrawBow(start, end, height, side, 15, 1);
    RestoreItemColours(oldPen, oldBrush, oldText);
    return true;
}

void CScoreDrawer::RestoreItemColours(CPen* pen, CBrush* brush, COLORREF text)
{
    if (dc_ == nullptr)
        return;
    // A null pen or brush is left alone, but the text colour is set without a test, so call this
    // after SelectStrandColours has succeeded.
    if (pen)
        dc_->SelectObject(pen);
    if (brush)
        dc_->SelectObject(brush);
    dc_->SetTextColor(text);
}

void CScoreDrawer::DrawBow(
    DrawPosition start, DrawPosition end, int height, int side, int percent, int adjust)
{
    if (dc_ == nullptr)
        return;
    const CPoint a = JustifiedPosition(start);
    const CPoint b = JustifiedPosition(end);
    int h = height;
    // Side 1 makes the height positive and side 0 negative; another value keeps the caller's sign.
    if (side == 1)
        h = std::abs(height);
    else if (side == 0)
        h = -std::abs(height);
    BezierBowDraw(dc_, b, a, h, BowThickness(), static_cast<unsigned>(percent), adjust);
}

bool CScoreDrawer::DrawPhraseMarkAt(const STATE& rangeStart, const STATE& phraseEnd, DrawPosition p)
{
    // The side is read from the phrase's last cell, not its first.
    const bool above = CellPhraseAbove(phraseEnd.Cell()) != 0;
    return DrawPhraseMark(rangeStart, phraseEnd, above, p);
}

bool CScoreDrawer::DrawPhraseMark(const STATE& s, const STATE& t, bool above, DrawPosition p)
{
    const bool crosses = s.LineCounter() != t.LineCounter();
    const int u = metrics_.UnitX();
    const int v = metrics_.UnitY();
    // p is the place of the phrase's end, so the start's x is found by going back the time between
    // the two cursors.
    const int x0 = p.x - metrics_.PositionsToX(t.TimePosition() - s.TimePosition());
    BLOC range(s);
    range.End() = t;
    PhrasePointList points(PhrasePointsFromRange(range, above ? 1 : 0));
    // A single point makes no curve. The result tells whether the phrase crosses a line break, not
    // whether it was drawn.
    if (points.Count() < 2 || dc_ == nullptr)
        return crosses;
    // The points get their places before CurveShape derives the bulge from them; the sign of v
    // tells it the side.
    points.Place(x0, p.y, u, v, NoteWidthTenths);
    C2Vector bulge;
    double tension = 0;
    if (!points.CurveShape(&bulge, &tension, above ? v : -v))
        return crosses;
    const ItemHandle endItem = t.MakeState();
    // A phrase can end at a bar line, which takes its colour kind from the bar's visibility class.
    const int kind = t.AtBarline() ? BarVisibilityClass(endItem) : ItemColourKind(endItem, 6);
    CPen* oldPen = nullptr;
    CBrush* oldBrush = nullptr;
    COLORREF oldText = 0;
    if (!SelectStrandColours(t.CurrentStrand(), kind, &oldPen, &oldBrush, &oldText))
        return crosses;
    // The end points are justified first and then moved half a unit right, so the shift itself is
    // not stretched.
    CPoint first = JustifyPoint(points.First().x, points.First().y);
    CPoint last = JustifyPoint(points.Last().x, points.Last().y);
    first.x += u / 2;
    last.x += u / 2;
    BezierPhraseDraw(dc_, first, last, bulge, BowThickness(), tension, 0);
    RestoreItemColours(oldPen, oldBrush, oldText);
    return crosses;
}
