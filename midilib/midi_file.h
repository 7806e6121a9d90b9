// CMidiFile: a MIDI stream that writes a standard MIDI file.
//
// The file is written through the suite's safe writer and put in place when
// the stream is closed without a failure (links followed, what is no
// regular file refused, owner, group and mode kept); a failure leaves the
// previous target untouched and makes the closing call report it, its cause
// in Reason().
// Create and delete it through MidiOutputFileCreate / MidiOutputFileDelete
// (midi_output.h). Not thread-safe.
#pragma once

#include "midilib/midi_stream.h"

#include "platform/core/safe_file.h"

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
    // The cause of a failed Open() or Finish() ("No space left on device");
    // empty when the system gave none.
    std::string Reason() const { return output_.Reason(); }

private:
    void WriteRaw(const void* data, std::size_t n);
    // Writes out the buffered bytes; false once anything failed.
    bool Flush();
    static constexpr std::size_t kBufferBytes = std::size_t { 1 } << 16;
    void WriteVarLen(std::uint32_t v);

    SafeFile output_;
    std::string bytes_; // bytes not yet written
    std::size_t trackPos_ = 0; // position just after the current "MTrk" tag, 0 = no track open
    bool failed_ = false; // a write (or the open) failed
};
