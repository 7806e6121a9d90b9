// CMidiFileHeader: the header chunk of a standard MIDI file as read.
#pragma once

#include <cstdint>

namespace midiimport {

struct CMidiFileHeader {
    char chunkId[4] = { 0x64, 0, 0, 0 }; // as read; this value before reading
    std::uint32_t chunkLength = 6;
    std::uint16_t format = 0;
    std::uint16_t trackCount = 0;
    std::uint16_t division = 96; // ticks per quarter note
};

} // namespace midiimport
