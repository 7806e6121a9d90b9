// STATE: edits at the position that rewrite or remove cells across strands:
// time-change styles and rewriting, runs of one scale step, removing a
// bar-level cell, trimming trailing cells, and the ghost-rest neighbourhood.
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/model/app_services.h"
#include "notation/model/app_settings.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

namespace {

int ItemIsTimeSignatureOrChange(const NOTE* w)
{
    return ItemIsTimeSignature(w) || ItemIsTimeChange(w);
}

int ItemIsNoteOrChordSymbolItem(const NOTE* w)
{
    return ItemIsNote(w) || ItemIsChordSymbol(w);
}

} // namespace

bool STATE::SetTimeStyleAtSameTime(int style)
{
    // The search is made for its effect of bringing the strands to the item. Its result is not
    // needed, because the loop tests each strand's cell itself.
    FindItemAtSameTime(ItemIsTimeSignatureOrChange);
    bool changed = false;
    const int n = StrandCount();
    for (int i = 0; i < n; ++i) {
        // The non-short-circuit |= matters: every strand must be styled even after one has
        // reported a change.
        if (LNK* cell = StrandCell(i))
            changed |= CellSetTimeStyle(cell, style);
    }
    return changed;
}

bool STATE::RemoveTimeChangeAtSameTime()
{
    if (!FindItemAtSameTime(ItemIsTimeChange))
        return false;
    bool removed = false;
    const int n = StrandCount();
    for (int i = 0; i < n; ++i) {
        // A strand standing inside a longer cell has no change at this moment, so only strands at
        // offset 0 lose theirs.
        if (StrandCellOffset(i) == 0 && StrandTestCell(CellHasTimeChange, i))
            removed |= StrandCursor(i).DeleteItems(ItemIsTimeChange, 0);
    }
    return removed;
}

// Moves to the time change of this moment and rewrites its items in every strand. Equal signatures
// mean there is nothing left to show, so the change is removed instead, unless force keeps it.
// False means that no time change was found.
bool STATE::RewriteTimeChange(const TIMESIG& before, const TIMESIG& after, bool force)
{
    if (!SeekAtSameTime(CellHasTimeChange))
        return false;
    if (!(before == after) || force) {
        const NOTE numerator = ItemMakeTimeNumeratorChange(after, before);
        const NOTE denominator = ItemMakeTimeDenominatorChange(after, before);
        const AppSettings* settings = GlobalOptions();
        const int common = settings && (settings->ShowOptions() & AppSettings::kShowCommonTime) ? 1 : 0;
        const int n = StrandCount();
        for (int i = 0; i < n; ++i) {
            LNK* cell = StrandCell(i);
            if (cell == nullptr)
                continue;
            // Numerator and denominator are looked up separately, so a cell holding one of them
            // gets just that one rewritten.
            if (ITM* item = CellFindItem(cell, ItemIsTimeNumeratorChange)) {
                item->word = numerator;
                ItemInfoSetSty1(&item->info, common);
            }
            if (ITM* item = CellFindItem(cell, ItemIsTimeDenominatorChange)) {
                item->word = denominator;
                ItemInfoSetSty1(&item->info, common);
            }
        }
    } else {
        RemoveTimeChangeAtSameTime();
    }
    // The edit makes the context in later bars and the state's own time_ out of date. The first
    // call is made for its effect on the bars and its result is dropped; the second reads time_
    // anew from strand 0.
    FirstFlaggedBar();
    ResetTimeSignature();
    return true;
}

bool STATE::NextTimedHasStep(int flags, int step) const
{
    const bool forward = (flags & MoveDirectionMask) == MoveForward;
    STATE copy = *this;
    // Forward, the search must leave the present cell, or it would find that cell again; backward,
    // the present cell may itself be the answer.
    const int seekFlags
        = (flags & MoveDirectionMask) | MoveCurrentStrandOnly | (forward ? MoveStepFirst : MoveInclusive);
    if (copy.SeekTimed(seekFlags) == 0)
        return false;
    ItemHandle handle = copy.MakeState();
    // Mode 0 starts with the first matching item and mode 2 goes on to the next, so every note of
    // a chord gets its turn. Step 0 accepts any scale step, but the tied partner must still match.
    for (bool found = handle.ref.Find(ItemIsNoteOrChordSymbolItem, 0); found;
         found = handle.ref.Find(ItemIsNoteOrChordSymbolItem, 2)) {
        if ((step == 0 || ItemScaleStep(handle.ref.Word()) == step)
            && copy.TiedPartnerMatches(MoveBackward, handle, STATE::TiePartner::SameStaveStep))
            return true;
    }
    return false;
}

int STATE::SkipStepRun(int step)
{
    SeekClass(MoveForward | MoveInclusive);
    // The test looks ahead on a copy, so the position moves only once the next cell is known to
    // belong to the run. A seek that finds nothing ends the loop, which could otherwise repeat
    // forever.
    while (NextTimedHasStep(MoveForward, step)) {
        if (SeekTimed(MoveForward | MoveStepFirst) == 0)
            break;
    }
    return 1;
}

bool STATE::RemoveBarLevelCell(int flags)
{
    if (score_ == nullptr || Cell() == nullptr)
        return false;
    const int n = StrandCount();
    const bool oneStrand = (flags & MoveCurrentStrandOnly) != 0;
    const bool staveOnly = (flags & MoveFilteredStrands) != 0;
    // Decides which strands take part: the current one alone, those on its stave, or all. The
    // one-strand flag wins if both flags are set.
    const auto concerned = [&](int i) {
        if (oneStrand)
            return i == current_;
        return !staveOnly || i == current_ || IsOnCurrentStave(i);
    };
    if (n >= 2 && !oneStrand) {
        const LNK* cell = Cell();
        const ITM* bar = CellFindItem(cell, ItemIsBarline);
        // A bar line takes precedence over other bar-level items, and a clef-like item is the last
        // choice. Strands are later matched by having any bar line in the first case and by the
        // same item code in the others.
        const ITM* item = bar ? bar : CellFindItem(cell, ItemIsBarLevel);
        if (item == nullptr)
            item = CellFindItem(cell, ItemIsClefLike);
        if (item == nullptr)
            return false;
        const std::uint32_t code = ItemCode(&item->word);
        const auto matches = [&](const LNK* c) {
            return bar != nullptr ? CellHasBarline(c) != 0 : CellHasCode(c, code) != 0;
        };
        AlignStrands();
        // Every strand settles on the cell of this moment that holds the item.
        if (bar != nullptr) {
            SeekAtSameTime(CellHasBarline);
        } else {
            // ItemHasCodeOfModel compares with the stored model, so the item must be stored before
            // the search runs.
            ItemModelStore(item->word);
            FindItemAtSameTime(ItemHasCodeOfModel);
        }
        // This check comes before any removal: if one concerned strand lacks the item at this
        // moment, nothing is removed. The cursors may already have moved by then.
        for (int i = 0; i < n; ++i) {
            if (concerned(i)
                && (StrandCellOffset(i) != 0 || StrandCell(i) == nullptr || !matches(StrandCell(i))))
                return false;
        }
    }
    // The state first retreats to the previous cell, and a copy of each cursor steps forward onto
    // the doomed one. That way the state's own cursors don't stand on a cell that is being
    // removed.
    BackToPreviousCell(oneStrand ? MoveCurrentStrandOnly : 0);
    bool removed = false;
    for (int i = 0; i < n; ++i) {
        if (!concerned(i))
            continue;
        TimeCursor copy = StrandCursor(i);
        copy.StepForward();
        int step = 0;
        removed |= copy.RemoveCell(&step);
    }
    CompleteOffsets(0);
    return removed;
}

int STATE::TrimTrailingCells()
{
    if (score_ == nullptr)
        return 0;
    int removed = 0;
    const int n = StrandCount();
    for (int i = 0; i < n; ++i) {
        Strand* strand = StrandCursor(i).GetStrand();
        if (strand == nullptr || strand->Count() < 2)
            continue;
        const int position = StrandCellIndex(i);
        const int last = strand->Count() - 1;
        // The last cell is kept but loses its duration. Removal begins one cell before it, or two
        // if that one already counts as the end: with ten cells it starts at index 8 or 7.
        strand->CellAt(last).SetDuration(0);
        ItemCursor c(strand, last - 1);
        if (c.AtEnd() && last >= 2)
            c.SetIndex(last - 2);
        // Cells up to the strand's own position are kept. A clef among the first three cells, or a
        // time signature anywhere, also stops the trimming.
        while (c.Index() > position) {
            LNK* cell = c.Cell();
            if ((c.Index() < 3 && CellHasClef(cell)) || CellHasTimeSignature(cell))
                break;
            // Texts belong to the score's table, so they are released while the cell that refers
            // to them still exists.
            if (CellHasText(cell))
                CellReleaseTexts(cell, &score_->Texts());
            if (!c.RemoveCell(false))
                break;
            ++removed;
        }
    }
    return removed;
}

bool STATE::GhostRestAround() const
{
    if (HasGhost())
        return true;
    const TimeCursor& c = CurrentTimeCursor();
    if (const LNK* previous = c.PrevCell(); previous != nullptr && CellHasGhostRest(previous))
        return true;
    // A ghost rest behind counts in any case, but one ahead counts only if the current cell holds
    // a music item.
    if (!HasMusicItem())
        return false;
    const LNK* next = c.NextCell();
    return next != nullptr && CellHasGhostRest(next);
}
