// MidiChordCollector: the keys played together on the MIDI keyboard made into
// one chord for step entry. Note-ons collect keys (up to 8); the first
// note-off (or the eighth key) completes the chord, which is handed on as the
// two words of WM_SX_MIDICHORD: four key bytes in each, lowest byte first,
// 255 for an unused place. Other messages are ignored.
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

    // One short message (status in the low byte, key, velocity above it).
    void Feed(std::uint32_t message);

private:
    static constexpr std::uint8_t kNoKey = 255;
    Sink sink_;
    std::array<std::uint8_t, 8> keys_ {};
    int count_ = 0;
};
