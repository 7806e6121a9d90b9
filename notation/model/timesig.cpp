/*
 * Works out lengths in 64ths of a whole note, converts time signatures to and from codes, and
 * chooses the length of a beam group. Each function that changes the numerator or denominator ends
 * in Recompute, so barLength follows them, and the grouping functions rely on that.
 * TimeSigGroupLength tries the whole bar first and then TimeSigBeatGroup, while
 * TimeSigGroupLengthBelow goes on to powers of two when both are too long.
 */
#include "notation/model/timesig.h"

#include "notation/model/app_services.h"
#include "notation/model/note.h"
#include "notation/model/tempo.h"

namespace {
void Recompute(TIMESIG& ts)
{
    // A denominator of 0 cannot be divided by, so the former bar length stays. For 6/8 the result
    // is (64 / 8) * 6 = 48.
    if (ts.denominator != 0)
        ts.barLength = (64 / ts.denominator) * ts.numerator;
}

bool DividesSixtyFour(int d)
{
    return d > 0 && 64 % d == 0;
}
} // namespace

int TimeSigInit(TIMESIG& ts, int n, int d)
{
    // Tested before anything is written, so a refusal leaves ts as it was. The numerator is not
    // checked.
    if (!DividesSixtyFour(d))
        return 0;
    ts.numerator = n;
    ts.denominator = d;
    Recompute(ts);
    return 1;
}

int TimeSigFromCode(TIMESIG& ts, int code)
{
    // The low three bits hold the beat value and the next five the numerator less one. Code 19
    // gives beat value 3, so denominator 1 << 2 = 4, and numerator 2 + 1 = 3, which is 3/4.
    const int beat = code & 7;
    if (beat == 0)
        return 0;
    return TimeSigInit(ts, ((code >> 3) & 31) + 1, 1 << (beat - 1));
}

void TimeSigAddNumerator(TIMESIG& ts, int n)
{
    ts.numerator += n;
    Recompute(ts);
}

void TimeSigShiftDenominator(TIMESIG& ts, int n)
{
    // The shift is done unsigned, and counts of 32 or more are answered with 0 because C++ leaves
    // such shifts undefined. A denominator that becomes 0 keeps the old bar length (see
    // Recompute).
    const std::uint32_t d = static_cast<std::uint32_t>(ts.denominator);
    if (n > 0)
        ts.denominator = (n >= 32) ? 0 : static_cast<std::int32_t>(d << n);
    else
        ts.denominator = (-n >= 32) ? 0 : static_cast<std::int32_t>(d >> -n);
    Recompute(ts);
}

int TimeSigBeatLength(const TIMESIG& ts)
{
    return ts.denominator != 0 ? 64 / ts.denominator : 0;
}

int NoteValueIndex(int unit)
{
    switch (unit) {
    case 1:
        return 1;
    case 2:
        return 2;
    case 4:
        return 3;
    case 8:
        return 4;
    case 16:
        return 5;
    case 32:
        return 6;
    case 64:
        return 7;
    default:
        return 0;
    }
}

int TimeSigBeatValue(const TIMESIG& ts)
{
    return NoteValueIndex(ts.denominator);
}

int TimeSigCode(const TIMESIG& ts)
{
    // The reverse of TimeSigFromCode for numerators 1 to 32. The mask keeps one byte, so 33 would
    // wrap to the code of numerator 1.
    return (TimeSigBeatValue(ts) + 8 * ts.numerator - 8) & 0xFF;
}

void TimeSigForMidi(const TIMESIG& ts, int* numerator, int* power)
{
    if (numerator)
        *numerator = ts.numerator;
    if (power) {
        int halvings = 0;
        // Counts the shifts until nothing is left: 8 takes four, so the power is 3. A denominator
        // of 0 gives -1.
        for (std::uint32_t d = static_cast<std::uint32_t>(ts.denominator); d != 0; d >>= 1)
            ++halvings;
        *power = halvings - 1;
    }
}

bool TimeSigIsCommon(const TIMESIG& ts)
{
    return ts.numerator == 4 && ts.denominator == 4;
}
bool TimeSigIsCut(const TIMESIG& ts)
{
    return ts.numerator == 2 && ts.denominator == 2;
}
bool TimeSigIsCommonOrCut(const TIMESIG& ts)
{
    return TimeSigIsCommon(ts) || TimeSigIsCut(ts);
}
bool TimeSigIsCompound(const TIMESIG& ts)
{
    return ts.denominator >= 5 && ts.numerator % 3 == 0;
}

int TimeSigBeatsPerMinute(const TIMESIG& ts, const TEMPO& tempo)
{
    const int beat = TimeSigBeatLength(ts);
    if (beat == 0)
        return 0;
    // The product is formed in 64 bits before dividing, to avoid overflow and early rounding. A
    // tempo beat of 16 at 120 per minute becomes 16 * 120 / 8 = 240 in 6/8.
    return static_cast<int>(static_cast<std::int64_t>(TempoBeatLength(tempo)) * tempo.perMinute / beat);
}

std::int64_t TimeSigBeatMicroseconds(const TIMESIG& ts, const TEMPO& tempo)
{
    const int tempoBeat = TempoBeatLength(tempo);
    if (tempoBeat == 0)
        return 0;
    return static_cast<std::int64_t>(TempoMicrosecondsPerBeat(tempo)) * TimeSigBeatLength(ts) / tempoBeat;
}

bool TimeSigEdit(TIMESIG& ts, void* parentWindow, bool reset, const char* title)
{
    AppServices* services = InstalledAppServices();
    if (services == nullptr)
        return false;
    // The dialog works on a copy, so leaving it without OK cannot alter ts.
    TIMESIG copy = ts;
    if (!services->RunTimeSignatureDialog(parentWindow, reset, title, copy))
        return false;
    ts = copy;
    return true;
}

bool TimeSigWholeBarGroup(const TIMESIG& ts, int* count)
{
    int c = 1;
    bool group = false;
    // A bar of 4/8 gives count 4, and 3/4 gives 2 * 3 = 6. When neither case fits, count is still
    // written, as 1.
    if ((ts.numerator == 4 || ts.numerator == 5) && ts.denominator >= 5) {
        c = ts.numerator;
        group = true;
    } else if ((ts.numerator == 2 || ts.numerator == 3) && ts.denominator >= 3) {
        c = 2 * ts.numerator;
        group = true;
    }
    if (count)
        *count = c;
    return group;
}

int TimeSigBeatGroup(const TIMESIG& ts, int* count)
{
    const int beat = TimeSigBeatLength(ts);
    int length = 2 * beat;
    int c = 4;
    // The order of the tests matters, since 6 also exceeds 4. 6/4 gives three beats (48), 7/8 two
    // beats (16), 5/4 a single beat (16) and 4/4 two beats (32).
    if (ts.numerator == 6 || TimeSigIsCompound(ts)) {
        length = 3 * beat;
        c = 6;
    } else if (TimeSigHasPairedBeats(ts)) {
        c = 6;
    } else if (ts.numerator > 4) {
        length = beat;
    }
    if (count)
        *count = c;
    return length;
}

bool TimeSigHasPairedBeats(const TIMESIG& ts)
{
    return ts.numerator > 6 && ts.denominator >= 8 && !TimeSigIsCompound(ts);
}

int TimeSigGroupEnd(const TIMESIG& ts, int start, int length)
{
    if (length <= 0)
        return start;
    const int beat = TimeSigBeatLength(ts);
    const int closing = ts.barLength - 3 * beat; // where an odd paired metre's unit of three starts
    // In 7/8 the beat is 8, the bar 56 and closing 32, so a start of 40 with length 16 ends at 56
    // rather than at the next multiple, 48.
    if (TimeSigHasPairedBeats(ts) && ts.numerator % 2 == 1 && start >= closing) {
        if (length == 2 * beat)
            return ts.barLength;
        // A group that falls short of the unit of three keeps its first two
        // beats together (two quavers before a crotchet).
        if (length == beat)
            return start < closing + 2 * beat ? closing + 2 * beat : ts.barLength;
    }
    // A start already on a multiple moves on to the next one: with length 16, both 16 and 20 end
    // at 32.
    return start + length - start % length;
}

int TimeSigGroupLength(const TIMESIG& ts, int* count)
{
    if (TimeSigWholeBarGroup(ts, count))
        return ts.barLength;
    return TimeSigBeatGroup(ts, count);
}

int TimeSigGroupLengthBelow(const TIMESIG& ts, int limit, int* count)
{
    int length = TimeSigGroupLength(ts, count);
    if (length < limit)
        return length;
    length = TimeSigBeatGroup(ts, count);
    if (length < limit)
        return length;
    // Takes the largest power of two strictly below the limit. In 4/4 with limit 32 the beat group
    // of 32 is too long, so the result is 16 with count 6. A limit of 1 or less leaves length 0.
    length = 0;
    for (int p = 128; p >= 1; p /= 2) {
        if (p < limit) {
            length = p;
            break;
        }
    }
    if (count)
        *count = (length >= 16 && length <= 47) ? 6 : 8;
    return length;
}

int ItemValueDenominator(const NOTE* word)
{
    const unsigned typ = field::typ.Get(word->w);
    return typ == 0 ? 0 : (1 << (typ - 1));
}

void NoteValueFromSpinPos(int pos, int* typ, int* dot)
{
    // Undoes NoteValueSpinPos for positions from 0 up: typ 3 with one dot is position 5, and 5
    // gives back 5 - 2 = 3 and 5 % 2 = 1.
    if (typ)
        *typ = 5 - pos / 2;
    if (dot)
        *dot = pos % 2;
}
