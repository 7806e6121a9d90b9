// What step entry does with the messages of a MIDI keyboard, shared by the
// MIDI input and output object and the frame's MIDI connection:
//
// MidiChordCollector: the keys played together made into one chord. Note-ons
// collect keys (up to 8); the first note-off (or the eighth key) completes
// the chord, which is handed on as the two words of WM_SX_MIDICHORD: four
// key bytes in each, lowest byte first, 255 for an unused place. A chord
// completed while Shift is held is handed on as 0, 0 (a rest). Other
// messages are ignored.
//
// MidiThruMessage: a played message as MIDI thru sends it: a note's key
// lowered by the transposition of the caret's part.
//
// Threads: Feed runs on the MIDI input thread, one message at a time; the
// collector keeps no other state.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

class MidiChordCollector {
public:
    using Sink = std::function<void(std::uint32_t low, std::uint32_t high)>;

    explicit MidiChordCollector(Sink sink)
        : sink_(std::move(sink))
    {
        keys_.fill(kNoKey);
    }

    // One short message (status in the low byte, key, velocity above it),
    // `shift`: whether Shift is held now.
    void Feed(std::uint32_t message, bool shift = false);

private:
    static constexpr std::uint8_t kNoKey = 255;
    Sink sink_;
    std::array<std::uint8_t, 8> keys_ {};
    int count_ = 0;
};

// `message` as MIDI thru sends it: a note-on or note-off with its key lowered
// by `transposition` semitones, any other message unchanged. False when the
// note's key leaves 0..127 (it is not sent).
bool MidiThruMessage(std::uint32_t& message, int transposition);
