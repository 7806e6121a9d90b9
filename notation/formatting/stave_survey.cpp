/*
 * Surveys one whole stave and answers questions about clef and register from the result.
 * SurveyStave collects the start clef, key, transposition and pitch extent into a StaveSurvey; the
 * member functions work on those stored values alone and never go back to the score. The free
 * functions below do the arithmetic on step ranges, fitting a range into a room by octave moves
 * and turning a transposition into semitones.
 */
#include "notation/formatting/stave_survey.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/score/instrument_record.h"
#include "notation/score/score.h"
#include "notation/formatting/pitch_range.h"
#include "notation/model/cell_tests.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr char kSurveyFiveLines = '5';
constexpr int kSurveyOctaveSteps = 7;
// Middle line of the treble and bass staves, in steps from middle C.
constexpr int kSurveyTrebleCentre = 6;
constexpr int kSurveyBassCentre = -6;

bool SurveyClefUsable(CLEF clef)
{
    return ClefIsPitched(clef);
}

} // namespace

int IntervalExcess(Span range, Span room)
{
    // The larger overshoot counts, not the sum: -9 to 8 in a room of -6 to 6 gives 3, and a range
    // that fits gives 0.
    return std::max({ room.low - range.low, range.high - room.high, 0 });
}

Span RangeHull(Span a, Span b)
{
    return Span { std::min(a.low, b.low), std::max(a.high, b.high) };
}

// Moves the caller's range itself and returns the excess that is left. The count is positive for
// moves down: 5 to 12 with r = 6 has excess 6, one move down gives -2 to 5, so the result is 0
// with a count of 1.
int FitByOctaves(Span& range, int r, int* octaves)
{
    const Span room { -r, r };
    int moved = 0;
    int excess = IntervalExcess(range, room);
    // At most as many moves as octaves in the pitch range of the model.
    for (int guard = 0; excess > 0 && guard < 16; ++guard) {
        const int down = IntervalExcess(SpanShifted(range, -kSurveyOctaveSteps), room);
        const int up = IntervalExcess(SpanShifted(range, kSurveyOctaveSteps), room);
        if (down < excess && down <= up) {
            SpanShift(range, -kSurveyOctaveSteps);
            ++moved;
            excess = down;
        } else if (up < excess) {
            SpanShift(range, kSurveyOctaveSteps);
            --moved;
            excess = up;
        } else {
            // A move must lessen the excess strictly, so a range too wide for the room stops here
            // instead of swinging between two octaves.
            break;
        }
    }
    if (octaves != nullptr)
        *octaves = moved;
    return excess;
}

int TranspositionSemitones(ValuePair transposition)
{
    // The written key is the concert key less the key shift's fifths, and
    // written music stands the octave word's octaves higher.
    const int up = ((-7 * transposition.key) % 12 + 12) % 12;
    // The remainder can be negative in C++, hence the added 12 above. Key 2 gives -14, then -2,
    // then 10, so with shift 1 the result is -10 + 12 = 2.
    return -up + 12 * transposition.shift;
}

Span StaveSurvey::RangeFromMiddleC() const
{
    return SpanShifted(range, -ClefMiddleCStep(startClef));
}

Span StaveSurvey::RangeUnder(CLEF clef) const
{
    if (!SurveyClefUsable(clef) || !SurveyClefUsable(startClef))
        return range;
    // Going through middle C makes the shift the difference between the two clefs' middle C steps.
    return SpanShifted(RangeFromMiddleC(), ClefMiddleCStep(clef));
}

CLEF StaveSurvey::ConcertClef() const
{
    if (ClefIsNone(startClef))
        return CLEF {};
    const Span c = RangeFromMiddleC();
    // Low plus high is twice the midpoint, which avoids halving an odd sum. For -5 to 3 it is -2,
    // 14 away from treble and 10 from bass, so bass is chosen; a tie goes to treble.
    const int twiceMiddle = c.low + c.high;
    const int toTreble = std::abs(twiceMiddle - 2 * kSurveyTrebleCentre);
    const int toBass = std::abs(twiceMiddle - 2 * kSurveyBassCentre);
    return ClefFromCode(toTreble <= toBass ? kClefTreble : kClefBass);
}

StaveTreatment StaveSurvey::ConcertTreatment() const
{
    if (!pitched)
        return StaveTreatment::kNoPitchedNotes;
    // Any written clef that is set will do here, while WrittenTreatment asks for a pitched one.
    const bool instrument = writtenClef.code != kClefUnset;
    const bool transposes = transposition.key != 0 || transposition.shift != 0;
    if (SurveyClefUsable(startClef) && instrument && transposes)
        return StaveTreatment::kNewClef;
    return StaveTreatment::kKeepClef;
}

StaveTreatment StaveSurvey::WrittenTreatment() const
{
    if (!pitched)
        return StaveTreatment::kNoPitchedNotes;
    if (SurveyClefUsable(startClef) && SurveyClefUsable(writtenClef))
        return StaveTreatment::kNewClef;
    return StaveTreatment::kKeepClef;
}

bool StaveSurvey::KeepsOctave() const
{
    if (key != 0)
        return false;
    const int semitones = TranspositionSemitones(transposition);
    // At least a full octave is needed: shift -1 with key 0 gives -12 and passes under a treble
    // clef, while shift 1 with key 2 gives only 2 and fails under a bass clef.
    return (startClef.code == kClefTreble && semitones < -11) || (startClef.code == kClefBass && semitones > 11);
}

bool SurveyStave(const BLOC& range, StaveSurvey* survey)
{
    // Filled locally and copied out at every exit, so an early return hands the caller a default
    // survey.
    StaveSurvey out;
    const STATE& at = range.Start();
    Score* score = at.GetScore();
    const int stave = at.StaveOfStrand(at.CurrentStrand());
    const int part = at.FirstPartOfStave(stave);
    if (score == nullptr || part < 0) {
        if (survey != nullptr)
            *survey = out;
        return false;
    }
    // A separate cursor does the walking, leaving the caller's range where it was.
    STATE start(score, part);
    start.MoveToStart(part);
    if (start.StaveType() != kSurveyFiveLines) {
        if (survey != nullptr)
            *survey = out;
        return false;
    }
    out.writtenClef = score->Parts().Clef(part);
    out.transposition = ValuePair { score->Parts().TranspositionKey(part), score->Parts().TranspositionWord(part) };
    out.concertOctave = score->Parts().Part2Value(part);
    out.writtenPitch = score->ShowsWrittenPitch();
    out.key = start.KeyAt(MoveForward);

    STATE clefCell = start;
    if (!clefCell.HasClef())
        clefCell.Seek(CellHasClef, MoveForward | MoveStepFirst | MoveCurrentStrandOnly);
    if (clefCell.HasClef()) {
        out.startClef = clefCell.ClefAt(MoveForward);
        STATE change = clefCell;
        change.Seek(CellHasClefChange, MoveForward | MoveStepFirst | MoveCurrentStrandOnly);
        // With a later clef change no single clef holds for the whole stave, so the start clef is
        // emptied again.
        if (change.AtClefChange())
            out.startClef = CLEF {};
    }

    BLOC whole(start);
    // The clef search stayed on one strand, but the extent is measured over the stave's strands.
    whole.ScopeCurrentStave();
    STATE end = start;
    end.MoveToEnd(0);
    whole.End() = end;
    whole.RewindWorking();
    Span extent;
    out.pitched = PitchExtent(whole, &extent);
    if (out.pitched)
        out.range = extent;
    if (survey != nullptr)
        *survey = out;
    return out.pitched;
}
