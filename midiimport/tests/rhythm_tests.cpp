// Rhythm arithmetic, the splitter of note values and the written length.
#include "midiimport/analysis_event.h"
#include "midiimport/quant_grid.h"
#include "midiimport/rhythm.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace midiimport {
namespace {

TEST(RhythmTests, UnitsLevelsAndFinestValues)
{
    EXPECT_EQ(Units(3), 16);
    EXPECT_EQ(Units(3 | 8), 24);
    EXPECT_EQ(Units(3 | 24), 28);
    EXPECT_EQ(Units(128), 128);
    EXPECT_EQ(Level(0), 0);
    EXPECT_EQ(Level(64), 1);
    EXPECT_EQ(Level(96), 2);
    EXPECT_EQ(Level(8), 4);
    EXPECT_EQ(Level(3), 7);
    EXPECT_EQ(Level(128 + 3), 7);
    EXPECT_EQ(LevelOfTicks(48, 96), 4);
    EXPECT_EQ(LevelOfTicks(5, 96), 128);
    EXPECT_EQ(FinestCode(96), 7);
    EXPECT_EQ(FinestCode(120), 6);
    EXPECT_EQ(FinestCode(100), 5);
    EXPECT_EQ(FinestStep(120), 15);
    EXPECT_EQ(FinestStep(96), 6);
    EXPECT_EQ(BarTicks(3, 2, 96), 288);
    EXPECT_EQ(BarTicks(6, 3, 96), 288);
    EXPECT_EQ(ScaleUp(64, FLAG_TRIPLET), 96);
    EXPECT_EQ(ScaleDown(96, FLAG_TRIPLET), 64);
    EXPECT_EQ(ScaleUp(64, FLAG_QUINTUPLET), 80);
}

std::vector<int> Pieces(std::int64_t pos, std::int64_t len, int tuplet, int num, int power)
{
    CQuantGrid grid(pos, len, tuplet, num, power);
    std::vector<int> out;
    std::uint8_t code = 0;
    while (grid.Next(code)) {
        out.push_back(code);
    }
    return out;
}

TEST(RhythmTests, GridCutsLengthsIntoValuesThatRespectTheMetre)
{
    struct Case {
        const char* what;
        std::int64_t pos, len;
        int num, power;
        std::vector<int> codes;
    } cases[] = {
        { "dotted crotchet on the beat", 0, 24, 4, 2, { 3 | 8 } },
        { "crotchet from the second quaver", 8, 16, 4, 2, { 3 } },
        { "quaver across the beat splits", 12, 8, 4, 2, { 5, 5 } },
        { "dotted quaver and semiquaver", 4, 16, 4, 2, { 4 | 8, 5 } },
        { "dotted minim in 6/8", 0, 48, 6, 3, { 2 | 8 } },
        { "whole 4/4 bar", 0, 64, 4, 2, { 1 } },
        { "two bars as breve", 0, 128, 4, 2, { 0 } },
        { "nothing", 0, 0, 4, 2, {} },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pieces(c.pos, c.len, 0, c.num, c.power), c.codes) << c.what;
    }
}

TEST(RhythmTests, GridPiecesAddUpForAnyLength)
{
    // Every length at every position is covered exactly, in bounded pieces.
    for (int num : { 2, 3, 4, 5, 6, 7, 9, 12 }) {
        for (int power : { 1, 2, 3, 4 }) {
            for (std::int64_t pos = 0; pos < 64; pos += 3) {
                for (std::int64_t len = 1; len < 200; len += 7) {
                    std::int64_t sum = 0;
                    for (int code : Pieces(pos, len, 0, num, power)) {
                        sum += Units(code);
                    }
                    ASSERT_EQ(sum, len) << num << "/" << (1 << power) << " at " << pos << " for " << len;
                }
            }
        }
    }
}

TEST(RhythmTests, NotatedDurationLengthensTowardsTheNextOnset)
{
    struct Case {
        std::int64_t pos, dur, span;
        unsigned flags;
        std::int64_t written;
    } cases[] = {
        { 0, 24, 96, 0, 96 }, // a staccato semiquaver on the beat becomes a crotchet
        { 0, 24, 48, 0, 48 }, // ... a quaver when the next note comes then
        { 0, 96, 96, 0, 96 }, // a full crotchet stays
        { 24, 24, 200, 0, 24 }, // off the beat its end may not move to a stronger point
        { 0, 88, 96, 0, 96 }, // rounded up to the finest step, then to the beat
        { 0, 500000, 600000, 0, 500064 }, // long notes do not overflow
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NotatedDuration(c.pos, c.dur, c.span, c.flags, 96), c.written)
            << c.pos << " " << c.dur << " " << c.span;
    }
}

} // namespace
} // namespace midiimport
