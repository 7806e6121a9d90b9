#include <gtest/gtest.h>

#include "audio_fixtures.h"
#include "mpegedit/audio_document.h"
#include "mpegedit/frame_header.h"

namespace mpegedit {
namespace {

FrameHeader Parse(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, bool* ok = nullptr)
{
    FrameHeader header;
    header.raw = { b0, b1, b2, b3 };
    const bool parsed = FrameHeaderParse(header);
    if (ok != nullptr)
        *ok = parsed;
    return header;
}

struct HeaderCase {
    uint8_t bytes[4];
    int version, layer, bitrate, sampleRate, frameLength, channelMode, crc, padding, syncByte, copyright;
};

TEST(FrameHeaderTests, ParsesEveryStreamKind)
{
    const HeaderCase cases[] = {
        // MPEG-1 Layer III 128 kbit/s 44100 Hz joint stereo
        { { 0xFF, 0xFB, 0x90, 0x64 }, 1, 3, 128, 44100, 417, 2, 0, 0, 0xFB, 0 },
        // the same with padding, CRC, mono and the copyright bit
        { { 0xFF, 0xFA, 0x92, 0xC8 }, 1, 3, 128, 44100, 418, 4, 1, 1, 0xFA, 1 },
        // MPEG-1 Layer III 320 kbit/s 32000 Hz: the longest common frame
        { { 0xFF, 0xFB, 0xE8, 0x00 }, 1, 3, 320, 32000, 1440, 1, 0, 0, 0xFB, 0 },
        // MPEG-1 Layer II 192 kbit/s 44100 Hz stereo
        { { 0xFF, 0xFD, 0xA0, 0x04 }, 1, 2, 192, 44100, 626, 1, 0, 0, 0xFD, 0 },
        // MPEG-2 Layer III 32 kbit/s 22050 Hz mono (72 × 1000 × rate / frequency)
        { { 0xFF, 0xF3, 0x40, 0xC4 }, 2, 3, 32, 22050, 104, 4, 0, 0, 0xF3, 0 },
        // MPEG-2 Layer III with CRC, 24000 Hz, dual channel
        { { 0xFF, 0xF2, 0x84, 0x80 }, 2, 3, 64, 24000, 192, 3, 1, 0, 0xF2, 0 },
        // MPEG-2 Layer II 64 kbit/s 22050 Hz (144 × 1000 × rate / frequency)
        { { 0xFF, 0xF5, 0x80, 0x04 }, 2, 2, 64, 22050, 417, 1, 0, 0, 0xF5, 0 },
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << int { c.bytes[1] } << " " << int { c.bytes[2] });
        bool ok = false;
        const FrameHeader h = Parse(c.bytes[0], c.bytes[1], c.bytes[2], c.bytes[3], &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(h.version, c.version);
        EXPECT_EQ(h.layer, c.layer);
        EXPECT_EQ(h.bitrate, c.bitrate);
        EXPECT_EQ(h.sampleRate, c.sampleRate);
        EXPECT_EQ(h.frameLength, c.frameLength);
        EXPECT_EQ(h.channelMode, c.channelMode);
        EXPECT_EQ(h.crc, c.crc);
        EXPECT_EQ(h.padding, c.padding);
        EXPECT_EQ(h.syncByte, c.syncByte);
        EXPECT_EQ(h.copyright, c.copyright);
        EXPECT_EQ(h.raw[2], c.bytes[2]);
    }
}

TEST(FrameHeaderTests, RefusesWhatTheEngineDoesNotEdit)
{
    const uint8_t cases[][4] = {
        { 0xFF, 0xFF, 0x90, 0x64 }, // Layer I
        { 0xFF, 0xE3, 0x90, 0x64 }, // MPEG 2.5
        { 0xFF, 0xF9, 0x90, 0x64 }, // reserved layer
        { 0xFF, 0xEB, 0x90, 0x64 }, // reserved version
        { 0xFF, 0xFB, 0x00, 0x64 }, // free format
        { 0xFF, 0xFB, 0xF0, 0x64 }, // bit-rate index 15
        { 0xFF, 0xFB, 0x9C, 0x64 }, // sample-rate index 3
        { 0xFF, 0xF3, 0x14, 0x64 }, // MPEG-2 Layer III 8 kbit/s 24000 Hz: 24-byte frame
        { 0xFF, 0x7B, 0x90, 0x64 }, // no sync
        { 0xFE, 0xFB, 0x90, 0x64 }, // no sync
    };
    for (const auto& bytes : cases) {
        bool ok = true;
        const FrameHeader h = Parse(bytes[0], bytes[1], bytes[2], bytes[3], &ok);
        EXPECT_FALSE(ok) << std::hex << int { bytes[1] } << " " << int { bytes[2] };
        EXPECT_FALSE(h.IsValid());
        EXPECT_EQ(h.frameLength, 0);
        EXPECT_EQ(h.raw[0], 0); // the whole record is cleared
    }
}

TEST(FrameHeaderTests, GainPositionsFollowTheSideInformation)
{
    struct Case {
        uint8_t b1, b3;
        std::array<uint16_t, 4> positions;
    };
    const Case cases[] = {
        { 0xFB, 0x00, { 73, 132, 191, 250 } }, // MPEG-1 stereo
        { 0xFB, 0xC0, { 71, 0, 130, 0 } }, // MPEG-1 mono
        { 0xFA, 0x00, { 89, 148, 207, 266 } }, // MPEG-1 stereo with CRC
        { 0xFA, 0xC0, { 87, 0, 146, 0 } }, // MPEG-1 mono with CRC
        { 0xF3, 0x00, { 63, 126, 0, 0 } }, // MPEG-2 stereo
        { 0xF3, 0xC0, { 62, 0, 0, 0 } }, // MPEG-2 mono
        { 0xF2, 0x40, { 79, 142, 0, 0 } }, // MPEG-2 joint stereo with CRC
    };
    for (const Case& c : cases) {
        const FrameHeader h = Parse(0xFF, c.b1, 0x80, c.b3);
        ASSERT_TRUE(h.IsValid());
        EXPECT_EQ(h.gainBitPos, c.positions) << std::hex << int { c.b1 } << " " << int { c.b3 };
    }
}

// Every fixture opens with the header its encoder was asked for, and walking
// the stream by the parsed frame lengths lands exactly on the file's end: the
// lengths (with padding) are right for every frame.
TEST(FrameHeaderTests, RealFilesHaveTheirHeadersAndFrameLengths)
{
    using testaudio::Audio;
    struct Case {
        Audio kind;
        int version, layer, sampleRate, bitrate;
        bool mono, crc;
    };
    const Case cases[] = {
        { Audio::Stereo128, 1, 3, 44100, 128, false, false },
        { Audio::Mono64, 1, 3, 44100, 64, true, false },
        { Audio::Crc128, 1, 3, 44100, 128, false, true },
        { Audio::Mpeg2Stereo, 2, 3, 22050, 64, false, false },
        { Audio::Mpeg2MonoCrc, 2, 3, 24000, 32, true, true },
        { Audio::Layer2, 1, 2, 44100, 192, false, false },
        { Audio::Layer2Lsf, 2, 2, 22050, 64, false, false },
    };
    for (const Case& c : cases) {
        const std::string path = testaudio::AudioFixture(c.kind);
        ASSERT_FALSE(path.empty());
        SCOPED_TRACE(path);
        AudioDocument doc;
        ASSERT_TRUE(doc.AudioFileOpen(path));
        const FrameHeader& h = doc.Header();
        EXPECT_EQ(h.version, c.version);
        EXPECT_EQ(h.layer, c.layer);
        EXPECT_EQ(h.sampleRate, c.sampleRate);
        EXPECT_EQ(h.IsMono(), c.mono);
        EXPECT_EQ(h.crc != 0, c.crc);
        EXPECT_EQ(doc.FirstFrame(), 0);
        EXPECT_FALSE(doc.IsVbr());
        EXPECT_NEAR(doc.AverageBitrate(), c.bitrate * 1000.0, c.bitrate * 1000.0 * 0.01);

        const auto bytes = testaudio::ReadBytes(path);
        const auto frames = testaudio::WalkFrames(bytes, 0);
        ASSERT_GT(frames.size(), 20u);
        EXPECT_EQ(frames.back().offset + frames.back().length, bytes.size());
        for (const auto& frame : frames)
            EXPECT_EQ(bytes[frame.offset + 1], h.syncByte);
    }
}

} // namespace
} // namespace mpegedit
