// Notes from MIDI keys and the spelling classes of notes against a key.
#include "notation/model/pitch.h"

#include "notation/model/internal/item_bits.h"
#include "notation/model/item_edits.h"

using namespace itembits;

namespace {
constexpr int kClassTable[3][3] = {
    { 3, 1, 2 }, // acc 0 against sign none, sharp, flat
    { 1, 4, 3 }, // acc 1
    { 2, 3, 5 }, // acc 2
};

// The range check keeps acc within the table's rows; such accidentals get the same class as an
// unaltered note on an unsigned degree.
int SpellingClassOf(int degree, int acc, KEY key)
{
    if (acc < 0 || acc > 2)
        return 3;
    const int sign = KeyDegreeAccidental(key, degree);
    return kClassTable[acc][sign];
}
} // namespace

// Moves the word relative to its present pitch, so the caller must set the starting note first.
// ItemAddSemitones writes altered notes as flats, and some of these are then respelled according
// to the key.
bool ItemSetMidiPitch(NOTE* word, int semitones, KEY key)
{
    if (!ItemAddSemitones(word, semitones))
        return false;
    // Number 0, the flattened degree 1 of octave 0, is kept as it is.
    if (ItemPitchNumber(word) == 0)
        return true;
    if (Acc(word->w) == 2) {
        const int scl = static_cast<int>(Scl(word->w));
        const int cDegree = KeyMiddleCDegree(key);
        // Three steps above cDegree, wrapped into 1..7: degree 6 gives 8 % 7 + 1 = 2.
        const int fDegree = (cDegree + 3 - 1) % 7 + 1;
        if (scl == 1 || scl == 4 || ItemSpellingClass(word, key) == 5 || scl == cDegree || scl == fDegree)
            ItemRespell(word);
    }
    return true;
}

// Starts from middle C of the key, which stands for MIDI 60, and moves by the difference. Only the
// low 16 bits of mode decide whether the second respelling runs, but the whole value is passed on.
bool ItemFromMidiKey(NOTE* word, int midiKey, KEY key, int mode)
{
    MiddleCInKey(word, key);
    const bool ok = ItemSetMidiPitch(word, midiKey - 60, key);
    if ((mode & 0xFFFF) != 0)
        ItemRespellByMode(word, mode);
    return ok;
}

// Reads up to eight keys, one per byte, lowest byte of keysLow first, so words needs room for
// eight. Bytes of 128 and above are skipped and not counted as outside. A zero byte is MIDI key 0
// unless both words are 0. The result can be 0 when every key falls outside the range.
int ChordNotesFromMidi(
    NOTE* words, std::uint32_t keysLow, std::uint32_t keysHigh, KEY key, const Span* range, int* countOutside)
{
    Span limits { 0, 127 };
    if (range != nullptr) {
        limits.low = range->low < 0 ? 0 : range->low;
        limits.high = range->high > 127 ? 127 : range->high;
    }
    if (keysLow == 0 && keysHigh == 0) {
        words[0] = NOTE(0, 0); // a crotchet rest
        if (countOutside)
            *countOutside = 0;
        return 1;
    }
    int written = 0;
    int outside = 0;
    const std::uint32_t keyWords[2] = { keysLow, keysHigh };
    for (std::uint32_t keyWord : keyWords) {
        for (int b = 0; b < 4; ++b) {
            const int midi = static_cast<int>((keyWord >> (8 * b)) & 0xFFu);
            if (midi >= limits.low && midi <= limits.high) {
                NOTE w(3, 3);
                ItemFromMidiKey(&w, midi, key, 8);
                words[written++] = w;
            } else if (midi < 128) {
                ++outside;
            }
        }
    }
    if (countOutside)
        *countOutside = outside;
    return written;
}

int ItemSpellingClass(const NOTE* word, KEY key)
{
    return SpellingClassOf(static_cast<int>(Scl(word->w)), static_cast<int>(Acc(word->w)), key);
}

bool ItemIsAlteredSeventhOfKey(const NOTE* word, KEY key)
{
    return ItemSpellingClass(word, key) == 5;
}

// Degree 7 wraps to 1 without regard to octave, and the accidental comes from the ornament's acc1
// field.
int DegreeAboveSpellingClass(const NOTE* ornament, int step, KEY key)
{
    const int degree = step >= 7 ? 1 : step + 1;
    return SpellingClassOf(degree, static_cast<int>(field::acc1.Get(ornament->w)), key);
}

// Counterpart of DegreeAboveSpellingClass: degree 1 wraps to 7 and acc2 supplies the accidental.
int DegreeBelowSpellingClass(const NOTE* ornament, int step, KEY key)
{
    const int degree = step <= 1 ? 7 : step - 1;
    return SpellingClassOf(degree, static_cast<int>(field::acc2.Get(ornament->w)), key);
}
