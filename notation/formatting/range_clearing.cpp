#include "notation/formatting/range_clearing.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/mplt_info.h"
#include "notation/cursor/strand_scope.h"
#include "notation/document/score.h"
#include "notation/formatting/multiplets.h"
#include "notation/formatting/score_checks.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_deletion.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

namespace {

IdAllocator* ObjectsOf(const STATE& cursor)
{
    Score* score = cursor.GetScore();
    return score ? &score->Texts().Objects() : nullptr;
}

// The cursor's current cell when it stands on it (no pending offset).
LNK* CellHere(const STATE& cursor)
{
    return cursor.CellOffset() == 0 ? cursor.Cell() : nullptr;
}

bool DeleteHere(STATE& cursor, ItemTest test, int flags)
{
    LNK* cell = CellHere(cursor);
    return cell != nullptr && CellFindFirst(cell, test) != 0
        && DeleteMatchingItems(cell, test, ObjectsOf(cursor), flags);
}

int IsVisibleNote(const NOTE* word)
{
    return ItemIsNote(word) && field::hid.Get(word->w) == 0;
}

int IsTimedItem(const NOTE* word)
{
    return ItemDuration(word) > 0;
}

} // namespace

bool DeleteInScopedStrands(STATE& cursor, ItemTest test, int moveFlags)
{
    const bool currentOnly = (moveFlags & MoveCurrentStrandOnly) == MoveCurrentStrandOnly;
    const bool staveOnly = !currentOnly && (moveFlags & MoveFilteredStrands) != 0;
    const int n = cursor.StrandCount();
    if (!currentOnly && n > 1 && test != nullptr)
        cursor.FindItemAtSameTime(test);
    bool any = false;
    for (int i = 0; i < n; ++i) {
        if (currentOnly ? i != cursor.CurrentStrand() : (staveOnly && !cursor.IsOnCurrentStave(i)))
            continue;
        if (cursor.StrandCellOffset(i) != 0)
            continue;
        ItemCursor c = cursor.StrandItemCursor(i);
        any = c.DeleteItems(test, 0) || any;
    }
    return any;
}

EditResult DeleteMatchingInScope(BLOC& range, ItemTest test, int flags)
{
    const StrandScope scope(range);
    IdAllocator* objects = ObjectsOf(range.Start());
    bool any = false;
    for (int s = 0; s < range.StaveCount(); ++s) {
        if (!scope.Includes(s))
            continue;
        const ItemCursor from = range.Start().StrandItemCursor(s);
        Strand* strand = from.GetStrand();
        if (strand == nullptr)
            continue;
        const int first = from.Index() + (range.Start().StrandCellOffset(s) > 0 ? 1 : 0);
        const int last = std::min(range.End().StrandCellIndex(s), strand->Count() - 1);
        for (int i = std::max(first, 0); i <= last; ++i)
            any = DeleteMatchingItems(&strand->CellAt(i), test, objects, flags) || any;
    }
    return EditResult(any);
}

int RemoveMultiplet(const ItemCursor& start)
{
    Strand* strand = start.GetStrand();
    const LNK* startCell = start.Cell();
    const ITM* opening = startCell ? CellFindItem(startCell, ItemIsMultipletStart) : nullptr;
    if (strand == nullptr || opening == nullptr)
        return 0;
    const int span = MpltSpan(&opening->info, 1);

    int end = -1;
    int firstTimed = -1;
    NOTE replacement(kNullItem);
    bool visible = false;
    for (int i = start.Index() + 1; i < strand->Count(); ++i) {
        const LNK* cell = &strand->CellAt(i);
        if (CellHasMultipletEnd(cell)) {
            end = i;
            break;
        }
        if (CellHasEndOfPart(cell) || CellHasBarline(cell))
            break;
        if (firstTimed < 0 && CellHasTimedItem(cell))
            firstTimed = i;
        if (!visible) {
            if (const ITM* note = CellFindItem(cell, IsVisibleNote)) {
                replacement = note->word;
                visible = true;
            } else if (ItemIsNullItem(&replacement)) {
                if (const ITM* timed = CellFindItem(cell, IsTimedItem))
                    replacement = timed->word;
            }
        }
    }
    if (end < 0)
        return -2;

    int cleared = 0;
    if (firstTimed >= 0 && !ItemIsNullItem(&replacement) && ItemSetDuration(&replacement, span)) {
        LNK& cell = strand->CellAt(firstTimed);
        CellSetValueAndDotsOf(&cell, &replacement);
        if (ITM* main = const_cast<ITM*>(CellMainItem(&cell)))
            main->word = replacement;
    } else {
        firstTimed = -1; // nothing can stand for the multiplet: it becomes empty time
    }
    for (int i = end; i >= start.Index(); --i) {
        if (i == firstTimed)
            continue;
        ItemCursor c(strand, i);
        if (c.DeleteItems(nullptr, 0))
            ++cleared;
    }
    return cleared;
}

int RemoveMultiplets(BLOC& range, bool onlyEmpty)
{
    const StrandScope scope(range);
    int removed = 0;
    for (int s = 0; s < range.StaveCount(); ++s) {
        if (!scope.Includes(s))
            continue;
        ItemCursor c = range.End().StrandItemCursor(s);
        ItemCursor from = range.Start().StrandItemCursor(s);
        if (range.Start().StrandMultipletState(s) != 0 && !from.AtMultipletStart())
            from.MoveToMultipletStart();
        for (; c.IsValid() && c.Index() >= from.Index(); c.Prev()) {
            if (c.AtMultipletStart()) {
                bool hasNote = false;
                for (ItemCursor x = c; x.Next() && x.IsValid() && !x.AtMultipletEnd() && !x.AtEnd();)
                    hasNote = hasNote || x.TestCell(CellHasNote);
                if ((!onlyEmpty || !hasNote) && RemoveMultiplet(c) > 0)
                    ++removed;
            }
            if (c.Index() == 0)
                break;
        }
    }
    return removed;
}

bool ClearItemCursorCell(ItemCursor& cursor)
{
    const bool timed = cursor.DeleteItems(IsTimedItem, 0);
    cursor.DeleteItems(ItemIsGrace, 0);
    cursor.DeleteItems(ItemIsOrnament, 0);
    cursor.DeleteItems(ItemIsDiacritical, 0);
    cursor.DeleteItems(ItemIsLyric, 0);
    return timed;
}

bool DeleteGraceNotesBack(const ItemCursor& cursor)
{
    const auto stops = [](const ItemCursor& c) {
        return c.AtStart() || c.TestCell(CellHasNoteOrRest) || c.TestCell(CellHasBarline);
    };
    ItemCursor c = cursor;
    while (!c.TestCell(CellHasGrace)) {
        if (stops(c) || !c.Prev())
            return false;
    }
    bool deleted = false;
    while (c.IsValid() && !stops(c)) {
        deleted = c.DeleteItems(ItemIsGrace, 0) || deleted;
        if (!c.Prev())
            break;
    }
    return deleted;
}

bool DeleteNoteOrRestAt(STATE& cursor)
{
    LNK* cell = CellHere(cursor);
    if (cell == nullptr || !CellHasTimedItem(cell))
        return false;
    if (!DeleteCellMusic(cell, ObjectsOf(cursor)))
        return false; // a ghost rest: nothing left to delete
    STATE before = cursor;
    before.Seek(CellHasNoteOrGrace,
        MoveBackward | MoveStepFirst | MoveStopMainBarline | MoveStopExtraBarline | MoveCurrentStrandOnly);
    if (before.CellIndex() != cursor.CellIndex())
        DeleteHere(before, ItemIsAcciaccatura, 4);
    return true;
}

bool DeleteGraceNotesAt(STATE& cursor)
{
    return DeleteHere(cursor, ItemIsGrace, 4);
}

bool DeleteDynamicsAt(STATE& cursor)
{
    return DeleteHere(cursor, ItemIsDynamic, 4);
}

bool DeletePlacedSymbolsAt(STATE& cursor)
{
    return DeleteHere(cursor, ItemIsPlacedSymbol, 4);
}

bool DeleteMarksAt(STATE& cursor)
{
    return DeleteHere(cursor, ItemIsOrnamentAccentOrMarker, 4);
}

bool DeleteTextItemAt(STATE& cursor)
{
    return DeleteHere(cursor, ItemIsText, 4);
}

bool DeleteTempoMarksAt(STATE& cursor)
{
    const bool markings = DeleteInScopedStrands(cursor, ItemIsTempoMarking, 0);
    const bool changes = DeleteInScopedStrands(cursor, ItemIsTempoChange, 0);
    return markings || changes;
}

bool DeleteRehearsalMark(STATE& cursor)
{
    const LNK* cell = CellHere(cursor);
    if (cell == nullptr || CellFindFirst(cell, ItemIsRehearsalMark) == 0)
        return false;
    const bool deleted = DeleteInScopedStrands(cursor, ItemIsRehearsalMark, 0);
    if (deleted && cursor.GetScore() != nullptr)
        NumberRehearsalMarks(*cursor.GetScore());
    return deleted;
}

bool DeleteExtraBarline(STATE& cursor)
{
    const LNK* cell = CellHere(cursor);
    if (cell == nullptr || !LNK::FindExtraBarline(cell) || CellHasKeyOrTimeChange(cell))
        return false;
    DeleteRehearsalMark(cursor);
    return DeleteInScopedStrands(cursor, ItemIsExtraBarline, 0);
}

bool DeleteHairpinAt(STATE& cursor, int* otherEnd)
{
    if (otherEnd != nullptr)
        *otherEnd = -1;
    LNK* cell = CellHere(cursor);
    if (cell == nullptr || !CellHasHairpin(cell))
        return false;
    BLOC range(cursor);
    range.ScopeCurrentStrandOnly();
    if (!range.ExtendToHairpin())
        return false;
    LNK* first = range.Start().Cell();
    LNK* last = range.End().Cell();
    bool deleted = false;
    if (last != nullptr && CellHasHairpinEnd(last))
        deleted = DeleteMatchingItems(last, ItemIsHairpin, nullptr, 0) || deleted;
    if (first != nullptr && CellHasHairpinStart(first))
        deleted = DeleteMatchingItems(first, ItemIsHairpin, nullptr, 0) || deleted;
    if (otherEnd != nullptr) {
        if (range.Start().CellIndex() != cursor.CellIndex())
            *otherEnd = range.Start().CellIndex();
        else if (range.End().CellIndex() != cursor.CellIndex())
            *otherEnd = range.End().CellIndex();
    }
    return deleted;
}

bool ClearCellAt(STATE& cursor, bool single)
{
    if (CellHere(cursor) == nullptr)
        return false;
    bool any = false;
    any = DeleteNoteOrRestAt(cursor) || any;
    any = DeleteGraceNotesAt(cursor) || any;
    any = DeleteHairpinAt(cursor, nullptr) || any;
    any = DeleteDynamicsAt(cursor) || any;
    any = DeletePlacedSymbolsAt(cursor) || any;
    any = DeleteTextItemAt(cursor) || any;
    any = DeleteMarksAt(cursor) || any;
    const Score* score = cursor.GetScore();
    const bool oneStave = score == nullptr || score->Structure().StaveCount() <= 1;
    if (!single || oneStave) {
        const LNK* cell = cursor.Cell();
        if (LNK::FindExtraBarline(cell) || CellHasTempo(cell)) {
            const bool tempo = DeleteTempoMarksAt(cursor);
            const bool barline = DeleteExtraBarline(cursor);
            any = tempo || barline || any;
        }
    }
    return any;
}

EditResult ClearRange(BLOC& range)
{
    const RangeSnapshot snapshot(range);
    const bool single = !range.IsBlockSelected();
    const StrandScope scope(range);
    const int current = range.CurrentStrand();
    bool any = false;
    for (int s = 0; s < range.StaveCount(); ++s) {
        if (!scope.Includes(s))
            continue;
        STATE walk = range.End();
        walk.SelectStrand(s);
        const int first = range.Start().StrandCellIndex(s) + (range.Start().StrandCellOffset(s) > 0 ? 1 : 0);
        if (walk.CellOffset() > 0)
            walk.MoveToCell(walk.CellIndex(), MoveCurrentStrandOnly);
        while (walk.CellIndex() >= first && walk.Cell() != nullptr) {
            if (walk.AtStartOfPart())
                break;
            if (!walk.HasSignatureChange())
                any = ClearCellAt(walk, single) || any;
            const int index = walk.CellIndex();
            walk.StepBack(MoveCurrentStrandOnly);
            if (walk.CellIndex() == index)
                break;
        }
    }
    BLOC whole(range);
    ExtendToMultiplets(whole);
    RemoveMultiplets(whole, true);
    range.Restore(snapshot);
    range.SelectStrand(current);
    return EditResult(any);
}
