/*
 * Deletes music from a score, from one item of a cell up to whole ranges, and repairs what the
 * deletion touches: phrase marks, multiplets, grace groups, hairpin partners, accidentals and
 * stems. DeleteSelection is the branching point: it goes to DeleteItemAt for a single item and to
 * ClearRange otherwise, and ClearRange clears cell by cell through ClearCellAt. Items that belong
 * to all strands at one time, such as tempo marks and extra bar lines, go through
 * DeleteInScopedStrands. Walks over cells mostly run backwards, and range functions that move the
 * cursors put them back from a snapshot.
 */
#include "notation/formatting/range_clearing.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/cursor_services.h"
#include "notation/cursor/mplt_info.h"
#include "notation/cursor/strand_scope.h"
#include "notation/score/score.h"
#include "notation/formatting/formatting_services.h"
#include "notation/formatting/multiplets.h"
#include "notation/formatting/range_holder.h"
#include "notation/formatting/stem_directions.h"
#include "notation/formatting/strand_wholes.h"
#include "notation/formatting/score_checks.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_deletion.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"

#include <algorithm>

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

// Works on the current strand's cell only. The search comes first, so that the deletion is called
// just when something matches.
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

// The flags choose the strands: the complete MoveCurrentStrandOnly mask means the current strand,
// any bit of MoveFilteredStrands otherwise means the strands of the current stave, and neither
// means every strand.
bool DeleteInScopedStrands(STATE& cursor, ItemTest test, int moveFlags)
{
    const bool currentOnly = (moveFlags & MoveCurrentStrandOnly) == MoveCurrentStrandOnly;
    const bool staveOnly = !currentOnly && (moveFlags & MoveFilteredStrands) != 0;
    const int n = cursor.StrandCount();
    // Has to run before the strand offsets are read below, because they decide which strands take
    // part. Without a test there is nothing to search for.
    if (!currentOnly && n > 1 && test != nullptr)
        cursor.FindItemAtSameTime(test);
    bool any = false;
    for (int i = 0; i < n; ++i) {
        if (currentOnly ? i != cursor.CurrentStrand() : (staveOnly && !cursor.IsOnCurrentStave(i)))
            continue;
        // A pending offset means that this strand's cell began earlier than the cursor's time, so
        // its items do not belong here.
        if (cursor.StrandCellOffset(i) != 0)
            continue;
        ItemCursor c = cursor.StrandItemCursor(i);
        // The deletion stands on the left of the || so that it still runs once any is true; the
        // same order is kept throughout these functions.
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
        // A start inside a cell's time leaves that cell out: index 7 with an offset begins at cell
        // 8.
        const int first = from.Index() + (range.Start().StrandCellOffset(s) > 0 ? 1 : 0);
        const int last = std::min(range.End().StrandCellIndex(s), strand->Count() - 1);
        for (int i = std::max(first, 0); i <= last; ++i)
            any = DeleteMatchingItems(&strand->CellAt(i), test, objects, flags) || any;
    }
    return EditResult(any);
}

// Replaces the multiplet opening at the cursor by one note or rest lasting the whole span, or by
// empty time. Returns the number of cells cleared, 0 when no multiplet opens here, and -2 when its
// end is not found before a bar line or the end of the part; nothing has been changed in the last
// two cases.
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
        // The first visible note wins; until one is met, the first timed item stands in. For a
        // rest, a hidden note and a visible note, the word comes from the visible note but is
        // placed in the rest's cell, the first timed one, so that it starts as early as the music
        // did.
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

    // A phrase mark that starts or ends in the multiplet starts or ends on
    // the note that stands for it; one that does both goes with the notes.
    bool phraseStarts = false;
    bool phraseEnds = false;
    for (int i = start.Index(); i <= end; ++i) {
        const LNK* cell = &strand->CellAt(i);
        phraseStarts = phraseStarts || CellIsPhraseFirst(cell);
        phraseEnds = phraseEnds || (CellIsPhraseLast(cell) && CellHasNote(cell));
    }
    // Uses the role numbers that RemovePhraseMarks reads: 1 opens a mark, 2 closes it, 0 is none.
    const int phraseRole = phraseStarts == phraseEnds ? 0 : (phraseStarts ? 1 : 2);

    int cleared = 0;
    // The steps depend on each other from left to right: a cell to hold the item, an item to put
    // there, and a span that can be set as its duration. If one is lacking, the else branch clears
    // every cell.
    if (firstTimed >= 0 && !ItemIsNullItem(&replacement) && ItemSetDuration(&replacement, span)) {
        LNK& cell = strand->CellAt(firstTimed);
        CellSetPhraseRole(&cell, phraseRole);
        CellSetValueAndDotsOf(&cell, &replacement);
        if (ITM* main = const_cast<ITM*>(CellMainItem(&cell)))
            main->word = replacement;
        // The note standing for the multiplet keeps the join of the multiplet's
        // first note only while it still has a beam; a note without one leaves
        // the group, and so does the join from the note before it.
        if (ItemBeamCount(&replacement) == 0) {
            CellSetTjn(&cell, 0);
            ItemCursor(strand, firstTimed).MarkTailJoin(0);
        }
    } else {
        firstTimed = -1; // nothing can stand for the multiplet: it becomes empty time
    }
    // Takes in the cells of the opening and closing marks, so the multiplet marks go with the
    // notes; only the cell holding the replacement is passed over.
    for (int i = end; i >= start.Index(); --i) {
        if (i == firstTimed)
            continue;
        ItemCursor c(strand, i);
        if (c.DeleteItems(nullptr, 0))
            ++cleared;
    }
    return cleared;
}

// Removes the multiplets of every strand in scope that open between the start and the end, with
// onlyEmpty just those without a note left. Returns how many were removed, not how many cells were
// cleared.
int RemoveMultiplets(BLOC& range, bool onlyEmpty)
{
    const StrandScope scope(range);
    int removed = 0;
    for (int s = 0; s < range.StaveCount(); ++s) {
        if (!scope.Includes(s))
            continue;
        ItemCursor c = range.End().StrandItemCursor(s);
        ItemCursor from = range.Start().StrandItemCursor(s);
        // A start inside a multiplet goes back to its opening; the walk below looks for opening
        // marks and would otherwise miss it.
        if (range.Start().StrandMultipletState(s) != 0 && !from.AtMultipletStart())
            from.MoveToMultipletStart();
        // Backwards, because RemoveMultiplet clears cells from c onwards and so leaves alone the
        // contents of those still to be visited.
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

// Returns true only for a timed item; grace notes, ornaments, diacriticals and lyrics are deleted
// too but not reported.
bool ClearItemCursorCell(ItemCursor& cursor)
{
    const bool timed = cursor.DeleteItems(IsTimedItem, 0);
    cursor.DeleteItems(ItemIsGrace, 0);
    cursor.DeleteItems(ItemIsOrnament, 0);
    cursor.DeleteItems(ItemIsDiacritical, 0);
    cursor.DeleteItems(ItemIsLyric, 0);
    return timed;
}

// Deletes the grace notes leading into the cursor's cell. With the cells note A, grace, grace,
// note B and the cursor on B, it starts at the second grace, deletes both and stops at A.
bool DeleteGraceNotesBack(const ItemCursor& cursor)
{
    const auto stops = [](const ItemCursor& c) {
        return c.AtStart() || c.TestCell(CellHasNoteOrRest) || c.TestCell(CellHasBarline);
    };
    // From a note (or any cell without grace notes) the search starts at the
    // cell before it: the grace notes lead into the cursor's cell.
    ItemCursor c = cursor;
    if (!c.TestCell(CellHasGrace) && (c.AtStart() || !c.Prev()))
        return false;
    // First finds the nearest grace note; a note, rest, bar line or the start on the way means
    // that none leads in here.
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

// Deletes the cell's note, chord or rest and, when that succeeds, the acciaccatura that led into
// it.
bool DeleteNoteOrRestAt(STATE& cursor)
{
    LNK* cell = CellHere(cursor);
    if (cell == nullptr || !CellHasTimedItem(cell))
        return false;
    if (!DeleteCellMusic(cell, ObjectsOf(cursor)))
        return false; // a ghost rest: nothing left to delete
    // A copy of the cursor looks back within the bar for the nearest note or grace. An unchanged
    // index means that there was none, and the cell just emptied must not be taken for it.
    STATE before = cursor;
    before.Seek(CellHasNoteOrGrace,
        MoveBackward | MoveStepFirst | MoveStopMainBarline | MoveStopExtraBarline | MoveCurrentStrandOnly);
    if (before.CellIndex() != cursor.CellIndex())
        DeleteHere(before, ItemIsAcciaccatura, 4);
    return true;
}

namespace {

// The graces around the cursor's cell, one of which was just deleted,
// regrouped: a grace left alone is an acciaccatura, the others one beamed
// run.
void RegroupGracesAround(const STATE& cursor)
{
    Strand* strand = cursor.CurrentItemCursor().GetStrand();
    const int index = cursor.CellIndex();
    // When the deleted grace was the only one in its cell, the rest of the run may begin at the
    // next cell, so that is tried second.
    if (strand != nullptr && !StrandRegroupGraces(*strand, index))
        StrandRegroupGraces(*strand, index + 1);
}

} // namespace

bool DeleteGraceNotesAt(STATE& cursor)
{
    const bool deleted = DeleteHere(cursor, ItemIsGrace, 4);
    if (deleted)
        RegroupGracesAround(cursor);
    return deleted;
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
    // Two separate statements, so that tempo changes are deleted even when a tempo marking was
    // found.
    const bool markings = DeleteInScopedStrands(cursor, ItemIsTempoMarking, 0);
    const bool changes = DeleteInScopedStrands(cursor, ItemIsTempoChange, 0);
    return markings || changes;
}

// The mark must stand in the current strand's cell but is then deleted in every strand, and the
// score's remaining marks are numbered again to close the gap.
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

// Refuses a cell that also holds a key or time change, so that the bar line at a signature change
// stays.
bool DeleteExtraBarline(STATE& cursor)
{
    const LNK* cell = CellHere(cursor);
    if (cell == nullptr || !LNK::FindExtraBarline(cell) || CellHasKeyOrTimeChange(cell))
        return false;
    // Comes before the bar line is deleted, because the bracket marks are kept in the bar line's
    // own info; afterwards the far end of the bracket could no longer be found from here.
    RemoveBracketAt(cursor);
    DeleteRehearsalMark(cursor);
    const bool deleted = DeleteInScopedStrands(cursor, ItemIsExtraBarline, 0);
    // A clef change left standing there is now laid out within the line.
    if (deleted && cursor.AnyStrandAtSignatureChange())
        ActiveCursorServices().LayoutLineStartSignatures(cursor, cursor.AtBarline());
    return deleted;
}

// Deletes both ends of the hairpin that has an end in the current cell. otherEnd gets the cell
// index of the end away from the cursor, or -1: for a hairpin from cell 3 to cell 9, a cursor at 9
// gives 3 and a cursor at 3 gives 9.
bool DeleteHairpinAt(STATE& cursor, int* otherEnd)
{
    if (otherEnd != nullptr)
        *otherEnd = -1;
    LNK* cell = CellHere(cursor);
    if (cell == nullptr || !CellHasHairpin(cell))
        return false;
    // The search for the ends moves a range of its own, so the caller's cursor stays where it is
    // and can be compared with both ends below.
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

// Deletes the cell's music and markings in the current strand. Returns false for a cursor between
// cells and when there was nothing to delete.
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
    // Tempo marks and extra bar lines are deleted across all strands, so clearing without a block
    // selection leaves them alone when the score has other staves that share them.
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

// Clears the notes and markings of the strands in scope but keeps start-of-part cells and cells
// with a signature change. Cursors and current strand are as before on return; the result is OK
// when anything was deleted.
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
        range.SelectStrand(s);
        {
            // Phrase marks touched by the cleared notes go whole.
            BLOC one(range);
            one.ScopeCurrentStrandOnly();
            if (one.AnyCell(ItemIsNote))
                any = RemovePhraseMarks(one).IsOk() || any;
        }
        STATE walk = range.End();
        const int first = range.Start().StrandCellIndex(s) + (range.Start().StrandCellOffset(s) > 0 ? 1 : 0);
        // The delete functions ignore a cursor with a pending offset, so the walk is first put
        // onto the cell itself; otherwise the last cell would keep its contents.
        if (walk.CellOffset() > 0)
            walk.MoveToCell(walk.CellIndex(), MoveCurrentStrandOnly);
        while (walk.CellIndex() >= first && walk.Cell() != nullptr) {
            if (walk.AtStartOfPart())
                break;
            if (!walk.HasSignatureChange())
                any = ClearCellAt(walk, single) || any;
            // If StepBack does not reach another cell, the unchanged index ends the loop, which
            // would otherwise never finish.
            const int index = walk.CellIndex();
            walk.StepBack(MoveCurrentStrandOnly);
            if (walk.CellIndex() == index)
                break;
        }
    }
    BLOC whole(range);
    // Follows the clearing because only multiplets without a note left are to go. The range is
    // widened on a copy, so that a multiplet cut by the range's edge is judged by all its notes.
    ExtendToMultiplets(whole);
    RemoveMultiplets(whole, true);
    range.Restore(snapshot);
    range.SelectStrand(current);
    // Tail joins across the cleared cells are read again.
    range.Start().RefreshTailContext(MoveCurrentStrandOnly);
    range.End().RefreshTailContext(MoveCurrentStrandOnly);
    return EditResult(any);
}

namespace {

int PhraseRole(const Strand& strand, int i)
{
    return static_cast<int>(cellfield::mPhr.Get(strand.CellAt(i).word));
}

// The nearest cell from i in the direction (i included) holding a phrase role;
// -1 when none.
int NearestPhraseCell(const Strand& strand, int i, int step)
{
    for (; i >= 0 && i < strand.Count(); i += step) {
        if (PhraseRole(strand, i) != 0)
            return i;
    }
    return -1;
}

} // namespace

// Removes every phrase mark that touches the range in the current strand, whole, even where it
// reaches outside. With role 1 in cell 4 and role 2 in cell 8, a range of cells 6 to 7 grows to 4
// to 8; clearing only the inside would leave an opening without a close.
EditResult RemovePhraseMarks(BLOC& range)
{
    Score* score = range.GetScore();
    const int s = range.CurrentStrand();
    if (score == nullptr || s < 0 || s >= range.StaveCount())
        return EditResult(false);
    Strand& strand = score->StrandAt(s);
    const int last = strand.Count() - 1;
    int first = std::clamp(range.Start().StrandCellIndex(s), 0, std::max(last, 0));
    int end = std::clamp(range.End().StrandCellIndex(s), first, std::max(last, 0));
    if (last < 0)
        return EditResult(false);
    // A mark open at the start is taken from its first cell.
    const int before = NearestPhraseCell(strand, first, -1);
    if (before >= 0) {
        const int role = PhraseRole(strand, before);
        // Roles 1 and 3 mean that the mark is still open at the range's start. Role 2 counts only
        // in the first cell itself, where the mark ends inside the range; further back it closes a
        // mark that does not touch the range.
        if (role == 1 || role == 3 || (role == 2 && before == first)) {
            int opening = before;
            while (opening >= 0 && PhraseRole(strand, opening) != 1)
                opening = opening > 0 ? NearestPhraseCell(strand, opening - 1, -1) : -1;
            if (opening >= 0)
                first = opening;
        }
    }
    // A mark still open at the end is taken to its last cell.
    const int after = NearestPhraseCell(strand, end, 1);
    if (after >= 0) {
        const int role = PhraseRole(strand, after);
        // The mirror of the test above: role 1 counts only in the last cell, where a mark begins
        // that runs on past the range. Found later, it opens the next mark, which stays.
        if (role == 2 || role == 3 || (role == 1 && after == end)) {
            int closing = after;
            while (closing >= 0 && PhraseRole(strand, closing) != 2)
                closing = closing < last ? NearestPhraseCell(strand, closing + 1, 1) : -1;
            if (closing >= 0)
                end = closing;
        }
    }
    bool any = false;
    for (int i = first; i <= end; ++i) {
        LNK& cell = strand.CellAt(i);
        // mPhrd is cleared together with the role, also in cells whose role is already 0.
        if (cellfield::mPhr.Get(cell.word) != 0 || cellfield::mPhrd.Get(cell.word) != 0) {
            cell.word = cellfield::mPhrd.Set(cellfield::mPhr.Set(cell.word, 0), 0);
            any = true;
        }
    }
    // Both cursors hold a phrase state for the strand that no longer agrees with the changed
    // cells.
    if (any) {
        range.Start().RefreshPhraseState(s);
        range.End().RefreshPhraseState(s);
    }
    return EditResult(any);
}

// RemovePhraseMarks works on the current strand, so each strand in scope is selected in turn and
// the caller's strand selected again at the end.
EditResult RemovePhraseMarksInScope(BLOC& range)
{
    const StrandScope scope(range);
    const int current = range.CurrentStrand();
    bool any = false;
    for (int s = 0; s < range.StaveCount(); ++s) {
        if (!scope.Includes(s))
            continue;
        range.SelectStrand(s);
        any = RemovePhraseMarks(range).IsOk() || any;
    }
    range.SelectStrand(current);
    return EditResult(any);
}

// Goes further than ClearRange: it does not spare signature changes, only the start and end cells
// of the part. Phrase marks go first, while their roles can still be read from the cells.
EditResult ClearRangeContent(BLOC& range)
{
    const RangeSnapshot snapshot(range);
    const StrandScope scope(range);
    const int current = range.CurrentStrand();
    bool any = RemovePhraseMarksInScope(range).IsOk();
    for (int s = 0; s < range.StaveCount(); ++s) {
        if (!scope.Includes(s))
            continue;
        range.SelectStrand(s);
        STATE walk = range.End();
        const STATE& start = range.Start();
        // A bar line at the start stays, as it closes the bar before the range: a start on a bar
        // line in cell 12 clears from cell 13.
        const int first = start.StrandCellIndex(s) + (start.StrandCellOffset(s) > 0 || start.AtBarline() ? 1 : 0);
        if (walk.CellOffset() > 0)
            walk.MoveToCell(walk.CellIndex(), MoveCurrentStrandOnly);
        while (walk.CellIndex() >= first && walk.Cell() != nullptr && !walk.AtStartOfPart()) {
            if (!walk.AtEndOfPart()) {
                int other = -1;
                if (CellHasHairpin(walk.Cell()))
                    any = DeleteHairpinAt(walk, &other) || any;
                else
                    any = DeleteInScopedStrands(walk, nullptr, MoveCurrentStrandOnly) || any;
            }
            const int index = walk.CellIndex();
            walk.StepBack(MoveCurrentStrandOnly);
            if (walk.CellIndex() == index)
                break;
        }
    }
    range.Restore(snapshot);
    range.SelectStrand(current);
    return EditResult(any);
}

namespace {

// A cell that leaves its bar empty for a paste: a bar line (the target's bar
// lines stay), or items that are all hidden ghost rests, deleted-item marks,
// null items or a stave's opening clef. Anything else (a shown rest, a note, a dynamic, a text...)
// is music the paste would write over.
bool CellLeavesBarEmpty(const LNK* cell)
{
    if (CellHasBarline(cell))
        return true;
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        const NOTE* w = &node->item.word;
        if (!ItemIsGhostRest(w) && !ItemIsZombie(w) && !ItemIsNullItem(w) && !ItemIsClef(w))
            return false;
    }
    return true;
}

} // namespace

// Counts the empty bars ahead that all the strands looked at have in common. reachesEnd is set
// true when each of them is empty to its end. With main bar lines at cells 14 and 18, a strand
// with a note in cell 20 has 2 and one with a note in cell 15 has 1, so the result is 1.
int EmptyBarsAhead(const STATE& cursor, bool* reachesEnd, int moveFlags)
{
    const bool oneStrand = (moveFlags & MoveOneStrandMask) != 0 || cursor.StrandCount() < 2;
    int fewest = -1;
    bool reaches = true;
    for (int i = 0; i < cursor.StrandCount(); ++i) {
        if (oneStrand && i != cursor.CurrentStrand())
            continue;
        const TimeCursor& c = cursor.StrandCursor(i);
        if (c.IsOutside())
            continue;
        const Strand& strand = *c.GetStrand();
        int j = c.Index();
        // A bar line under the cursor closes the bar before it and must not be counted as the end
        // of an empty one.
        if (c.CellOffset() == 0 && CellHasMainBarline(&strand.CellAt(j)))
            ++j;
        int bars = 0;
        bool stopped = true;
        for (; j < strand.Count(); ++j) {
            const LNK* cell = &strand.CellAt(j);
            if (CellHasEndOfPart(cell)) {
                stopped = false;
                break;
            }
            // Tested before the bar is counted, so a bar line cell that carries a signature change
            // ends the run and its bar is not included.
            if (!CellLeavesBarEmpty(cell) || CellHasSignatureChange(cell))
                break;
            if (CellHasMainBarline(cell))
                ++bars;
        }
        if (j >= strand.Count())
            stopped = false;
        reaches = reaches && !stopped;
        fewest = fewest < 0 ? bars : std::min(fewest, bars);
    }
    if (reachesEnd != nullptr)
        *reachesEnd = reaches;
    return std::max(fewest, 0);
}

bool FormatAccidentalsFrom(const STATE& cursor)
{
    BLOC range(cursor);
    return ActiveFormattingServices().FormatAccidentals(
        range, kAccidentalsEveryDegree, kAccidentalsEveryOctave, kAccidentalsDropOptional, true);
}

namespace {

// Each note of a chord counts, so a three-note chord gives 3 and a result below 2 means that the
// cell's last timed item is about to go.
int TimedItemCount(LNK* cell)
{
    int n = 0;
    for (CPT* node = cell; node != nullptr; node = node->next) {
        if (ItemHasDuration(&node->item.word))
            ++n;
    }
    return n;
}

bool HasZombie(LNK* cell)
{
    for (CPT* node = cell; node != nullptr; node = node->next) {
        if (ItemIsZombie(&node->item.word))
            return true;
    }
    return false;
}

EditResult Refused()
{
    EditResult result(false);
    result.SetBeep(true);
    return result;
}

} // namespace

// Deletes the one item at the index in the working cursor's cell. What else goes depends on its
// kind: a hairpin takes its other end along, and the last note or rest takes phrase marks, an
// ornament and the acciaccatura before it. DeleteItemAt handles the kinds shared by all strands
// before it calls this.
EditResult DeleteCellItem(BLOC& range, int index)
{
    STATE& at = range.Working();
    LNK* cell = at.Cell();
    CPT* node = (cell != nullptr && index >= 0) ? CellNodeItemAt(cell, index) : nullptr;
    if (node == nullptr)
        return EditResult(false);
    const NOTE word = node->item.word;
    IdAllocator* objects = ObjectsOf(at);
    bool any = false;
    bool lastTimed = false;
    bool graceDeleted = false;
    if (ItemHasDuration(&word)) {
        // While other notes of the chord remain they keep the phrase mark and ornament; with the
        // last one gone, nothing is left for these to stand on.
        if (TimedItemCount(cell) < 2) {
            lastTimed = true;
            BLOC one(range);
            one.Start() = at;
            one.End() = at;
            one.ScopeCurrentStrandOnly();
            ExtendToMultiplets(one);
            RemovePhraseMarks(one);
            for (CPT* n = cell; n != nullptr; n = n->next) {
                if (ItemIsOrnament(&n->item.word)) {
                    DeleteItem(&n->item, objects, 0);
                    // Leaves at once, so that the list is not followed any further from a node
                    // whose item has just been deleted.
                    break;
                }
            }
        }
        any = DeleteReferencedItem(ItemRef(node), objects, 1) != 0;
        CellArrangeChordHeads(cell, false);
    } else if (ItemIsHairpin(&word)) {
        int other = -1;
        // The marks of multiplet and part bounds are refused with a beep below; a span marker
        // passes all branches, and the result simply fails.
        any = DeleteHairpinAt(at, &other);
    } else if (ItemIsMultipletStartOrEnd(&word) || ItemIsStartOfPart(&word) || ItemIsEndMarker(&word)) {
        return Refused();
    } else if (ItemIsGrace(&word)) {
        any = DeleteItem(&node->item, objects, 0) != 0;
        graceDeleted = any;
    } else if (!ItemIsSpanMarker(&word)) {
        any = DeleteReferencedItem(ItemRef(node), objects, 0) != 0;
    }
    // Left until all deletions are done, since removing the marks of deleted items changes the
    // node list and node must not be used afterwards.
    if (HasZombie(cell))
        CellRemoveZombies(cell);
    if (graceDeleted)
        RegroupGracesAround(at);
    if (lastTimed && any) {
        STATE before = at;
        before.Seek(CellHasNoteOrGrace,
            MoveBackward | MoveStepFirst | MoveStopMainBarline | MoveStopExtraBarline | MoveCurrentStrandOnly);
        if (before.CellIndex() != at.CellIndex())
            DeleteHere(before, ItemIsAcciaccatura, 4);
    }
    return EditResult(any);
}

// Deletes one item and tidies up after it. The snapshot is taken before the strands are aligned,
// since this moves the working cursor, and restored before the stem directions are set over the
// caller's range.
EditResult DeleteItemAt(BLOC& range, int index)
{
    if (index < 0)
        return EditResult(false);
    LNK* cell = range.Working().Cell();
    const CPT* node = cell != nullptr ? CellNodeItemAt(cell, index) : nullptr;
    if (node == nullptr)
        return EditResult(false);
    // A copy, because the accidentals test after the deletion still needs the kind of the item
    // that is gone.
    const NOTE word = node->item.word;
    const RangeSnapshot snapshot(range);
    STATE& at = range.Working();
    at.AlignStrands();
    EditResult result;
    if (ItemIsExtraBarline(&word))
        result = EditResult(DeleteExtraBarline(at));
    else if (ItemIsTempo(&word))
        result = EditResult(DeleteTempoMarksAt(at));
    else if (ItemIsRehearsalMark(&word))
        result = EditResult(DeleteRehearsalMark(at));
    else
        result = DeleteCellItem(range, index);
    // A removed note can change which later accidentals are needed. This has to use the working
    // cursor before the snapshot is restored, while it still stands at the deletion.
    if (result.IsOk() && (ItemIsNote(&word) || ItemIsGrace(&word)))
        FormatAccidentalsFrom(range.Working());
    range.Restore(snapshot);
    SetStemDirections(range, 0, true);
    range.RewindWorking();
    return result;
}

// An item index counts only while start and end stand in the same cell; otherwise the whole range
// is cleared.
EditResult DeleteSelection(RangeHolder& holder)
{
    if (holder.ItemIndex() >= 0 && holder.Start().CellIndex() == holder.End().CellIndex())
        return DeleteItemAt(holder, holder.ItemIndex());
    return ClearRange(holder);
}

namespace {

// Clears the bracket marks of the bar lines from `from` to `to` in every
// strand: only the start mark at `from`, only the end mark at `to`.
bool ClearBarlineBrackets(const STATE& from, const STATE& to)
{
    bool any = false;
    for (int s = 0; s < from.StrandCount(); ++s) {
        const TimeCursor& a = from.StrandCursor(s);
        if (a.IsOutside())
            continue;
        Strand& strand = *a.GetStrand();
        const int first = a.Index();
        const int last = std::min(to.StrandCellIndex(s), strand.Count() - 1);
        for (int i = first; i <= last; ++i) {
            ITM* bar = CellFindItem(&strand.CellAt(i), ItemIsBarline);
            if (bar == nullptr)
                continue;
            const std::uint32_t before = bar->info.w2;
            // For bar lines in cells 5, 9 and 12, the start mark goes at 5, both marks at 9 and
            // the end mark at 12. A start mark at 12 belongs to the next bracket and stays. When
            // from and to are the same cell, only its start mark goes.
            if (i != last || i == first)
                BarInfoSetBracketStart(&bar->info, 0, 0);
            if (i != first && BarInfoBrktE(&bar->info))
                BarInfoSetBracketEnd(&bar->info, 0, 0, 0, 0, 0);
            // Comparing the info word before and after reports a real change, not just a visit to
            // a bar line.
            any = any || bar->info.w2 != before;
        }
    }
    return any;
}

} // namespace

// Removes the bracket that starts at the cursor and every further one chained to it, each starting
// where the one before ends. Returns false when no bracket starts here.
bool RemoveBracketAt(const STATE& cursor)
{
    if (!cursor.AtBracketStart())
        return false;
    bool any = false;
    STATE from = cursor;
    for (int guard = 0; guard < 256; ++guard) { // a chain of brackets is short
        STATE end = from;
        end.MoveToBracketEnd(MoveForward | MoveStepFirst | MoveCurrentStrandOnly);
        const bool found = end.CellIndex() != from.CellIndex();
        const bool chained = found && end.AtBracketStart();
        // Without an end the cursor's own bar line serves as both limits, so only the start mark
        // is cleared.
        any = ClearBarlineBrackets(from, found ? end : from) || any;
        if (!chained)
            break;
        from = end;
    }
    return any;
}
