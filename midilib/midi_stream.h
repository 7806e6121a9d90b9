// CMidiStream: the event sink that the MidiOutput functions write into.
//
// A stream is a handle owned by its user and created and deleted only through
// the library's exported functions (midi_output.h, midi_playback.h). Its two
// forms are CMidiFile (a standard MIDI file on disk) and CMidiBuffer (events in
// memory for playback). The class definitions are here so that a CMidiFile* or
// CMidiBuffer* converts to CMidiStream*; their members are the library's own
// and are not exported: callers use the exported functions only.
//
// A stream is not thread-safe: one thread writes it at a time.
#pragma once

#include <cstdint>

class CMidiStream {
public:
    virtual ~CMidiStream();

    // The stream operations, in their slot order.
    virtual int WriteTrackTag(); // "MTrk" on a file; returns 4
    virtual void Close(); // closes the file of a file stream
    virtual int Open(const char* name); // opens the file of a file stream; 1 on success
    virtual int TrackEnd(); // end-of-track event (and length patch on a file); 1, 0 after a write failure
    virtual int
    TrackStart(); // resets timing (and writes the chunk head on a file); 1, 0 after a write failure
    virtual void PlaybackAbort();
    virtual int Play(int startMs, int stopMs); // a device result, 0 on success
    virtual int Prepare(); // sorts the events of a buffer
    virtual void Stop();
    virtual int PlaybackTime(); // milliseconds of music played; -1 when not a buffer
    virtual int WriteHeaderTag(); // "MThd" on a file; returns 4
    virtual void WritePendingDelta() = 0;
    virtual int WriteBytes(const std::uint8_t* data, int count) = 0;
    virtual int WriteMeta(int type, std::uint32_t length, const std::uint8_t* data) = 0;
    virtual void WriteByte(std::uint8_t b) = 0;
    virtual void Write32(std::uint32_t v) = 0; // most significant byte first
    virtual void Write16(std::uint16_t v) = 0; // most significant byte first

    // Timekeeping: ticks advance the pending delta (and its span in microseconds at the current tempo).
    void Advance(std::uint32_t ticks);
    // Emits one event: writes the pending delta, moves it into the elapsed totals, then the bytes.
    int EmitBytes(const std::uint8_t* data, int count);
    // Emits a meta event (FF type length data) and clears the running status.
    int EmitMeta(int type, std::uint32_t length, const std::uint8_t* data);
    // Emits a channel message; the status byte is left out when it equals the running status and
    // forceStatus is false. dataCount is 1 or 2.
    int EmitChannel(std::uint8_t status, std::uint8_t d1, std::uint8_t d2, int dataCount, bool forceStatus);
    void ResetTiming();
    std::uint32_t NowMs() const;

    // Defaults read by the chord encoder (percentages and velocity boosts).
    std::uint16_t cutStaccato = 60; // articulation bits 0-1
    std::uint16_t cutDefault = 8; // flags with no bit outside 8 and 9
    std::uint16_t cutSlight = 3; // articulation bits 2-3
    std::uint16_t arpeggioShare = 50;
    std::uint16_t boostC0 = 16; // velocity boost for flags 0xC0
    std::uint16_t boost30 = 16; // velocity boost for flags 0x30

    std::uint16_t division = 96; // ticks per crotchet, never 0
    std::uint8_t channel = 0;
    std::uint8_t runningStatus = 0; // 0 = none
    std::uint32_t tempo = 500000; // microseconds per crotchet
    std::uint32_t pendingTicks = 0;
    std::uint64_t pendingUs = 0;
    std::uint32_t elapsedTicks = 0;
    std::uint64_t elapsedUs = 0;

protected:
    CMidiStream() = default;
    CMidiStream(const CMidiStream&) = delete;
    CMidiStream& operator=(const CMidiStream&) = delete;
};
