// ScaleState: the accidental memory of one bar: one 4-bit state per scale
// degree packed in a 32-bit word (position p holds (word >> 4p) AND 15;
// positions 1-7 are the degrees do..te, position 0 is kept but unused by the
// degree tests). States: 0 diatonic, 1 sharpened, 2 flattened, 3 mixed (notes
// sounding together disagree), 4 unset. Plain value copied freely; the
// functions are pure and thread-safe.
#pragma once

#include "notation/model/cpt.h"
#include "notation/model/note.h"

#include <cstdint>
#include <string>

struct ScaleState {
    std::uint32_t word = 0; // every degree diatonic

    constexpr bool operator==(const ScaleState&) const = default;
};

inline constexpr int kScaleDiatonic = 0;
inline constexpr int kScaleSharpened = 1;
inline constexpr int kScaleFlattened = 2;
inline constexpr int kScaleMixed = 3;
inline constexpr int kScaleUnset = 4;
inline constexpr std::uint32_t kScaleAllUnset = 0x44444444u;

inline void ScaleStateInit(ScaleState& state, std::uint32_t raw)
{
    state.word = raw;
}
// The state of position p (0..7).
int ScaleStateGet(const ScaleState& state, int p);
// Replaces position p's nibble with s.
void ScaleStateSet(ScaleState& state, int p, int s);
// Every position unset.
void ScaleStateUnsetAll(ScaleState& state);
// 0, then every position unset.
void ScaleStateReset(ScaleState& state);
// Copies every position of other whose state is not unset.
void ScaleStateMerge(ScaleState& state, const ScaleState& other);
// For the node and every node after it in its chain: a pitched item on degree
// d with accidental a sets d to a, or to mixed when d is already set to
// something else.
void ScaleStateAddChord(ScaleState& state, const CPT* node);
// ScaleStateReset, then ScaleStateAddChord.
void ScaleStateFromChord(ScaleState& state, const CPT* node);
// True when accidental a differs from the state of p (unset counting as 0).
bool ScaleStateDiffers(const ScaleState& state, int a, int p);
// ScaleStateDiffers(`acc`, `scl`) of the item.
bool ScaleStateNeedsAccidental(const ScaleState& state, const NOTE* word);
// 1 for sharpened, 2 for flattened, else 0.
int ScaleStateSign(const ScaleState& state, int p);
// p in 1..7: the state is neither diatonic, sharpened nor flattened; p = 0:
// any of the degrees is undecided; any other p: true.
bool ScaleStateIsUndecided(const ScaleState& state, int p);
// The long name ("diatonic", "sharpened", "flattened", "mixed", "unset",
// "???" for 15, "??" otherwise) or the short code (" ", "+", "-", "m", "u",
// "F", "?") of p's state.
std::string ScaleStateText(const ScaleState& state, int p, bool shortCode);
