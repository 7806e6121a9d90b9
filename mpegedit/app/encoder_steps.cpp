/*
 * Moves an encoder setting one step per call. The two rate functions share a table lookup, while
 * the mode step also rescales the bit rate held in the same settings.
 */
#include "mpegedit/app/encoder_steps.h"

#include "mpegedit/vantrim_settings.h"

#include <array>
#include <span>

namespace vantrim {

namespace {

constexpr std::array<int, 14> kBitrates { 32000, 40000, 48000, 56000, 64000, 80000, 96000, 112000, 128000,
    160000, 192000, 224000, 256000, 320000 };
constexpr std::array<int, 3> kSampleRates { 32000, 44100, 48000 };

// The table must ascend, because its first and last entries serve as the limits: 128000 up gives
// 160000, and 320000 up stays.
int Step(std::span<const int> list, int value, bool up)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] != value)
            continue;
        if (up)
            return list[std::min(i + 1, list.size() - 1)];
        return list[i > 0 ? i - 1 : 0];
    }
    return up ? list.back() : list.front();
}

} // namespace

int LameBitrateStep(int bitrate, bool up)
{
    return Step(kBitrates, bitrate, up);
}

int LameSampleRateStep(int sampleRate, bool up)
{
    return Step(kSampleRates, sampleRate, up);
}

void LameModeStep(mpegedit::VantrimSettings& settings, bool up)
{
    const int mode = settings.enc1_mode;
    if (up && mode < 3) {
        // The rate is changed along with the mode: 128000 in mode 2 becomes 64000 in mode 3, and
        // stepping back restores 128000.
        if (mode == 2 && settings.enc1_bitrate > 40000)
            settings.enc1_bitrate /= 2;
        settings.enc1_mode = static_cast<uint8_t>(mode + 1);
    } else if (!up && mode > 0) {
        if (mode == 3 && settings.enc1_bitrate < 320000)
            settings.enc1_bitrate *= 2;
        settings.enc1_mode = static_cast<uint8_t>(mode - 1);
    }
}

} // namespace vantrim
