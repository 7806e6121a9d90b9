/*
 * Moves pitches by an interval or music by a height, and then repairs the notation around it. A
 * pitch change runs dry first, may offer wider stave room, and only then writes; a vertical move
 * checks its room and goes through a holder. Both work on the view's selection inside one edit,
 * hide the caret while they write, redo the spacing over a widened copy of the range and put the
 * caret back. The Enter and Alt+arrow commands measure how far the caret stands from the music and
 * pick one of the two routes.
 */
#include "notation/commands/pitch_change_commands.h"

#include "notation/commands/accidentals.h"
#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/note_style_commands.h"
#include "notation/commands/stave_spacing_offer.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/cursor/state.h"
#include "notation/cursor/strand_scope.h"
#include "notation/score/score.h"
#include "notation/score/stave_gaps.h"
#include "notation/formatting/range_context.h"
#include "notation/formatting/pitch_range.h"
#include "notation/formatting/range_holder.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/formatting/stem_directions.h"
#include "notation/formatting/tie_formatting.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_info.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"
#include "notation/model/pitch.h"
#include "notation/model/strand.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

constexpr int kPcMessagePitchRange = 15017;

// A strand whose stave is not found counts as kind '5' and so takes part.
bool PcStaveTakesPart(const Score& score, int strand)
{
    const ScoreStructure& structure = score.Structure();
    const int stave = structure.StaveIndexOfId(structure.Parts().StaveId(strand));
    const char kind = stave >= 0 ? structure.StaveKind(stave) : '5';
    return kind == '5' || kind == 'C';
}

// Every note and grace note of the cell moved (on copies without apply);
// false when one of them would leave the pitch range (nothing written).
bool PcMoveCellNotes(LNK* cell, const PitchChange& change, bool apply)
{
    // The value 2 in ItemTranspose's result means out of range. Testing copies of all the notes
    // first keeps a chord from being left half moved.
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        NOTE copy = node->item.word;
        if (ItemIsNoteOrGrace(&copy) && (ItemTranspose(&copy, change) & 2) != 0)
            return false;
    }
    if (apply)
        for (CPT* node = cell; node != nullptr; node = node->next)
            if (ItemIsNoteOrGrace(&node->item.word))
                ItemTranspose(&node->item.word, change);
    return true;
}

// An index with no item, or an item that is neither note, grace note nor chord symbol, fails
// without a message. The copy is transposed in a dry run too, so both runs give the same answer.
EditResult PcNamedItem(BLOC& range, int itemIndex, const PitchChange& change, bool apply)
{
    STATE& at = range.Start();
    LNK* cell = at.Cell();
    ITM* item = cell != nullptr ? CellItemAt(cell, itemIndex) : nullptr;
    if (item == nullptr)
        return EditResult(false);
    if (ItemIsNoteOrGrace(&item->word)) {
        NOTE copy = item->word;
        if ((ItemTranspose(&copy, change) & 2) != 0)
            return EditResult().SetMessage(kPcMessagePitchRange);
        if (apply) {
            item->word = copy;
            // Heads and accidentals are arranged for the new pitch before the ornament's height is
            // read from the cursor.
            CellArrangeChordHeads(cell, false);
            at.FlipHeads(true);
            at.ArrangeChordAccidentals();
            // The cell's ornament keeps its distance from the moved chord.
            if (ITM* ornament = CellFindItem(cell, ItemIsOrnament))
                InfoSetHighHalf(&ornament->info, OrnamentHeight(at));
        }
        return EditResult(true);
    }
    if (ItemIsChordSymbol(&item->word)) {
        NOTE copy = item->word;
        if ((ItemTranspose(&copy, change) & 2) != 0)
            return EditResult().SetMessage(kPcMessagePitchRange);
        if (apply)
            item->word = copy;
        return EditResult(true);
    }
    return EditResult(false);
}

// Defined with the other height moves below.
EditResult PcMoveVertically(EditView& view, int itemIndex, int amount, bool notes);

} // namespace

// An itemIndex of 0 or more counts only when start and end stand at the same position; otherwise
// the range is walked strand by strand with its working cursor. The walk ends by break, not
// return, so the selected strand and the cursor are put back after a refusal too.
EditResult PitchChangeRange(BLOC& range, int itemIndex, const PitchChange& change, bool apply)
{
    Score* score = range.GetScore();
    if (score == nullptr)
        return EditResult(false);
    if (itemIndex >= 0 && STATE::SamePosition(range.Start(), range.End()))
        return PcNamedItem(range, itemIndex, change, apply);
    if (change.IsIdentity())
        return EditResult(true);
    // Checked whole before anything moves, so a refusal changes nothing.
    StrandScopeGuard guard(&range);
    EditResult result(true);
    // With apply, pass 0 tests and pass 1 writes; without it the loop starts at pass 1, where
    // write is false, so the cells are walked once.
    for (int pass = apply ? 0 : 1; pass < 2 && result.IsOk(); ++pass) {
        const bool write = pass == 1 && apply;
        for (int s = 0; s < range.StaveCount() && result.IsOk(); ++s) {
            if (!guard.Includes(s) || !PcStaveTakesPart(*score, s))
                continue;
            range.SelectStrand(s);
            STATE& w = range.Working();
            w = range.Start();
            const int last = range.End().CellIndex();
            // A strand whose cursor is past the start of a cell begins with the next cell.
            if (w.CellOffset() > 0)
                w.StepForward(0);
            while (!w.AtEndOfPart() && w.CellIndex() <= last) {
                LNK* cell = w.Cell();
                if (CellHasNoteOrGrace(cell) && !w.HasRepeatBar()) {
                    if (!PcMoveCellNotes(cell, change, write)) {
                        result = EditResult().SetMessage(kPcMessagePitchRange);
                        break;
                    }
                    if (write) {
                        if (ITM* ornament = CellFindItem(cell, ItemIsOrnament))
                            InfoSetHighHalf(&ornament->info, OrnamentHeight(w));
                    }
                } else if (CellHasChordSymbol(cell)) {
                    if ((CellTransposeChordSymbols(cell, change.interval, write) & 2) != 0) {
                        result = EditResult().SetMessage(kPcMessagePitchRange);
                        break;
                    }
                }
                const int index = w.CellIndex();
                w.StepForward(0);
                // A step that does not advance would otherwise loop for ever.
                if (w.CellIndex() == index)
                    break;
            }
        }
    }
    guard.RestoreStrand();
    range.RewindWorking();
    return result;
}

namespace {

// Narrower than PcStaveTakesPart: kind 'C' is left out, while a stave not found still counts as
// five-line.
bool PcFiveLineStave(const Score& score, int strand)
{
    const ScoreStructure& structure = score.Structure();
    const int stave = structure.StaveIndexOfId(structure.Parts().StaveId(strand));
    return stave < 0 || structure.StaveKind(stave) == '5';
}

// How far the span of steps lies outside the stave's extent.
int PcExcess(int low, int high, const std::pair<int, int>& extent)
{
    // With an extent of -10 to 10, a note at step 13 gives 3, one at -12 gives 2 and one at 4
    // gives 0.
    return std::max({ 0, high - extent.second, extent.first - low });
}

} // namespace

// Nothing is transposed here: a note's present stave step plus the change's total steps is set
// against the stave's extent. The result is the largest single excess, not a sum, because the room
// has to serve the note that reaches farthest.
int PitchChangeShortfall(BLOC& range, int itemIndex, const PitchChange& change, const StaveGaps& room)
{
    Score* score = range.GetScore();
    if (score == nullptr || change.IsIdentity())
        return 0;
    const int shift = change.TotalSteps();
    if (itemIndex >= 0 && STATE::SamePosition(range.Start(), range.End())) {
        const STATE& at = range.Start();
        const LNK* cell = at.Cell();
        const ITM* item = cell != nullptr ? CellItemAt(cell, itemIndex) : nullptr;
        if (item == nullptr || !ItemIsNoteOrGrace(&item->word) || !PcFiveLineStave(*score, at.CurrentStrand()))
            return 0;
        const int step = ItemStaveStep(&item->word, at.ClefBeforeCell(), at.KeyValue()) + shift;
        return PcExcess(step, step, at.StaveExtent(room));
    }
    int worst = 0;
    StrandScopeGuard guard(&range);
    for (int s = 0; s < range.StaveCount(); ++s) {
        if (!guard.Includes(s) || !PcFiveLineStave(*score, s))
            continue;
        range.SelectStrand(s);
        STATE& w = range.Working();
        w = range.Start();
        // The extent is read once, at the start of the range, and serves the whole strand; clef
        // and key are read again at each cell with notes, since the stave step is worked out from
        // both.
        const std::pair<int, int> extent = w.StaveExtent(room);
        const int last = range.End().CellIndex();
        if (w.CellOffset() > 0)
            w.StepForward(0);
        while (!w.AtEndOfPart() && w.CellIndex() <= last) {
            const LNK* cell = w.Cell();
            if (CellHasNoteOrGrace(cell) && !w.HasRepeatBar()) {
                const CLEF clef = w.ClefBeforeCell();
                const ValuePair key = w.KeyValue();
                for (const CPT* node = cell; node != nullptr; node = node->next) {
                    if (!ItemIsNoteOrGrace(&node->item.word))
                        continue;
                    const int step = ItemStaveStep(&node->item.word, clef, key) + shift;
                    worst = std::max(worst, PcExcess(step, step, extent));
                }
            }
            const int index = w.CellIndex();
            w.StepForward(0);
            if (w.CellIndex() == index)
                break;
        }
    }
    guard.RestoreStrand();
    range.RewindWorking();
    return worst;
}

EditResult OfferStaveRoomForPitchChange(EditView& view, BLOC& range, int itemIndex, const PitchChange& change)
{
    Score* score = range.GetScore();
    const std::optional<StaveGaps> room = score != nullptr ? ScoreStaveRoom(*score) : std::nullopt;
    if (!room)
        return EditResult(true);
    const int need = PitchChangeShortfall(range, itemIndex, change, *room);
    if (need <= 0)
        return EditResult(true);
    // The relayout of a wider room moves the views' cursors: the range is
    // put back where it was.
    const RangeSnapshot before(range);
    const EditResult wider = ScoreStaveSpacingIncrease(view, *score, need, true);
    range.Restore(before);
    return wider;
}

// The dry run and the offer come before any note is written, so a refusal only has to close the
// edit. The item index comes from the edit snapshot; below 0 it means the whole selection.
EditResult PitchChangeOnSelection(EditView& view, const PitchChange& change)
{
    const EditSnapshot edit = BeginEdit(view);
    BLOC& range = view.Selection();
    const int itemIndex = edit.displayWord;
    EditResult result = PitchChangeRange(range, itemIndex, change, false);
    if (result.IsOk())
        result = OfferStaveRoomForPitchChange(view, range, itemIndex, change);
    if (!result.IsOk()) {
        EndEdit(view, edit);
        return result;
    }
    // Taken after the offer, which may have laid the score out anew. It is used twice, after the
    // write and again after the reformatting, so the formatting and the final selection both start
    // from the same place.
    const RangeSnapshot snapshot(range);
    const CaretPosition caret = view.CaretSavedPosition();
    view.HideCaret();
    result = PitchChangeRange(range, itemIndex, change, true);
    range.Restore(snapshot);
    {
        // The widened range is a copy, so the selection keeps its own bounds. Each formatting pass
        // gets the same widened bars, restored after the one before. Spacing comes last and over
        // all strands, since music sounding together is spaced together.
        BLOC bars(range);
        bars.Widen(1, 1);
        ExtendOverTiedBars(bars, 0); // notes tied on across bar lines take their signs from these
        const RangeSnapshot wide(bars);
        FormatAccidentals(bars, 0, -1, kAccidentalsDropOptional, true);
        bars.Restore(wide);
        SetStemDirections(bars, kStemRuleDefault, true);
        bars.Restore(wide);
        FormatTies(bars, 0);
        bars.Restore(wide);
        bars.ScopeAllStrands();
        SpacingPass1(bars, true);
    }
    ReformatAfterEdit(view, range);
    view.SendViewHint(kHintRepaintFromLine, 0, true);
    range.Restore(snapshot);
    view.CaretGoTo(caret);
    view.ShowCaret();
    view.ResyncOtherViews();
    EndEdit(view, edit);
    return result;
}

// Only the side moved towards is tested. With a margin m of 8, d is 24: music reaching height 20
// and moved up by 6 leaves 24 - 6 - 20 = -2, reported as 1 step. Downwards, a low of -46 moved by
// -6 leaves -6 - 46 + 48 = -4, reported as 2 steps.
EditResult CheckVerticalRoom(const RangeHolder& holder, int amount)
{
    Span extent {};
    if (!HolderHeightExtent(holder, &extent))
        return EditResult(false).SetBeep(true);
    Score* score = holder.GetScore();
    const std::optional<StaveGaps> room = score != nullptr ? ScoreStaveRoom(*score) : std::nullopt;
    if (!room)
        return EditResult(true);
    // Heights count two per stave step; d is the room above the middle line.
    const int m = room->StaveMargin();
    const int d = 2 * m + 8;
    const int left = amount > 0 ? d - amount - extent.high : amount + extent.low + 4 * m + 16;
    EditResult result(true);
    if (left < 0)
        result.SetMessageNumber(kMessageStaveTooSmall, -left / 2);
    return result;
}

EditResult EnterToCaretLine(EditView& view)
{
    if (view.IsBlockSelected() || view.CaretCellOffset() != 0)
        return EditResult(false).SetBeep(true);
    STATE& caret = view.CaretCursor();
    const LNK* cell = caret.Cell();
    if (cell == nullptr)
        return EditResult(false).SetBeep(true);
    const int s = view.CaretSavedPosition().stepOffset;
    const CLEF clef = caret.ClefBeforeCell();
    const ValuePair key = caret.KeyValue();
    if (CellHasNoteOrGrace(cell)) {
        int distance = 0;
        if (view.CaretHighlightsItems()) {
            const ITM* item = CellItemAt(cell, view.CaretDisplayWord());
            if (item != nullptr && ItemIsNoteOrGrace(&item->word))
                distance = s - ItemStaveStep(&item->word, clef, key);
        } else {
            int top = -1000;
            int bottom = 1000;
            for (const CPT* node = cell; node != nullptr; node = node->next) {
                if (!ItemIsNoteOrGrace(&node->item.word))
                    continue;
                const int step = ItemStaveStep(&node->item.word, clef, key);
                top = std::max(top, step);
                bottom = std::min(bottom, step);
            }
            // A caret at or above the top brings the top note to it, one at or below the bottom
            // brings the bottom note, and one between them moves nothing. For a chord at steps 0
            // to 4, caret 6 gives 2, caret 2 gives 0 and caret -3 gives -3.
            distance = s >= top ? s - top : (s > bottom ? 0 : s - bottom);
        }
        if (distance == 0)
            return EditResult(false);
        return PitchChangeOnSelection(view, PitchChange(1, distance, 0, 0));
    }
    // A rest, placed item or text goes to the caret's height.
    const int index = view.CaretHighlightsItems() ? view.CaretDisplayWord() : 0;
    const ITM* item = CellItemAt(cell, std::max(index, 0));
    if (item == nullptr || !(ItemIsRest(&item->word) || ItemHasYpitch(&item->word) || ItemIsText(&item->word)))
        return EditResult(false).SetBeep(true);
    // Heights run two per step: a caret at step 3 and an item at height 2 give 6 - 2 = 4, two
    // steps up.
    const int amount = 2 * s - ItmHeight(item, clef, key);
    if (amount == 0)
        return EditResult(false).SetBeep(true);
    return PcMoveVertically(view, std::max(index, 0), amount, false);
}

namespace {

// The music of the selection moved by a height amount (two per stave step),
// with the spacing redone, and with accidentals, stems and ties too when
// notes moved (`notes`).
EditResult PcMoveVertically(EditView& view, int itemIndex, int amount, bool notes)
{
    const EditSnapshot edit = BeginEdit(view);
    // The holder is built at the selection's start and then given the selection's whole range.
    // DragPitch passes an item index of -1 when no single item is meant.
    RangeHolder holder(view.Selection().Start());
    static_cast<BLOC&>(holder) = view.Selection();
    holder.SetItemIndex(itemIndex);
    const EditResult room = CheckVerticalRoom(holder, amount);
    if (!room.IsOk()) {
        EndEdit(view, edit);
        return room;
    }
    const CaretPosition at = view.CaretSavedPosition();
    view.HideCaret();
    EditResult result = MoveHolderVertically(holder, amount, true);
    if (result.IsOk()) {
        BLOC bars(view.Selection());
        bars.Widen(1, 1);
        ExtendOverTiedBars(bars, 0); // notes tied on across bar lines take their signs from these
        if (notes) {
            const RangeSnapshot wide(bars);
            FormatAccidentals(bars, 0, -1, kAccidentalsDropOptional, true);
            bars.Restore(wide);
            SetStemDirections(bars, kStemRuleDefault, true);
            bars.Restore(wide);
            FormatTies(bars, 0);
            bars.Restore(wide);
        }
        bars.ScopeAllStrands();
        SpacingPass1(bars, true);
        ReformatAfterEdit(view, view.Selection());
        view.SendViewHint(kHintRepaintFromLine, 0, true);
    } else if (!result.HasMessage()) {
        result.SetBeep(true);
    }
    view.CaretGoTo(at);
    view.ShowCaret();
    view.ResyncOtherViews();
    EndEdit(view, edit);
    return result;
}

} // namespace

// The caret has already moved, so for a single cell the distance is measured from where it now
// stands, and amount mainly gives the direction. With a block, amount is used as it is.
EditResult DragPitch(EditView& view, int amount)
{
    if (view.IsBlockSelected())
        return PitchChangeOnSelection(view, PitchChange(1, amount, 0, 0));
    if (view.CaretCellOffset() != 0)
        return EditResult(false);
    STATE& caret = view.CaretCursor();
    const LNK* cell = caret.Cell();
    if (cell == nullptr)
        return EditResult(false);
    const int s = view.CaretSavedPosition().stepOffset;
    const CLEF clef = caret.ClefBeforeCell();
    const ValuePair key = caret.KeyValue();
    int distance = amount;
    int itemIndex = -1;
    if (view.CaretHighlightsItems()) {
        itemIndex = std::max(view.CaretDisplayWord(), 0);
        const ITM* item = CellItemAt(cell, itemIndex);
        if (item == nullptr)
            return EditResult(false);
        // Heights become steps by a division that drops a half: caret step 4 and an item at height
        // 5 give (8 - 5) / 2 = 1, so the item moves by height 2.
        distance = ItemIsNoteOrGrace(&item->word) ? s - ItemStaveStep(&item->word, clef, key)
                                                  : (2 * s - ItmHeight(item, clef, key)) / 2;
    } else {
        int top = -1000;
        int bottom = 1000;
        for (const CPT* node = cell; node != nullptr; node = node->next) {
            if (!ItemIsNoteOrGrace(&node->item.word))
                continue;
            const int step = ItemStaveStep(&node->item.word, clef, key);
            top = std::max(top, step);
            bottom = std::min(bottom, step);
        }
        // top stays below bottom when the cell has no note, and amount is kept. A chord at steps 0
        // to 4 moves by 2 for a caret at 6 and by -1 for one at -1; with the caret on or between
        // its outer notes it moves by amount.
        if (top >= bottom)
            distance = top < s ? s - top : (s < bottom ? s - bottom : amount);
    }
    const int height = 2 * distance;
    // Music the caret has not reached yet stays: for a highlighted note at step 4 and a caret gone
    // up from 0 to 1, distance is -3 while amount is 1, so a move against the caret's direction is
    // refused.
    if (height != 0 && amount != 0 && (height > 0) != (amount > 0))
        return EditResult(false);
    if (height == 0)
        return EditResult(false);
    return PcMoveVertically(view, itemIndex, height, true);
}

EditCallback PitchChangeCommandCallback(int id)
{
    if (id == 33022)
        return [](EditView& v) { return EnterToCaretLine(v); };
    return {};
}
