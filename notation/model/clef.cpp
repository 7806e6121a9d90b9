/*
 * Places pitches on the stave for each clef. Nearly all the arithmetic rests on `ClefMiddleCStep`,
 * the stave step of middle C: conversion, shifts and ranges add or subtract it, and `ClefChoose`
 * compares converted steps. Key signatures come from two tables instead, indexed by clef code less
 * one.
 */
#include "notation/model/clef.h"

#include <cstdlib>

namespace {
// Rows follow the clef codes 1 to 4 and columns the order of sharps, so neither can be reordered
// alone. The first treble entry, 4, puts F sharp on the top line.
constexpr int kSharpSteps[4][7] = {
    { 4, 1, 5, 2, -1, 3, 0 }, // treble
    { 2, -1, 3, 0, -3, 1, -2 }, // bass
    { 3, 0, 4, 1, -2, 2, -1 }, // alto
    { -2, 2, -1, 3, 0, 4, 1 }, // tenor
};
// Same row order as the sharps, with columns in the order of flats.
constexpr int kFlatSteps[4][7] = {
    { 0, 3, -1, 2, -2, 1, -3 },
    { -2, 1, -3, 0, -4, -1, -5 },
    { -1, 2, -2, 1, -3, 0, -4 },
    { 1, 4, 0, 3, -1, 2, -2 },
};
} // namespace

CLEF ClefFromCode(int code)
{
    return CLEF { static_cast<std::int16_t>(code), 0 };
}
std::uint8_t ClefCode(CLEF clef)
{
    return static_cast<std::uint8_t>(clef.code);
}
bool ClefEquals(CLEF a, CLEF b)
{
    return a.code == b.code;
}
// Only `c` is cut to its low byte, so 0x101 matches treble, while a clef code outside 0 to 255
// matches nothing.
bool ClefIsCode(CLEF clef, int c)
{
    return clef.code == (c & 0xFF);
}
bool ClefIsPercussion(CLEF clef)
{
    return clef.code == kClefPercussion;
}
bool ClefIsPitched(CLEF clef)
{
    return clef.code >= 1 && clef.code <= 5;
}
bool ClefIsNone(CLEF clef)
{
    return clef.code == kClefNone;
}

const char* ClefName(CLEF clef)
{
    switch (clef.code) {
    case kClefTreble:
        return "treble";
    case kClefBass:
        return "bass";
    case kClefAlto:
        return "alto";
    case kClefTenor:
        return "tenor";
    case kClefPercussion:
        return "percussion stave";
    default:
        return "no clef";
    }
}

// Alto needs no case of its own, since its middle C lies on the middle line, which is step 0.
int ClefMiddleCStep(CLEF clef)
{
    switch (clef.code) {
    case kClefTreble:
        return -6;
    case kClefBass:
        return 6;
    case kClefTenor:
        return 2;
    default:
        return 0;
    }
}

// The middle line in treble becomes 0 + 6 + 6 = 12 in bass. Equal codes return first, so a step is
// kept even when both are "no clef".
int ClefConvertStep(CLEF clef, int step, CLEF from)
{
    if (clef.code == from.code)
        return step;
    if (ClefIsNone(clef) || ClefIsNone(from))
        return 0;
    return step + ClefMiddleCStep(clef) - ClefMiddleCStep(from);
}

int ClefStepShift(CLEF a, CLEF b, int octaves)
{
    return ClefMiddleCStep(a) + 7 * octaves - ClefMiddleCStep(b);
}

Span ClefStepRange(CLEF clef, int extra)
{
    // Subtracting middle C's step moves the origin from the middle line to middle C: treble with
    // `extra` 0 gives 2 to 10.
    const int m = ClefMiddleCStep(clef);
    return Span { -(extra + 4) - m, (extra + 4) - m };
}

CLEF ClefChoose(CLEF clef, int step, bool trebleOrBassOnly)
{
    if (ClefIsNone(clef))
        return ClefFromCode(kClefNone);
    // The order matters: the first two serve the restricted choice, and a tie keeps the earlier
    // candidate. Step -8 in treble is 8 away there, 4 in bass and 0 in tenor, so tenor wins, or
    // bass when restricted.
    const int candidates[] = { kClefTreble, kClefBass, kClefTenor, kClefAlto };
    const int count = trebleOrBassOnly ? 2 : 4;
    CLEF best = ClefFromCode(candidates[0]);
    int bestDistance = std::abs(ClefConvertStep(best, step, clef));
    for (int i = 1; i < count; ++i) {
        const CLEF candidate = ClefFromCode(candidates[i]);
        const int distance = std::abs(ClefConvertStep(candidate, step, clef));
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

int ClefRank(CLEF clef)
{
    switch (clef.code) {
    case kClefTreble:
        return 2;
    case kClefAlto:
    case kClefTenor:
    case kClefPercussion:
        return 1;
    case kClefBass:
        return 0;
    default:
        return -1;
    }
}

int ClefRankDifference(CLEF a, CLEF b)
{
    return ClefRank(a) - ClefRank(b);
}

int ClefSharpPosition(CLEF clef, int i)
{
    // This test keeps both table indexes in range; 9999 marks a position that does not exist.
    if (i < 0 || i > 6 || clef.code < 1 || clef.code > 4)
        return 9999;
    return kSharpSteps[clef.code - 1][i];
}

int ClefFlatPosition(CLEF clef, int i)
{
    if (i < 0 || i > 6 || clef.code < 1 || clef.code > 4)
        return 9999;
    return kFlatSteps[clef.code - 1][i];
}

// Kinds 1 and 2 override `which`; kind 3 uses the caller's value. The positions are filled in for
// other kinds too, and are all 9999 for a clef without a table row.
KeySignatureLayoutRecord KeySignatureLayout(CLEF clef, int kind, int which)
{
    KeySignatureLayoutRecord record;
    switch (kind) {
    case 1:
        record.symbol = 27;
        which = 1;
        break;
    case 2:
        record.symbol = 28;
        which = 2;
        break;
    case 3:
        record.symbol = 29;
        break;
    default:
        record.symbol = 0;
        break;
    }
    for (int i = 0; i < 7; ++i)
        record.positions[i] = (which == 1) ? ClefSharpPosition(clef, i) : ClefFlatPosition(clef, i);
    return record;
}
