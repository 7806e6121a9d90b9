// Standard MIDI files built byte by byte for tests and benchmarks: the
// events of a track, the file around the tracks (with ways to spoil its
// header and chunk lengths) and the RIFF form around a file. Test support
// only (sx_midiimport_testing); not thread-safe.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace midiimport::testing {

// The bytes of one track chunk's events (the chunk head is added by Smf).
class TrackBytes {
public:
    TrackBytes& Raw(std::initializer_list<int> bytes);
    TrackBytes& Delta(std::uint32_t d);
    TrackBytes& On(std::uint32_t d, int channel, int key, int velocity = 100);
    TrackBytes& Off(std::uint32_t d, int channel, int key, int velocity = 0x40);
    TrackBytes& Meta(std::uint32_t d, int type, const std::vector<std::uint8_t>& data);
    TrackBytes& Text(std::uint32_t d, int type, const std::string& text);
    TrackBytes& TimeSig(std::uint32_t d, int numerator, int power);
    TrackBytes& KeySig(std::uint32_t d, int sharps, int minor);
    TrackBytes& Tempo(std::uint32_t d, std::uint32_t microseconds);
    TrackBytes& Program(std::uint32_t d, int channel, int program);
    TrackBytes& End(std::uint32_t d = 0);
    // A note: on after `d`, off `length` ticks later.
    TrackBytes& Note(std::uint32_t d, int channel, int key, std::uint32_t length, int velocity = 100);

    std::vector<std::uint8_t> bytes;
};

struct SmfOptions {
    int announcedTracks = -1; // -1: the number of tracks given
    std::uint32_t headerLength = 6;
    int extraHeaderBytes = 0; // bytes after the six header bytes
    std::int64_t chunkLengthDelta = 0; // added to every track chunk's length field
};

// A standard MIDI file: the header chunk, then one track chunk per `tracks`.
std::vector<std::uint8_t> Smf(
    int format, int division, const std::vector<TrackBytes>& tracks, const SmfOptions& options = {});
// A RIFF "RMID" form holding `smf` in its "data" chunk, after an "INFO"-like
// chunk when `dataFirst` is false.
std::vector<std::uint8_t> Riff(const std::vector<std::uint8_t>& smf, bool dataFirst);

} // namespace midiimport::testing
