#include <gtest/gtest.h>

#include <random>

#include "audio_fixtures.h"
#include "mpegedit/frame_gain.h"
#include "mpegedit/frame_header.h"

namespace mpegedit {
namespace {

// A frame of random bytes behind the given header bytes, long enough for the
// header's frame length.
std::vector<uint8_t> RandomFrame(uint8_t b1, uint8_t b2, uint8_t b3, FrameHeader& header, unsigned seed)
{
    header.raw = { 0xFF, b1, b2, b3 };
    EXPECT_TRUE(FrameHeaderParse(header));
    std::vector<uint8_t> frame(header.frameLength);
    std::mt19937 random(seed);
    for (uint8_t& byte : frame)
        byte = static_cast<uint8_t>(random());
    std::copy(header.raw.begin(), header.raw.end(), frame.begin());
    return frame;
}

int BitAt(const std::vector<uint8_t>& bytes, size_t bit)
{
    return (bytes[bit / 8] >> (7 - bit % 8)) & 1;
}

// Every layout: the global_gain fields move by exactly the delta (clamped),
// and no other bit of the frame changes (the CRC bytes aside, checked below).
TEST(FrameGainTests, RewriteChangesOnlyTheGainFields)
{
    const uint8_t layouts[][3] = {
        { 0xFB, 0x90, 0x44 }, // MPEG-1 joint stereo
        { 0xFB, 0x90, 0xC4 }, // MPEG-1 mono
        { 0xF3, 0x80, 0x04 }, // MPEG-2 stereo
        { 0xF3, 0x80, 0xC4 }, // MPEG-2 mono
    };
    for (const auto& layout : layouts) {
        for (int delta : { 2, -3, 40, -40, 255, -255 }) {
            SCOPED_TRACE(::testing::Message() << std::hex << int { layout[0] } << " " << int { layout[2] }
                                              << std::dec << " delta " << delta);
            FrameHeader header;
            const auto before
                = RandomFrame(layout[0], layout[1], layout[2], header, 7u + static_cast<unsigned>(delta));
            auto after = before;
            ASSERT_TRUE(GainRewrite(after, header, delta));

            std::vector<bool> isGainBit(before.size() * 8, false);
            for (uint16_t pos : header.gainBitPos) {
                if (pos == 0)
                    continue;
                const int old = GlobalGainAt(before, pos);
                EXPECT_EQ(GlobalGainAt(after, pos), std::clamp(old + delta, 0, 255));
                for (int b = 0; b < 8; ++b)
                    isGainBit[pos + static_cast<size_t>(b)] = true;
            }
            for (size_t bit = 0; bit < isGainBit.size(); ++bit) {
                if (!isGainBit[bit]) {
                    ASSERT_EQ(BitAt(before, bit), BitAt(after, bit)) << "bit " << bit;
                }
            }
        }
    }
}

TEST(FrameGainTests, DeltaZeroLayerTwoAndInfoFramesStayByteIdentical)
{
    FrameHeader header;
    const auto frame = RandomFrame(0xFB, 0x90, 0x44, header, 1);
    auto same = frame;
    EXPECT_TRUE(GainRewrite(same, header, 0));
    EXPECT_EQ(same, frame);

    FrameHeader layer2;
    auto mp2 = RandomFrame(0xFD, 0xA0, 0x04, layer2, 2);
    const auto mp2Before = mp2;
    EXPECT_FALSE(GainRewrite(mp2, layer2, 4));
    EXPECT_EQ(mp2, mp2Before);

    // "Xing"/"Info" right after the side information (4 + 32 bytes for MPEG-1
    // stereo, 4 + 2 + 17 for MPEG-1 mono with CRC), "VBRI" at 36.
    struct InfoCase {
        uint8_t b1, b3;
        size_t at;
        const char* tag;
    };
    for (const InfoCase& c : { InfoCase { 0xFB, 0x44, 36, "Xing" }, InfoCase { 0xFA, 0xC4, 23, "Info" },
             InfoCase { 0xF3, 0x04, 21, "Info" }, InfoCase { 0xFB, 0xC4, 36, "VBRI" } }) {
        FrameHeader h;
        auto info = RandomFrame(c.b1, 0x90, c.b3, h, 3);
        std::copy_n(c.tag, 4, info.begin() + static_cast<std::ptrdiff_t>(c.at));
        const auto infoBefore = info;
        EXPECT_TRUE(IsInfoFrame(info, h)) << c.tag;
        EXPECT_FALSE(GainRewrite(info, h, -8)) << c.tag;
        EXPECT_EQ(info, infoBefore) << c.tag;
    }
}

// The CRC routine agrees with the encoder's CRCs on every frame of a real file,
// and stays right after a gain change; a frame whose CRC was already wrong is
// not "repaired".
TEST(FrameGainTests, CrcIsRecomputedAfterTheGainChange)
{
    // LAME writes its info frame (with a CRC) in front of the 128 kbit/s file;
    // the 96-byte frames of the 32 kbit/s file have no room for one.
    struct Case {
        testaudio::Audio kind;
        int infoFrames;
    };
    for (const Case& c :
        { Case { testaudio::Audio::Crc128, 1 }, Case { testaudio::Audio::Mpeg2MonoCrc, 0 } }) {
        const std::string path = testaudio::AudioFixture(c.kind);
        ASSERT_FALSE(path.empty());
        const auto bytes = testaudio::ReadBytes(path);
        const auto frames = testaudio::WalkFrames(bytes, 0);
        ASSERT_GT(frames.size(), 20u);
        int rewritten = 0;
        for (const auto& span : frames) {
            std::vector<uint8_t> frame(bytes.begin() + static_cast<std::ptrdiff_t>(span.offset),
                bytes.begin() + static_cast<std::ptrdiff_t>(span.offset + span.length));
            FrameHeader header;
            std::copy_n(frame.begin(), 4, header.raw.begin());
            ASSERT_TRUE(FrameHeaderParse(header));
            ASSERT_TRUE(Layer3CrcValid(frame, header)) << "frame at " << span.offset;
            if (!GainRewrite(frame, header, -5))
                continue; // the info frame
            ++rewritten;
            EXPECT_TRUE(Layer3CrcValid(frame, header)) << "frame at " << span.offset;
        }
        EXPECT_EQ(rewritten, static_cast<int>(frames.size()) - c.infoFrames);
    }

    FrameHeader header;
    auto broken = RandomFrame(0xFA, 0x90, 0x44, header, 5);
    const uint16_t right = Layer3Crc(broken, header);
    broken[4] = static_cast<uint8_t>((right >> 8) ^ 0x5A);
    broken[5] = static_cast<uint8_t>(right & 0xFF);
    ASSERT_TRUE(GainRewrite(broken, header, 3));
    EXPECT_FALSE(Layer3CrcValid(broken, header));
}

TEST(FrameGainTests, FadeCurves)
{
    auto region = [](int32_t gainStart, int32_t gainEnd) {
        return EditRegion { kRegionGain, 1000, 2000, gainStart, gainEnd };
    };
    struct Case {
        EditRegion region;
        int64_t offset;
        int gain;
    };
    const Case cases[] = {
        { region(2, 2), 1000, 2 }, // a flat region gives its gain everywhere
        { region(2, 2), 1999, 2 }, { region(-8, -8), 1500, -8 },
        { region(0, -32), 1000, 0 }, // fade out starts near 0 ...
        { region(0, -32), 1500, -13 },
        { region(0, -32), 2000, -36 }, // ... and passes a little beyond its end value
        { region(-32, 0), 1000, -32 }, // fade in starts near -32 ...
        { region(-32, 0), 1500, -10 }, { region(-32, 0), 2000, 0 }, // ... and ends near 0
        { EditRegion { kRegionGain, 0, 10, INT32_MIN, INT32_MAX }, 5, 255 }, // stored nonsense stays bounded
    };
    for (const Case& c : cases)
        EXPECT_EQ(FadeGain(c.region, c.offset), c.gain)
            << c.region.gainStart << ".." << c.region.gainEnd << " at " << c.offset;
}

} // namespace
} // namespace mpegedit
