// Pitch numbers, distances, comparisons and transposition of item words.
#include "notation/model/pitch.h"

#include "notation/model/chord_word.h"
#include "notation/model/internal/item_bits.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

#include <cstdlib>

using namespace itembits;

namespace {
// Index 0 is padding, so degrees 1 to 7 index the table directly.
constexpr int kScaleSemitones[8] = { 0, 0, 2, 4, 5, 7, 9, 11 };

// Floor division and remainder for a step count.
void SplitSteps(int value, int* octaves, int* degreeIndex)
{
    // C++ division truncates towards zero, so -1 gives quotient 0 and remainder -1. The correction
    // below turns that into octave -1 and index 6, which keeps the index in 0..6.
    int q = value / 7;
    int r = value % 7;
    if (r < 0) {
        r += 7;
        --q;
    }
    *octaves = q;
    *degreeIndex = r;
}
} // namespace

// The number is 12 per octave plus the degree's semitones plus 1, so an unaltered degree 1 in
// octave 0 is 1 and its flattened form is 0. Degree 5 in octave 3 with accidental 1 gives 36 + 7 +
// 1 + 1 = 45. A word without a degree 1..7 gives -1.
int ItemPitchNumber(const NOTE* word)
{
    const unsigned scl = Scl(word->w);
    if (scl < 1 || scl > 7)
        return -1;
    int n = 12 * ItemOctave(word) + kScaleSemitones[scl] + 1;
    const unsigned acc = Acc(word->w);
    if (acc == 1)
        ++n;
    else if (acc == 2)
        --n;
    return n;
}

// The offset of 1 cancels out. Both words need a degree, because the -1 of ItemPitchNumber would
// enter the subtraction like any other number.
int ItemSemitoneDistance(const NOTE* a, const NOTE* b)
{
    return ItemPitchNumber(a) - ItemPitchNumber(b);
}

// Accidentals play no part. Degree 1 of octave 4 against degree 7 of octave 3 is 7 + 1 - 7 = 1.
int ItemStepDistance(const NOTE* a, const NOTE* b)
{
    return (ItemOctave(a) - ItemOctave(b)) * 7 + static_cast<int>(Scl(a->w)) - static_cast<int>(Scl(b->w));
}

int ItemStepDistanceNotChord(const NOTE* a, const NOTE* b)
{
    if (ItemIsChordSymbol(a) || ItemIsChordSymbol(b))
        return 0;
    return ItemStepDistance(a, b);
}

// Inverse of ItemPitchNumber that spells altered notes as flats. 45 gives octave 3 and remainder
// 8, so it becomes degree 6 with accidental 2, although a sharpened degree 5 has the same number.
// Accepts 0 to 96; outside that range the word is left untouched.
bool ItemSetPitchNumber(NOTE* word, int n)
{
    if (n < 0)
        return false;
    const int o = (n - 1) / 12;
    const int r = (n - 1) % 12;
    if (o >= 8)
        return false;
    int d = 1;
    // Stops at the first degree at or above the remainder, so the note is either exact or one
    // semitone below that degree, and a flat is the only accidental needed. For n = 0 the
    // remainder is -1, which yields a flattened degree 1.
    while (d < 7 && kScaleSemitones[d] < r)
        ++d;
    std::uint32_t w = word->w;
    w = field::oct.Set(w, static_cast<std::uint32_t>(o));
    w = field::scl.Set(w, static_cast<std::uint32_t>(d));
    w = field::acc.Set(w, kScaleSemitones[d] != r ? 2u : 0u);
    word->w = w;
    return true;
}

// The spelling is rebuilt from the number, so even n = 0 turns a sharpened degree 1 into a
// flattened degree 2.
bool ItemAddSemitones(NOTE* word, int n)
{
    return ItemSetPitchNumber(word, ItemPitchNumber(word) + n);
}

// Works on the magnitude of steps and puts the sign back at the end. Steps 9 with quality 1 is one
// octave plus 2 steps: 12 + 4 = 16. A quality that the step count cannot have, such as 1 on 4
// steps, returns 0 with the octaves dropped too.
int IntervalSemitones(int quality, int steps)
{
    const int sign = steps < 0 ? -1 : 1;
    const int a = std::abs(steps);
    const int octaves = a / 7;
    const int s = a % 7;
    int base;
    if (s == 0 || s == 3 || s == 4) {
        const int perfect = (s == 0) ? 0 : (s == 3 ? 5 : 7);
        if (quality == 0)
            base = perfect;
        else if (quality >= 2)
            base = perfect + quality - 1;
        else if (quality <= -2)
            base = perfect + quality + 1;
        else
            return 0;
    } else {
        const int major = (s == 1) ? 2 : (s == 2 ? 4 : (s == 5 ? 9 : 11));
        // Quality 1 is the major size and -1 the minor, with no 0 between them, hence the
        // different offsets: for 2 steps, 1 gives 4 and -1 gives 3.
        if (quality >= 1)
            base = major + quality - 1;
        else if (quality <= -1)
            base = major + quality;
        else
            return 0;
    }
    return sign * (12 * octaves + base);
}

bool ItemSamePitch(const NOTE* a, const NOTE* b)
{
    return Scl(a->w) == Scl(b->w) && ItemOctave(a) == ItemOctave(b) && Acc(a->w) == Acc(b->w);
}

bool ItemSameStepAndOctave(const NOTE* a, const NOTE* b)
{
    return Scl(a->w) == Scl(b->w) && ItemOctave(a) == ItemOctave(b);
}

bool ItemSameSpelling(const NOTE* a, const NOTE* b, bool withOctave)
{
    return Scl(a->w) == Scl(b->w) && Acc(a->w) == Acc(b->w)
        && (!withOctave || ItemOctave(a) == ItemOctave(b));
}

bool ItemSameStep(const NOTE* a, const NOTE* b, bool withOctave)
{
    return Scl(a->w) == Scl(b->w) && (!withOctave || ItemOctave(a) == ItemOctave(b));
}

// Items that are neither notes nor chord symbols give false, even when compared with themselves.
bool ItemSamePitchKind(const NOTE* a, const NOTE* b)
{
    if (Kind(a->w) != Kind(b->w))
        return false;
    if (ItemIsNote(b))
        return Scl(a->w) == Scl(b->w) && Acc(a->w) == Acc(b->w) && Oct(a->w) == Oct(b->w);
    if (ItemIsChordSymbol(b))
        return ChordWordEquals(a, b);
    return false;
}

// Moves the degree and carries into the octave, leaving the accidental alone. Degree 6 moved by 3
// gives index 8, which is one octave up and degree 2. False does not mean unchanged: when the
// octave is held at 0 or 7 the new degree has already been written.
bool ItemShiftSteps(NOTE* word, int n)
{
    if (n == 0)
        return true;
    const int scl = static_cast<int>(Scl(word->w));
    if (scl == 0)
        return false;
    int octaves, index;
    SplitSteps(scl - 1 + n, &octaves, &index);
    word->w = field::scl.Set(word->w, static_cast<std::uint32_t>(index + 1));
    // A chord symbol takes only the new degree; the octave carry is dropped.
    if (ItemIsChordSymbol(word))
        return true;
    long long octave = static_cast<long long>(ItemOctave(word)) + octaves;
    bool limited = false;
    if (octave < 0) {
        octave = 0;
        limited = true;
    } else if (octave > 7) {
        octave = 7;
        limited = true;
    }
    word->w = field::oct.Set(word->w, static_cast<std::uint32_t>(octave));
    return !limited;
}

NOTE* ItemCopyPitch(NOTE* word, const NOTE* source)
{
    constexpr std::uint32_t mask = 0x1FE0u; // bits 5-12
    word->w = (word->w & ~mask) | (source->w & mask);
    return word;
}

// Returns 0 when the move fits. Bit 1 comes only from the chromatic path and marks a note
// respelled by semitones; bit 2 marks an octave held at its limit.
int ItemTranspose(NOTE* word, const PitchChange& change)
{
    if (change.mode == 2)
        return ItemTransposeChromatic(word, change.interval);
    if (Scl(word->w) == 0)
        return 0; // nothing to move; `acc` would overlap a rest's `vrt`
    const unsigned acc = Acc(word->w);
    const bool ok = ItemShiftSteps(word, change.TotalSteps());
    word->w = field::acc.Set(word->w, change.mode == 1 ? acc : 0u);
    return ok ? 0 : 2;
}

// Moves a copy by the interval's steps, then alters it until its semitone distance matches the
// interval. Degree 3 moved by 2 steps of quality 1 lands on degree 5, 3 semitones up; the target
// is 4, so it is raised once.
int ItemTransposeChromatic(NOTE* word, const MusicInterval& interval)
{
    if (Scl(word->w) == 0)
        return 0;
    MusicInterval iv = interval;
    if (iv.steps < 0)
        iv.Normalise();
    NOTE w = *word;
    int result = 0;
    // Negative octaves first, while the octave is above 0; the rest is dropped.
    if (iv.octaves < 0) {
        int octave = ItemOctave(&w);
        while (iv.octaves < 0 && octave > 0) {
            --octave;
            ++iv.octaves;
        }
        ItemSetOctave(&w, octave);
        if (iv.octaves < 0)
            iv.octaves = 0;
    }
    ItemShiftSteps(&w, iv.steps);
    int d = ItemSemitoneDistance(&w, word);
    // Octaves taken off above, or a carry dropped for a chord symbol, leave the copy below the
    // original. Adding 12s keeps only what the steps account for: -8 becomes 4.
    while (d < 0)
        d += 12;
    const int t = IntervalSemitones(iv.quality, iv.steps);
    while (d < t) {
        if (ItemSetAccidental(&w, 16)) {
            ++d;
        } else {
            // When no further accidental can be set, the remaining semitones are added by number,
            // which gives up the step spelling to keep the pitch.
            ItemAddSemitones(&w, t - d);
            result |= 1;
            d = t;
        }
    }
    while (t < d) {
        if (ItemSetAccidental(&w, 32)) {
            --d;
        } else {
            ItemAddSemitones(&w, t - d);
            result |= 1;
            d = t;
        }
    }
    // Upward octaves come last because the distance loops above would otherwise count them as
    // semitones to be altered away.
    if (iv.octaves > 0 && !ItemIsChordSymbol(&w)) {
        long long octave = static_cast<long long>(ItemOctave(&w)) + iv.octaves;
        if (octave > 7) {
            octave = 7;
            result |= 2;
        }
        ItemSetOctave(&w, static_cast<int>(octave));
    }
    *word = w;
    return result;
}

// Takes quality before steps, the reverse of the MusicInterval constructor.
int ItemTransposeBy(NOTE* word, int quality, int steps)
{
    return ItemTransposeChromatic(word, MusicInterval(steps, quality, 0));
}
