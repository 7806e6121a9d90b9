// The two-channel level meter: a peak level per channel that falls slowly, and
// a hold mark that stays for a while (or shows clipping).
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace vantrim {

class LevelMeter {
public:
    // The hold value of a channel that clipped.
    static constexpr int kClipped = 128;

    // Levels, hold marks and the hold timer back to 0.
    void Clear();

    // Takes one PCM buffer (read as 16-bit little-endian stereo, every tenth
    // sample pair): per channel the peak of the samples' signed high bytes
    // gives level = trunc(144 × (1 - e^(-peak / 60))), which falls by at most
    // `fall` per buffer; a peak of 126 or more marks the channel clipped for
    // `holdTime` buffers. With `mono` the second channel shows the first.
    // Used by playback (fall = frames per buffer × 5, hold 80 / frames per
    // buffer) and recording (fall 40, hold 10 with the system encoder; fall 4,
    // hold 30 with the LAME library).
    void Update(std::span<const uint8_t> pcm, int fall, int holdTime, bool mono);

    // Level 0..127 of channel 0 or 1.
    int Level(int channel) const { return level_[static_cast<size_t>(channel & 1)]; }
    // Hold mark 0..127, or kClipped.
    int Hold(int channel) const { return hold_[static_cast<size_t>(channel & 1)]; }

private:
    std::array<int, 2> level_ {};
    std::array<int, 2> previous_ {};
    std::array<int, 2> hold_ {};
    int holdTimer_ = 0;
};

} // namespace vantrim
