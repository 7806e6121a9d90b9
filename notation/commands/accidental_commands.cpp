/*
 * Runs the accidental commands on the block, on the note at the caret or on the caret's bars. A
 * command without a block first seeks a note and takes its degree and octave as filters, then
 * hands the view's selection to a worker. The workers make a dry run, apply the change only if
 * there is one, lay the range out again and restore its ends. The note commands put the caret back
 * where it was.
 */
#include "notation/commands/accidental_commands.h"

#include "notation/commands/accidentals.h"
#include "notation/commands/edit_executor.h"
#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/cursor/state.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"

#include <algorithm>

namespace {

// The degree and octave filters of the caret's note: every note with a block
// or a group caret, else the degree and octave of the highlighted item (the
// first pitched item of the cell when the highlight is not on one).
void AccidentalFilters(EditView& view, int& degree, int& octave)
{
    // These two values switch the filters off, so a cell without a pitched item also leaves every
    // note eligible.
    degree = 0;
    octave = -1;
    if (view.IsBlockSelected() || !view.CaretHighlightsItems())
        return;
    const LNK* cell = view.CaretCursor().Cell();
    if (cell == nullptr)
        return;
    const int n = CellItemCount(cell);
    const ITM* chosen = nullptr;
    const int word = view.CaretDisplayWord();
    // The display word can lie outside the cell's items, or on an item without pitch; the loop
    // below then picks the first pitched one.
    if (word >= 0 && word < n) {
        const ITM* item = CellItemAt(cell, word);
        if (item != nullptr && ItemIsPitched(&item->word))
            chosen = item;
    }
    for (int k = 0; chosen == nullptr && k < n; ++k) {
        const ITM* item = CellItemAt(cell, k);
        if (item != nullptr && ItemIsPitched(&item->word))
            chosen = item;
    }
    if (chosen != nullptr) {
        degree = ItemScaleStep(&chosen->word);
        octave = ItemOctave(&chosen->word);
    }
}

// Moves the caret onto a cell of the kind asked (looking back from an empty
// multiplet end, then forward); true when its cell then holds a note, chord
// symbol or grace note.
bool AccidentalCaretOntoNote(EditView& view, CellTest seekTest)
{
    STATE& caret = view.CaretCursor();
    if (caret.CellOffset() == 0 && !caret.TestCell(seekTest) && caret.AtMultipletEnd())
        caret.Seek(seekTest, MoveBackward | MoveInclusive | MoveCurrentStrandOnly);
    if (!caret.TestCell(seekTest))
        caret.Seek(seekTest, MoveForward | MoveInclusive | MoveStopMainBarline | MoveCurrentStrandOnly);
    // The snap is tried only when the cell test holds, and its failure counts as no note found.
    return caret.HasNoteChordOrGrace() && view.CaretSnapToItem(false);
}

// The changed range laid out again and repainted, then put back.
void AccidentalsRelayout(EditView& view, BLOC& range, int line)
{
    // Spacing has to cover all strands, but the reformatting after it works with the caller's
    // scope, so the flag word is saved here and put back in between.
    const std::uint32_t flags = range.Flags();
    range.ScopeAllStrands();
    SpacingPass1(range, true);
    range.SetFlagWord(flags);
    int first = -1;
    const bool changed = ReformatAfterEdit(view, range, &first);
    InvalidateFromChange(view, range, changed, first >= 0 ? std::min(first, line) : line);
}

} // namespace

EditResult ApplyChromaticStep(EditView& view, BLOC& range, int step, int degree, int octave)
{
    if (!ChromaticStep(range, step, degree, octave, false))
        return EditResult(false).SetBeep(true);
    // Applying the step can extend the range over tied bars, so its ends are kept here and
    // restored after the layout, which still needs the extended range.
    const RangeSnapshot before(range);
    const int line = range.Start().LineCounter();
    ChromaticStep(range, step, degree, octave, true);
    AccidentalsRelayout(view, range, line);
    range.Restore(before);
    return EditResult(true);
}

EditResult ChromaticStepCommand(EditView& view, int step)
{
    const std::int32_t label = LabelByBlock(view, kLabelChromatic, kLabelTyping);
    return ExecuteInlineEdit(view, label, [&view, step]() {
        EditResult result(false);
        view.HideCaret();
        // Taken before the seek below, which may move the caret to another cell.
        const CaretPosition saved = view.CaretSavedPosition();
        bool found = view.IsBlockSelected();
        if (!found)
            found = AccidentalCaretOntoNote(view, CellHasGraceOrTimed);
        if (!found) {
            result.SetBeep(true);
        } else {
            int degree = 0;
            int octave = -1;
            // Must follow the seek: the filters come from the cell the caret stands on now.
            AccidentalFilters(view, degree, octave);
            const EditSnapshot snapshot = BeginEdit(view);
            result = ApplyChromaticStep(view, view.Selection(), step, degree, octave);
            EndEdit(view, snapshot);
        }
        view.CaretGoTo(saved);
        if (result.IsOk()) {
            // The next entered note continues from the changed note.
            STATE& caret = view.CaretCursor();
            // Read only after the caret is back at its saved place, as the search for the pitch
            // starts from there.
            view.EntryNoteTakePitch(caret.PitchedNoteAt(saved.stepOffset, MoveForward), true);
        } else if (view.EntryNoteChromaticStep(step)) {
            result.SetBeep(false);
        }
        view.ShowCaret();
        return result;
    });
}

EditResult ToggleOptionalAccidentals(EditView& view, BLOC& range, int degree, int octave)
{
    view.BeginWaitCursor();
    // Showing wins when the range is mixed: if one note has its optional sign and another lacks
    // it, the first call adds the missing one and the next call hides both.
    const int flags = FormatAccidentals(range, degree, octave, kAccidentalsShowOptional, false)
        ? kAccidentalsShowOptional
        : kAccidentalsDropOptional;
    EditResult result(false);
    // Needed when the choice fell on dropping, which may also find nothing to change, for example
    // in a range without notes.
    if (!FormatAccidentals(range, degree, octave, flags, false)) {
        result.SetBeep(true);
    } else {
        const RangeSnapshot before(range);
        const int line = range.Start().LineCounter();
        FormatAccidentals(range, degree, octave, flags, true);
        AccidentalsRelayout(view, range, line);
        range.Restore(before);
        result = EditResult(true);
    }
    view.EndWaitCursor();
    return result;
}

EditResult OnOptionalAccidental(EditView& view)
{
    view.HideCaret();
    const CaretPosition saved = view.CaretSavedPosition();
    EditResult result(false);
    bool found = view.IsBlockSelected();
    // The helper also accepts a chord symbol, which has no accidental to show, so the second test
    // asks for a note or grace note.
    if (!found)
        found = AccidentalCaretOntoNote(view, CellHasNoteOrRest) && view.CaretCursor().HasNoteOrGrace();
    if (!found) {
        result.SetBeep(true);
    } else {
        int degree = 0;
        int octave = -1;
        AccidentalFilters(view, degree, octave);
        const EditSnapshot snapshot = BeginEdit(view);
        result = ToggleOptionalAccidentals(view, view.Selection(), degree, octave);
        EndEdit(view, snapshot);
    }
    view.CaretGoTo(saved);
    view.ShowCaret();
    return result;
}

EditResult OnBarAccidentals(EditView& view)
{
    const EditSnapshot snapshot = BeginEdit(view);
    BLOC& range = view.Selection();
    // The reference is to the view's own selection, so this widens it in place. With 0 and -1 as
    // filters every note in the widened range takes part, whatever the caret highlights.
    range.Widen(2, 1);
    const EditResult result = ToggleOptionalAccidentals(view, range, 0, -1);
    EndEdit(view, snapshot);
    return result;
}
