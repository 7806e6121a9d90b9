// TIMESIG: a time signature (numerator, a denominator that divides 64 and the
// bar length in 64ths), its codes, beam grouping and the bar splitter.
//
// The bar splitter cuts a span of a bar into note or rest values that respect
// the beat structure. Its walk state (end, position, current unit) is
// per-thread scratch state: a walk is SplitterStart or SplitterStartWithWord
// followed by SplitterNext calls until 0, all on one thread. Everything else
// here is a pure function.
#pragma once

#include <cstdint>

struct NOTE;
struct TEMPO;

struct TIMESIG {
    std::int32_t numerator = 4;
    std::int32_t denominator = 4;
    std::int32_t barLength = 64;

    constexpr bool operator==(const TIMESIG&) const = default;
};

// Sets n/d; refused (0, value unchanged) unless d > 0 and 64 is a multiple of d.
int TimeSigInit(TIMESIG& ts, int n, int d);
// From a bar-line time code ((numerator - 1) x 8 + beat value); a beat value of
// 0 is refused.
int TimeSigFromCode(TIMESIG& ts, int code);
inline int TimeSigNumerator(const TIMESIG& ts)
{
    return ts.numerator;
}
inline int TimeSigDenominator(const TIMESIG& ts)
{
    return ts.denominator;
}
inline int TimeSigBarLength(const TIMESIG& ts)
{
    return ts.barLength;
}
// Numerator + n (the time-numerator change item applies this).
void TimeSigAddNumerator(TIMESIG& ts, int n);
// Denominator shifted left by n (n > 0) or right by -n (the time-denominator
// change item applies this); unchecked, as the change items need.
void TimeSigShiftDenominator(TIMESIG& ts, int n);
// A beat in 64ths (64 / denominator); 0 for a denominator of 0.
int TimeSigBeatLength(const TIMESIG& ts);
// The note-value index of a unit (a whole note divided by it): 1 -> 1,
// 2 -> 2, 4 -> 3 ... 64 -> 7, else 0.
int NoteValueIndex(int unit);
// The note-value index of the denominator: 1 -> 1, 2 -> 2, 4 -> 3 ... 64 -> 7, else 0.
int TimeSigBeatValue(const TIMESIG& ts);
// (beat value + 8 x numerator - 8) AND 0xFF.
int TimeSigCode(const TIMESIG& ts);
// Numerator and the power of two of the denominator (the halvings that empty it, minus 1).
void TimeSigForMidi(const TIMESIG& ts, int* numerator, int* power);
bool TimeSigIsCommon(const TIMESIG& ts);
bool TimeSigIsCut(const TIMESIG& ts);
bool TimeSigIsCommonOrCut(const TIMESIG& ts);
// Denominator >= 5 and numerator a multiple of 3.
bool TimeSigIsCompound(const TIMESIG& ts);
// The tempo restated in this time signature's beats; 0 when it cannot be computed.
int TimeSigBeatsPerMinute(const TIMESIG& ts, const TEMPO& tempo);
// Length of this time signature's beat at the tempo; 0 for a tempo of 0 per minute.
std::int64_t TimeSigBeatMicroseconds(const TIMESIG& ts, const TEMPO& tempo);
// Shows the "Reset time signature" (reset set) or "Time signature" dialog with
// a copy of the value; on OK the value takes the result. Returns whether OK
// was pressed (false when the application installed no dialog service).
// User-interface thread only.
bool TimeSigEdit(TIMESIG& ts, void* parentWindow, bool reset, const char* title);

// Beam grouping.
bool TimeSigWholeBarGroup(const TIMESIG& ts, int* count);
int TimeSigBeatGroup(const TIMESIG& ts, int* count);
int TimeSigGroupLength(const TIMESIG& ts, int* count);
int TimeSigGroupLengthBelow(const TIMESIG& ts, int limit, int* count);
// Odd and long metres of quaver or shorter beats that are not compound (7/8,
// 8/8, 10/8, 11/8, 7/16 ...): their notes are beamed two beats at a time, an
// odd count closing its bar with three (7/8 as 2+2+3).
bool TimeSigHasPairedBeats(const TIMESIG& ts);
// The end, in 64ths from the start of the bar, of the beam unit of the given
// length that holds the time `start`: the next multiple of the length, or the
// bar's end for the closing unit of three beats of an odd paired metre.
int TimeSigGroupEnd(const TIMESIG& ts, int start, int length);

// Note-value conversions.
// 0 for a breve, else 2^(typ - 1).
int ItemValueDenominator(const NOTE* word);
inline int NoteValueSpinPos(int typ, int dot)
{
    return dot - 2 * typ + 10;
}
void NoteValueFromSpinPos(int pos, int* typ, int* dot);

// Bar splitter (per-thread walk state).
inline constexpr int kSplitterDescending = 0x100;
// The first unit of the ladder: the largest with mode 0x100, else 1.
int SplitterFirstUnit(const TIMESIG& ts, int mode);
// The next unit of the ladder (ascending, or descending with mode 0x100); 0 at its end.
int SplitterNextUnit(const TIMESIG& ts, int mode);
// Starts a walk over [start, end) and returns its first piece.
int SplitterStart(const TIMESIG& ts, int start, int end, bool isNote);
// Starts a walk with a word: a timed word that fits is the first piece; one
// that does not fit gives 0; an untimed word walks as a note (note or chord
// symbol) or as a rest.
int SplitterStartWithWord(const TIMESIG& ts, int start, int end, const NOTE* word);
// The next piece of the walk; 0 when the span is used up.
int SplitterNext(const TIMESIG& ts, bool isNote, bool allowDouble);
// Splits a whole bar into rest pieces: count = number of pieces, value = the
// note value of the first piece (0 when it is not a single note value).
void SplitterBarPieces(const TIMESIG& ts, int* count, int* value);
