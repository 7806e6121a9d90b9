/*
 * Finds, checks, writes and outlines phrase marks, which live as a role and a side bit in the cell
 * words of one strand. InsertPhraseMark writes the two end roles, then RelayPhraseLines splits the
 * range at line breaks and RelayPhraseSegment picks the control notes of each piece from a convex
 * outline. That outline is made of heights from PhrasePoint, which go down through
 * PhraseCellHeight to NoteOuterHeight, where stems, beams and multiplet brackets push the curve
 * outwards. Heights are stave steps, and a side of 1 means above.
 */
#include "notation/cursor/phrase_marks.h"

#include "notation/cursor/beam_line.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/multiplet_geometry.h"
#include "notation/cursor/state.h"
#include "notation/model/cell_tests.h"

#include <algorithm>
#include <cstdlib>

namespace {


// Role of a cell in a phrase mark: 1 starts it, 2 ends it, 3 is a control note the curve bends
// around, 0 is none. A null cell counts as 0.
int PhraseField(const LNK* cell)
{
    return cell ? static_cast<int>(cellfield::mPhr.Get(cell->word)) : 0;
}

int PhraseSideBit(const LNK* cell)
{
    return cell ? static_cast<int>(cellfield::mPhrd.Get(cell->word)) : 0;
}

bool IsLineBreakCell(const LNK* cell)
{
    return cell && LNK::FindBarlineWithBreak(cell) != 0;
}

// The range's current strand as an item cursor on the given cell index.
ItemCursor StrandAt(const STATE& s, int index)
{
    ItemCursor c = s.CurrentItemCursor();
    c.SetIndexClamped(index);
    return c;
}

int Sign(int side)
{
    return side == 1 ? 1 : -1;
}

} // namespace

bool PhraseOverlaps(const BLOC& range, bool checkStart, bool checkEnd)
{
    const LNK* first = range.Start().Cell();
    const LNK* last = range.End().Cell();
    if (checkStart && CellIsPhraseFirst(first))
        return true;
    if (checkEnd && CellIsPhraseLast(last))
        return true;
    // A mark that ends on the first cell or starts on the last one shares a cell with the range,
    // so it counts even with both checks off.
    if (CellIsPhraseLast(first) || CellIsPhraseFirst(last))
        return true;
    const int end = range.End().CellIndex();
    ItemCursor c = range.Start().CurrentItemCursor();
    // Control notes (field 3) belong to a mark; a start or end inside overlaps.
    for (c.Next(); c.IsValid() && c.Index() < end; c.Next()) {
        const int field = PhraseField(c.Cell());
        if (field == 1 || field == 2)
            return true;
    }
    return false;
}

bool FindPhraseAround(BLOC& range)
{
    bool sought = false;
    // Both ends are sought independently: the start may already have moved when the end turns out
    // to lie outside a phrase and the result is false. The inclusive flag lets an end that already
    // stands on its mark stay there.
    if (range.Start().CurrentTimeCursor().PhraseState() != 0) {
        range.Start().Seek(CellIsPhraseFirst, MoveBackward | MoveInclusive | MoveCurrentStrandOnly);
        sought = true;
    }
    if (range.End().CurrentTimeCursor().PhraseState() == 0)
        return false;
    range.End().Seek(CellIsPhraseLast, MoveForward | MoveInclusive | MoveCurrentStrandOnly);
    return sought;
}

bool IsExactPhrase(const BLOC& range)
{
    return CellIsPhraseFirst(range.Start().Cell()) && CellIsPhraseLast(range.End().Cell())
        && !PhraseOverlaps(range, false, false);
}

// Compares starts and ends on the notes and rests of the range, both end cells included: 1 for
// more starts, 2 for more ends, 0 when they balance.
int PhraseBalance(const BLOC& range)
{
    int starts = 0;
    int ends = 0;
    const int end = range.End().CellIndex();
    for (ItemCursor c = range.Start().CurrentItemCursor(); c.IsValid() && c.Index() <= end; c.Next()) {
        const LNK* cell = c.Cell();
        if (!CellHasNoteOrRest(cell))
            continue;
        starts += CellIsPhraseFirst(cell) ? 1 : 0;
        ends += CellIsPhraseLast(cell) ? 1 : 0;
    }
    return starts > ends ? 1 : (ends > starts ? 2 : 0);
}

int PhraseContextOf(const STATE& cursor, int strand)
{
    if (strand < 0 || strand >= cursor.StrandCount())
        return 0;
    return cursor.StrandCursor(strand).PhraseState();
}

bool InsertPhraseMark(BLOC& range, int side)
{
    const int s = side == 1 ? 1 : 0;
    // Both ends are tested before anything is written, so a refusal leaves the score unchanged.
    if (!CellHasNoteOrShownRest(range.Start().Cell()) || !CellHasNoteOrShownRest(range.End().Cell()))
        return false;
    range.Start().CurrentItemCursor().SetPhraseRoleAndDirection(1, s);
    range.End().CurrentItemCursor().SetPhraseRoleAndDirection(2, s);
    // Runs once the end roles are set; it rewrites only the cells between the ends of each piece,
    // so roles 1 and 2 survive.
    RelayPhraseLines(range, s);
    const int end = range.End().CellIndex();
    for (ItemCursor c = range.Start().CurrentItemCursor(); c.IsValid() && c.Index() <= end; c.Next())
        if (CellHasBarline(c.Cell()))
            c.SetPhraseDirection(s);
    const int strand = range.Start().CurrentStrand();
    // The cell words changed under both range cursors, so the phrase state they hold for this
    // strand is brought up to date.
    range.Start().RefreshPhraseState(strand);
    range.End().RefreshPhraseState(strand);
    range.RewindWorking();
    return true;
}

// Handles the phrase one score line at a time, since each line has a curve of its own. With cells
// 10 to 30 and a line break at 18, the pieces are 10 to 18 and 18 to 30; the break cell belongs to
// both.
void RelayPhraseLines(BLOC& range, int side)
{
    range.RewindWorking();
    const int end = range.End().CellIndex();
    while (true) {
        // The search starts one past the working cell; otherwise the break that closed the
        // previous piece would be found again.
        int last = range.Working().CellIndex() + 1;
        ItemCursor c = StrandAt(range.Working(), last);
        while (c.IsValid() && c.Index() < end && !IsLineBreakCell(c.Cell()))
            c.Next();
        last = std::min(c.IsValid() ? c.Index() : end, end);
        RelayPhraseSegment(range, last, side);
        if (last >= end)
            break;
        const int before = range.Working().CellIndex();
        range.Working().MoveToCell(last, MoveCurrentStrandOnly);
        // Without progress the same piece would be laid out endlessly.
        if (range.Working().CellIndex() <= before)
            break;
    }
    range.RewindWorking();
}

void RelayPhraseSegment(BLOC& range, int lastIndex, int side)
{
    const int first = range.Working().CellIndex();
    const int n = lastIndex - first + 1;
    if (n < 2)
        return;
    PhraseOutline list(n, side);
    // Point i of the list stands for cell first + i, because the list gets one entry per cell,
    // including cells that give no point.
    FillPhrasePoints(list, side, range.Working(), 1);
    list.KeepConvex(side);
    const int a = list.FirstActive();
    const int b = list.LastActive();
    if (a < 0 || b <= a)
        return;
    const int s = side == 1 ? 1 : 0;
    // Points that survive KeepConvex become control notes and the others lose their role. The
    // outermost active points are left out, which keeps the roles already on them.
    for (int i = a + 1; i < b; ++i) {
        ItemCursor c = StrandAt(range.Working(), first + i);
        c.SetPhraseRoleAndDirection(list.IsActive(i) ? 3 : 0, s);
    }
}

// Lays out again the phrases around the cursor, in one strand or in all with kAllStrands. Side
// modes 0 and 1 force that side, 4 flips the present one, and other values keep it. Returns true
// when a chosen strand lies in a phrase at the cursor.
bool RelayPhraseMarks(const STATE& cursor, int strand, int sideMode)
{
    bool any = false;
    const int count = cursor.StrandCount();
    for (int k = 0; k < count; ++k) {
        if (strand != kAllStrands && k != strand)
            continue;
        if (PhraseContextOf(cursor, k) == 0)
            continue;
        any = true;
        BLOC range(cursor);
        range.SelectStrand(k);
        FindPhraseAround(range);
        const int present = PhraseSideBit(range.Start().Cell());
        int side = present;
        if (sideMode == 0 || sideMode == 1)
            side = sideMode;
        else if (sideMode == 4)
            side = present ? 0 : 1;
        InsertPhraseMark(range, side);
    }
    return any;
}

int TieRoomStep(const STATE& cursor, int side)
{
    return cursor.CurrentTimeCursor().TieState() != 0 ? Sign(side) : 0;
}

int PlainNoteOuterHeight(const STATE& cursor, int side)
{
    const int s = Sign(side);
    if (cursor.HasPitchedNoteOrChord()) {
        const bool up = cursor.StemUp() == 1;
        const bool stem = cursor.StemLength() > 0;
        // With the stem on the asked side, its tip is the outer limit. Otherwise it is the
        // outermost notehead plus one step of room, so a highest note at step 3 gives 4 above.
        if (stem && up == (side == 1))
            return cursor.StemEndNoteStep() + s * cursor.StemLength();
        return (side == 1 ? cursor.HighestNoteStep() : cursor.LowestNoteStep()) + s;
    }
    const ItemHandle h = cursor.MakeState();
    return h.StaveStep() + 4 * s;
}

int NoteOuterHeight(const STATE& cursor, int side, int scale)
{
    const int k = std::max(scale, 1);
    // The beam decides the height only for tail-join state 3 with a beam line of non-zero span;
    // other cells use the plain height. A scale below 1 counts as 1.
    if (cursor.TailJoinState() != 3)
        return k * PlainNoteOuterHeight(cursor, side);
    const BeamLine line(cursor, true);
    if (line.span == 0)
        return k * PlainNoteOuterHeight(cursor, side);
    const int dt = cursor.TimePosition() - line.startTime;
    const int s = Sign(side);
    if (cursor.HasPitchedNoteOrChord()) {
        const bool up = cursor.StemUp() == 1;
        // A stem pointing away from the asked side puts the beam on the far side of the notes,
        // where it does not matter here.
        if (up != (side == 1))
            return k * PlainNoteOuterHeight(cursor, side);
        const int step = cursor.StemEndNoteStep();
        // The cast reads the 16-bit field as signed, so a negative offset stays negative.
        const int offset = static_cast<int>(
            static_cast<std::int16_t>(infofield::nOffset.Get(cursor.Cell()->item.info.w1)));
        return line.Distance(dt, step - line.startStep, offset, k) + k * step;
    }
    // A rest inside the group: the beam's height there, 4 steps further out.
    const int beamHeight = line.startStep + line.Distance(dt, 0, 0, 1);
    return k * beamHeight + 4 * k * s;
}

int PhraseCellHeight(const STATE& cursor, int side, int flags)
{
    const int s = Sign(side);
    int height = 0;
    if (cursor.AtBarline()) {
        // On a bar line the curve clears the outer stave line: 4 steps above or below the middle
        // for five lines.
        height = (cursor.StaveLineCount() - 1) * s;
    } else {
        bool done = false;
        if ((flags & 1) != 0 && cursor.MultipletState() != 0
            && cursor.MultipletBracketAbove() == (side == 1 ? 1 : 0)) {
            MultipletGeometry g;
            // A square bracket is cleared along its whole length. For other kinds only the middle
            // matters, so the bracket counts when its middle is within 2 time units of this cell.
            if (MultipletBracketGeometry(cursor, &g) && (g.kind == 1 || std::abs(g.middle.x) <= 2)) {
                height = g.middle.y + s;
                done = true;
            }
        }
        if (!done)
            height = NoteOuterHeight(cursor, side, 0);
    }
    return height + TieRoomStep(cursor, side);
}

// Gives a line break the height of the nearest note or shown rest in the seek direction, so the
// curve runs level to the edge of the line. If the seek finds none, the outer stave line is used.
int PhraseBarlineHeight(const STATE& cursor, int side, int seekFlags, int flags)
{
    STATE c(cursor);
    const int direction = (seekFlags & MoveBackward) != 0 ? MoveBackward : MoveForward;
    const int index = c.CellIndex();
    c.Seek(CellHasNoteOrShownRest, direction | MoveStepFirst | MoveCurrentStrandOnly);
    if (c.CellIndex() == index || !c.HasNoteOrShownRest())
        return (c.StaveLineCount() - 1) * Sign(side);
    return PhraseCellHeight(c, side, flags);
}

OutlinePoint PhrasePoint(const STATE& cursor, int side, int flags, int timeOrigin)
{
    const int x = cursor.TimePosition() - timeOrigin;
    if (cursor.HasNoteOrShownRest())
        return OutlinePoint { x, PhraseCellHeight(cursor, side, flags) };
    if (cursor.AtLineBreak()) {
        // A break at the origin opens the piece and looks forward to its first note; a later break
        // closes the piece and looks back to its last one.
        const int seek = x == 0 ? 0x200 : 0x100;
        return OutlinePoint { x, PhraseBarlineHeight(cursor, side, seek, flags) };
    }
    // An x of -1 marks a cell that gives no point to the outline.
    return OutlinePoint { -1, 0 };
}

void FillPhrasePoints(PhraseOutline& list, int side, const STATE& cursor, int flags)
{
    STATE c(cursor);
    const int origin = c.TimePosition();
    for (int i = 0; i < list.Count(); ++i) {
        if (i > 0) {
            const int index = c.CellIndex();
            c.StepForward(MoveCurrentStrandOnly);
            // At the end of the strand the step does not move, so the remaining entries are filled
            // as empty instead of repeating the last cell.
            if (c.CellIndex() == index) {
                list.SetPoint(i, -1, 0, false);
                continue;
            }
        }
        if (c.HasNoteOrShownRest() || c.AtLineBreak()) {
            const OutlinePoint p = PhrasePoint(c, side, flags, origin);
            list.SetPoint(i, p.x, p.y, true);
        } else {
            list.SetPoint(i, -1, 0, false);
        }
    }
}

// Collects the outline of a mark as it is stored, taking only cells with a phrase role and line
// breaks, where FillPhrasePoints considers every cell. A first pass counts them to size the list;
// fewer than two give an empty outline.
PhraseOutline PhrasePointsFromRange(BLOC& range, int side)
{
    const STATE saved = range.Working();
    const int end = range.End().CellIndex();
    int n = 0;
    for (ItemCursor c = range.Start().CurrentItemCursor(); c.IsValid() && c.Index() <= end; c.Next())
        if (PhraseField(c.Cell()) != 0 || IsLineBreakCell(c.Cell()))
            ++n;
    PhraseOutline list(0, side);
    if (n > 1) {
        list = PhraseOutline(n, side);
        const int origin = range.Start().TimePosition();
        STATE c(range.Start());
        int i = 0;
        while (i < n) {
            if (PhraseField(c.Cell()) != 0 || IsLineBreakCell(c.Cell())) {
                const OutlinePoint p = PhrasePoint(c, side, 1, origin);
                list.SetPoint(i++, p.x, p.y, false);
            }
            const int index = c.CellIndex();
            // Checked after the cell is handled, so the range's last cell is still included.
            if (index >= end)
                break;
            c.StepForward(MoveCurrentStrandOnly);
            if (c.CellIndex() == index)
                break;
        }
    }
    range.Working() = saved;
    return list;
}
