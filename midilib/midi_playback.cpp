// Exported functions of buffer playback.
#include "midilib/midi_playback.h"

#include "midilib/internal/midi_player.h"

#include <new>

CMidiBuffer* MidiBufferCreate(MessageTarget* owner, int ticksPerCrotchet)
{
    return new (std::nothrow) CMidiBuffer(owner, ticksPerCrotchet);
}

void MidiBufferDelete(CMidiBuffer** p)
{
    // Both a null p and a null *p are harmless, and clearing *p makes a repeated call harmless
    // too.
    if (p == nullptr)
        return;
    delete *p;
    *p = nullptr;
}

int MidiBufferPlay(CMidiBuffer* buffer, int startMs, int stopMs, int prepare)
{
    // An error code is needed here, since 0 would tell the caller that playback had started.
    if (buffer == nullptr)
        return static_cast<int>(kMidiErrInvalidHandle);
    // Only the low byte counts, so 0x100 means no. Sorting has to happen before Play() starts on
    // the events.
    if ((prepare & 0xFF) != 0)
        buffer->Prepare();
    return buffer->Play(startMs, stopMs);
}

int MidiBufferPlaybackTime(CMidiBuffer* buffer)
{
    return buffer == nullptr ? -1 : buffer->PlaybackTime();
}

void MidiBufferPlaybackAbort(CMidiBuffer* buffer)
{
    if (buffer != nullptr)
        buffer->PlaybackAbort();
}

void MidiBufferStop(CMidiBuffer* buffer)
{
    if (buffer != nullptr)
        buffer->Stop();
}

void MidiBufferSetClock(CMidiBuffer* buffer, Clock* clock)
{
    if (buffer != nullptr)
        buffer->Player().SetClock(clock);
}
