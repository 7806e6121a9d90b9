/*
 * Does key arithmetic on the circle of fifths, where a key is a signed count of sharps or flats.
 * Letters come from a table, while steps and semitones come from multiplying the distance in
 * fifths and reducing it. KeyTransposition combines these: it settles the direction first, then
 * derives the signed interval and the octave correction. Letter functions expect a key in -7..7,
 * so callers wrap beforehand.
 */
#include "notation/model/key.h"

#include <cstdlib>

namespace {
constexpr char kTonicLetters[] = "CGDAEBFCGDAEBFC";
// Thresholds indexed directly by degree, with slot 0 as padding. In key 2, degrees 3 and 7 are
// sharp because 2 exceeds their limits 1 and 0.
constexpr int kSharpAbove[8] = { 0, 5, 3, 1, 6, 4, 2, 0 };
constexpr int kFlatBelow[8] = { 0, -1, -3, -5, 0, -2, -4, -6 };

bool IsAbc(char letter)
{
    return letter == 'A' || letter == 'B' || letter == 'C';
}
} // namespace

// Steps of 12 fifths return to the same pitch: 8 becomes -4. Enharmonic pairs inside the range,
// such as 7 and -5, are left as they are.
bool KeyWrap(KEY& key)
{
    const KEY before = key;
    while (key > 7)
        key -= 12;
    while (key < -7)
        key += 12;
    return key != before;
}

int KeyAddFifths(KEY& key, int n)
{
    int wraps = 0;
    key += n;
    while (key > 7) {
        key -= 12;
        --wraps;
    }
    while (key < -7) {
        key += 12;
        ++wraps;
    }
    // The count runs opposite to the direction of overflow: key 5 plus 4 gives 9, which becomes -3
    // and returns -1.
    return wraps;
}

char KeyTonicLetter(KEY key)
{
    if (key < -7 || key > 7)
        return '?';
    return kTonicLetters[key + 7];
}

std::string KeyName(KEY key)
{
    if (key < -7 || key > 7)
        return std::string();
    std::string name(1, KeyTonicLetter(key));
    if (key <= -2)
        name += "-flat";
    else if (key >= 6)
        name += "-sharp";
    return name;
}

char KeyDegreeLetter(KEY key, int d)
{
    const char tonic = KeyTonicLetter(key);
    if (tonic == '?')
        return '?';
    const int index = ((tonic - 'A') + (d - 1)) % 7;
    // The second reduction handles degrees below 1: in key 0, degree 0 gives B.
    return static_cast<char>('A' + (index + 7) % 7);
}

int KeyDegreeAccidental(KEY key, int d)
{
    if (d < 1 || d > 7)
        return 0;
    if (key > kSharpAbove[d])
        return 1;
    if (key < kFlatBelow[d])
        return 2;
    return 0;
}

// Signature and written accidental add up relative to the plain letter: a sharp in the signature
// with `acc` 2 gives 0, and with `acc` 1 gives 2, a double sharp.
int KeyDegreeAlteration(KEY key, int d, int acc)
{
    int alteration = 0;
    const int sign = KeyDegreeAccidental(key, d);
    if (sign == 1)
        alteration = 1;
    else if (sign == 2)
        alteration = -1;
    if (acc == 1)
        ++alteration;
    else if (acc == 2)
        --alteration;
    return alteration;
}

std::string KeyDegreeName(KEY key, int d, int acc)
{
    std::string name(1, KeyDegreeLetter(key, d));
    switch (KeyDegreeAlteration(key, d, acc)) {
    case 1:
        name += "#";
        break;
    case 2:
        name += "x";
        break;
    case -1:
        name += "b";
        break;
    case -2:
        name += "bb";
        break;
    default:
        break;
    }
    return name;
}

int KeyMiddleCDegree(KEY key)
{
    int degree = 'C' - KeyTonicLetter(key) + 1;
    if (degree < 1)
        degree += 7;
    return degree;
}

int KeyMiddleCOctave(KEY key)
{
    const char tonic = KeyTonicLetter(key);
    return (tonic == 'C' || tonic == 'B') ? 4 : 3;
}

int KeyTonicOffset(KEY key)
{
    const char tonic = KeyTonicLetter(key);
    return (tonic - 'B' + 7) % 7;
}

int KeyStepShift(KEY key, int step, KEY from)
{
    const char letterFrom = KeyTonicLetter(from);
    const char letterThis = KeyTonicLetter(key);
    // Letters are ordered D to C, so A, B and C count as above G. From key 0 to key 1 the shift is
    // 'C' - 'G' + 7 = 3: the note C moves from degree 1 to degree 4.
    return step + (letterFrom - letterThis) + 7 * ((IsAbc(letterFrom) ? 1 : 0) - (IsAbc(letterThis) ? 1 : 0));
}

// With keys on the same side the larger count wins, so 2 to 4 and 4 to 2 both give 4. On opposite
// sides the cancelled and new symbols add up: 2 to -1 gives 3.
int KeyChangeSymbols(KEY oldKey, KEY newKey)
{
    if (newKey == 0)
        return std::abs(oldKey);
    if (newKey > 0) {
        if (oldKey > 0 && oldKey < newKey)
            return newKey;
        if (oldKey <= 0)
            return std::abs(oldKey) + newKey;
        return std::abs(oldKey);
    }
    if (oldKey < 0 && oldKey > newKey)
        return std::abs(newKey);
    if (oldKey >= 0)
        return std::abs(oldKey) + std::abs(newKey);
    return std::abs(oldKey);
}

int KeyChangeSymbolCount(KEY oldKey, KEY newKey)
{
    KeyWrap(oldKey);
    KeyWrap(newKey);
    int count = KeyChangeSymbols(oldKey, newKey);
    if (count > 8)
        --count;
    return count;
}

int KeySignatureWidth(KEY key, bool extra)
{
    int width = KeyChangeSymbolCount(key, 0) - 1;
    // Keys with fewer than three symbols get the full count, larger ones a width less: 2 and 3
    // both take 2.
    if (std::abs(key) < 3)
        ++width;
    if (extra)
        width += 2;
    return width;
}

int KeySemitonesBetween(KEY a, KEY b)
{
    int x = a - b;
    while (x < 0)
        x += 12;
    // A fifth is 7 semitones, and adding 12 fifths above leaves the remainder unchanged. From 0 to
    // -1, x is 11 and 77 % 12 = 5.
    return (x * 7) % 12;
}

int KeyStepsBetween(KEY a, KEY b)
{
    int x = a - b;
    while (x < 0)
        x += 7;
    // A fifth is 4 letter steps, and 7 fifths return to the same letter, hence the different
    // modulus.
    return (x * 4) % 7;
}

bool KeyTranspositionCrossesOctave(KEY to, KEY from, int mode)
{
    if (to == from)
        return true;
    int s = KeyStepsBetween(to, from);
    if (mode == 0 && s > 0)
        s -= 7;
    if (mode == 1) {
        // Heights are measured up from key -2's tonic; a lower target than source means the upward
        // move passed it. From 1 to 0 the heights are 9 and 2, so it crosses. Equal heights are
        // enharmonic, and the letter steps decide.
        const int a = KeySemitonesBetween(to, -2);
        const int b = KeySemitonesBetween(from, -2);
        return a < b || (a == b && s > 2);
    }
    if (mode == 0) {
        // Going down, the depths of the two tonics below A.
        const int a = KeySemitonesBetween(3, to);
        const int b = KeySemitonesBetween(3, from);
        return a < b || (a == b && s < -2);
    }
    return false;
}

bool KeyTransposition(KEY to, KEY from, int& mode, int* steps, int* semitones, int* octave)
{
    if (to == from)
        return false;
    int s = KeyStepsBetween(to, from);
    int t = KeySemitonesBetween(to, from);
    // Must be settled before the signs and the octave test, which depend on the direction. From 0
    // to 1, s = 4 selects down and the interval becomes -3 steps and -5 semitones. With equal
    // letters the semitones decide.
    if (mode == 2)
        mode = (s > 3 || (s == 0 && t > 2)) ? 0 : 1;
    if (mode == 0) {
        // Zero stays zero: from 6 to -1 the letter is unchanged, while 11 semitones become -1.
        if (s != 0)
            s -= 7;
        if (t != 0)
            t -= 12;
    }
    int correction = 0;
    if (KeyTranspositionCrossesOctave(to, from, mode))
        correction = (mode == 1) ? 1 : -1;
    if (steps)
        *steps = s;
    if (semitones)
        *semitones = t;
    if (octave)
        *octave = correction;
    return true;
}
