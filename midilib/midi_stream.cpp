// Base stream operations: timekeeping and the emission of events.
#include "midilib/midi_stream.h"

CMidiStream::~CMidiStream() = default;

int CMidiStream::WriteTrackTag()
{
    return 4;
}
void CMidiStream::Close() { }
int CMidiStream::Open(const char*)
{
    return 1;
}

int CMidiStream::TrackEnd()
{
    static const std::uint8_t kEndOfTrack[3] = { 0xFF, 0x2F, 0x00 };
    EmitBytes(kEndOfTrack, 3);
    // A new track starts without running status on every form of stream: the
    // end-of-track event also ends the running status of a buffer's player.
    runningStatus = 0;
    return 1;
}

int CMidiStream::TrackStart()
{
    ResetTiming();
    return 1;
}

void CMidiStream::PlaybackAbort() { }
int CMidiStream::Play(int, int)
{
    return 0;
}
int CMidiStream::Prepare()
{
    return 0;
}
void CMidiStream::Stop() { }
int CMidiStream::PlaybackTime()
{
    return -1;
}
int CMidiStream::WriteHeaderTag()
{
    return 4;
}

void CMidiStream::Advance(std::uint32_t ticks)
{
    pendingTicks += ticks;
    pendingUs += static_cast<std::uint64_t>(ticks) * tempo / division;
}

int CMidiStream::EmitBytes(const std::uint8_t* data, int count)
{
    WritePendingDelta();
    elapsedTicks += pendingTicks;
    elapsedUs += pendingUs;
    pendingTicks = 0;
    pendingUs = 0;
    return WriteBytes(data, count);
}

int CMidiStream::EmitMeta(int type, std::uint32_t length, const std::uint8_t* data)
{
    WritePendingDelta();
    elapsedTicks += pendingTicks;
    elapsedUs += pendingUs;
    pendingTicks = 0;
    pendingUs = 0;
    const int written = WriteMeta(type, length, data);
    runningStatus = 0;
    return written;
}

int CMidiStream::EmitChannel(
    std::uint8_t status, std::uint8_t d1, std::uint8_t d2, int dataCount, bool forceStatus)
{
    // Data bytes are 7-bit: a larger value would read as a status byte.
    const std::uint8_t bytes[3]
        = { status, static_cast<std::uint8_t>(d1 & 0x7F), static_cast<std::uint8_t>(d2 & 0x7F) };
    if (!forceStatus && runningStatus == status)
        return EmitBytes(bytes + 1, dataCount);
    runningStatus = status;
    return EmitBytes(bytes, dataCount + 1);
}

void CMidiStream::ResetTiming()
{
    pendingTicks = 0;
    pendingUs = 0;
    elapsedTicks = 0;
    elapsedUs = 0;
    tempo = 500000;
}

std::uint32_t CMidiStream::NowMs() const
{
    const std::uint64_t us = elapsedUs + pendingUs;
    return static_cast<std::uint32_t>(us / 1000 + (us % 1000 >= 500 ? 1 : 0));
}
