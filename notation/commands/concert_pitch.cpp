/*
 * Plans and carries out the change between written and concert pitch, stave by stave, and checks
 * whether music fits the room around its stave. SwitchPitchDisplay calls ChangePitchDisplay twice:
 * a dry run that yields the shortfall, then, once any extra stave spacing is agreed, the run that
 * writes. Measuring works by putting trial values into the score's part table, surveying the stave
 * and putting the old values back, so no exit may come between those steps. The clef command uses
 * the same measuring through TryConcertOctaveForClef, whose trial octave stays in the table until
 * Undo.
 */
#include "notation/commands/concert_pitch.h"

#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/stave_spacing_offer.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/formatting/clef_changes.h"
#include "notation/formatting/pitch_range.h"
#include "notation/formatting/stave_survey.h"
#include "notation/formatting/stem_directions.h"
#include "notation/formatting/tie_formatting.h"
#include "notation/model/cell_tests.h"

#include <algorithm>

namespace {

constexpr char kPitchDisplayFiveLines = '5';
// Staff steps in one octave, to turn a concert octave into a shift of a step range.
constexpr int kPitchDisplayOctaveSteps = 7;

// The room {-r, r} kept around the part's stave (the default page plan's
// when the score has none: the fit still needs a target).
Span PitchDisplayRoom(Score& score, int part, const std::optional<StaveGaps>& room)
{
    const STATE at(&score, part);
    const auto [low, high] = at.StaveExtent(room.value_or(StaveGaps {}));
    return Span { low, high };
}

// The first part of every stave, in stave order of the parts.
std::vector<int> PitchDisplayStaveParts(Score& score)
{
    std::vector<int> out;
    const STATE probe(&score, 0);
    // Parts that share a stave are planned once, through the first of them: with parts 0 and 1 on
    // one stave and part 2 on the next, the list is 0, 2.
    for (int part = 0; part < score.PartCount(); ++part)
        if (probe.FirstPartOfStave(probe.StaveOfStrand(part)) == part)
            out.push_back(part);
    return out;
}

StaveSurvey PitchDisplaySurvey(Score& score, int part)
{
    StaveSurvey survey;
    BLOC range { STATE(&score, part) };
    SurveyStave(range, &survey);
    return survey;
}

// Written -> concert (the display already shows concert pitch).
StavePitchPlan PlanConcertStave(Score& score, int part, const std::optional<StaveGaps>& room)
{
    StavePitchPlan plan;
    plan.part = part;
    PartTable& parts = score.Parts();
    // Surveyed at the sounding octave, the present concert octave put back.
    const std::int32_t old = parts.SetPart2ValueOnStave(part, 0);
    StaveSurvey survey = PitchDisplaySurvey(score, part);
    parts.SetPart2ValueOnStave(part, old);
    // The survey ran with octave 0, so the real one is filled in by hand before the survey is
    // asked for its treatment.
    survey.concertOctave = old;
    const Span roomSpan = PitchDisplayRoom(score, part, room);
    Span range = survey.range;
    switch (survey.ConcertTreatment()) {
    case StaveTreatment::kNoPitchedNotes:
        // The plan keeps concert octave 0 here, so a stave without pitched notes loses any octave
        // it had when the plan is written.
        return plan;
    case StaveTreatment::kNewClef:
        plan.newClef = survey.ConcertClef();
        range = survey.RangeUnder(plan.newClef);
        break;
    case StaveTreatment::kKeepClef:
        break;
    }
    int octaves = 0;
    plan.shortfall = FitByOctaves(range, roomSpan.high, &octaves);
    plan.concertOctave = octaves;
    // The fitted octave is dropped in favour of the present one, and the shortfall is measured
    // again to match: with an old octave of 1 the range under the new clef is shifted by -7 steps.
    if (plan.newClef.code != kClefNone && survey.KeepsOctave()) {
        plan.concertOctave = old;
        const Span under = survey.RangeUnder(plan.newClef);
        plan.shortfall = IntervalExcess(SpanShifted(under, -kPitchDisplayOctaveSteps * old), roomSpan);
    }
    // A clef equal to the one already there counts as no change. This comes last because the
    // octave test above still needs to see the chosen clef.
    if (plan.newClef.code == survey.startClef.code)
        plan.newClef = CLEF {};
    return plan;
}

// Concert -> written (the display already shows written pitch).
StavePitchPlan PlanWrittenStave(Score& score, int part, const std::optional<StaveGaps>& room)
{
    StavePitchPlan plan;
    plan.part = part;
    // Only reported: ChangePitchDisplay writes octaves when it goes to concert pitch, not here.
    plan.concertOctave = score.Parts().Part2Value(part);
    const StaveSurvey survey = PitchDisplaySurvey(score, part);
    const Span roomSpan = PitchDisplayRoom(score, part, room);
    Span range = survey.range;
    switch (survey.WrittenTreatment()) {
    case StaveTreatment::kNoPitchedNotes:
        return plan;
    case StaveTreatment::kNewClef:
        // Without a pitched written clef the plan names no clef, and the range stays as surveyed.
        if (ClefIsPitched(survey.writtenClef)) {
            plan.newClef = survey.writtenClef;
            range = survey.RangeUnder(plan.newClef);
        }
        break;
    case StaveTreatment::kKeepClef:
        break;
    }
    // No octave fitting at written pitch, so whatever sticks out of the room counts in full.
    plan.shortfall = IntervalExcess(range, roomSpan);
    if (plan.newClef.code == survey.startClef.code)
        plan.newClef = CLEF {};
    return plan;
}

void PitchDisplayFormat(Score& score)
{
    // The range below starts at part 0, which a score without parts does not have.
    if (score.PartCount() == 0)
        return;
    BLOC range { STATE(&score, 0) };
    range.SpanWholePart(0);
    range.ScopeAllStrands();
    SetStemDirections(range, kStemSingleStrandStaves, true);
    FormatTies(range, kTiesSingleStrandStaves);
}

} // namespace

bool ChangeStaveStartClef(Score* score, int part, CLEF clef)
{
    STATE start(score, part);
    if (start.StaveType() != kPitchDisplayFiveLines)
        return false;
    // The first clef may stand later than the start of the strand; if none is found, or it already
    // has the wanted code, nothing is touched.
    STATE clefCell = start;
    if (!clefCell.HasClef())
        clefCell.Seek(CellHasClef, MoveForward | MoveStepFirst | MoveCurrentStrandOnly);
    if (!clefCell.HasClef() || clefCell.ClefAt(MoveForward).code == clef.code)
        return false;
    // A stave whose music changes clef keeps its clefs.
    STATE change = clefCell;
    change.Seek(CellHasClefChange, MoveForward | MoveStepFirst | MoveCurrentStrandOnly);
    if (change.AtClefChange())
        return false;
    BLOC range(clefCell);
    range.ScopeCurrentStave();
    STATE end = clefCell;
    end.MoveToEnd(0); // every strand of the stave to its end
    range.End() = end;
    range.RewindWorking();
    // The change is run once before apply is set, so a refusal ends the function ahead of the
    // applying run.
    ClefChangeRequest request;
    if (!ChangeClef(range, clef, request).IsOk())
        return false;
    request.apply = true;
    return ChangeClef(range, clef, request).IsOk();
}

EditResult ChangePitchDisplay(
    Score& score, const std::optional<StaveGaps>& room, bool doIt, int* shortfall, std::vector<StavePitchPlan>* plans)
{
    // Flipped before planning, since the planners must measure the music as the new display shows
    // it; `written` is therefore the target display, not the one being left.
    score.EditModeToggle(Score::kEditWrittenPitch);
    const bool written = score.ShowsWrittenPitch();
    std::vector<StavePitchPlan> planned;
    int worst = 0;
    for (const int part : PitchDisplayStaveParts(score)) {
        StavePitchPlan plan = written ? PlanWrittenStave(score, part, room) : PlanConcertStave(score, part, room);
        if (!room)
            plan.shortfall = 0; // no page plan: nothing to measure against
        // One figure stands for the whole score: staves short by 0, 3 and 1 steps give 3.
        worst = std::max(worst, plan.shortfall);
        planned.push_back(plan);
    }
    // Both outputs are filled before the decision below, so a dry run or a refused one still
    // delivers its figures.
    if (shortfall != nullptr)
        *shortfall = worst;
    if (plans != nullptr)
        *plans = planned;
    EditResult result;
    if (worst > 0)
        result.SetMessageNumber(kMessageStaveTooSmall, worst);
    if (!doIt || worst > 0) {
        score.EditModeToggle(Score::kEditWrittenPitch);
        return result;
    }
    for (const StavePitchPlan& plan : planned) {
        if (plan.newClef.code != kClefNone)
            ChangeStaveStartClef(&score, plan.part, plan.newClef);
        // Written for each planned stave, even when it is 0, so that an earlier concert octave
        // does not linger.
        if (!written)
            score.Parts().SetPart2ValueOnStave(plan.part, plan.concertOctave);
    }
    PitchDisplayFormat(score);
    return result;
}

int InstrumentRoomShortfall(Score& score, int part, const InstrumentRecord& instrument, const StaveGaps& room)
{
    if (!score.ShowsWrittenPitch() || part < 0 || part >= score.PartCount())
        return 0;
    PartTable& parts = score.Parts();
    const KEY oldKey = parts.TranspositionKey(part);
    const std::int32_t oldWord = parts.TranspositionWord(part);
    // The survey reads the transposition from the part table, so the instrument's is put there for
    // its duration. Both old values must be back before the first return that follows.
    parts.SetTranspositionKeyOnStave(part, instrument.Transposition().key);
    parts.SetTranspositionWordOnStave(part, instrument.Transposition().shift);
    const StaveSurvey survey = PitchDisplaySurvey(score, part);
    parts.SetTranspositionKeyOnStave(part, oldKey);
    parts.SetTranspositionWordOnStave(part, oldWord);
    if (!survey.pitched)
        return 0;
    const Span range = ClefIsPitched(instrument.Clef()) ? survey.RangeUnder(instrument.Clef()) : survey.range;
    return IntervalExcess(range, PitchDisplayRoom(score, part, room));
}

bool ConcertClefRangeCheck(
    Score& score, const BLOC& range, CLEF newClef, const StaveGaps& room, int* octaves, int* shortfall)
{
    if (score.ShowsWrittenPitch())
        return false;
    const STATE& caret = range.Start();
    const int part = caret.CurrentStrand();
    PartTable& parts = score.Parts();
    // With the octave at 0 the fit below yields the stave's whole concert octave rather than a
    // correction to the present one.
    const std::int32_t old = parts.SetPart2ValueOnStave(part, 0);

    Span hull;
    bool any = false;
    // Adds one stretch of the stave to the hull. A stretch without pitch extent is skipped, so it
    // cannot drag the hull towards an empty span.
    const auto join = [&](const STATE& from, const STATE& to, int shift) {
        BLOC span(from);
        span.ScopeCurrentStave();
        span.End() = to;
        span.RewindWorking();
        Span extent;
        if (!PitchExtent(span, &extent))
            return;
        SpanShift(extent, shift);
        hull = any ? RangeHull(hull, extent) : extent;
        any = true;
    };
    STATE start = caret;
    start.MoveToStart(part);
    join(start, caret, 0);
    STATE change = caret;
    change.Seek(CellHasClefChange, MoveForward | MoveStepFirst | MoveCurrentStrandOnly);
    const bool changes = change.AtClefChange();
    STATE end = caret;
    end.MoveToEnd(0);
    const CLEF before = caret.ClefAt(MoveForward);
    // Notes keep their pitch, so they move on the stave by the distance between the two middle Cs:
    // from step -2 under the old clef to step 10 under the new one is a shift of 12. Unless both
    // clefs are pitched, there is no shift.
    const int shift
        = ClefIsPitched(before) && ClefIsPitched(newClef) ? ClefMiddleCStep(newClef) - ClefMiddleCStep(before) : 0;
    // The new clef is reckoned to hold from the caret to the next clef change, or to the end when
    // there is none; music beyond that change keeps its present steps.
    join(caret, changes ? change : end, shift);
    if (changes)
        join(change, end, 0);
    parts.SetPart2ValueOnStave(part, old);

    int moved = 0;
    int left = 0;
    // When no stretch had an extent, octave and shortfall are both 0 and the check still counts as
    // made.
    if (any) {
        const Span roomSpan = PitchDisplayRoom(score, part, room);
        left = FitByOctaves(hull, roomSpan.high, &moved);
    }
    if (octaves != nullptr)
        *octaves = moved;
    if (shortfall != nullptr)
        *shortfall = left;
    return true;
}

void ConcertOctaveTrial::Undo() const
{
    // A trial that was never made has a null score, so Undo can be called on it without a test.
    if (score != nullptr)
        score->Parts().SetPart2ValueOnStave(part, previous);
}

ConcertOctaveTrial TryConcertOctaveForClef(EditView& view, BLOC& range, const RangeSnapshot& snapshot, CLEF clef,
    const std::optional<StaveGaps>& room, const ClefChangeRequest& request, EditResult& check, int* need)
{
    ConcertOctaveTrial trial;
    Score* score = range.GetScore();
    if (score == nullptr || view.ShowsWrittenPitch() || !room || need == nullptr)
        return trial;
    const int part = range.Start().CurrentStrand();
    const std::int32_t current = score->Parts().Part2Value(part);
    // There are two reasons to go on: the first check ran out of room, or it did not but the stave
    // has an octave that the new clef may make needless.
    const bool shortOfRoom = !check.IsOk() && check.MessageId() == kMessageStaveTooSmall;
    if (!shortOfRoom && current == 0)
        return trial;
    int octaves = 0;
    int shortfall = 0;
    if (!ConcertClefRangeCheck(*score, range, clef, *room, &octaves, &shortfall))
        return trial;
    // After a check that ran short, a trial may leave at most the present need: with a need of 4,
    // a shortfall of 2 is taken and 5 is not. After any other check it must fit completely.
    if (shortfall > (shortOfRoom ? *need : 0) || octaves == current)
        return trial;
    trial = ConcertOctaveTrial { score, part, current };
    score->Parts().SetPart2ValueOnStave(part, octaves);
    // The first check may have moved the range, so it is put back before the check is repeated
    // with the trial octave in place.
    range.Restore(snapshot);
    check = ChangeClefIfDifferent(range, clef, false, request, need);
    return trial;
}

EditResult SwitchPitchDisplay(EditView& view)
{
    Score* score = view.CaretCursor().GetScore();
    if (score == nullptr)
        return EditResult(false);
    const EditSnapshot edit = BeginEdit(view);
    view.BeginWaitCursor();
    std::optional<StaveGaps> room = ScoreStaveRoom(*score);
    int shortfall = 0;
    EditResult result = ChangePitchDisplay(*score, room, false, &shortfall);
    // Without a page plan the shortfall is 0 and this step is passed over. Otherwise the answer
    // replaces the dry run's result, and the room is read again because the spacing has grown.
    if (shortfall > 0) {
        result = ScoreStaveSpacingIncrease(view, *score, shortfall, true);
        if (result.IsOk())
            room = ScoreStaveRoom(*score);
    }
    if (result.IsOk()) {
        const CaretPosition caretAt = view.CaretSavedPosition();
        view.HideCaret();
        result = ChangePitchDisplay(*score, room, true, &shortfall);
        BLOC range { STATE(score, 0) };
        range.SpanWholePart(0);
        range.ScopeAllStrands();
        int firstChanged = -1;
        const bool changed = ReformatAfterEdit(view, range, &firstChanged);
        // When reformatting names no first change, -1 becomes 0 for the repaint.
        InvalidateFromChange(view, range, changed, firstChanged >= 0 ? firstChanged : 0);
        view.CaretGoTo(caretAt);
        view.ShowCaret();
        view.ResyncOtherViews();
    }
    // Reached on success and refusal alike, which keeps the wait cursor and the edit paired with
    // their openings.
    view.EndWaitCursor();
    EndEdit(view, edit);
    return result;
}
