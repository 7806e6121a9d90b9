#include "mpegedit/app/level_meter.h"

#include <gtest/gtest.h>

#include <vector>

using vantrim::LevelMeter;

namespace {

// A stereo 16-bit buffer whose samples have high bytes `left` and `right`.
std::vector<uint8_t> Buffer(int8_t left, int8_t right, size_t bytes = 8000)
{
    std::vector<uint8_t> pcm(bytes, 0);
    for (size_t i = 0; i + 3 < bytes; i += 4) {
        pcm[i + 1] = static_cast<uint8_t>(left);
        pcm[i + 3] = static_cast<uint8_t>(right);
    }
    return pcm;
}

} // namespace

TEST(LevelMeterTests, LevelFollowsThePeakOfTheHighBytes)
{
    struct Case {
        int8_t high;
        int level;
    };
    // level = trunc(144 × (1 - e^(-peak / 60)))
    const Case cases[] = { { 0, 0 }, { 30, 56 }, { -60, 91 }, { 100, 116 }, { 127, 126 }, { -128, 126 } };
    for (const Case& c : cases) {
        LevelMeter meter;
        meter.Update(Buffer(c.high, c.high), 1000, 10, false);
        EXPECT_EQ(meter.Level(0), c.level) << int { c.high };
        EXPECT_EQ(meter.Level(1), c.level) << int { c.high };
    }
}

TEST(LevelMeterTests, FallIsLimitedPerBufferAndClippingHoldsThenDecays)
{
    // given a clipped left channel and a quiet right one
    LevelMeter meter;
    meter.Update(Buffer(127, 30), 20, 2, false);
    EXPECT_EQ(meter.Level(0), 126);
    EXPECT_EQ(meter.Hold(0), LevelMeter::kClipped);
    EXPECT_EQ(meter.Hold(1), 56);

    // do: silence for two buffers
    meter.Update(Buffer(0, 0), 20, 2, false);
    const int afterOne = meter.Level(0);
    const int holdAfterOne = meter.Hold(0);
    meter.Update(Buffer(0, 0), 20, 2, false);

    // check: the meter falls by 20 per buffer, the clip mark stays for the
    // hold time and then both marks drop
    EXPECT_EQ(afterOne, 106);
    EXPECT_EQ(holdAfterOne, LevelMeter::kClipped);
    EXPECT_EQ(meter.Level(0), 86);
    EXPECT_EQ(meter.Level(1), 16);
    EXPECT_EQ(meter.Hold(0), 0);
    EXPECT_EQ(meter.Hold(1), 0);
}

TEST(LevelMeterTests, MonoShowsTheFirstChannelTwiceAndShortBuffersShowNothing)
{
    LevelMeter meter;
    meter.Update(Buffer(60, 0), 1000, 10, true);
    EXPECT_EQ(meter.Level(0), 91);
    EXPECT_EQ(meter.Level(1), 91);
    LevelMeter shortMeter;
    shortMeter.Update(Buffer(60, 60, 1020), 1000, 10, false); // no sample lies before length - 1020
    EXPECT_EQ(shortMeter.Level(0), 0);
    meter.Clear();
    EXPECT_EQ(meter.Level(0), 0);
    EXPECT_EQ(meter.Hold(0), 0);
}
