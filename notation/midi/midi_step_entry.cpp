/*
 * Turns a stream of short messages into chords and prepares single messages for the echo. Feed
 * gathers keys until a release or a full array, hands the packed chord to the sink and starts
 * afresh.
 */
#include "notation/midi/midi_step_entry.h"

void MidiChordCollector::Feed(std::uint32_t message, bool shift)
{
    const std::uint32_t status = message & 0xF0u;
    const std::uint32_t velocity = (message >> 16) & 0x7Fu;
    bool complete = false;
    // In MIDI a note-on with velocity 0 means a release, so it completes the chord below.
    if (status == 0x90u && velocity > 0) {
        keys_[static_cast<std::size_t>(count_++)] = static_cast<std::uint8_t>((message >> 8) & 0x7Fu);
        complete = count_ == static_cast<int>(keys_.size());
    } else if (status == 0x80u || status == 0x90u) {
        complete = true;
    }
    if (!complete)
        return;
    // Releasing the remaining keys of a chord finds the count at 0 and sends nothing. Keys 60, 64
    // and 67 give low 0xFF43403C and high 0xFFFFFFFF.
    if (count_ > 0 && sink_) {
        std::uint32_t low = 0;
        std::uint32_t high = 0;
        if (!shift) {
            for (int i = 0; i < 4; ++i) {
                low |= static_cast<std::uint32_t>(keys_[static_cast<std::size_t>(i)]) << (8 * i);
                high |= static_cast<std::uint32_t>(keys_[static_cast<std::size_t>(i + 4)]) << (8 * i);
            }
        }
        sink_(low, high);
    }
    keys_.fill(kNoKey);
    count_ = 0;
}

bool MidiThruMessage(std::uint32_t& message, int transposition)
{
    const std::uint32_t status = message & 0xF0u;
    if (status != 0x80u && status != 0x90u)
        return true;
    // With transposition 2, key 60 goes out as 58; the channel and velocity bits are kept.
    const int key = static_cast<int>((message >> 8) & 0x7Fu) - transposition;
    if (key < 0 || key > 127)
        return false;
    message = (message & ~0x7F00u) | (static_cast<std::uint32_t>(key) << 8);
    return true;
}
