/*
 * Turns PCM buffers into two display levels and hold marks; the channels share one hold timer, so
 * a new mark on either prolongs both.
 */
#include "mpegedit/app/level_meter.h"

#include <cmath>
#include <cstdlib>

namespace vantrim {

void LevelMeter::Clear()
{
    level_ = {};
    previous_ = {};
    hold_ = {};
    holdTimer_ = 0;
}

void LevelMeter::Update(std::span<const uint8_t> pcm, int fall, int holdTime, bool mono)
{
    // Signed, because length - 1020 is negative for a short buffer; up to 1021 bytes, no sample is
    // read and the peak is 0.
    const int64_t length = static_cast<int64_t>(pcm.size());
    for (int c = 0; c < 2; ++c) {
        int peak = 0;
        for (int64_t k = 0; 1 + 20 * k < length - 1020; ++k) {
            const auto high = static_cast<int8_t>(pcm[static_cast<size_t>(1 + 2 * c + 20 * k)]);
            peak = std::max(peak, std::abs(static_cast<int>(high)));
        }
        const auto ch = static_cast<size_t>(c);
        if (peak >= 126) {
            hold_[ch] = kClipped;
            holdTimer_ = holdTime;
        }
        // A peak of 60 gives 91. After 120 with a fall of 40, silence gives 80, not 0.
        int level = static_cast<int>(144.0 * (1.0 - std::exp(-peak / 60.0)));
        if (previous_[ch] - level > fall)
            level = previous_[ch] - fall;
        level &= 127;
        previous_[ch] = level;
        if (mono && c == 1)
            level = level_[0];
        level_[ch] = level;
        if (hold_[ch] < level && hold_[ch] < 127) {
            hold_[ch] = level;
            holdTimer_ = holdTime;
        }
    }
    if (holdTimer_ > 0) {
        --holdTimer_;
    } else {
        holdTimer_ = holdTime;
        hold_ = {};
    }
}

} // namespace vantrim
