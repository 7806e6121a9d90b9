// CMidiFile: a MIDI stream that writes a standard MIDI file.
//
// The file is written into a temporary file beside the target and renamed over
// the target when the stream is closed without a write failure; a failed write
// leaves the previous target untouched and makes the closing call report it.
// Create and delete it through MidiOutputFileCreate / MidiOutputFileDelete
// (midi_output.h). Not thread-safe.
#pragma once

#include "midilib/midi_stream.h"

#include <cstdio>
#include <string>

class CMidiFile : public CMidiStream {
public:
    CMidiFile() = default;
    ~CMidiFile() override;

    int WriteTrackTag() override;
    void Close() override;
    int Open(const char* name) override;
    int TrackEnd() override;
    int TrackStart() override;
    int WriteHeaderTag() override;
    void WritePendingDelta() override;
    int WriteBytes(const std::uint8_t* data, int count) override;
    int WriteMeta(int type, std::uint32_t length, const std::uint8_t* data) override;
    void WriteByte(std::uint8_t b) override;
    void Write32(std::uint32_t v) override;
    void Write16(std::uint16_t v) override;

    // Closes the file and reports whether everything was written and the target replaced.
    bool Finish();
    bool Failed() const { return failed_; }

private:
    void WriteRaw(const void* data, std::size_t n);
    void WriteVarLen(std::uint32_t v);

    std::FILE* file_ = nullptr;
    std::string target_; // the file the caller named
    std::string temp_; // the temporary file written until close
    long trackPos_ = 0; // position just after the current "MTrk" tag, 0 = no track open
    bool failed_ = false; // a write (or the open) failed
};
