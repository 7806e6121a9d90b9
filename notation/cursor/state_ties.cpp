// STATE: ties and pitches at the position: clearing the ties of the next
// note, whether a tied note finds its partner, and moving a cell's items up
// or down.
#include "notation/cursor/state.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/res/notation_strings.h"

namespace {

// Notes are looked for along the whole chain of the cell, but a chord symbol is recognised only as
// its first item.
int CellHoldsTiedNote(const LNK* cell)
{
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        if (ItemIsNote(&node->item.word) && ItemIsTied(&node->item.word))
            return 1;
    }
    return ItemIsChordSymbol(&cell->item.word) && ItemIsTied(&cell->item.word);
}

// A text, or an item placed by its height.
int CellHasPlacedByHeight(const LNK* cell)
{
    return CellFindFirst(cell, ItemIsText) || CellFindFirst(cell, ItemHasYpitch);
}

} // namespace

// Does nothing when the cursor stands exactly on a pitched note. Otherwise the note found must lie
// beyond the current cell, so a search that stays in place counts as a failure.
bool STATE::ClearTiesOfNextNote()
{
    if (CellOffset() == 0 && HasPitchedNote())
        return false;
    ItemCursor c = CurrentItemCursor();
    if (c.IsOutside() || !c.Seek(CellHasNote, MoveForward | MoveStepFirst) || c.Index() <= CellIndex()
        || !c.HasPitchedNote())
        return false;
    return CellClearTies(c.Cell());
}

// The tie mark is read from the later note of the pair: going forward the next note must carry it,
// going backward the cell at the cursor must. The kind then says how closely the partner has to
// agree with the handle.
bool STATE::TiedPartnerMatches(int direction, const ItemHandle& handle, TiePartner kind) const
{
    ItemCursor c = CurrentItemCursor();
    if (c.IsOutside())
        return false;
    if (MoveFlagsForward(direction)) {
        if (!c.MoveToNextNote(0) || !CellHoldsTiedNote(c.Cell()))
            return false;
    } else {
        if (!CellHoldsTiedNote(c.Cell()))
            return false;
        // Going backward, the partner is looked up from the start of the preceding note's group,
        // not from the cell found first. The inclusive search below lets the group's first cell
        // itself qualify.
        c.Seek(CellHasNoteOrChordSymbol, MoveBackward | MoveStepFirst);
        if (c.Index() >= CellIndex() || !c.HasPitchedNoteOrChord())
            return false;
        NoteGroupStart group;
        if (!c.MoveToNoteGroupStart(&group))
            return false;
        c.Seek(CellHasNoteOrChordSymbol, MoveForward | MoveInclusive);
    }
    if (kind == TiePartner::AnyNote)
        return true;
    // The partner is read through a copy of the whole state, so that its handle carries the clef
    // in force there and this cursor stays put.
    STATE copy = *this;
    copy.MoveToCell(c.Index(), MoveCurrentStrandOnly);
    ItemHandle partner = copy.MakeState();
    if (!partner.ref.IsValid() || handle.ref.Word() == nullptr)
        return false;
    if (copy.OnChordStave()) {
        if (kind == TiePartner::SameStaveStep)
            return true;
        return partner.ref.StepTo(ItemIsChordSymbol) && partner.SameChord(handle);
    }
    if (kind == TiePartner::SameStaveStep) {
        // A clef change between the notes moves the same pitch to another stave step. If
        // ClefMiddleCStep gives 6 for the partner's clef and -6 for the handle's, step 1 is looked
        // for at 1 + 6 + 6 = 13.
        const int step = handle.StaveStep() + ClefMiddleCStep(partner.context.clef)
            - ClefMiddleCStep(handle.context.clef);
        return partner.ToNoteAtStep(step);
    }
    return partner.ToMidiKey(handle.MidiKey());
}

// Failures are reported by message: one for a cell with nothing that can be moved, another when
// the shift itself is refused. The hairpin is looked at only after a successful shift.
EditResult STATE::ShiftCellItems(int steps, bool keepHairpin)
{
    EditResult result;
    LNK* cell = Cell();
    if (cell == nullptr || !(HasNoteOrRest() || CellHasPlacedByHeight(cell))) {
        result.SetMessage(kMessageCannotRepitch);
        return result;
    }
    if (!CellShiftVertically(cell, steps, true)) {
        result.SetMessage(kMessagePitchRange);
        return result;
    }
    // Copies the high half of the moved hairpin's info to its other end, so both ends hold the
    // same value. If no partner is found, the shift still counts as a success.
    if (keepHairpin) {
        if (const ITM* hairpin = CellFindItem(cell, ItemIsHairpin)) {
            ItemCursor partner = CurrentItemCursor();
            if (partner.MoveToHairpinPartner()) {
                if (ITM* other = CellFindItem(partner.Cell(), ItemIsHairpin))
                    InfoSetHighHalf(&other->info, InfoHighHalf(&hairpin->info));
            }
        }
    }
    return result;
}
