// Middle C per key, the per-thread pitch cache, stave steps and MIDI keys.
#include "notation/model/pitch.h"

#include "notation/model/internal/item_bits.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"

using namespace itembits;

namespace {
// One entry per thread, so no lock is needed. middleC belongs to the key and clef stored beside
// it, and the key is the one CacheKey returned, not necessarily the caller's.
struct PitchCache {
    NOTE middleC { kNullItem };
    KEY key = 0;
    CLEF clef {};
};
thread_local PitchCache tPitchCache;

// Percussion clefs ignore the key. Both the hit test and the fill go through here, so they agree
// on what is stored.
KEY CacheKey(CLEF clef, KEY key)
{
    return ClefIsPercussion(clef) ? 0 : key;
}

NOTE MiddleCWord(KEY key)
{
    NOTE w(1, 0);
    MiddleCInKey(&w, key);
    return w;
}

// Middle C of the clef and key through this thread's cache.
NOTE CachedMiddleC(CLEF clef, KEY key)
{
    if (!PitchCacheHit(clef, key))
        PitchCacheFill(clef, key);
    return tPitchCache.middleC;
}

bool IsPlacedNote(const NOTE* word)
{
    return (ItemIsNote(word) && !Wbr(word->w)) || ItemIsGrace(word);
}
} // namespace

// Replaces only the degree, octave and accidental; the other bits of the word survive.
NOTE* MiddleCInKey(NOTE* word, KEY key)
{
    std::uint32_t w = word->w;
    w = field::scl.Set(w, static_cast<std::uint32_t>(KeyMiddleCDegree(key)));
    w = field::oct.Set(w, static_cast<std::uint32_t>(KeyMiddleCOctave(key)));
    // Middle C is an unaltered degree only in keys -5 to 1. Key 2 stores it flattened (2) and key
    // -6 sharpened (1).
    const unsigned acc = key < -5 ? 1u : (key < 2 ? 0u : 2u);
    w = field::acc.Set(w, acc);
    word->w = w;
    return word;
}

void PitchCacheClear()
{
    tPitchCache = PitchCache {};
}
void PitchCacheInit()
{
    PitchCacheClear();
}

bool PitchCacheHit(CLEF clef, KEY key)
{
    return tPitchCache.clef.code == clef.code && tPitchCache.key == CacheKey(clef, key);
}

// The key must be stored before middleC, which is computed from the stored value.
void PitchCacheFill(CLEF clef, KEY key)
{
    tPitchCache.key = CacheKey(clef, key);
    tPitchCache.clef = clef;
    tPitchCache.middleC = MiddleCWord(tPitchCache.key);
}

// Returns whatever was filled last on this thread, so the caller must first make sure that the
// entry matches its clef and key.
NOTE PitchCacheWord()
{
    return tPitchCache.middleC;
}

// For notes this is the clef's offset plus the distance from middle C minus the key shift: offset
// -6, distance 4 and shift 1 give -3. Text heights count two per step, hence the halving.
int ItemStaveStep(const NOTE* word, CLEF clef, const ValuePair& keyShift)
{
    if (IsPlacedNote(word)) {
        const NOTE middleC = CachedMiddleC(clef, keyShift.key);
        return ClefStepOffset(clef) + ItemStepDistance(word, &middleC) - KeyShiftSteps(keyShift);
    }
    if (ItemIsRest(word) || ItemIsRepeatBar(word))
        return RestVertical(word);
    if (ItemIsText(word))
        return ItemPlacedHeight(word) / 2;
    return 0;
}

// Solves the ItemStaveStep sum for the distance from middle C, then walks that far from middle C.
// With offset -6 and no shift, step 0 gives n = 6. The accidental is cleared because the walk is
// diatonic. False means the octave was limited, with the word already changed.
bool ItemSetStaveStep(NOTE* word, int steps, CLEF clef, const ValuePair& keyShift)
{
    const int n = steps + KeyShiftSteps(keyShift) - ClefStepOffset(clef);
    const NOTE middleC = CachedMiddleC(clef, keyShift.key);
    std::uint32_t w = word->w;
    w = field::scl.Set(w, Scl(middleC.w));
    w = field::oct.Set(w, Oct(middleC.w));
    w = field::acc.Set(w, 0);
    word->w = w;
    return ItemShiftSteps(word, n);
}

int ItmStaveStepAny(const ITM* item, CLEF clef, const ValuePair& keyShift)
{
    const NOTE* word = &item->word;
    if (Kind0(word->w) || ItemIsGrace(word) || ItemIsText(word))
        return ItemStaveStep(word, clef, keyShift);
    // These items keep their height in the upper half of info, two units per step.
    if (ItemHasYpitch(word))
        return InfoHighHalf(&item->info) / 2;
    return 0;
}

int ItmHeight(const ITM* item, CLEF clef, const ValuePair& keyShift)
{
    if (Kind0(item->word.w))
        return 2 * ItemStaveStep(&item->word, clef, keyShift);
    return ItemPlacedHeight(&item->word);
}

// The result depends on the kind of item. For rests and repeat bars 1 reports success; for notes
// and graces 0 does, and other values are the ItemTranspose bits. Without inPlace a note is tried
// on a copy, so the caller learns the outcome without a change.
int ItmTransposeVertical(NOTE* word, const PitchChange& change, bool inPlace)
{
    if (ItemIsRest(word) || ItemIsRepeatBar(word))
        return RestMoveVertical(word, change.TotalSteps(), inPlace) ? 1 : 0;
    if (ItemIsNote(word) || ItemIsGrace(word)) {
        if (inPlace)
            return ItemTranspose(word, change);
        NOTE copy = *word;
        return ItemTranspose(&copy, change);
    }
    return 0;
}

bool ItmMoveVertically(ITM* item, int heightDelta, bool apply)
{
    NOTE* word = &item->word;
    if (Kind0(word->w) || ItemIsGrace(word)) {
        // Two height units make one step and the division truncates, so a delta of 1 or -1 leaves
        // a note where it is. Mode 1 keeps its accidental.
        const PitchChange change(1, heightDelta / 2, 0, 0);
        const int r = ItmTransposeVertical(word, change, apply);
        // Mode 1 yields only 0 or 2 for notes, so 2 is the one failure to test. Rests and repeat
        // bars report true whatever the move returned.
        if (ItemIsNote(word) || ItemIsGrace(word))
            return r != 2;
        return true;
    }
    if (ItemIsText(word) || ItemHasYpitch(word)) {
        if (apply)
            ItmSetHeight(item, ItemPlacedHeight(word) + heightDelta);
        return true;
    }
    return false;
}

// Middle C is 60, so a note 4 semitones above it gives 64. 128 marks a pitch outside the MIDI
// range, while 0 is returned both for items without a pitch and for MIDI key 0.
int ItemMidiKey(const NOTE* word, CLEF clef, KEY key)
{
    if (!IsPlacedNote(word))
        return 0;
    const NOTE middleC = CachedMiddleC(clef, key);
    const int midi = 60 + ItemSemitoneDistance(word, &middleC);
    return (midi < 0 || midi > 127) ? 128 : midi;
}

int ItemMidiKeyInKey(const NOTE* word, KEY key)
{
    if (!IsPlacedNote(word))
        return 0;
    const NOTE middleC = MiddleCWord(key);
    // The unsigned cast lets one comparison catch both ends: -1 becomes 65535 and so gives 128.
    const std::uint16_t sum = static_cast<std::uint16_t>(60 + ItemSemitoneDistance(word, &middleC));
    return sum > 127 ? 128 : sum;
}

// Shifts a copy and adds its semitone distance from the original; word itself stays as it is. With
// steps 0, accidentalMode is not used.
int ItemMidiKeyMoved(const NOTE* word, CLEF clef, KEY key, int steps, int accidentalMode)
{
    const int midi = ItemMidiKey(word, clef, key);
    if (steps == 0)
        return midi;
    NOTE moved = *word;
    ItemShiftSteps(&moved, steps);
    ItemSetAccidental(&moved, accidentalMode);
    return midi + ItemSemitoneDistance(&moved, word);
}

void SpanFromStaveSteps(Span* span, int lowStep, int highStep, CLEF clef, const ValuePair& keyShift)
{
    // ItemMidiKeyInKey does not see the clef, so the percussion rule is applied here. Otherwise
    // the notes would be placed from middle C of key 0 but measured in another key.
    const KEY key = ClefIsPercussion(clef) ? 0 : keyShift.key;
    const ValuePair pair { key, keyShift.shift };
    NOTE low(3, 3);
    NOTE high(3, 3);
    ItemSetStaveStep(&low, lowStep, clef, pair);
    ItemSetStaveStep(&high, highStep, clef, pair);
    span->low = ItemMidiKeyInKey(&low, key);
    span->high = ItemMidiKeyInKey(&high, key);
}

int ItemPercussionStep(const NOTE* word)
{
    return ItemStaveStep(word, ClefFromCode(kClefPercussion), ValuePair { 0, 0 });
}
