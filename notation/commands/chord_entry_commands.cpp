/*
 * Extends an existing chord by one head: a copy of the chord's first note is given the new step
 * and accidental, linked in behind the last note, and the heads are then put in order. The caret
 * command calls the same function twice, first as a dry run on a copy of the cursor and then as
 * the real edit inside ChangeCaretCell. A refusal found by the dry run therefore ends in a beep
 * before any edit begins.
 */
#include "notation/commands/chord_entry_commands.h"

#include "notation/commands/edit_view.h"
#include "notation/commands/note_entry_commands.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_info.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"
#include "notation/model/pitch.h"

namespace {

// The last note of the cell's chain (the chord's notes come first); null
// when the cell holds none.
CPT* ChordEntryLastNote(LNK* cell)
{
    CPT* last = nullptr;
    for (CPT* node = cell; node != nullptr; node = node->next)
        if (ItemIsNote(&node->item.word))
            last = node;
    return last;
}

CPT* ChordEntryFirstNote(LNK* cell)
{
    for (CPT* node = cell; node != nullptr; node = node->next)
        if (ItemIsNote(&node->item.word))
            return node;
    return nullptr;
}

} // namespace

bool AddStepToChord(STATE& at, int step, int accidentalMode, bool flip, bool apply)
{
    LNK* cell = at.Cell();
    if (cell == nullptr || at.CellOffset() != 0 || !CellHasNote(cell))
        return false;
    // The duplicate test and the new head must use the same clef and key, since a stave step means
    // a pitch only under them.
    const CLEF clef = at.ClefBeforeCell();
    const ValuePair key = at.KeyValue();
    for (CPT* node = cell; node != nullptr; node = node->next)
        if (ItemIsNote(&node->item.word) && ItemStaveStep(&node->item.word, clef, key) == step)
            return false;
    // A dry run ends here, so it does not cover the step being refused by ItemSetStaveStep below.
    if (!apply)
        return true;
    CPT* first = ChordEntryFirstNote(cell);
    CPT* last = ChordEntryLastNote(cell);
    if (first == nullptr || last == nullptr)
        return false;

    // Work on a local copy leaves the chain untouched if the step is refused.
    ITM head = first->item;
    if (!ItemSetStaveStep(&head.word, step, clef, key))
        return false;
    int accidental = accidentalMode;
    if (accidentalMode == kAccidentalFromBar) {
        const NOTE barPitch = at.PitchedNoteAt(step, MoveBackward);
        accidental = ItemAccidental(&barPitch);
    }
    // Only 0 to 2 is stored: mode 1 goes in as 1, while a bar accidental outside that range
    // becomes 0.
    ItemSetAccidental(&head.word, accidental >= 0 && accidental <= 2 ? accidental : 0);
    ItemSetTie(&head.word, 0); // the added head is tied from no note of the chord before
    head.info.w1 = infofield::drAc.Set(head.info.w1, 0u);

    // The new node goes right after the chord's last note, before any
    // lyric, mark or text the cell carries.
    auto* node = new CPT(head);
    // The node takes over last->next before that link is overwritten, otherwise the rest of the
    // chain would be lost.
    node->prev = last;
    node->next = last->next;
    if (last->next != nullptr)
        last->next->prev = node;
    last->next = node;
    // The head was appended whatever its pitch, so the chord is in order only after this call.
    CellArrangeChordHeads(cell, flip);
    return true;
}

EditResult AddStepToChordsAtCaret(EditView& view)
{
    STATE& caret = view.CaretCursor();
    if (caret.CellOffset() != 0)
        return EditResult(false).SetBeep(true);
    if (!caret.HasPitchedNote())
        caret.SeekAtSameTime(CellHasNote);
    // Tested again because the seek may have found no cell with a note.
    if (caret.CellOffset() != 0 || !caret.HasPitchedNote())
        return EditResult(false).SetBeep(true);
    const int step = view.CaretSavedPosition().stepOffset;
    const NOTE entry = view.EntryNote();
    const int mode = ItemAccidental(&entry);
    {
        STATE probe = caret;
        if (!AddStepToChord(probe, step, mode, true, false))
            return EditResult(false).SetBeep(true);
    }
    return ChangeCaretCell(view, [step, mode](STATE& at) { return AddStepToChord(at, step, mode, true, true); });
}
