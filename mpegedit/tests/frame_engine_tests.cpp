/*
 * Checks how AudioDocument finds the frames of a file and copies them into its buffer. The tests
 * open the fixture's own file, a variant of it or a made-up byte pattern written to scratch, then
 * check positions, tags, bit rate or copied bytes, often against the frame table in frames_.
 * Copying goes through FrameBufferFill, which takes the read offset by reference and moves it on,
 * so a caller repeats the call until the offset meets AudioEnd. Files that must be refused stand
 * beside files that must open in spite of damage.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "audio_fixtures.h"
#include "mpegedit/audio_document.h"

namespace mpegedit {
namespace {

using testaudio::Audio;

class FrameEngineTests : public testaudio::Stereo128Fixture {
protected:
    // A copy of the fixture with `prefix` in front and `suffix` behind.
    std::string Variant(const std::string& name, const std::vector<uint8_t>& prefix,
        const std::vector<uint8_t>& suffix = {}, size_t keep = SIZE_MAX)
    {
        std::vector<uint8_t> bytes = prefix;
        // The default `keep` of SIZE_MAX is clamped to the fixture's size, so leaving it out
        // copies the whole file; a smaller value cuts the end off before `suffix` is added.
        bytes.insert(bytes.end(), bytes_.begin(),
            bytes_.begin() + static_cast<std::ptrdiff_t>(std::min(keep, bytes_.size())));
        bytes.insert(bytes.end(), suffix.begin(), suffix.end());
        const std::string path = testaudio::ScratchPath(name);
        testaudio::WriteBytes(path, bytes);
        return path;
    }
};

TEST_F(FrameEngineTests, SyncFindLandsOnTheNextFrameStart)
{
    AudioDocument doc;
    ASSERT_TRUE(doc.AudioFileOpen(source_));
    EXPECT_EQ(doc.FrameSyncFind(FrameAt(10)), FrameAt(10));
    EXPECT_EQ(doc.FrameSyncFind(FrameAt(10) + 1), FrameAt(11));
    EXPECT_EQ(doc.FrameSyncFind(-500), FrameAt(0)); // raised to the first frame
    // Only 100 bytes remain here, less than one frame, so no further frame start can follow and
    // the search ends at the audio end.
    EXPECT_EQ(doc.FrameSyncFind(doc.AudioEnd() - 100), doc.AudioEnd());
    EXPECT_EQ(doc.Header().frameLength, frames_[0].length); // the same stream stays current
}

TEST_F(FrameEngineTests, FillCopiesWholeFramesAndStopsAtCuts)
{
    AudioDocument doc;
    ASSERT_TRUE(doc.AudioFileOpen(source_));
    // The range is half-open. The returned temporary lives until the end of the full expression,
    // so taking its begin() inside a std::equal call is valid.
    const auto frameBytes = [&](size_t from, size_t to) {
        return std::vector<uint8_t>(bytes_.begin() + static_cast<std::ptrdiff_t>(frames_[from].offset),
            bytes_.begin() + static_cast<std::ptrdiff_t>(frames_[to].offset));
    };

    // Count mode: exactly that many frames.
    int32_t offset = FrameAt(5);
    int region = 0;
    ASSERT_EQ(doc.FrameBufferFill(4, offset, &region), FrameAt(9) - FrameAt(5));
    EXPECT_EQ(offset, FrameAt(9));
    EXPECT_EQ(region, AudioDocument::kNoRegion);
    // Fetched once but read again after the later fills, so the checks below need this to be a
    // view of the document's storage, not a snapshot.
    const auto buffer = doc.FrameBuffer();
    EXPECT_TRUE(
        std::equal(buffer.begin(), buffer.begin() + (FrameAt(9) - FrameAt(5)), frameBytes(5, 9).begin()));

    // A cut returns early with the offset at its end; a cue skips nothing.
    doc.Edits().RegionAppendStored(EditRegion { kRegionCut, FrameAt(7), FrameAt(7), 0, 0 });
    // The cue with equal ends was stored first and is region 0, so the fill that stops here must
    // report index 1.
    doc.Edits().RegionAppendStored(EditRegion { kRegionCut, FrameAt(12), FrameAt(20), 0, 0 });
    offset = FrameAt(5);
    // A count of 0 sets no frame limit. The copy runs from frame 5 through frame 11, across the
    // cue at 7, and the offset then jumps over the cut to frame 20.
    EXPECT_EQ(doc.FrameBufferFill(0, offset, &region), FrameAt(12) - FrameAt(5));
    EXPECT_EQ(offset, FrameAt(20));
    EXPECT_EQ(region, 1);
    EXPECT_TRUE(
        std::equal(buffer.begin(), buffer.begin() + (FrameAt(12) - FrameAt(5)), frameBytes(5, 12).begin()));
    const int32_t more = doc.FrameBufferFill(0, offset);
    EXPECT_GT(more, 0);
    EXPECT_EQ(buffer[0], 0xFF);
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 100, bytes_.begin() + FrameAt(20)));
    // The length of an unlimited fill depends on the buffer size, so only its end is checked: it
    // must be the end of the file or the start of some frame.
    const bool wholeFrames = static_cast<size_t>(FrameAt(20) + more) == bytes_.size()
        || std::any_of(frames_.begin(), frames_.end(), [&](const testaudio::FrameSpan& f) {
               return static_cast<int32_t>(f.offset) - FrameAt(20) == more;
           });
    EXPECT_TRUE(wholeFrames) << more;
}

TEST_F(FrameEngineTests, TagsAndTruncatedFramesNeverBecomeAudio)
{
    // A trailing ID3v1 tag moves the audio end; a truncated last frame is dropped.
    std::vector<uint8_t> tag(128, 'x');
    std::copy_n("TAG", 3, tag.begin());
    // Frames 0 to 59 are whole, and 100 bytes of frame 60 follow.
    const size_t keep = frames_[60].offset + 100; // 60 frames and a piece of the 61st
    const std::string path = Variant("tagged.mp3", {}, tag, keep);
    AudioDocument doc;
    ASSERT_TRUE(doc.AudioFileOpen(path));
    EXPECT_TRUE(doc.UseId3v1());
    // The audio end excludes the tag but still includes the 100 stray bytes; it is the copying
    // that leaves them out.
    EXPECT_EQ(doc.AudioEnd(), static_cast<int32_t>(keep));
    EXPECT_EQ(doc.Id3v1()[3], 'x');

    int32_t offset = doc.FirstFrame();
    int64_t copied = 0;
    // The call limit ends the loop if a fill ever stops moving the offset.
    for (int calls = 0; offset < doc.AudioEnd() && calls < 100; ++calls)
        copied += doc.FrameBufferFill(0, offset);
    EXPECT_EQ(offset, doc.AudioEnd());
    EXPECT_EQ(copied, FrameAt(60));
}

TEST_F(FrameEngineTests, LargeId3v2TagIsSkippedByItsDeclaredSize)
{
    // 300000 bytes of tag body full of frame-like bytes (as a picture may be).
    const size_t body = 300000;
    // The tag size is stored in four groups of seven bits and leaves out the 10 header bytes:
    // 300000 becomes 0, 18, 39, 96, and the audio starts at 300010.
    std::vector<uint8_t> tag = { 'I', 'D', '3', 3, 0, 0, static_cast<uint8_t>((body >> 21) & 0x7F),
        static_cast<uint8_t>((body >> 14) & 0x7F), static_cast<uint8_t>((body >> 7) & 0x7F),
        static_cast<uint8_t>(body & 0x7F) };
    // The 0xFF 0xFB pairs stand 417 bytes apart, the length of an unpadded 128 kbit/s frame at
    // 44100 Hz, so they recur just where a scan of the body would look for the next frame.
    for (size_t i = 0; i < body; ++i)
        tag.push_back(i % 417 == 0 ? 0xFF : (i % 417 == 1 ? 0xFB : static_cast<uint8_t>(i * 7)));
    const std::string path = Variant("id3v2.mp3", tag);
    AudioDocument doc;
    ASSERT_TRUE(doc.AudioFileOpen(path));
    EXPECT_TRUE(doc.Id3v2Found());
    EXPECT_EQ(doc.Id3v2End(), static_cast<int32_t>(body + 10));
    EXPECT_EQ(doc.FirstFrame(), static_cast<int32_t>(body + 10));
    EXPECT_NEAR(doc.AverageBitrate(), 128000.0, 1300.0);
}

TEST_F(FrameEngineTests, GarbageInFrontIsSkipped)
{
    std::vector<uint8_t> garbage(5000);
    std::mt19937 random(42);
    for (uint8_t& byte : garbage)
        byte = static_cast<uint8_t>(random() | (random() % 3 == 0 ? 0xE0 : 0)); // plenty of 0xFF 0xEx pairs
    const std::string path = Variant("garbage.mp3", garbage);
    AudioDocument doc;
    ASSERT_TRUE(doc.AudioFileOpen(path));
    EXPECT_EQ(doc.FirstFrame(), 5000);
    EXPECT_EQ(doc.Position(), 5000);
}

TEST_F(FrameEngineTests, VariableBitRateIsDetected)
{
    const std::string path = testaudio::AudioFixture(Audio::Vbr);
    ASSERT_FALSE(path.empty());
    AudioDocument doc;
    ASSERT_TRUE(doc.AudioFileOpen(path));
    EXPECT_TRUE(doc.IsVbr());
    AudioDocument cbr;
    ASSERT_TRUE(cbr.AudioFileOpen(source_));
    EXPECT_FALSE(cbr.IsVbr());
}

// Damaged and foreign files: each either opens or is refused, without a crash
// or a hang, and copying an opened one ends at the audio end.
TEST_F(FrameEngineTests, DamagedAndForeignFilesAreHandled)
{
    // A fixed seed matters because the noise must be refused on each run, and other random bytes
    // might by chance resemble a chain of frames.
    std::mt19937 random(7);
    std::vector<uint8_t> noise(200000);
    for (uint8_t& byte : noise)
        byte = static_cast<uint8_t>(random());
    // Each record is 4 header bytes and 413 zeros, 417 in all, so the headers repeat at a regular
    // distance and only their kind can be the reason for refusal.
    auto fakeFrames = [](uint8_t b1, uint8_t b2) {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < 300; ++i) {
            const uint8_t header[4] = { 0xFF, b1, b2, 0x44 };
            bytes.insert(bytes.end(), header, header + 4);
            bytes.resize(bytes.size() + 413, 0);
        }
        return bytes;
    };
    std::vector<uint8_t> zeroGap(bytes_.begin(), bytes_.begin() + FrameAt(50));
    zeroGap.resize(zeroGap.size() + 20000, 0);
    zeroGap.insert(zeroGap.end(), bytes_.begin() + FrameAt(50), bytes_.end());

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool opens;
    };
    // Three whole frames with two bytes of a fourth must be refused, while 80 frames with a
    // 30-byte stump must open.
    const Case cases[] = {
        { "empty.mp3", {}, false },
        { "tiny.mp3", { 0xFF, 0xFB, 0x90 }, false },
        { "zeros.mp3", std::vector<uint8_t>(300000, 0), false },
        { "noise.mp3", noise, false },
        { "layer1.mp3", fakeFrames(0xFF, 0x90), false },
        { "mpeg25.mp3", fakeFrames(0xE3, 0x90), false },
        { "freeformat.mp3", fakeFrames(0xFB, 0x00), false },
        { "truncated-header.mp3", std::vector<uint8_t>(bytes_.begin(), bytes_.begin() + FrameAt(3) + 2),
            false },
        { "zero-gap.mp3", zeroGap, true },
        { "truncated.mp3", std::vector<uint8_t>(bytes_.begin(), bytes_.begin() + FrameAt(80) + 30), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = testaudio::ScratchPath(c.name);
        testaudio::WriteBytes(path, c.bytes);
        AudioDocument doc;
        ASSERT_EQ(doc.AudioFileOpen(path), c.opens);
        if (!c.opens) {
            EXPECT_FALSE(doc.IsOpen());
            continue;
        }
        int32_t offset = doc.FirstFrame();
        int calls = 0;
        // Reaching 1000 calls means the offset got stuck, for instance inside the 20000 zero
        // bytes, and the checks after the loop then fail.
        while (offset < doc.AudioEnd() && calls < 1000) {
            doc.FrameBufferFill(0, offset);
            ++calls;
        }
        EXPECT_EQ(offset, doc.AudioEnd());
        EXPECT_LT(calls, 1000);
    }
    // A directory or a missing file is no audio file either.
    AudioDocument doc;
    EXPECT_FALSE(doc.AudioFileOpen(testaudio::ScratchDir()));
    EXPECT_FALSE(doc.AudioFileOpen(testaudio::ScratchDir() + "/missing.mp3"));
    EXPECT_FALSE(doc.AudioFileOpen(""));
}

} // namespace
} // namespace mpegedit
