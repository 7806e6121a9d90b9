// Range contexts: construction over a score and the moves of a range's ends.
#include "notation/formatting/range_context.h"

#include "notation/cursor/range_snapshot.h"
#include "notation/cursor/time_cursor.h"
#include "notation/score/score.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"

namespace {

// A phrase mark needs at least a semiquaver of music.
constexpr int kShortestPhraseSpan = 4;

// Compares strand and cell index only, so a pending offset inside the cell is ignored.
bool OnSameCell(const STATE& a, const STATE& b)
{
    return a.CurrentStrand() == b.CurrentStrand() && a.CellIndex() == b.CellIndex();
}

// Moves a cursor cell by cell to a cell index of its current strand (it
// stands on a cell boundary there); the time moved, as a positive amount.
int StepToIndex(STATE& cursor, int index, int flags)
{
    int moved = 0;
    while (cursor.CellIndex() > index) {
        const int before = cursor.CellIndex();
        moved += cursor.StepBack(flags);
        // A step that leaves the index unchanged ends the loop, which would otherwise never finish
        // when the cursor cannot move further.
        if (cursor.CellIndex() == before)
            break;
    }
    while (cursor.CellIndex() < index) {
        const int before = cursor.CellIndex();
        moved += cursor.StepForward(flags);
        if (cursor.CellIndex() == before)
            break;
    }
    return moved;
}

// The grace cell farthest from the cursor's cell in a direction, passing
// only cells without a note, rest or bar line; -1 when there is none.
int FarthestGraceCell(const STATE& cursor, int direction)
{
    // The walk steps before it looks, so the cursor's own cell is never considered. It keeps going
    // after a hit and overwrites found: walking back from cell 9 over grace cells 8 and 7 to a
    // note in cell 6 gives 7.
    ItemCursor c = cursor.CurrentItemCursor();
    int found = -1;
    for (;;) {
        if (!(direction == MoveBackward ? c.Prev() : c.Next()) || c.IsOutside())
            break;
        // Tested before the grace check, so a cell holding both a note and grace notes stops the
        // walk without being counted.
        if (c.HasNoteOrRest() || c.AtBarline() || c.HasCode(kStartOfPart) || c.HasCode(kEndOfPart))
            break;
        if (c.HasGrace())
            found = c.Index();
    }
    return found;
}

} // namespace

BLOC MakeScoreRange(Score& score, int strand)
{
    // An index outside the score's parts falls back to strand 0 instead of failing.
    if (strand < 0 || strand >= score.PartCount())
        strand = 0;
    return BLOC(STATE(&score, strand));
}

int StepUnlessEmpty(BLOC& range, int flags)
{
    if (range.IsEmpty())
        return 0;
    return range.Working().StepForward(flags);
}

void WidenOneUnit(BLOC& range)
{
    const int flags = range.ScopeMoveFlags();
    STATE& end = range.End();
    if (!end.AtEndOfPart() && !end.CurrentTimeCursor().AtEnd()) {
        end.MoveByTime(1, flags);
        // The one-unit move can land inside a cell. The end then steps on and the start, below,
        // steps back, so rounding only ever widens the range.
        if (end.CellOffset() > 0)
            end.StepForward(flags);
    }
    STATE& start = range.Start();
    // The offset must be zero too: a start lying inside the first cell still has room to go back
    // to that cell's beginning.
    const bool atStart
        = start.CellOffset() == 0 && (start.AtStartOfPart() || start.CurrentTimeCursor().AtStart());
    if (!atStart) {
        start.MoveByTime(-1, flags);
        if (start.CellOffset() > 0)
            start.StepBack(flags);
    }
}

bool ExtendToWholeBars(BLOC& range, bool moveStart, bool moveEnd)
{
    STATE& start = range.Start();
    STATE& end = range.End();
    const int flags = range.ScopeMoveFlags();
    bool startNeeds = !(start.CellOffset() == 0 && (start.AtMainBarline() || start.AtStartOfPart()));
    const bool endNeeds = !(end.CellOffset() == 0 && (end.AtMainBarline() || end.AtEndOfPart()));
    // With both ends on one bar line neither needs moving, which would leave the range empty.
    // Forcing the start back makes it take in the music before that line.
    if (!startNeeds && !endNeeds && OnSameCell(start, end))
        startNeeds = true;
    if (moveStart && startNeeds) {
        // Measured before the end moves. A span of zero or less, as when both ends share a bar
        // line, picks the seek that goes past the line.
        const int span = end.TimePosition() - start.TimePosition();
        start.SeekClass((span <= 0 ? kSeekBackPastMainBarline : kSeekBackMainBarline) | flags);
        if (start.AtStartOfPart()) {
            // On to the part's time signature; a part without one keeps its start.
            STATE signature = start;
            // The seek runs on a copy, and start is replaced only if the copy really landed on a
            // time signature.
            signature.SeekCode(kTimeSignatureItem, kSeekForwardAnyBarline | flags);
            if (signature.HasCode(kTimeSignatureItem))
                start = signature;
        }
    }
    if (moveEnd && endNeeds)
        end.SeekClass(kSeekForwardMainBarline | flags);
    return true;
}

bool TieContinuesAcrossBar(const STATE& cursor, int noteValue)
{
    ItemCursor c = cursor.CurrentItemCursor();
    if (c.IsOutside())
        return false;
    const int before = c.Index();
    // Seeks on a local item cursor, so the caller's cursor stays put. An unchanged index means
    // nothing was found, and a chord symbol also ends the search.
    c.Seek(CellHasNoteOrChordSymbol, MoveForward | MoveStepFirst);
    if (c.Index() == before || !c.HasPitchedNoteOrChord())
        return false;
    const NOTE main = CellMainItemWord(c.Cell());
    // A noteValue of 0 accepts any value; otherwise the main item must match it.
    if (noteValue != 0 && static_cast<int>(field::typ.Get(main.w)) != noteValue)
        return false;
    return CellFindFirst(c.Cell(), ItemIsTied) != 0;
}

bool ExtendOverTiedBars(BLOC& range, int noteValue)
{
    STATE& end = range.End();
    const int flags = range.ScopeMoveFlags();
    // This first move to a bar line happens whether or not anything is tied; only the further bars
    // depend on ties.
    end.SeekClass(kSeekForwardAnyBarline | flags);
    while (!end.AtEndOfPart() && TieContinuesAcrossBar(end, noteValue)) {
        const int index = end.CellIndex();
        end.SeekClass(kSeekForwardPastMainBarline | flags);
        if (end.CellIndex() == index)
            break;
    }
    return true;
}

int ExtendOverGraceNotes(BLOC& range, int stepFlags)
{
    const int flags = stepFlags | range.ScopeMoveFlags();
    int moved = 0;
    // Both ends move, or neither.
    const int first = FarthestGraceCell(range.Start(), MoveBackward);
    // Both targets are found before either end moves, so grace notes on one side only leave the
    // range untouched and give 0.
    const int last = FarthestGraceCell(range.End(), MoveForward);
    if (first < 0 || last < 0)
        return 0;
    moved += StepToIndex(range.Start(), first, flags);
    moved += StepToIndex(range.End(), last, flags);
    return moved;
}

bool TrimToNotes(BLOC& range)
{
    const int flags = range.ScopeMoveFlags();
    // Works on copies and writes them back only after the last check, so a false result leaves the
    // range unchanged.
    STATE start = range.Start();
    if (start.CellOffset() > 0)
        start.StepForward(flags);
    if (!start.HasPitchedNote())
        start.Seek(CellHasNote, MoveForward | MoveStepFirst | flags);
    STATE end = range.End();
    if (end.CellOffset() > 0 || !end.HasPitchedNote())
        end.Seek(CellHasNote, MoveBackward | MoveStepFirst | flags);
    // Equal positions are refused as well: a range with a single note brings both copies to the
    // same cell and returns false.
    if (!start.HasPitchedNote() || !end.HasPitchedNote() || STATE::ComparePosition(start, end) >= 0)
        return false;
    range.Start() = start;
    range.End() = end;
    return true;
}

bool CheckPhraseSpan(BLOC& range)
{
    const RangeSnapshot saved(range);
    const int flags = range.ScopeMoveFlags();
    // On success the end stays pulled back by this unit; only a failure restores the snapshot. The
    // unit also counts against the span: 4 units reaching the end of the part measure 3 and are
    // refused.
    if (range.End().AtEndOfPart())
        range.End().MoveByTime(-1, flags);
    const int span = range.End().TimePosition() - range.Start().TimePosition();
    if (span < kShortestPhraseSpan || range.Start().InMultiBarRest() || range.End().InMultiBarRest()) {
        range.Restore(saved);
        return false;
    }
    return true;
}

void CollapseToCell(BLOC& range, int cellIndex)
{
    range.Start().MoveToCell(cellIndex, range.ScopeMoveFlags());
    range.Working() = range.Start();
    range.End() = range.Start();
}

bool SwapEndCells(BLOC& range)
{
    LNK* a = range.Start().Cell();
    LNK* b = range.End().Cell();
    if (a == nullptr || b == nullptr || a == b)
        return false;
    // Only the contents change places; the range's ends stay on their cells.
    return CellSwapContents(a, b);
}

bool FixNegativeDurations(BLOC& range)
{
    return range.FixNegativeSteps();
}

bool StrandSharesStave(const STATE& cursor, int strand)
{
    // The count below includes the strand itself, hence the threshold of 2. With strands on staves
    // 0, 0 and 1, strand 0 counts 2 and shares, strand 2 counts 1 and does not.
    const int stave = cursor.StaveOfStrand(strand);
    if (stave < 0)
        return false;
    int count = 0;
    const int n = cursor.StrandCount();
    for (int i = 0; i < n; ++i)
        count += cursor.StaveOfStrand(i) == stave ? 1 : 0;
    return count >= 2;
}

void MpltTogglePlacement(MPLTINFO* info)
{
    // Flips one bit and keeps the rest, so a second call undoes the first: 0x5 becomes 0xD, then
    // 0x5 again. The pointer is not checked for null.
    info->w2 ^= 0x8u;
}
