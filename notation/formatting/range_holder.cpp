// Range holders: the selection questions and moves of a single item.
#include "notation/formatting/range_holder.h"

#include "notation/score/score.h"
#include "notation/formatting/clef_changes.h"
#include "notation/formatting/pitch_range.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_info.h"
#include "notation/model/item_tests.h"
#include "notation/model/pitch.h"

namespace {

// Compares only the current strand and the cell index on it; the offset inside the cell and the
// working cursor play no part.
bool OnSameCell(const RangeHolder& holder)
{
    return holder.Start().CurrentStrand() == holder.End().CurrentStrand()
        && holder.Start().CellIndex() == holder.End().CellIndex();
}

EditResult Beep()
{
    EditResult result(false);
    result.SetBeep(true);
    return result;
}

} // namespace

RangeHolder MakeRangeHolder(Score& score, int strand)
{
    if (strand < 0 || strand >= score.PartCount())
        strand = 0;
    return RangeHolder(STATE(&score, strand));
}

RangeHolder MakeRangeHolder(const STATE& cursor, int itemIndex)
{
    RangeHolder holder(cursor);
    holder.SetItemIndex(itemIndex < 0 ? -1 : itemIndex);
    return holder;
}

RangeHolder CopyRangeHolder(const RangeHolder& other, bool keepBlock)
{
    // The BLOC part carries no item index, so the index has to be set separately.
    RangeHolder holder(static_cast<const BLOC&>(other), keepBlock);
    holder.SetItemIndex(other.ItemIndex());
    return holder;
}

bool IsSingleItem(const RangeHolder& holder)
{
    // The index is not checked against the length of the cell's chain, so true does not promise an
    // item; callers still test the item pointer for null.
    return holder.ItemIndex() >= 0 && OnSameCell(holder);
}

bool IsSingleCellRange(const RangeHolder& holder)
{
    // When other strands follow the move, their cells belong to the range too, so equal end cells
    // alone do not make it a single cell.
    return holder.ItemIndex() < 0 && OnSameCell(holder) && holder.IsOneStrandMove();
}

bool IsSingleCell(const RangeHolder& holder)
{
    return holder.ItemIndex() >= 0 ? IsSingleItem(holder) : IsSingleCellRange(holder);
}

CPT* SelectedItem(const RangeHolder& holder)
{
    LNK* cell = holder.Start().Cell();
    if (cell == nullptr || holder.ItemIndex() < 0)
        return nullptr;
    return CellNodeItemAt(cell, holder.ItemIndex());
}

ITM* SelectedItemInCurrentCell(const RangeHolder& holder)
{
    CPT* node = SelectedItem(holder);
    // Points into the score's own node, not at a copy, so MoveSingleItemVertically changes the
    // score through it.
    return node != nullptr ? &node->item : nullptr;
}

bool AnyItem(RangeHolder& holder, ItemTest test)
{
    if (IsSingleItem(holder)) {
        const ITM* item = SelectedItemInCurrentCell(holder);
        return item != nullptr && test != nullptr && test(&item->word) != 0;
    }
    return holder.AnyCell(test);
}

int GraceFlag(RangeHolder& holder)
{
    bool graces = false;
    if (IsSingleItem(holder)) {
        const ITM* item = SelectedItemInCurrentCell(holder);
        graces = item != nullptr && ItemIsGrace(&item->word);
    } else if (IsSingleCellRange(holder)) {
        graces = holder.Start().HasGrace();
    } else {
        // One note in scope outweighs the grace notes: a grace cell followed by a note cell gives
        // 0, grace cells among rests give 128.
        graces = holder.AnyCell(ItemIsGrace) && !holder.AnyCell(ItemIsNote);
    }
    return graces ? kGraceSelection : 0;
}

bool SingleItemPitchExtent(const RangeHolder& holder, Span* extent)
{
    const ITM* item = IsSingleItem(holder) ? SelectedItemInCurrentCell(holder) : nullptr;
    if (item == nullptr || !ItemIsNote(&item->word))
        return false;
    const STATE& at = holder.Start();
    // The same note has another step under another clef or key, so both are taken at the start
    // cursor.
    const int step = ItemStaveStep(&item->word, at.ClefBeforeCell(), at.KeyValue());
    *extent = Span { step, step };
    return true;
}

bool SingleItemHeightExtent(const RangeHolder& holder, Span* extent)
{
    const ITM* item = IsSingleItem(holder) ? SelectedItemInCurrentCell(holder) : nullptr;
    if (item == nullptr)
        return false;
    const STATE& at = holder.Start();
    const int height = ItmHeight(item, at.ClefBeforeCell(), at.KeyValue());
    *extent = Span { height, height };
    return true;
}

bool HolderPitchExtent(const RangeHolder& holder, Span* extent)
{
    // An index whose ends stand on different cells is not a single item and falls through to the
    // extent of the whole range.
    if (holder.ItemIndex() >= 0 && IsSingleItem(holder))
        return SingleItemPitchExtent(holder, extent);
    return PitchExtent(holder, extent);
}

bool HolderHeightExtent(const RangeHolder& holder, Span* extent)
{
    if (holder.ItemIndex() >= 0 && IsSingleItem(holder))
        return SingleItemHeightExtent(holder, extent);
    return HeightExtent(holder, extent);
}

EditResult MoveSingleItemVertically(RangeHolder& holder, int steps, bool withHairpin)
{
    ITM* item = IsSingleItem(holder) ? SelectedItemInCurrentCell(holder) : nullptr;
    if (item == nullptr)
        return Beep();
    NOTE* w = &item->word;
    // A whole-bar repeat sign is kept out even if it passes the note test, because it moves by
    // height below and has no chord to rearrange.
    if (ItemIsNote(w) && !ItemIsRepeatBar(w)) {
        if (!ItmMoveVertically(item, steps, true))
            return Beep();
        // Runs only after a successful move: the new step can change which heads are neighbours,
        // so the whole chord is arranged again.
        CellArrangeChordHeads(holder.Start().Cell(), false);
        return EditResult(true);
    }
    const bool movable
        = ItemIsGrace(w) || ItemIsRest(w) || ItemIsRepeatBar(w) || ItemIsText(w) || ItemHasYpitch(w);
    if (!movable || !ItmMoveVertically(item, steps, true))
        return Beep();
    // Copies the height already reached instead of moving the partner by steps, so both ends
    // become level: an end moved from 10 to 12 sets the other to 12 even if that stood at 6.
    if (withHairpin && ItemIsHairpin(w)) {
        ItemCursor partner = holder.Start().CurrentItemCursor();
        // A partner that is not found is no failure: the selected item has already moved and the
        // result stays true.
        if (partner.MoveToHairpinPartner()) {
            if (ITM* other = CellFindItem(partner.Cell(), ItemIsHairpin))
                InfoSetHighHalf(&other->info, InfoHighHalf(&item->info));
        }
    }
    return EditResult(true);
}

EditResult MoveHolderVertically(RangeHolder& holder, int steps, bool withHairpin)
{
    if (holder.ItemIndex() >= 0 && IsSingleItem(holder))
        return MoveSingleItemVertically(holder, steps, withHairpin);
    // withHairpin has no effect on this path.
    return MoveNotesVertically(holder, steps, true);
}
