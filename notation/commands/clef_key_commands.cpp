// The clef and key commands: Score > Clef..., the clef symbol style, Score >
// Key... and Transpose piece...
#include "notation/commands/signature_commands.h"

#include "notation/commands/accidentals.h"
#include "notation/commands/concert_pitch.h"
#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/signature_layout.h"
#include "notation/commands/signature_prompts.h"
#include "notation/commands/stave_spacing_offer.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/formatting/clef_changes.h"
#include "notation/formatting/key_changes.h"
#include "notation/formatting/pitch_range.h"
#include "notation/formatting/range_context.h"
#include "notation/formatting/score_passes.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/formatting/stem_directions.h"
#include "notation/document/score_document.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_tests.h"

#include <algorithm>

namespace {

constexpr int kMsgClefOnlyFiveLines = 15003;
constexpr int kMsgClefNotBetweenNotes = 10015;
constexpr int kMsgKeyAfterBarline = 15000;
constexpr int kMsgKeyPitchRange = 15017;
constexpr int kAskClefDefault = 16004;
constexpr char kFiveLineStave = '5';

// The very start of the music: bar 0 at time 0 (not the first bar line).
bool SigAtMusicStart(const STATE& cursor)
{
    return cursor.TimePosition() == 0 && cursor.BarNumberAt(MoveBackward) == 0 && !cursor.AtMainBarline();
}

EditResult SigBeep()
{
    EditResult result(false);
    result.SetBeep(true);
    return result;
}

// The cell holds a timed item (note, rest, chord symbol): not markup.
bool SigCellIsMusic(const LNK* cell)
{
    return cell != nullptr && CellHasTimedItem(cell);
}

// Moves the cursor to a bar line that has only markup cells between it and
// the cursor, looking back first, then forward; false when there is none.
bool SigMoveToBarlineNear(STATE& cursor)
{
    for (int direction : { MoveBackward, MoveForward }) {
        STATE probe = cursor;
        for (;;) {
            if (probe.AtMainBarline() || probe.AtStartOfPart()) {
                cursor = probe;
                return true;
            }
            // The end of the part is markup too: at the end of the music the
            // caret stands on it, just after the last bar line.
            if ((probe.AtEndOfPart() && direction == MoveForward)
                || (SigCellIsMusic(probe.Cell()) && !STATE::SamePosition(probe, cursor)))
                break;
            const int index = probe.CellIndex();
            if (direction == MoveBackward)
                probe.StepBack(MoveCurrentStrandOnly);
            else
                probe.StepForward(MoveCurrentStrandOnly);
            if (probe.CellIndex() == index)
                break;
            // Stepping back over a note of the caret's own cell ends the search.
            if (direction == MoveBackward && SigCellIsMusic(probe.Cell()) && !probe.AtMainBarline())
                break;
        }
    }
    return false;
}

// Relayout and repaint after a change of the range; the caret goes back to
// its kept place and the other views follow.
void SigFinishEdit(EditView& view, BLOC& range, bool redraw, int line, const CaretPosition& caretAt)
{
    int firstChanged = -1;
    const bool changed = ReformatAfterEdit(view, range, &firstChanged);
    if (redraw)
        InvalidateFromChange(view, range, changed, firstChanged >= 0 ? std::min(firstChanged, line) : line);
    RemoveZombiesInRange(view, range);
    view.CaretGoTo(caretAt);
    view.CaretScrollIntoView();
    view.ResyncOtherViews();
}

// Spacing and stems over the range widened by one unit at each end.
void SigFormatAround(BLOC& range)
{
    // Fresh cursors: the clef and key they carry are read from the changed music.
    for (STATE* cursor : { &range.Start(), &range.Working(), &range.End() }) {
        const CursorPosition at = cursor->Position();
        cursor->MoveToStart(at.strand);
        cursor->GoTo(at);
    }
    BLOC wide(range);
    WidenOneUnit(wide);
    SetStemDirections(wide, 0, true);
    SpacingPass1(wide, true);
}

// Whether a cell starts at the time of the range start's cell in every
// strand of its stave: a clef change stands at one point of the stave,
// between the notes and rests of all its parts.
bool ClefPointInEveryStrandOfStave(const BLOC& range)
{
    const STATE& start = range.Start();
    Score* score = start.GetScore();
    if (score == nullptr)
        return true;
    // The change goes before the start's cell, at that cell's time.
    const int t = start.TimePosition() - start.CellOffset();
    const int stave = start.StaveOfStrand(start.CurrentStrand());
    for (int i = 0; i < start.StrandCount(); ++i) {
        if (i == start.CurrentStrand() || start.StaveOfStrand(i) != stave)
            continue;
        STATE probe(score, i);
        probe.MoveToTime(t, 0);
        if (probe.TimePosition() != t || probe.CellOffset() != 0)
            return false;
    }
    return true;
}

} // namespace

int KeyChangeRoomShortfall(const BLOC& work, KEY to, KEY from, int direction, const StaveGaps& room)
{
    Span extent {};
    if (!PitchExtent(work, &extent))
        return 0;
    int mode = direction;
    int steps = 0;
    if (!KeyTransposition(to, from, mode, &steps, nullptr, nullptr))
        return 0;
    const int half = 4 + room.StaveMargin();
    int excess = 0;
    CheckExtentRoom(Span { std::min(0, extent.low + steps + half), std::max(0, extent.high + steps - half) }, &excess);
    return excess;
}

// ---- clefs ----------------------------------------------------------------------------------

EditResult EditClef(EditView& view, BLOC& range, bool redraw)
{
    if (range.Start().StaveType() != kFiveLineStave) {
        EditResult result(false);
        result.SetMessage(kMsgClefOnlyFiveLines);
        return result;
    }
    const EditResult prepared = PrepareClefChange(range);
    if (!prepared.IsOk())
        return prepared;
    STATE& start = range.Start();
    if (start.AtStartOfPart() && !start.HasClefOrClefChange()) {
        // The clef of the stave's start stands in the first cell holding one.
        STATE clefCell = start;
        clefCell.Seek(CellHasClef, MoveForward | MoveStepFirst | MoveFilteredStrands);
        if (clefCell.HasClef() && clefCell.TimePosition() == start.TimePosition())
            start = clefCell;
    }
    const char* title = kClefTitleInsert;
    if (start.AtClefChange())
        title = kClefTitleChange;
    else if (start.AtStartOfPart() || start.HasClef())
        title = kClefTitleStart;
    CLEF clef = start.ClefAt(MoveForward);
    SignaturePrompts* prompts = view.Prompts();
    view.EndWaitCursor();
    const bool chosen = prompts != nullptr && prompts->AskClef(clef, title);
    view.BeginWaitCursor();
    if (!chosen || clef.code == kClefNone)
        return EditResult(false);
    return SetClef(view, range, redraw, clef);
}

EditResult SetClef(EditView& view, BLOC& range, bool redraw, CLEF clef)
{
    const int line = range.Start().LineCounter();
    const bool atPartStart = range.Start().AtStartOfPart() || range.Start().HasClef();
    const RangeSnapshot snapshot(range);
    if (range.Start().ClefAt(MoveForward).code != clef.code && !ClefPointInEveryStrandOfStave(range)) {
        EditResult result(false);
        result.SetMessage(kMsgClefNotBetweenNotes);
        return result;
    }
    ClefChangeRequest request;
    // The music under the new clef must stay within the room kept around
    // the stave; when it would not, the user may widen that room first.
    Score* spaced = range.GetScore();
    std::optional<StaveGaps> room = spaced != nullptr ? ScoreStaveRoom(*spaced) : std::nullopt;
    if (room)
        request.roomCheck = &*room;
    int need = 0;
    EditResult check = ChangeClefIfDifferent(range, clef, false, request, &need);
    // At concert pitch another concert octave may bring the stave's music
    // into the room (put back when the command fails).
    const ConcertOctaveTrial concertTrial = TryConcertOctaveForClef(view, range, snapshot, clef, room, request, check, &need);
    if (!check.IsOk() && check.MessageId() == kMessageStaveTooSmall && need > 0 && spaced != nullptr) {
        const EditResult wider = ScoreStaveSpacingIncrease(view, *spaced, need, true);
        if (!wider.IsOk()) {
            concertTrial.Undo();
            return wider;
        }
        room = ScoreStaveRoom(*spaced);
        range.Restore(snapshot);
        check = ChangeClefIfDifferent(range, clef, false, request, &need);
    }
    if (!check.IsOk()) {
        concertTrial.Undo();
        EditResult result = check;
        result.SetBeep(true);
        return result;
    }
    const CaretPosition caretAt = view.CaretSavedPosition();
    view.HideCaret();
    request.apply = true;
    const EditResult result = ChangeClefIfDifferent(range, clef, false, request);
    range.Restore(snapshot);
    if (result.IsOk()) {
        SigFormatAround(range);
        STATE at = range.Start();
        LayoutLineStart(at);
        // A clef written at the start of the part becomes the part's own
        // (shown at written pitch); with concert pitch shown the user says.
        if (atPartStart) {
            bool makeDefault = view.ShowsWrittenPitch();
            if (!makeDefault) {
                EditResult question;
                question.SetMessage(kAskClefDefault);
                makeDefault = question.AskYesNo(6) == 6;
            }
            Score* score = range.GetScore();
            const int strand = range.Start().CurrentStrand();
            if (makeDefault && score != nullptr && strand < score->PartCount()) {
                Part part = score->Parts().At(strand);
                part.clef = clef;
                score->Parts().Assign(strand, part);
            }
        }
    }
    SigFinishEdit(view, range, redraw, line, caretAt);
    range.Restore(snapshot);
    view.ShowCaret();
    return result;
}

EditResult EditClefStyle(EditView& view)
{
    ScoreDocument* document = view.EditDocument();
    Score* score = document != nullptr ? document->GetScore() : view.CaretCursor().GetScore();
    SignaturePrompts* prompts = view.Prompts();
    if (score == nullptr || prompts == nullptr)
        return EditResult(false);
    bool showEight = ClefStyleFlag(*score);
    if (!prompts->AskClefStyle(showEight))
        return EditResult(false);
    SetClefStyleFlag(*score, showEight);
    view.SendViewHint(kHintRepaintAll, 0, true);
    return EditResult();
}

// ---- keys -----------------------------------------------------------------------------------

EditResult EditKeySignature(EditView& view)
{
    STATE& caret = view.CaretCursor();
    const bool atStart = SigAtMusicStart(caret);
    STATE near = caret;
    if (!atStart && !SigMoveToBarlineNear(near)) {
        EditResult result(false);
        result.SetMessage(kMsgKeyAfterBarline);
        return result;
    }
    KeyChoice request = KeyChoiceInit(caret.KeyAt(MoveForward), 2);
    SignaturePrompts* prompts = view.Prompts();
    if (prompts == nullptr)
        return EditResult(false);
    view.EndWaitCursor();
    const bool chosen = prompts->AskKey(request, atStart ? "Transpose piece" : "Change of key");
    view.BeginWaitCursor();
    if (!chosen)
        return EditResult();
    return ApplyKeySignature(view, request);
}

EditResult TransposePiece(EditView& view)
{
    const EditSnapshot edit = BeginEdit(view);
    const CaretPosition caretAt = view.CaretSavedPosition();
    const RangeSnapshot selection(view.Selection());
    view.CaretCursor().Rewind();
    const EditResult result = EditKeySignature(view);
    view.Selection().Restore(selection);
    view.CaretGoTo(caretAt);
    EndEdit(view, edit);
    return result;
}

EditResult ApplyKeySignature(EditView& view, const KeyChoice& request)
{
    const EditSnapshot edit = BeginEdit(view);
    // The selection starts at the caret (a block keeps its start).
    if (!view.IsBlockSelected() && edit.blockSelected == 0)
        view.Selection().Start() = view.CaretCursor();
    const EditResult result = SetKeySignature(view, view.Selection(), true, request);
    EndEdit(view, edit);
    return result;
}

EditResult SetKeySignature(EditView& view, BLOC& range, bool redraw, const KeyChoice& request)
{
    STATE start = range.Start();
    if (!start.AtStartOfPart() && !start.AtMainBarline()) {
        if (SigAtMusicStart(start))
            start.Rewind();
        else if (!SigMoveToBarlineNear(start))
            return SigBeep();
    }
    start.AlignStrands();
    const KEY old = start.KeyAt(MoveForward);
    if (old == request.key)
        return EditResult();
    const int fifths = static_cast<int>(request.key) - static_cast<int>(old);
    const int direction = KeyChoiceMode(request);

    BLOC work(start);
    work.ScopeAllStrands();
    // The end of the part in every strand: each strand is walked to its end.
    STATE end = start;
    end.MoveToEnd(0);
    work.End() = end;
    work.RewindWorking();

    bool confirmed = false;
    EditResult check = ChangeKey(work, fifths, direction, false, &confirmed);
    if (!check.IsOk()) {
        if (check.MessageId() == 0)
            check.SetMessage(kMsgKeyPitchRange);
        check.SetBeep(true);
        return check;
    }

    // The notes move with the key: they must stay within the room kept
    // around their staves, else the user may widen it first.
    if (Score* spaced = start.GetScore()) {
        if (const std::optional<StaveGaps> room = ScoreStaveRoom(*spaced)) {
            const int need = KeyChangeRoomShortfall(work, request.key, old, direction, *room);
            if (need > 0) {
                const EditResult wider = ScoreStaveSpacingIncrease(view, *spaced, need, true);
                if (!wider.IsOk())
                    return wider;
            }
        }
    }

    const int line = start.LineCounter();
    const CaretPosition caretAt = view.CaretSavedPosition();
    view.HideCaret();
    // The place holder the change is written into, in every strand.
    const bool partStart = start.AtStartOfPart() || start.CellIndex() == 0;
    if (!partStart && !start.HasKeyChange()) {
        for (int s = 0; s < start.StrandCount(); ++s) {
            LNK* cell = start.StrandCell(s);
            if (cell != nullptr && start.StrandCellOffset(s) == 0 && !CellHasKeyChange(cell))
                CellSetCodeItem(cell, true, kNeutralKeyChange);
        }
    }
    const EditResult result = ChangeKey(work, fifths, direction, true, &confirmed);
    if (result.IsOk()) {
        work.Start().AlignStrands();
        STATE at = work.Start();
        LayoutLineStart(at);
        BLOC whole(work);
        FormatAccidentals(whole, 0, -1, 0, true);
        SigFormatAround(work);
    }
    SigFinishEdit(view, work, redraw, line, caretAt);
    view.ShowCaret();
    return result;
}
