// The header chunk of a standard MIDI file (or of the one inside a RIFF MIDI
// file) looked at before anything else is read: what makes it unreadable,
// said as a clause for a message. Header-only, so that the program can name
// the cause of an import that failed without linking the reader. Plain C++;
// any thread.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace midiimport {

// Offset of the contents of the "data" chunk of a RIFF "RMID" form, or 0.
inline std::size_t RiffDataOffset(std::span<const std::uint8_t> data)
{
    const auto le32 = [](const std::uint8_t* p) {
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
            | (std::uint32_t(p[3]) << 24);
    };
    if (data.size() < 12 || std::memcmp(data.data() + 8, "RMID", 4) != 0)
        return 0;
    const std::size_t formEnd = std::min<std::size_t>(data.size(), 8 + std::size_t(le32(data.data() + 4)));
    std::size_t pos = 12;
    while (pos + 8 <= formEnd) {
        const std::uint8_t* chunk = data.data() + pos;
        const std::size_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "data", 4) == 0)
            return pos + 8;
        const std::size_t next = pos + 8 + size + (size & 1);
        if (next <= pos)
            break;
        pos = next;
    }
    return 0;
}

// Why the header chunk cannot be read ("its timing is in SMPTE frames, which
// SCORIX does not support"); empty when it can, or when `data` (the file's
// first bytes; `fileSize` its whole length) holds no header chunk at all.
inline std::string MidiHeaderProblem(std::span<const std::uint8_t> data, std::uint64_t fileSize)
{
    std::size_t at = 0;
    if (data.size() >= 4 && std::memcmp(data.data(), "RIFF", 4) == 0)
        at = RiffDataOffset(data);
    if (data.size() < at + 14 || std::memcmp(data.data() + at, "MThd", 4) != 0)
        return std::string();
    const std::uint8_t* p = data.data() + at;
    const std::uint64_t length
        = (std::uint64_t(p[4]) << 24) | (std::uint64_t(p[5]) << 16) | (std::uint64_t(p[6]) << 8) | p[7];
    const unsigned division = (unsigned(p[12]) << 8) | p[13];
    if (length < 6)
        return "its header chunk is shorter than 6 bytes";
    if (at + 8 + length > fileSize)
        return "its header chunk gives a length of " + std::to_string(length) + " bytes, beyond the end of the file";
    if ((division & 0x8000u) != 0)
        return "its timing is in SMPTE frames, which SCORIX does not support";
    if (division < 4)
        return "its timing division is " + std::to_string(division) + " ticks a quarter note, below 4";
    return std::string();
}

} // namespace midiimport
