// The buffer form of a MIDI stream: events go to the player's list.
#include "midilib/midi_buffer.h"

#include "midilib/internal/midi_player.h"

CMidiBuffer::CMidiBuffer(MessageTarget* owner, int ticksPerCrotchet)
    : player_(std::make_unique<CMidiPlayer>(owner))
{
    // Only the low 16 bits count, so 65536 becomes 0 and falls back to 96 like 0 itself.
    const auto d = static_cast<std::uint16_t>(ticksPerCrotchet & 0xFFFF);
    division = d != 0 ? d : 96;
}

CMidiBuffer::~CMidiBuffer() = default;

void CMidiBuffer::PlaybackAbort()
{
    player_->Abort();
}
int CMidiBuffer::Play(int startMs, int stopMs)
{
    return player_->Play(startMs, stopMs);
}

int CMidiBuffer::Prepare()
{
    // Must run before Play, which finds its start by scanning forward and stops sending at the
    // first event that is not yet due.
    player_->Sort();
    return 0;
}

void CMidiBuffer::Stop()
{
    player_->Stop();
}
int CMidiBuffer::PlaybackTime()
{
    return player_->PlaybackTime();
}

int CMidiBuffer::WriteBytes(const std::uint8_t* data, int count)
{
    // The event is stamped with the time of this call; the result is 0 when the player refuses the
    // bytes.
    return player_->Store(data, count, NowMs());
}
