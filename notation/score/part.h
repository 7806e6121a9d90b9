// Part: one part of a score (one strand of music): its identity, the id of
// the stave it lies on, its stem default and stave flags, its instrument
// (clef and transposition), name, octave shift and MIDI channel. Plain
// value; thread-safe to copy.
#pragma once

#include "notation/score/instrument_record.h"
#include "notation/model/clef.h"
#include "notation/model/value_pair.h"

#include <array>
#include <cstdint>
#include <string>

// Flags word bits of a part.
inline constexpr std::uint32_t kPartStemMask = 0x3; // 1 up, 3 centre, 0 down
inline constexpr std::uint32_t kPartOnSpecialStave = 0x80; // percussion or chord-symbol stave

// The part's clef and its transposition's KEY word, as the PART: line has them.
struct PartClefPair {
    CLEF clef;
    std::int32_t value = 0;
};

struct Part {
    std::int32_t id = -1; // -1 in a free slot
    std::int32_t staveId = -1; // the StaveEntry id; -1 for none
    std::uint32_t flags = 3;
    CLEF clef = ClefFromCode(kClefUnset); // 127 = unset, matches any clef
    ValuePair transposition; // KEY word and second word (-1 on a chord stave)
    std::array<std::uint8_t, 6> bytes {}; // copied with the part, never stored
    std::string name; // empty: shown as the default label
    std::int32_t part2Value = 0; // octave shift (the PART_2: line)
    std::uint8_t midiChannel = 0; // 0-based; 9 on a percussion stave
    std::uint8_t spare = 0;

    // Clefs equal or either unset, and both transposition words equal.
    bool IsCompatible(const Part& other) const;
    // Name, transposition and clef from an instrument record.
    void SetInstrument(const InstrumentRecord& instrument);
    // An instrument record of the part's name, transposition and clef.
    InstrumentRecord Instrument() const;
};
