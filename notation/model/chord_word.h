// Chord-word comparisons used by the item model (the rest of the chord word
// is built with the chord-symbol code). Pure functions; thread-safe.
#pragma once

#include "notation/model/note.h"

// The fields that name a chord: `scl`, `n3`, `n5`, `acc`, `n67`, `n9`, `n11`,
// `n13`, `sus` and `ctg` (value, dots, tie and hide are ignored).
inline constexpr std::uint32_t kChordWordNameMask = 0xF0FF1FE0u;

// True when the two words name the same chord.
inline bool ChordWordEquals(const NOTE* a, const NOTE* b)
{
    return (a->w & kChordWordNameMask) == (b->w & kChordWordNameMask);
}
// Both are chord words and compare equal.
inline bool ChordWordsEqualPitch(const NOTE* a, const NOTE* b)
{
    return (a->w >> 28) == 4 && (b->w >> 28) == 4 && ChordWordEquals(a, b);
}
