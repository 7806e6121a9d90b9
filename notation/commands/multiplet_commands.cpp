/*
 * Replaces one note, rest or chord symbol at the caret with a multiplet run. SplitIntoMultiplet
 * checks the caret, gets the ratio from ChooseMultipletRatio, adds the view's bracket style and
 * calls SplitIntoMultipletOnRange inside an edit bracket. Every refusal in the command's own
 * checks or in the ratio choice comes before the caret is hidden and the bracket opened, so a
 * cancelled choice has nothing to undo.
 */
#include "notation/commands/multiplet_commands.h"

#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/multiplet_style_commands.h"
#include "notation/commands/note_entry_commands.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/formatting/multiplets.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/itm.h"
#include "notation/model/strand.h"

#include <algorithm>
#include <memory>

namespace {

// A note, a shown rest or a shown chord symbol: what a multiplet splits.
int MultipletSplittable(const NOTE* word)
{
    if (ItemIsNoteOrVisibleRest(word))
        return 1;
    return ItemIsChordSymbol(word) && !ItemIsHidden(word) ? 1 : 0;
}

constexpr std::uint32_t kMultipletDigitAbove = 0x8u;
// Cleared when the ratio is chosen; the view's bracket style is applied after that, so it is not
// wiped.
constexpr std::uint32_t kMultipletStyleBits = 0x60u;

} // namespace

// Works on a local ratio and writes info only on success, so a refusal or cancel leaves the
// caller's value alone.
EditResult ChooseMultipletRatio(int kind, const NOTE& item, const TIMESIG& ts, bool chordStave,
    const MultipletChooser& choose, MPLTINFO* info)
{
    if (info == nullptr || ItemDuration(&item) <= 0 || ItemDots(&item) > 1)
        return EditResult(false).SetBeep(true);
    MPLTINFO ratio;
    if (kind == kMultipletChosen) {
        // The default offered is 2 notes for an item that is a dotted beat in this time signature,
        // otherwise 3.
        const int n = ItemIsDottedBeat(&item, ts) != 0 ? 2 : 3;
        ratio = MpltInfoFromNote(&item, n, ts);
        // The ratio is tested twice: before the chooser, so that it never opens on an unusable
        // default, and after it, because the chooser may change the ratio. An empty chooser counts
        // as a refusal.
        if (!MpltIsTrueMultiplet(&ratio) || !choose || !choose(ratio, ts) || !MpltIsTrueMultiplet(&ratio))
            return EditResult(false);
    } else {
        ratio = MpltInfoFromNote(&item, kind == kMultipletDoublet ? 2 : 3, ts);
        if (!MpltIsTrueMultiplet(&ratio))
            return EditResult(false).SetBeep(true);
    }
    // Digit only, no offset; above the notes except on a chord-symbol stave.
    ratio.w2 &= ~(kMultipletStyleBits | 0xFF00u);
    if (chordStave)
        ratio.w2 &= ~kMultipletDigitAbove;
    else
        ratio.w2 |= kMultipletDigitAbove;
    *info = ratio;
    return EditResult(true);
}

EditResult SplitIntoMultipletOnRange(EditView& view, BLOC& range, bool invalidate, const MPLTINFO& info)
{
    STATE& start = range.Start();
    Score* score = start.GetScore();
    if (score == nullptr || start.CellOffset() != 0)
        return EditResult(false);
    const ITM* item = start.FindItemInCell(MultipletSplittable);
    if (item == nullptr)
        return EditResult(false);
    // Read now, because the item belongs to the cell that is about to be replaced.
    const bool chordSymbol = ItemIsChordSymbol(&item->word) != 0;
    const int line = start.LineCounter();
    // The scope call below changes the range's flags; they are put back at the end on success and
    // failure alike.
    const std::uint32_t flags = range.Flags();
    range.ScopeCurrentStrandOnly();
    // Strand and cell are kept as plain numbers so that a fresh cursor can find the place after
    // the reformat.
    const int strandIndex = start.CurrentStrand();
    const int cell = start.CellIndex();
    EditResult result(false);
    // Without a run the result stays a failure, and layout and caret are left alone.
    if (std::unique_ptr<Strand> run = MakeMultiplet(range, info)) {
        result = ReplaceRangeWithStrand(range, *run);
        if (result.IsOk())
            FormatAfterRun(range, 0, chordSymbol);
    }
    if (result.IsOk()) {
        int first = -1;
        const bool changed = ReformatAfterEdit(view, range, &first);
        if (invalidate)
            InvalidateFromChange(view, range, changed, first >= 0 ? std::min(first, line) : line);
        // The caret on the first written note (after the start marker).
        STATE at(score, strandIndex);
        at.MoveToCell(cell, 0);
        if (at.FindItemInCell(MultipletSplittable) == nullptr)
            at.StepForward(MoveCurrentStrandOnly);
        // Starting from the saved position keeps its other fields, such as the step offset; only
        // strand, cell and offset change.
        CaretPosition place = view.CaretSavedPosition();
        place.strand = at.CurrentStrand();
        place.cell = at.CellIndex();
        place.offset = at.CellOffset();
        view.CaretGoTo(place);
        view.CaretScrollIntoView();
        view.ResyncOtherViews();
    }
    range.SetFlagWord(flags);
    return result;
}

EditResult SplitIntoMultiplet(EditView& view, int kind, const MultipletChooser& choose)
{
    if (view.IsBlockSelected())
        return EditResult(false).SetBeep(true);
    STATE& caret = view.CaretCursor();
    if (caret.GetScore() == nullptr || caret.MultipletState() != 0 || caret.CellOffset() != 0)
        return EditResult(false).SetBeep(true);
    const ITM* item = caret.FindItemInCell(MultipletSplittable);
    if (item == nullptr)
        return EditResult(false).SetBeep(true);
    MPLTINFO info;
    EditResult chosen
        = ChooseMultipletRatio(kind, item->word, caret.TimeSignature(), CaretOnChordStave(view), choose, &info);
    // A failed choice is passed on as it is, which keeps the difference between a beep and a
    // silent cancel.
    if (!chosen.IsOk())
        return chosen;
    // New multiplets take the bracket style last chosen in the view.
    SetMultipletBracketStyleOf(&info, view.MultipletBracketDefault());
    view.HideCaret();
    const EditSnapshot snapshot = BeginEdit(view);
    EditResult result = SplitIntoMultipletOnRange(view, view.Selection(), true, info);
    // The bracket is closed and the caret shown even when the split failed.
    EndEdit(view, snapshot);
    view.ShowCaret();
    return result;
}
