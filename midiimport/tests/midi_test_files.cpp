/*
 * Turns byte vectors into input for the import code, and parsed tracks back into text that a test
 * can compare with one string. WriteTemp serves tests that need a path, LoadSong those that parse
 * straight from memory. Dump walks a track once and sums the deltas, so its times are absolute
 * ticks.
 */
#include "midi_test_files.h"

#include "midiimport/midi_file_reader.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace midiimport::testing {

std::string WriteTemp(const std::vector<std::uint8_t>& bytes, const std::string& name)
{
    // The environment variable wins over the system's temporary folder. Opening the stream
    // truncates, so a name used twice in one folder keeps only the later bytes.
    const char* home = std::getenv("SX_TEST_HOME");
    std::filesystem::path dir = home ? std::filesystem::path(home) : std::filesystem::temp_directory_path();
    std::filesystem::path path = dir / name;
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

bool LoadSong(const std::vector<std::uint8_t>& bytes, CMidiSong& song, std::string* reason)
{
    CMidiFileHeader header;
    return ReadMidiData(bytes, header, song, reason);
}

std::string Dump(const CMidiTrack& track, bool notesAndBars)
{
    std::string out;
    std::int64_t t = 0;
    for (std::size_t i = 0; i < track.Size(); ++i) {
        const CAnalysisEvent& e = track.At(i);
        // Added before the `continue` below, so an event left out by notesAndBars still moves the
        // time of those after it.
        t += e.Delta();
        std::string tok;
        TimeSignature ts;
        KeySignature ks;
        std::uint32_t bpm = 0;
        const std::string star = e.IsMarker() ? "*" : "";
        if (e.IsBarMarker()) {
            tok.assign(1, '|');
        } else if (e.IsNoteOn() || e.IsNoteOff()) {
            tok = std::string(e.IsNoteOn() ? "+" : "-") + std::to_string(e.Key())
                + (e.IsNoteMarker() ? "'" : "");
            if (e.Channel() != 0) {
                tok += std::string("@") + std::to_string(e.Channel());
            }
        } else if (notesAndBars) {
            continue;
        } else if (e.IsTimeSignature(&ts)) {
            // The denominator is held as a power of two: 4 with power 2 prints as 4/4, since 1 <<
            // 2 is 4.
            tok = std::to_string(ts.numerator) + std::string("/") + std::to_string(1 << ts.power) + star;
        } else if (e.IsKeySignature(&ks)) {
            tok = std::string("k") + std::to_string(ks.sharps) + star;
        } else if (e.IsTempo(nullptr, &bpm)) {
            tok = std::string("t") + std::to_string(bpm) + star;
        } else if (e.IsEndOfTrack()) {
            tok = "end";
        } else if (e.IsPlaceholder()) {
            tok = "zzz";
        } else if (e.IsProgramChange()) {
            tok = std::string("pc") + std::to_string(e.Data1());
        } else {
            tok = "ev";
        }
        if (!out.empty()) {
            out += ' ';
        }
        out += std::to_string(t) + ":" + tok;
    }
    return out;
}

} // namespace midiimport::testing
