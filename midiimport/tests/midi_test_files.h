// Small MIDI files for the tests (built with track_bytes.h), loading them,
// and a readable dump of a track.
#pragma once

#include "midiimport/midi_song.h"
#include "midiimport/testing/track_bytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace midiimport::testing {

// Writes bytes to a new file in the test's private folder; returns its path.
std::string WriteTemp(const std::vector<std::uint8_t>& bytes, const std::string& name);

// Reads bytes into a song (ReadMidiData).
bool LoadSong(const std::vector<std::uint8_t>& bytes, CMidiSong& song, std::string* reason = nullptr);

// "time:token" for every event: "|" bar marker, "+60"/"-60" note-on/off,
// "+60'"/"-60'" proprietary note-on/off, "3/4" time, "k-3" key, "t120"
// tempo (with "*" for proprietary copies), "end", "zzz" placeholder, "pc5"
// program, "ev" anything else; "@c" follows a note of channel c > 0.
// With `notesAndBars` only notes and bar markers are listed.
std::string Dump(const CMidiTrack& track, bool notesAndBars = false);

} // namespace midiimport::testing
