// CMidiBuffer: a MIDI stream that keeps its channel events in memory, stamped
// in milliseconds, and plays them on the default MIDI output device on a thread
// of its own (see midi_playback.h for the exported functions that drive it).
// Create and delete it through MidiBufferCreate / MidiBufferDelete.
#pragma once

#include "midilib/midi_stream.h"

#include <memory>

class CMidiPlayer;
class Clock;
class MessageTarget;

class CMidiBuffer : public CMidiStream {
public:
    CMidiBuffer(MessageTarget* owner, int ticksPerCrotchet);
    ~CMidiBuffer() override; // stops playback and waits for the playback thread

    void PlaybackAbort() override;
    int Play(int startMs, int stopMs) override;
    int Prepare() override;
    void Stop() override;
    int PlaybackTime() override;
    void WritePendingDelta() override { }
    int WriteBytes(const std::uint8_t* data, int count) override;
    int WriteMeta(int, std::uint32_t, const std::uint8_t*) override { return 0; }
    void WriteByte(std::uint8_t) override { }
    void Write32(std::uint32_t) override { }
    void Write16(std::uint16_t) override { }

    CMidiPlayer& Player() { return *player_; }

private:
    std::unique_ptr<CMidiPlayer> player_;
};
