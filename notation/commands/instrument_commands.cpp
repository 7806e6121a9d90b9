#include "notation/commands/instrument_commands.h"

#include "notation/commands/concert_pitch.h"
#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/signature_layout.h"
#include "notation/commands/signature_prompts.h"
#include "notation/commands/stave_spacing_offer.h"
#include "notation/commands/stave_type_commands.h"
#include "notation/commands/view_setup.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/formatting/clef_changes.h"
#include "notation/formatting/pitch_range.h"
#include "notation/formatting/stem_directions.h"
#include "notation/model/cell_tests.h"

#include <array>
#include <optional>
#include <string>

namespace {

// The undo label of the pitch display switch ("instrument").
constexpr std::int32_t kUndoLabelPitchDisplay = 40536;

bool InstrDefinesClef(CLEF clef)
{
    return clef.code != kClefUnset && clef.code != kClefNone;
}

void InstrRelayout(EditView& view, Score* score, int strand)
{
    BLOC range { STATE(score, strand) };
    range.ScopeAllStrands();
    SetStemDirections(range, 0, true);
    int firstChanged = -1;
    const bool changed = ReformatAfterEdit(view, range, &firstChanged);
    InvalidateFromChange(view, range, changed, firstChanged >= 0 ? firstChanged : 0);
    view.ResyncOtherViews();
}

Score* InstrScore(EditView& view)
{
    return view.CaretCursor().GetScore();
}

} // namespace

EditResult SetPartInstrument(EditView& view, int part, const InstrumentRecord& instrument, int channel)
{
    Score* score = InstrScore(view);
    if (score == nullptr || part < 0 || part >= score->PartCount())
        return EditResult(false);
    const EditSnapshot edit = BeginEdit(view);
    // At written pitch the stave's music under the new transposition (and
    // clef) must fit the room around the stave, else the user may widen it.
    if (const std::optional<StaveGaps> room = ScoreStaveRoom(*score)) {
        const int need = InstrumentRoomShortfall(*score, part, instrument, *room);
        if (need > 0) {
            const EditResult wider = ScoreStaveSpacingIncrease(view, *score, need, true);
            if (!wider.IsOk()) {
                EndEdit(view, edit);
                return wider;
            }
        }
    }
    const CaretPosition caretAt = view.CaretSavedPosition();
    view.HideCaret();
    PartTable& parts = score->Parts();
    const ChannelClaims claims = ChannelClaimsBesides(parts, part);
    const int stave = score->Structure().StaveOfPart(part);
    const std::string printedName = score->Structure().PrintedStaveName(stave);
    parts.SetNameOnStave(part, instrument.Name());
    parts.SetTranspositionKeyOnStave(part, instrument.Transposition().key);
    parts.SetTranspositionWordOnStave(part, instrument.Transposition().shift);
    parts.SetClefOnStave(part, instrument.Clef());
    if (score->ShowsWrittenPitch() && InstrDefinesClef(instrument.Clef()))
        ChangeStaveStartClef(score, part, instrument.Clef());
    if (channel >= 0 && channel < 16)
        parts.SetPartMidiChannel(part, channel);
    // The part's channel takes the instrument's voice unless another stave's
    // instrument plays on it.
    const int playsOn = parts.MidiChannel(part);
    if (instrument.Program() != kNoInstrumentProgram && claims.Free(playsOn, instrument.Name()))
        score->TuneSettings().Channels().SetPatch(playsOn, instrument.Program());
    InstrRelayout(view, score, part);
    // A stave without a name of its own prints its instrument's: the margin
    // for the names is measured again and every line laid out in what is
    // left of the page's width, as a reopened score would be.
    if (score->Structure().PrintedStaveName(stave) != printedName) {
        score->FitStaveLabels();
        RelayoutWholeScore(view, true);
    }
    view.CaretGoTo(caretAt);
    view.ShowCaret();
    EndEdit(view, edit);
    return EditResult();
}

EditResult InstrumentCallback(EditView& view)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    if (score == nullptr)
        return EditResult(false);
    if (score->Structure().IsPercussionStave(caret.StaveOfStrand(caret.CurrentStrand())))
        return PercussionAssignment(view);
    if (ClefIsPercussion(caret.ClefAt(MoveForward)))
        return EditResult(false).SetBeep(true);
    const int part = caret.CurrentStrand();
    InstrumentRecord record = score->Parts().Instrument(part);
    int channel = score->Parts().MidiChannel(part);
    std::array<std::uint8_t, 16> patches {};
    for (int c = 0; c < 16; ++c)
        patches[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(score->TuneSettings().Channels().Patch(c));
    SignaturePrompts* prompts = view.Prompts();
    if (prompts == nullptr)
        return EditResult(false);
    if (!prompts->AskInstrument(record, channel, patches, ChannelClaimsBesides(score->Parts(), part)))
        return EditResult(false); // Cancel: no change, no undo step
    return SetPartInstrument(view, part, record, channel);
}

EditResult ConcertOctaveCallback(EditView& view, int direction)
{
    Score* score = InstrScore(view);
    if (score == nullptr || score->ShowsWrittenPitch())
        return EditResult(false);
    const int part = view.CaretCursor().CurrentStrand();
    // A block over all staves moves every stave; otherwise the caret's.
    const bool everyStave = view.IsBlockSelected() && view.Selection().MovesAllStrands();
    // The music shown an octave lower (Down) or higher (Up) must stay within
    // the room around its stave, else the user may widen it.
    if (const std::optional<StaveGaps> room = ScoreStaveRoom(*score)) {
        BLOC range { STATE(score, part) };
        if (everyStave)
            range.ScopeAllStrands();
        else
            range.ScopeCurrentStave();
        range.Start().MoveToStart(part);
        STATE end = range.Start();
        end.MoveToEnd(0);
        range.End() = end;
        range.RewindWorking();
        const int need = OctaveShiftExcess(range, -direction, *room);
        if (need > 0) {
            const EditResult wider = ScoreStaveSpacingIncrease(view, *score, need, true);
            if (!wider.IsOk())
                return wider;
        }
    }
    PartTable& parts = score->Parts();
    const STATE probe(score, part);
    for (int p = 0; p < score->PartCount(); ++p) {
        const bool moves = everyStave ? probe.FirstPartOfStave(probe.StaveOfStrand(p)) == p : p == part;
        if (moves)
            parts.SetPart2ValueOnStave(p, parts.Part2Value(p) + direction);
    }
    InstrRelayout(view, score, part);
    return EditResult();
}

EditResult WrittenPitchToggle(EditView& view)
{
    if (InstrScore(view) == nullptr)
        return EditResult(false);
    // One undo step; the switch reports nothing (a refused offer to widen
    // the stave spacing has asked its own question already).
    return ExecuteInlineEdit(view, kUndoLabelPitchDisplay, [&view] {
        return EditResult(SwitchPitchDisplay(view).IsOk());
    });
}

EditCallback InstrumentCommandCallback(int id)
{
    switch (id) {
    case kCmdInstrument:
        return [](EditView& v) { return InstrumentCallback(v); };
    case kCmdConcertOctaveUp:
        return [](EditView& v) { return ConcertOctaveCallback(v, -1); };
    case kCmdConcertOctaveDown:
        return [](EditView& v) { return ConcertOctaveCallback(v, 1); };
    default:
        return {};
    }
}
