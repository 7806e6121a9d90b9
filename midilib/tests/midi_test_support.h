// Helpers shared by the MIDI library's tests: a private folder, file bytes,
// running a Debian tool to read a MIDI file back, and chords to write.
#pragma once

#include "midilib/midi_chord_record.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace midilib_test {

using Bytes = std::vector<std::uint8_t>;

inline std::filesystem::path TestFolder(const std::string& name)
{
    const std::filesystem::path dir = std::filesystem::path(std::getenv("SX_TEST_HOME")) / name;
    std::filesystem::create_directories(dir);
    return dir;
}

inline Bytes ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The standard output of a command (run through the shell with fixed, quoted arguments).
inline std::string RunCommand(const std::string& command)
{
    std::string output;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        pclose(pipe);
    }
    return output;
}

// A chord of `duration` (64ths) with the keys at velocity 80, every note
// carrying `flags`.
inline MidiChordSpec Chord(int duration, const std::vector<std::uint16_t>& keys, std::uint32_t flags = 0)
{
    MidiChordSpec spec;
    spec.duration = duration;
    for (std::uint16_t key : keys) {
        MidiChordNote note;
        note.key = key;
        note.velocity = 80;
        note.flags = flags;
        spec.notes.push_back(note);
    }
    return spec;
}

} // namespace midilib_test
