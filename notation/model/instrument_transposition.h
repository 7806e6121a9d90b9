// InstrumentTransposition: an instrument's written-to-sounding relation: the
// instrument's key in fifths (-2 for B flat, -3 E flat, -1 F, +1 G) and whole
// octaves. The sounding pitch lies TranspositionSemitones below the written
// pitch. Pure functions; thread-safe.
#pragma once

#include "notation/model/span.h"

#include <cstdint>
#include <string>

struct InstrumentTransposition {
    std::int32_t fifths = 0;
    std::int32_t octaves = 0;
};

// T[fifths] - 12 x octaves; 0 for fifths outside -7..+7.
int TranspositionSemitones(const InstrumentTransposition& t);
bool TranspositionEquals(const InstrumentTransposition& a, const InstrumentTransposition& b);
// A stave step written for `other` re-expressed for `t`.
int TranspositionConvertStep(
    const InstrumentTransposition& t, int step, const InstrumentTransposition& other);
// The two-line description shown for an instrument ("a tone\nlower than written").
std::string TranspositionText(const InstrumentTransposition& t);
