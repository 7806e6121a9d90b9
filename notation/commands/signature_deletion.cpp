/*
 * Maps a selection that names one item to the steps that delete that kind of signature.
 * DeleteSignatureItem looks the item up, sorts it by kind and hands the selection to one helper.
 * The clef, key and time helpers read the value that holds just before the selection and pass it
 * to the setting command on a copied range, while the start-time helper deletes the items itself
 * and then reformats. The caret position is saved before the helper runs and restored afterwards,
 * whatever the outcome.
 */
#include "notation/commands/signature_deletion.h"
#include "notation/commands/music_end_tidy.h"

#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/signature_commands.h"
#include "notation/commands/time_signature_commands.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/cursor/state.h"
#include "notation/formatting/clef_changes.h"
#include "notation/formatting/range_holder.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_deletion.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"

namespace {

constexpr int kAskDeleteClefChange = 16000;
constexpr int kAskDeleteKeyChange = 16001;
constexpr std::uint32_t kClefChangeNoneWord = 0xF00015B2u;

enum class SigKind { None, Clef, Key, Time, StartTime };

SigKind SigKindOf(const NOTE* word)
{
    if (ItemIsClef(word) || ItemIsClefChange(word))
        return SigKind::Clef;
    if (ItemIsKeyChange(word))
        return SigKind::Key;
    if (ItemIsTimeChange(word))
        return SigKind::Time;
    if (ItemIsTimeSignature(word))
        return SigKind::StartTime;
    return SigKind::None;
}

// Returns a pointer into the score's own cell, so it is good only until that cell is edited.
const ITM* SigChosenItem(const RangeHolder& selection)
{
    // A negative index, or a start and end at different positions, means the selection does not
    // name a single item.
    if (selection.ItemIndex() < 0 || !STATE::SamePosition(selection.Start(), selection.End()))
        return nullptr;
    const LNK* cell = selection.Start().Cell();
    return cell != nullptr ? CellItemAt(cell, selection.ItemIndex()) : nullptr;
}

// Only an answer of 6 counts as consent; the callers turn any other answer into a silent failure
// before anything has changed.
bool SigAsk(int id)
{
    EditResult question;
    question.SetMessage(id);
    return question.AskYesNo(6) == 6;
}

EditResult SigDeleteClef(EditView& view, RangeHolder& selection, bool redraw, const ITM& item)
{
    STATE& at = selection.Start();
    // The whole word is compared. A clef item with exactly this word skips both the refusal and
    // the question below.
    if (item.word.w != kClefChangeNoneWord) {
        // Tested before the question, so the user is not asked about a deletion that would be
        // refused anyway.
        if (at.AtEndOfPart() || CellHasTimedItem(at.Cell()))
            return EditResult(false);
        if (!SigAsk(kAskDeleteClefChange))
            return EditResult(false);
    }
    const CLEF before = at.ClefAt(MoveBackward);
    BLOC range(selection);
    const EditResult prepared = PrepareClefChange(range);
    if (!prepared.IsOk())
        return prepared;
    return SetClef(view, range, redraw, before);
}

EditResult SigDeleteKey(EditView& view, RangeHolder& selection, bool redraw)
{
    STATE& at = selection.Start();
    // The key before the change becomes the new request; direction 2 is "nearest", so the user is
    // not asked for up or down.
    const KeyChoice request = KeyChoiceInit(at.KeyAt(MoveBackward), 2);
    // The search runs on a copy because at refers to the selection's own start, which must stay on
    // the key change.
    STATE ahead = at;
    ahead.Seek(CellHasNoteOrChordSymbol, MoveForward | MoveStepFirst);
    if (ahead.HasPitchedNoteOrChord() && !SigAsk(kAskDeleteKeyChange))
        return EditResult(false);
    BLOC range(selection);
    return SetKeySignature(view, range, redraw, request);
}

EditResult SigDeleteTime(EditView& view, RangeHolder& selection, bool redraw)
{
    BLOC range(selection);
    // Only the copy is collapsed to its start; the caller's selection keeps its end.
    range.End() = range.Start();
    const TIMESIG before = range.Start().TimeSignatureAt(MoveBackward);
    if (!RangeForTimeSignature(range, false))
        return EditResult(false).SetBeep(true);
    EditResult result = ApplyTimeSignature(view, range, redraw, before);
    // The general refusal is replaced by the message that fits a deletion; other messages pass
    // through unchanged.
    if (result.MessageId() == kMsgTimeChangeNotAllowed)
        result.SetMessage(kMsgTimeSignatureAmbiguous);
    return result;
}

// Visits every strand, so one call can delete several signatures. A failure does not mean that
// nothing changed: with two strands, the first may lose its signature while the second, whose cell
// is shared, sets the error message.
EditResult SigDeleteStartTime(EditView& view, RangeHolder& selection, bool redraw)
{
    STATE at = selection.Start();
    at.AlignStrands();
    EditResult result;
    bool deleted = false;
    for (int s = 0; s < at.StrandCount(); ++s) {
        LNK* cell = at.StrandCell(s);
        if (cell == nullptr || CellFindItem(cell, ItemIsTimeSignature) == nullptr)
            continue;
        // The signature is deleted only where it is the cell's sole item.
        if (CellItemCount(cell) > 1) {
            result = EditResult(false);
            result.SetMessage(kMsgStartTimeSignatureShared);
            continue; // the other strands are still visited
        }
        DeleteMatchingItems(cell, ItemIsTimeSignature, nullptr, 0);
        deleted = true;
    }
    // With nothing deleted, the reformatting, repainting and clean-up are all skipped.
    if (deleted) {
        BLOC range(selection);
        int firstChanged = -1;
        const bool changed = ReformatAfterEdit(view, range, &firstChanged);
        if (redraw)
            InvalidateFromChange(view, range, changed, firstChanged);
        RemoveZombiesKeepingTimes(view, range);
    }
    return result;
}

} // namespace

// Uses the same lookup and sorting as DeleteSignatureItem, so true here means that one of its
// helpers will run.
bool IsDeletableSignatureItem(const RangeHolder& selection)
{
    const ITM* item = SigChosenItem(selection);
    return item != nullptr && SigKindOf(&item->word) != SigKind::None;
}

EditResult DeleteSignatureItem(EditView& view, RangeHolder& selection, bool redraw)
{
    const ITM* chosen = SigChosenItem(selection);
    if (chosen == nullptr)
        return EditResult(false).SetBeep(true);
    // Copied by value because the helpers edit the cell that chosen points into.
    const ITM item = *chosen;
    const CaretPosition caretAt = view.CaretSavedPosition();
    // Starts as a silent failure, which is what SigKind::None returns.
    EditResult result(false);
    switch (SigKindOf(&item.word)) {
    case SigKind::Clef:
        result = SigDeleteClef(view, selection, redraw, item);
        break;
    case SigKind::Key:
        result = SigDeleteKey(view, selection, redraw);
        break;
    case SigKind::Time:
        result = SigDeleteTime(view, selection, redraw);
        break;
    case SigKind::StartTime:
        result = SigDeleteStartTime(view, selection, redraw);
        break;
    case SigKind::None:
        break;
    }
    view.CaretGoTo(caretAt);
    view.CaretScrollIntoView();
    view.ResyncOtherViews();
    return result;
}
