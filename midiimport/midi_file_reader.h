// Reading standard MIDI files (format 0 and 1) and RIFF MIDI files ("RMID"
// with a "data" chunk anywhere in the form) into a song.
//
// The file is read into memory and parsed with bounded reads: no length or
// count taken from it can make the reader leave the data, allocate beyond
// what the data holds, or run without end. A file is refused (false, with a
// reason) when it cannot be opened or is larger than kMaxMidiFileBytes, when
// its first four bytes are neither "MThd" nor "RIFF", when its header is
// short, when its division is 0, below 4 or in SMPTE form, when fewer good
// track chunks follow than the header announces, when a track runs longer
// than kMaxTrackTicks, or when barring it would take more than
// kMaxBarMarkers bar lines. Tracks read before a failure stay in the song.
#pragma once

#include "midiimport/midi_file_header.h"
#include "midiimport/midi_song.h"

#include <cstdint>
#include <span>
#include <string>

namespace midiimport {

constexpr std::size_t kMaxMidiFileBytes = 32u * 1024u * 1024u;
constexpr std::int64_t kMaxBarMarkers = 2'000'000;

// The type dispatch: reads the file at `path` into `song` (its division is
// set from the header). Thread-safe for distinct songs.
bool ReadMidiFile(
    const std::string& path, CMidiFileHeader& header, CMidiSong& song, std::string* reason = nullptr);
// The same on bytes already in memory.
bool ReadMidiData(std::span<const std::uint8_t> data, CMidiFileHeader& header, CMidiSong& song,
    std::string* reason = nullptr);

} // namespace midiimport
