/*
 * Changes the clef over a range of a stave and keeps the music around it reading as before.
 * PrepareClefChange first moves the range's start to a place where a clef may stand; ChangeClef
 * then tests pitch and room, puts clef-change items at the two ends where they are lacking, and
 * lets ApplyClefToRange write the clef, blank the changes inside and settle the end. Items that
 * turn out to say nothing are deleted afterwards and the clefs are stamped again. The remaining
 * functions are variants that choose the octave shift or skip an unneeded change, and helpers that
 * move notes, select a stave or describe a range.
 */
#include "notation/formatting/clef_changes.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/strand_scope.h"
#include "notation/formatting/pitch_range.h"
#include "notation/formatting/range_clearing.h"
#include "notation/formatting/scoped_cells.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"

#include <algorithm>
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

namespace {

int IsClefOrClefChange(const NOTE* word)
{
    return ItemIsClef(word) || ItemIsClefChange(word);
}

ITM* ClefItemOf(LNK* cell)
{
    return cell ? CellFindItem(cell, IsClefOrClefChange) : nullptr;
}

// Two clefs count as the same when their codes agree; whatever else a CLEF holds is not compared.
bool SameClef(CLEF a, CLEF b)
{
    return a.code == b.code;
}

// Writes the clef into a clef or clef-change item; whether it changed.
bool WriteClef(ITM& item, CLEF clef)
{
    // The new word is built aside with the item's kind kept, a clef staying a clef and a change
    // staying a change. The hid field is carried over before the comparison, so rewriting the clef
    // already there reports no change.
    NOTE word = item.word;
    if (ItemIsClefChange(&item.word))
        ItemMakeClefChange(&word, clef);
    else
        ItemSetClef(&word, clef);
    word.w = field::hid.Set(word.w, field::hid.Get(item.word.w));
    if (word.w == item.word.w)
        return false;
    item.word = word;
    return true;
}

constexpr char kStandardStave = '5';

// A clef change that names no clef: it holds a place in the strand until a clef is written into
// it.
int IsClefPlaceHolder(const NOTE* word)
{
    return ItemIsClefChange(word) && ItemClef(word) == kClefNone;
}

// A clef change entered by a command carries sty1, which the signature
// layout reads when it places the change against its bar line.
ITM ClefChangeItem(CLEF clef)
{
    ITM item {};
    item.word = NOTE(kClefChangeNone);
    ItemMakeClefChange(&item.word, clef);
    ItemInfoSetSty1(&item.info, 1);
    return item;
}

// Puts a cell holding the item just before the cursor's cell in every strand
// of its stave; the cursor then stands on the new cell.
bool InsertBefore(STATE& cursor, const ITM& item)
{
    // The insertion counts as done when the item handed back has the same word as the one passed
    // in.
    const ITM inserted = cursor.InsertCellItems(MoveBackward, item, MoveFilteredStrands);
    return inserted.word.w == item.word.w;
}

EditResult Beep()
{
    EditResult result(false);
    result.SetBeep(true);
    return result;
}

} // namespace

// Writes the clef into the clef items standing at the cursor's time in the strands of the current
// stave. It adds no items: a strand without one is passed over.
bool SetClefItemsAtTime(STATE& cursor, CLEF clef)
{
    bool changed = false;
    for (int i = 0; i < cursor.StrandCount(); ++i) {
        if (i != cursor.CurrentStrand() && !cursor.IsOnCurrentStave(i))
            continue;
        // A nonzero offset means this strand's cell began earlier, so its clef item does not
        // belong to this time.
        if (cursor.StrandCellOffset(i) != 0)
            continue;
        // WriteClef stands left of the || so that it still runs once changed is true.
        if (ITM* item = ClefItemOf(cursor.StrandCell(i)))
            changed = WriteClef(*item, clef) || changed;
    }
    return changed;
}

// Needs a clef item at the very start of the range in every strand in scope. This is checked for
// all of them before the first write, so a false return leaves the score as it was.
bool ApplyClefToRange(BLOC& range, CLEF clef)
{
    const StrandScope scope(range);
    for (int s = 0; s < range.StaveCount(); ++s) {
        if (scope.Includes(s) && (range.Start().StrandCellOffset(s) != 0 || !ClefItemOf(range.Start().StrandCell(s))))
            return false;
    }
    STATE& start = range.Start();
    const CLEF before = start.ClefAt(MoveBackward);
    // The clef in force after the range, read before anything changes.
    CLEF after = range.End().ClefAt(MoveForward);
    if (after.code == kClefNone)
        after = before;
    // When both ends share a cell, its item is handled as the opening one and must not be settled
    // a second time as the end.
    const bool endHasChange = range.End().AtClefChange() && range.End().CellIndex() != start.CellIndex();

    ITM* opening = ClefItemOf(start.Cell());
    // A change back to the clef already in force is redundant and is deleted; an opening clef, or
    // a change still equal to kClefChangeNone, is written instead.
    if (ItemIsClefChange(&opening->word) && SameClef(before, clef) && opening->word.w != kClefChangeNone)
        DeleteInScopedStrands(start, ItemIsClefChange, MoveFilteredStrands);
    else
        SetClefItemsAtTime(start, clef);

    // Changes inside the range are blanked, not deleted, so no cell disappears and the end indices
    // stay valid. Next comes before the first test, which skips the start cell; the end cell is
    // excluded by the index limit.
    for (int s = 0; s < range.StaveCount(); ++s) {
        if (!scope.Includes(s))
            continue;
        ItemCursor c = start.StrandItemCursor(s);
        const int last = range.End().StrandCellIndex(s);
        while (c.Next() && c.IsValid() && c.Index() < last) {
            ITM* inside = ClefItemOf(c.Cell());
            if (inside != nullptr && ItemIsClefChange(&inside->word))
                inside->word = NOTE(kClefChangeNone);
        }
    }
    // The music after the range keeps its clef. With a G clef after it and an F clef applied, the
    // end's change is written as G; with F after it as well, the change would say nothing and
    // goes.
    if (endHasChange) {
        STATE& end = range.End();
        if (SameClef(after, clef))
            DeleteInScopedStrands(end, ItemIsClefChange, MoveFilteredStrands);
        else
            SetClefItemsAtTime(end, after);
    }
    // The stamping uses a cursor of its own, so those of the range stay where they are.
    if (Score* score = range.GetScore()) {
        STATE fresh(score, range.CurrentStrand());
        fresh.StampClefs(0);
    }
    return true;
}

// Moves the range's start to where the clef item belongs, before ChangeClef is called. On failure
// the start cursor is left unmoved.
EditResult PrepareClefChange(BLOC& range)
{
    range.ScopeCurrentStave();
    STATE& start = range.Start();
    STATE& end = range.End();
    // An empty range reaches forward to the next clef or clef change, so the new clef holds up to
    // there.
    if (end.TimePosition() == start.TimePosition()) {
        end.Seek(CellHasClefOrClefChange, MoveForward | MoveStepFirst | MoveFilteredStrands);
    } else if (start.BarNumberAt(MoveForward) == end.BarNumberAt(MoveForward)
        && start.CurrentTimeInBarAt(MoveBackward) == end.CurrentTimeInBarAt(MoveBackward)) {
        return EditResult(false);
    }

    STATE working = start;
    const int flags = MoveFilteredStrands;
    if (working.HasClefOrClefChange() || working.AtStartOfPart() || working.AtBarline()) {
        if (working.CellOffset() != 0)
            working.MoveToCell(working.CellIndex(), flags);
    } else if (working.BarNumberAt(MoveBackward) > 0) {
        // A clef or clef change elsewhere in the bar, looking forward first.
        STATE ahead = working;
        // Both searches stop at a main bar line, so a hit has to be told from such a stop by the
        // AtMainBarline tests below. If neither finds a clef, the start stays where it is.
        ahead.Seek(CellHasClefOrClefChange, MoveForward | MoveStepFirst | MoveStopMainBarline | flags);
        STATE behind = working;
        behind.Seek(CellHasClefOrClefChange, MoveBackward | MoveStepFirst | MoveStopMainBarline | flags);
        if (ahead.HasClefOrClefChange() && !ahead.AtMainBarline())
            working = ahead;
        else if (behind.HasClefOrClefChange() && !behind.AtMainBarline())
            working = behind;
    } else {
        // Before the first counted bar the walk goes back over ghost cells, trying each step on a
        // copy. The result is used only if it reaches the start of the part; with anything else in
        // between, the start cursor keeps its place.
        STATE back = working;
        while (!back.AtStartOfPart() && back.CellIndex() > 0) {
            STATE previous = back;
            const int index = previous.CellIndex();
            previous.StepBack(flags);
            if (previous.CellIndex() == index || !(previous.HasGhost() || previous.AtStartOfPart()))
                break;
            back = previous;
            if (back.AtStartOfPart())
                break;
        }
        if (back.AtStartOfPart()) {
            // Every strand at its start, as the clef there goes into each.
            working = back;
            working.MoveToStart(working.CurrentStrand());
        }
    }
    start = working;
    return EditResult();
}

// Runs in two phases: the tests come first and may return early, and nothing is written unless
// request.apply is set. A caller can therefore ask whether the change would work before making it.
EditResult ChangeClef(BLOC& range, CLEF clef, const ClefChangeRequest& request, int* excess)
{
    if (excess != nullptr)
        *excess = 0;
    const bool differs = !SameClef(range.Start().ClefAt(MoveForward), clef);
    const bool hasChanges = range.AnyCellMatches(CellHasClefChange, true, true);
    if (!differs && request.octaves == 0 && !hasChanges)
        return EditResult();
    // The trial shift, with false as its last argument, comes before the real one further down, so
    // a refused shift ends the command before any item is inserted.
    if (request.octaves != 0 && !ShiftOctaves(range, request.octaves, false)) {
        EditResult result;
        result.SetMessage(kMessagePitchRange);
        return result;
    }
    if (request.roomCheck != nullptr) {
        Span extent = ClefPitchExtent(range, clef);
        if (extent.low != 0 || extent.high != 0) {
            // An octave is seven steps, so a shift of -1 octave lowers the extent by 7. Just the
            // part beyond the stave's own extent counts: a low of -3 against a stave low of 2 asks
            // for -5, while a high of 10 against 12 asks for 0.
            SpanShift(extent, 7 * request.octaves);
            const auto [staveLow, staveHigh] = range.Start().StaveExtent(*request.roomCheck);
            const EditResult room
                = CheckExtentRoom(Span { std::min(0, extent.low - staveLow), std::max(0, extent.high - staveHigh) }, excess);
            if (!room.IsOk())
                return room;
        }
    }
    if (!request.apply)
        return EditResult();

    BLOC work(range);
    work.ScopeCurrentStave();
    STATE& start = work.Start();
    STATE& end = work.End();
    bool startInserted = false;
    // The end is served first, because a cell put in there does not move the start. With the start
    // at cell 4 and the end at 9, the restoring change becomes cell 9, and the start's insertion
    // then pushes it to 10, hence the + 1.
    if (differs || hasChanges) {
        // The clef in force just before the end comes back there.
        if (!end.AtClefChange() && !end.AtEndOfPart() && end.CellIndex() > start.CellIndex())
            InsertBefore(end, ClefChangeItem(end.ClefAt(MoveBackward)));
        if (!start.HasClefOrClefChange() && !start.AtEndOfPart()) {
            // The place holder gives ApplyClefToRange the opening clef item it insists on.
            if (InsertBefore(start, ClefChangeItem(ClefFromCode(kClefNone)))) {
                startInserted = true;
                // The end's cell moved on by the cell put in before it.
                end.MoveToCell(end.CellIndex() + 1, MoveFilteredStrands);
            }
        }
    }
    if (request.octaves != 0)
        ShiftOctaves(work, request.octaves, true);
    EditResult result(ApplyClefToRange(work, clef));
    if (startInserted && start.AtClefChange()) {
        // A change to the clef already in force says nothing.
        const NOTE word = CellClefWord(start.Cell());
        if (IsClefPlaceHolder(&word) || SameClef(ClefFromCode(ItemClef(&word)), start.ClefAt(MoveBackward)))
            DeleteInScopedStrands(start, ItemIsClefChange, MoveFilteredStrands);
    }
    if (end.AtClefChange()) {
        const NOTE word = CellClefWord(end.Cell());
        if (IsClefPlaceHolder(&word))
            DeleteInScopedStrands(end, ItemIsClefChange, MoveFilteredStrands);
    }
    // Stamped once more, as the deletions above came after the stamping in ApplyClefToRange.
    if (Score* score = work.GetScore()) {
        STATE fresh(score, work.CurrentStrand());
        fresh.StampClefs(0);
    }
    return result;
}

EditResult ChangeClefKeepingRange(BLOC& range, CLEF clef, bool keepRange, ClefChangeRequest request, int* excess)
{
    // Replaces whatever octave shift the request carried, with 0 when the range need not be kept;
    // the request is a copy, so the caller's stays unchanged.
    request.octaves = keepRange ? OctaveShiftKeepingRange(ClefPitchExtent(range, clef)) : 0;
    return ChangeClef(range, clef, request, excess);
}

EditResult ChangeClefIfDifferent(
    BLOC& range, CLEF clef, bool keepRange, const ClefChangeRequest& request, int* excess, bool removeChanges)
{
    if (SameClef(range.Start().ClefAt(MoveForward), clef)) {
        // The count is cleared here too, as ChangeClef, which otherwise does it, is not reached.
        if (excess != nullptr)
            *excess = 0;
        if (removeChanges && request.apply && range.Start().AtClefChange())
            DeleteInScopedStrands(range.Start(), ItemIsClefChange, MoveFilteredStrands);
        return EditResult();
    }
    return ChangeClefKeepingRange(range, clef, keepRange, request, excess);
}

EditResult MoveNotesVertically(BLOC& range, int steps, bool all)
{
    bool moved = false;
    ForEachScopedCell(range, [&](int, STATE& cursor) {
        if (cursor.StaveType() != kStandardStave)
            return false;
        if (CellShiftVertically(cursor.Cell(), steps, true))
            moved = true;
        // The walk's callback answers true as long as all is set or nothing has moved yet.
        return all || !moved;
    });
    return moved ? EditResult() : Beep();
}

// Returns the stave actually current afterwards. When the wanted stave has no part the selection
// is unchanged, so the caller has to compare the result with its request.
int SelectStave(BLOC& range, int stave)
{
    const STATE& start = range.Start();
    if (start.StaveOfStrand(start.CurrentStrand()) != stave) {
        const int first = start.FirstPartOfStave(stave);
        if (first >= 0)
            range.SelectStrand(first);
    }
    return range.Start().StaveOfStrand(range.Start().CurrentStrand());
}

// The description is built aside, so out keeps its old contents when the range has no pitch
// extent.
bool DescribeStaveRange(const BLOC& range, StaveRangeDescription* out)
{
    BLOC work(range);
    work.ScopeCurrentStave();
    Span extent;
    if (!PitchExtent(work, &extent))
        return false;
    const STATE& start = work.Start();
    StaveRangeDescription d;
    d.lowStep = extent.low;
    d.highStep = extent.high;
    // A clef change within the range means no single clef describes it, which is reported as
    // kClefNone.
    d.startClef = work.AnyCellMatches(CellHasClefChange, false, false) ? ClefFromCode(kClefNone) : start.ClefAt(MoveForward);
    d.keyBefore = start.KeyValueFor(MoveBackward);
    d.clefBefore = start.ClefAt(MoveBackward);
    d.transposition = start.Transposition();
    d.keyMode = start.KeyModeFlag();
    *out = d;
    return true;
}
