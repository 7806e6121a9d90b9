/*
 * Turns a key in fifths and an octave count into a semitone distance, a stave-step shift or a
 * two-line description. Two name tables serve the text, because one octave up turns a downward
 * interval into its upward complement.
 */
#include "notation/model/instrument_transposition.h"

#include "notation/model/key.h"

#include <cstdlib>

namespace {
// Indexed by fifths + 7; each entry is 5 x fifths reduced to 0..11. For -2, -10 becomes 2, a tone.
constexpr int kSemitonesBelow[15] = { 1, 6, 11, 4, 9, 2, 7, 0, 5, 10, 3, 8, 1, 6, 11 };

// Interval names by fifths -7..+7 (index fifths + 7); 0 has no name.
const char* const kLowerNames[15] = {
    "a semitone",
    "an augmented 4th",
    "a major 7th",
    "a major 3rd",
    "a major 6th",
    "a tone",
    "a perfect 5th",
    "",
    "a perfect 4th",
    "a minor 7th",
    "a minor 3rd",
    "a minor 6th",
    "a semitone",
    "a diminished 5th",
    "a diminished 8ve",
};
// Each interval completes the octave with its kLowerNames entry: for fifths -2, a tone down
// becomes a minor 7th up.
const char* const kHigherNames[15] = {
    "a diminished 8ve",
    "a diminished 5th",
    "semitone",
    "a minor 6th",
    "a minor 3rd",
    "a minor 7th",
    "a perfect 4th",
    "",
    "a perfect 5th",
    "a tone",
    "a major 6th",
    "a major 3rd",
    "a major 7th",
    "an augmented 4th",
    "a semitone",
};

const char* NameOf(const char* const* names, int fifths)
{
    if (fifths < -7 || fifths > 7)
        return "";
    return names[fifths + 7];
}

// Drops the sign, as the caller's text says higher or lower.
std::string Octaves(int n)
{
    const int a = std::abs(n);
    if (a == 0)
        return std::string();
    if (a == 1)
        return "1 octave";
    return std::to_string(a) + " octaves";
}
} // namespace

int TranspositionSemitones(const InstrumentTransposition& t)
{
    // Fifths outside the table add nothing, but the octaves still count.
    if (t.fifths < -7 || t.fifths > 7)
        return -12 * t.octaves;
    return kSemitonesBelow[t.fifths + 7] - 12 * t.octaves;
}

bool TranspositionEquals(const InstrumentTransposition& a, const InstrumentTransposition& b)
{
    return a.fifths == b.fifths && a.octaves == b.octaves;
}

int TranspositionConvertStep(const InstrumentTransposition& t, int step, const InstrumentTransposition& other)
{
    if (TranspositionEquals(t, other))
        return step;
    // An octave is 7 stave steps, so a t one octave higher than other lowers the step by 7.
    return KeyStepShift(t.fifths, step, other.fifths) - 7 * (t.octaves - other.octaves);
}

std::string TranspositionText(const InstrumentTransposition& t)
{
    const int f = t.fifths;
    const int n = t.octaves;
    if (f == 0 && n == 0)
        return "as written";
    if (f == 0)
        return Octaves(n) + "\n" + (n > 0 ? "higher than written" : "lower than written");
    if (n == 0)
        return std::string(NameOf(kLowerNames, f)) + "\nlower than written";
    if (n == 1)
        return std::string(NameOf(kHigherNames, f)) + "\nhigher than written";
    // The higher name already uses up one octave. Fifths -2 with 2 octaves is 2 - 24 = -22
    // semitones, which reads as 1 octave and a minor 7th (12 + 10).
    if (n >= 2)
        return Octaves(n - 1) + " and " + NameOf(kHigherNames, f) + "\nhigher than written";
    return Octaves(n) + " and " + NameOf(kLowerNames, f) + "\nlower than written";
}
