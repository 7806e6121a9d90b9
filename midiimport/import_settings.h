// ImportSettings: one record of analysis settings (one for MIDI files, one
// for played-in music). The flags and the quantisation beat are kept in the
// profile; the thresholds are fixed.
#pragma once

#include <cstdint>

namespace midiimport {

struct ImportSettings {
    std::int32_t triplets = 0; // resolve triplets
    std::int32_t quintuplets = 0; // resolve quintuplets (never stored)
    std::int32_t swing = 1; // resolve swing
    std::uint8_t quantisationBeat = 7; // grid code: 3 crotchet .. 7 hemidemisemiquaver
    std::int32_t chordEndTolerance = 100; // percent
    std::int32_t chordStartTolerance = 25; // percent
    std::int32_t overlap2 = 40; // percent, overlaps under 2 grid steps
    std::int32_t overlap4 = 40; // percent, overlaps under 4 grid steps
    std::int32_t overlap8 = 30; // percent, overlaps under 8 grid steps

    // 0x10 when triplets are on plus 0x20 when quintuplets are on.
    unsigned TupletMask() const { return (triplets ? 0x10u : 0u) | (quintuplets ? 0x20u : 0u); }
};

} // namespace midiimport
