/*
 * Tracks the accidental in force on each scale degree and tells whether a further note departs
 * from it. ScaleStateGet and ScaleStateSet do the nibble arithmetic that the other functions build
 * on. A chord is gathered by resetting a state and walking the node chain, and merging lays one
 * state over another without disturbing degrees the second leaves unset.
 */
#include "notation/model/scale_state.h"

#include "notation/model/item_tests.h"

int ScaleStateGet(const ScaleState& state, int p)
{
    return static_cast<int>((state.word >> (4 * (p & 7))) & 15u);
}

void ScaleStateSet(ScaleState& state, int p, int s)
{
    const unsigned shift = 4u * static_cast<unsigned>(p & 7);
    // Clears the old nibble before writing, and masks s so that it cannot spill into the next
    // position. State 1 at position 2 turns 0x44444444 into 0x44444144.
    state.word = (state.word & ~(15u << shift)) | ((static_cast<std::uint32_t>(s) & 15u) << shift);
}

void ScaleStateUnsetAll(ScaleState& state)
{
    state.word = kScaleAllUnset;
}

void ScaleStateReset(ScaleState& state)
{
    state.word = 0;
    ScaleStateUnsetAll(state);
}

void ScaleStateMerge(ScaleState& state, const ScaleState& other)
{
    for (int p = 0; p < 8; ++p) {
        const int s = ScaleStateGet(other, p);
        if (s != kScaleUnset)
            ScaleStateSet(state, p, s);
    }
}

// States already present count as notes of the chord, so a fresh chord needs a reset first.
void ScaleStateAddChord(ScaleState& state, const CPT* node)
{
    for (; node != nullptr; node = node->next) {
        const NOTE* w = &node->item.word;
        if (!ItemIsPitched(w))
            continue;
        const int d = static_cast<int>(field::scl.Get(w->w));
        int a = static_cast<int>(field::acc.Get(w->w));
        const int s = ScaleStateGet(state, d);
        // Accidentals 1 and then 0 on one degree give mixed. A later 1 differs from mixed as well,
        // so the degree stays mixed.
        if (s != kScaleUnset && s != a)
            a = kScaleMixed;
        ScaleStateSet(state, d, a);
    }
}

void ScaleStateFromChord(ScaleState& state, const CPT* node)
{
    ScaleStateReset(state);
    ScaleStateAddChord(state, node);
}

// Mixed equals none of the accidentals 0 to 2, so after a mixed degree each of them counts as
// different.
bool ScaleStateDiffers(const ScaleState& state, int a, int p)
{
    int s = ScaleStateGet(state, p);
    if (s == kScaleUnset)
        s = kScaleDiatonic;
    return a != s;
}

bool ScaleStateNeedsAccidental(const ScaleState& state, const NOTE* word)
{
    return ScaleStateDiffers(
        state, static_cast<int>(field::acc.Get(word->w)), static_cast<int>(field::scl.Get(word->w)));
}

int ScaleStateSign(const ScaleState& state, int p)
{
    const int s = ScaleStateGet(state, p);
    return (s == kScaleSharpened || s == kScaleFlattened) ? s : 0;
}

bool ScaleStateIsUndecided(const ScaleState& state, int p)
{
    if (p == 0) {
        // Position 0 stands for the whole scale; the recursion is one level deep because d starts
        // at 1.
        for (int d = 1; d <= 7; ++d) {
            if (ScaleStateIsUndecided(state, d))
                return true;
        }
        return false;
    }
    if (p < 0 || p > 7)
        return true;
    return ScaleStateGet(state, p) > kScaleFlattened;
}

std::string ScaleStateText(const ScaleState& state, int p, bool shortCode)
{
    static constexpr const char* kLong[] = { "diatonic", "sharpened", "flattened", "mixed", "unset" };
    static constexpr const char* kShort[] = { " ", "+", "-", "m", "u" };
    const int s = ScaleStateGet(state, p);
    // Both name tables end at unset, so larger nibbles must not index them.
    if (s <= kScaleUnset)
        return shortCode ? kShort[s] : kLong[s];
    if (s == 15)
        return shortCode ? "F" : "???";
    return shortCode ? "?" : "??";
}
