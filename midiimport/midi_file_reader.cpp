/*
 * Loads a file into a byte vector and turns those bytes into a header record and a song. Control
 * runs from ReadMidiFile through ReadMidiData, which picks the starting offset from the first four
 * bytes, to ReadStandard, which does the parsing. There the header is read and judged before the
 * tracks, and the bar estimate comes last because it needs the finished event times. A failure
 * passes back up the chain as false, with the reason stored if the caller gave a string for it.
 */
#include "midiimport/midi_file_reader.h"
#include "midiimport/midi_header_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace midiimport {

namespace {

bool Fail(std::string* reason, const char* text)
{
    if (reason) {
        *reason = text;
    }
    return false;
}

// How many bar lines the bar-line pass could insert at most: every track
// padded to the longest, barred at the shortest bar found.
std::int64_t BarLineEstimate(const CMidiSong& song)
{
    const std::int64_t d = song.Division();
    std::int64_t longest = 0;
    std::int64_t shortestBar = 4 * d;
    for (const CMidiTrack& t : song.Tracks()) {
        std::int64_t time = 0;
        for (std::size_t i = 0; i < t.Size(); ++i) {
            time += t.At(i).Delta();
            const std::int64_t len = t.At(i).BarLength(static_cast<int>(d));
            // BarLength gives 0 for an event that is not a time signature, and that must not lower
            // the minimum.
            if (len > 0) {
                shortestBar = std::min(shortestBar, len);
            }
        }
        longest = std::max(longest, time);
    }
    if (shortestBar < 1) {
        shortestBar = 1;
    }
    // The 1 covers a last, incomplete bar. Two tracks, the longest of 7200 ticks, with a 3/8 bar
    // at division 480 (720 ticks) give 2 * (7200 / 720 + 1) = 22.
    return static_cast<std::int64_t>(song.Tracks().size()) * (longest / shortestBar + 1);
}

bool ReadStandard(std::span<const std::uint8_t> data, std::size_t offset, CMidiFileHeader& header,
    CMidiSong& song, std::string* reason)
{
    ByteReader in(data);
    in.Seek(offset);
    std::uint8_t id[4];
    std::uint32_t length = 0;
    std::uint16_t format = 0;
    std::uint16_t tracks = 0;
    std::uint16_t division = 0;
    if (!in.ReadBytes(id, 4) || !in.ReadBE32(length) || !in.ReadBE16(format) || !in.ReadBE16(tracks)
        || !in.ReadBE16(division)) {
        return Fail(reason, "the header chunk is short");
    }
    // The raw values reach the caller before they are judged, so a refused file still shows what
    // its header said.
    std::memcpy(header.chunkId, id, 4);
    header.chunkLength = length;
    header.format = format;
    header.trackCount = tracks;
    header.division = division;
    // A length past the file's end is damage, not a header to skip; SMPTE
    // timing and a division below 4 cannot be barred.
    if (const std::string problem = MidiHeaderProblem(data, data.size()); !problem.empty()) {
        if (reason) {
            *reason = problem;
        }
        return false;
    }
    song.SetDivision(division);
    // The first track chunk follows the 14 header bytes. A longer header
    // whose extra bytes stand before the first "MTrk" is skipped.
    const std::size_t afterHeader = in.Position();
    if (length > 6 && in.Remaining() >= 4 && std::memcmp(data.data() + afterHeader, "MTrk", 4) != 0) {
        // The 8 is the chunk's id and length field: at offset 0 a length of 10 puts the tracks at
        // 18 instead of 14. If no "MTrk" stands there, the position stays as it was.
        const std::size_t declared = offset + 8 + std::size_t(length);
        if (declared + 4 <= data.size() && std::memcmp(data.data() + declared, "MTrk", 4) == 0) {
            in.Seek(declared);
        }
    }
    const int read = song.ReadTracks(in, tracks);
    if (read != tracks) {
        return Fail(reason, "fewer readable track chunks than the header announces, or a track too long");
    }
    song.NormaliseDivision();
    song.EndAtLastNote();
    if (BarLineEstimate(song) > kMaxBarMarkers) {
        return Fail(reason, "the music is too long to bar");
    }
    return true;
}

} // namespace

bool ReadMidiData(
    std::span<const std::uint8_t> data, CMidiFileHeader& header, CMidiSong& song, std::string* reason)
{
    if (data.size() < 4) {
        return Fail(reason, "the file is shorter than 4 bytes");
    }
    if (std::memcmp(data.data(), "MThd", 4) == 0) {
        return ReadStandard(data, 0, header, song, reason);
    }
    if (std::memcmp(data.data(), "RIFF", 4) == 0) {
        return ReadStandard(data, RiffDataOffset(data), header, song, reason);
    }
    return Fail(reason, "the file is neither a standard MIDI file nor a RIFF MIDI file");
}

bool ReadMidiFile(const std::string& path, CMidiFileHeader& header, CMidiSong& song, std::string* reason)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return Fail(reason, "the file cannot be opened");
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buf[65536];
    bool tooLarge = false;
    while (true) {
        // A count of 0 ends the loop at the end of the file and on a read error alike. ferror
        // tells the two apart and has to be asked before fclose.
        const std::size_t n = std::fread(buf, 1, sizeof buf, f);
        if (n == 0) {
            break;
        }
        // Tested before the insert, so the vector does not grow past the limit; a file of exactly
        // the limit is accepted.
        if (bytes.size() + n > kMaxMidiFileBytes) {
            tooLarge = true;
            break;
        }
        bytes.insert(bytes.end(), buf, buf + n);
    }
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (tooLarge) {
        return Fail(reason, "the file is too large for a MIDI file");
    }
    if (readError) {
        return Fail(reason, "the file cannot be read");
    }
    return ReadMidiData(bytes, header, song, reason);
}

} // namespace midiimport
