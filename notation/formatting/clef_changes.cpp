#include "notation/formatting/clef_changes.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/strand_scope.h"
#include "notation/formatting/range_clearing.h"
#include "notation/model/cell_tests.h"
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

bool SameClef(CLEF a, CLEF b)
{
    return a.code == b.code;
}

// Writes the clef into a clef or clef-change item; whether it changed.
bool WriteClef(ITM& item, CLEF clef)
{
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

} // namespace

bool SetClefItemsAtTime(STATE& cursor, CLEF clef)
{
    bool changed = false;
    for (int i = 0; i < cursor.StrandCount(); ++i) {
        if (i != cursor.CurrentStrand() && !cursor.IsOnCurrentStave(i))
            continue;
        if (cursor.StrandCellOffset(i) != 0)
            continue;
        if (ITM* item = ClefItemOf(cursor.StrandCell(i)))
            changed = WriteClef(*item, clef) || changed;
    }
    return changed;
}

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
    const bool endHasChange = range.End().AtClefChange() && range.End().CellIndex() != start.CellIndex();

    ITM* opening = ClefItemOf(start.Cell());
    if (ItemIsClefChange(&opening->word) && SameClef(before, clef) && opening->word.w != kClefChangeNone)
        DeleteInScopedStrands(start, ItemIsClefChange, MoveFilteredStrands);
    else
        SetClefItemsAtTime(start, clef);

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
    if (endHasChange) {
        STATE& end = range.End();
        if (SameClef(after, clef))
            DeleteInScopedStrands(end, ItemIsClefChange, MoveFilteredStrands);
        else
            SetClefItemsAtTime(end, after);
    }
    if (Score* score = range.GetScore()) {
        STATE fresh(score, range.CurrentStrand());
        fresh.StampClefs(0);
    }
    return true;
}

EditResult PrepareClefChange(BLOC& range)
{
    range.ScopeCurrentStave();
    STATE& start = range.Start();
    STATE& end = range.End();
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
        ahead.Seek(CellHasClefOrClefChange, MoveForward | MoveStepFirst | MoveStopMainBarline | flags);
        STATE behind = working;
        behind.Seek(CellHasClefOrClefChange, MoveBackward | MoveStepFirst | MoveStopMainBarline | flags);
        if (ahead.HasClefOrClefChange() && !ahead.AtMainBarline())
            working = ahead;
        else if (behind.HasClefOrClefChange() && !behind.AtMainBarline())
            working = behind;
    } else {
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
        if (back.AtStartOfPart())
            working = back;
    }
    start = working;
    return EditResult();
}
