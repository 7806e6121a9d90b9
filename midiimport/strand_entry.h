// CStrandEntry: one strand found by the strand assignment: the value of the
// strand word of its events, the track it comes from and its MIDI channel.
#pragma once

#include <cstdint>

namespace midiimport {

struct CStrandEntry {
    std::int32_t strand = 0;
    std::int32_t track = 0;
    std::uint8_t channel = 0;
};

} // namespace midiimport
