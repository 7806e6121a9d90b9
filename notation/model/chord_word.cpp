/*
 * Packs a chord symbol into one item word, reads it back and turns it into notes. The small
 * queries look at single fields through `F`; `ChordWordNormalise` works on its own copy and
 * returns it, while `ChordWordChangeKey` rewrites the caller's word. `ChordTones` spells the chord
 * as intervals above its root, and `ChordTonesPlaced` calls it first and then moves the result by
 * whole octaves. A degree of 0 means no root, so those two produce no notes and the key change
 * leaves the word alone.
 */
#include "notation/model/chord_word.h"

#include "notation/model/item_edits.h"
#include "notation/model/pitch.h"

namespace {

std::uint32_t F(const NOTE* word, BitField f)
{
    return f.Get(word->w);
}

// Takes the raw word instead of a `NOTE`, so that `ChordWordNormalise` can ask again about a value
// it has already partly rewritten.
bool SixthOn(std::uint32_t w)
{
    const bool diminished = field::n3.Get(w) == 1 && field::n5.Get(w) == 2;
    return field::n67.Get(w) == 3 && !diminished;
}

// Matches the third, fifth and seventh exactly and rejects a word with a ninth, eleventh,
// thirteenth or suspension. Root, alteration and timing fields play no part.
bool PlainType(const NOTE* word, unsigned n3, unsigned n5, unsigned n67)
{
    return F(word, field::n9) == 0 && F(word, field::n11) == 0 && F(word, field::n13) == 0
        && F(word, field::sus) == 0 && F(word, field::n3) == n3 && F(word, field::n5) == n5
        && F(word, field::n67) == n67;
}

} // namespace

NOTE ChordWordMake(int root, int acc, int n3, int n5, int n67, int n9, int n11, int n13, int sus)
{
    std::uint32_t w = field::ctg.Set(0, kKindChordWord);
    w = field::dot.Set(w, 3);
    w = field::scl.Set(w, static_cast<std::uint32_t>(root));
    w = field::acc.Set(w, static_cast<std::uint32_t>(acc));
    w = field::n3.Set(w, static_cast<std::uint32_t>(n3));
    w = field::n5.Set(w, static_cast<std::uint32_t>(n5));
    w = field::n67.Set(w, static_cast<std::uint32_t>(n67));
    w = field::n9.Set(w, static_cast<std::uint32_t>(n9));
    w = field::n11.Set(w, static_cast<std::uint32_t>(n11));
    w = field::n13.Set(w, static_cast<std::uint32_t>(n13));
    w = field::sus.Set(w, static_cast<std::uint32_t>(sus));
    return NOTE(w);
}

int ChordExtensionCount(const NOTE* word)
{
    // `n9` holds a kind of ninth from 1 to 3, so it is reduced to 0 or 1 before counting; an
    // augmented ninth with an eleventh gives 2.
    return (F(word, field::n9) != 0 ? 1 : 0) + static_cast<int>(F(word, field::n11) + F(word, field::n13));
}

// A missing fifth (`n5` 0) adds nothing and so counts like a perfect one. A minor third with an
// augmented fifth gives 1 + 4 = 5.
int ChordQuality(const NOTE* word)
{
    int q = static_cast<int>(F(word, field::n3));
    if (F(word, field::n5) == 2)
        q += 2;
    else if (F(word, field::n5) == 3)
        q += 4;
    return q;
}

bool ChordIsDiminished(const NOTE* word)
{
    return F(word, field::n3) == 1 && F(word, field::n5) == 2;
}

bool ChordIsSixth(const NOTE* word)
{
    return F(word, field::n67) == 3 && !ChordIsDiminished(word);
}

bool ChordIsDiminishedSeventh(const NOTE* word)
{
    return F(word, field::n67) == 3 && ChordIsDiminished(word);
}

// Tests from the top down, so the first field found is the highest; lower extensions may be
// absent.
int ChordTopExtension(const NOTE* word)
{
    if (F(word, field::n13))
        return 13;
    if (F(word, field::n11))
        return 11;
    if (F(word, field::n9))
        return 9;
    if (F(word, field::n67))
        return ChordIsSixth(word) ? 6 : 7;
    return 0;
}

// Meant to be called with its own last result: a dominant seventh with ninth and thirteenth,
// starting from 0, yields 5, 7, 9, 13 and then 0. A sixth is reported as 6, and since the seventh
// is tried only for `after` below 6, passing 6 back moves on to the ninth.
int ChordNextExtension(const NOTE* word, int after)
{
    int next = 0;
    if (after < 5 && F(word, field::n5) != 0)
        next = 5;
    else if (after < 6 && F(word, field::n67) != 0)
        next = 7;
    else if (after < 9 && F(word, field::n9) != 0)
        next = 9;
    else if (after <= 10 && F(word, field::n11) != 0)
        next = 11;
    else if (after < 13 && F(word, field::n13) != 0)
        next = 13;
    if (next == 7 && ChordIsSixth(word))
        next = 6;
    return next;
}

// The suspension step must come first, because the sixth rules below read the third, ninth and
// eleventh that it may clear. With `sus` 1, `n9` 1, `n13` 1 and no seventh, the ninth goes first,
// which leaves a lone thirteenth that then becomes a sixth.
NOTE ChordWordNormalise(NOTE word)
{
    std::uint32_t w = word.w;
    const std::uint32_t sus = field::sus.Get(w);
    if (sus == 2) {
        w = field::n3.Set(w, 0);
        w = field::n11.Set(w, 0);
    } else if (sus == 1) {
        w = field::n3.Set(w, 0);
        if (field::n9.Get(w) == 1)
            w = field::n9.Set(w, 0);
    }
    if (field::n13.Get(w)) {
        // Sixth and thirteenth name the same tone, so only one is kept: the thirteenth when a
        // ninth or eleventh is present, otherwise the sixth.
        if (SixthOn(w)) {
            if (field::n9.Get(w) || field::n11.Get(w))
                w = field::n67.Set(w, 0);
            else
                w = field::n13.Set(w, 0);
        } else if (field::n67.Get(w) == 3) {
            w = field::n13.Set(w, 0);
        } else if (!field::n11.Get(w) && !field::n9.Get(w) && !field::n67.Get(w)) {
            w = field::n13.Set(w, 0);
            w = field::n67.Set(w, 3);
        }
    } else if (SixthOn(w) && (field::n9.Get(w) || field::n11.Get(w))) {
        w = field::n13.Set(w, 1);
        w = field::n67.Set(w, 0);
    }
    return NOTE(w);
}

bool ChordIsDominantSeventh(const NOTE* word)
{
    return PlainType(word, 0, 1, 1);
}
// Stricter than `ChordIsDiminishedSeventh`, which accepts the same triad and seventh with
// extensions or a suspension added.
bool ChordIsDiminishedSeventhChord(const NOTE* word)
{
    return PlainType(word, 1, 2, 3);
}

// Builds a list of intervals from the fields, then copies the root once for each and transposes
// the copy. A `max` of 0 or less, or a word without root, returns 0 and leaves `out` untouched.
int ChordTones(const NOTE* word, NOTE* out, int max)
{
    if (max <= 0 || F(word, field::scl) == 0)
        return 0;
    NOTE root(static_cast<int>(F(word, field::scl)), 2);
    // The value, dots and tie travel with the alteration, so notes made from a timed chord symbol
    // keep its duration.
    for (const BitField f : { field::acc, field::typ, field::dot, field::tie })
        root.w = f.Set(root.w, F(word, f));

    // `steps` counts scale steps above the root, so 2 is a third and 8 a ninth. `quality` is 0 for
    // perfect, 1 major, -1 minor, 2 augmented and -2 diminished.
    struct Interval {
        int steps;
        int quality;
    };
    // Seven places are just enough: the root plus at most one tone from each of the six groups
    // below. A further group needs a larger array.
    Interval tones[7];
    int n = 0;
    tones[n++] = { 0, 0 };
    switch (F(word, field::sus)) {
    case 0:
        tones[n++] = { 2, F(word, field::n3) == 1 ? -1 : 1 };
        break;
    case 1:
        tones[n++] = { 1, 1 };
        break;
    case 2:
        tones[n++] = { 3, 0 };
        break;
    default:
        break;
    }
    switch (F(word, field::n5)) {
    case 1:
        tones[n++] = { 4, 0 };
        break;
    case 2:
        tones[n++] = { 4, -2 };
        break;
    case 3:
        tones[n++] = { 4, 2 };
        break;
    default:
        break;
    }
    switch (F(word, field::n67)) {
    case 1:
        tones[n++] = { 6, -1 };
        break;
    case 2:
        tones[n++] = { 6, 1 };
        break;
    case 3:
        tones[n++] = F(word, field::n5) == 2 ? Interval { 6, -2 } : Interval { 5, 1 };
        break;
    default:
        break;
    }
    switch (F(word, field::n9)) {
    case 1:
        tones[n++] = { 8, 1 };
        break;
    case 2:
        tones[n++] = { 8, -1 };
        break;
    case 3:
        tones[n++] = { 8, 2 };
        break;
    default:
        break;
    }
    if (F(word, field::n11))
        tones[n++] = { 10, 0 };
    if (F(word, field::n13))
        tones[n++] = { 12, 1 };

    // A small `max` drops tones from the upper end: 3 keeps root, third and fifth of a full
    // seventh chord.
    const int count = n < max ? n : max;
    for (int i = 0; i < count; ++i) {
        out[i] = root;
        if (tones[i].steps != 0)
            ItemTransposeBy(&out[i], tones[i].quality, tones[i].steps);
    }
    return count;
}

// The root alone decides the octave, and all tones then move by the same amount, so the intervals
// of the chord stay as they were.
int ChordTonesPlaced(const NOTE* word, NOTE* out, int max, KEY key)
{
    const int n = ChordTones(word, out, max);
    if (n == 0)
        return 0;
    NOTE reference(1, 4);
    MiddleCInKey(&reference, key);
    // Fourteen steps down are two octaves; quality 1 with 5 steps then goes up a major sixth.
    ItemShiftSteps(&reference, -14);
    ItemTransposeBy(&reference, 1, 5);
    int d = ItemStepDistance(&out[0], &reference);
    int k = 0;
    // Brings the root's distance into 0 to 6 while `k` counts the octaves needed: -3 becomes 4
    // with `k` 1, and 9 becomes 2 with `k` -1.
    while (d < 0) {
        d += 7;
        ++k;
    }
    while (d > 6) {
        d -= 7;
        --k;
    }
    if (k != 0) {
        for (int i = 0; i < n; ++i)
            ItemShiftSteps(&out[i], 7 * k);
    }
    return n;
}

// Measures the root against C under the old key, moves it by the steps between the two spellings
// of C, then corrects the alteration until the semitone distance to C is the same again.
int ChordWordChangeKey(NOTE* word, KEY newKey, KEY oldKey)
{
    if (F(word, field::scl) == 0 || newKey == oldKey)
        return 1;
    NOTE root(static_cast<int>(F(word, field::scl)), 4);
    root.w = field::acc.Set(root.w, F(word, field::acc));
    NOTE oldC(1, 4);
    NOTE newC(1, 4);
    MiddleCInKey(&oldC, oldKey);
    MiddleCInKey(&newC, newKey);
    const int wanted = ItemSemitoneDistance(&root, &oldC);
    NOTE moved = root;
    ItemShiftSteps(&moved, ItemStepDistance(&newC, &oldC));
    // At most four corrections are tried; the loop ends sooner when the pitch matches or the
    // accidental is refused.
    for (int guard = 0; guard < 4; ++guard) {
        const int d = ItemSemitoneDistance(&moved, &newC);
        if (d == wanted || !ItemSetAccidental(&moved, d < wanted ? 16 : 32))
            break;
    }
    // Only degree and alteration go back, so structure and timing survive, and the helper note's
    // octave is dropped.
    word->w = field::scl.Set(word->w, F(&moved, field::scl));
    word->w = field::acc.Set(word->w, F(&moved, field::acc));
    return 1;
}

char ChordRootLetter(const NOTE* word, KEY key)
{
    return KeyDegreeLetter(key, static_cast<int>(F(word, field::scl)));
}

