// Damaged streams, junk in front of a stream, unsupported streams and the
// encoder information frame of saved files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "audio_fixtures.h"
#include "mpegedit/audio_document.h"
#include "mpegedit/frame_saver.h"
#include "mpegedit/info_frame.h"
#include "mpegedit/split_save.h"

namespace mpegedit {
namespace {

using testaudio::Audio;

class StreamDamageTests : public testaudio::Stereo128Fixture {
protected:
    std::vector<uint8_t> Frames(size_t from, size_t to) const
    {
        return std::vector<uint8_t>(bytes_.begin() + FrameAt(from), bytes_.begin() + FrameAt(to));
    }

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = testaudio::ScratchPath(name);
        testaudio::WriteBytes(path, bytes);
        return path;
    }

    struct Saved {
        SaveResult result = SaveResult::NoFile;
        int syncErrors = 0;
        std::vector<uint8_t> bytes;
    };
    Saved SaveAll(AudioDocument& doc, const std::string& name, bool selectionOnly = false)
    {
        Saved saved;
        const std::string out = testaudio::ScratchPath(name);
        FrameSaver saver(doc);
        saved.result = saver.Begin(out, selectionOnly);
        if (saved.result == SaveResult::Running)
            saved.result = saver.Finish();
        saved.syncErrors = saver.SyncErrors();
        saved.bytes = testaudio::ReadBytes(out);
        return saved;
    }

    // The audio frames of a saved image after its information frame, as
    // source frame indexes (by content), -1 for a frame the source lacks.
    std::vector<int> SourceFramesIn(const std::vector<uint8_t>& saved) const
    {
        std::vector<int> found;
        for (const testaudio::FrameSpan& f : testaudio::WalkFrames(saved, 0)) {
            int index = -1;
            for (size_t i = 0; i < frames_.size() && index < 0; ++i) {
                if (frames_[i].length == f.length
                    && std::equal(saved.begin() + static_cast<std::ptrdiff_t>(f.offset),
                        saved.begin() + static_cast<std::ptrdiff_t>(f.offset + f.length),
                        bytes_.begin() + FrameAt(i)))
                    index = static_cast<int>(i);
            }
            found.push_back(index);
        }
        return found;
    }

    static std::vector<int> Range(int from, int to)
    {
        std::vector<int> r;
        for (int i = from; i < to; ++i)
            r.push_back(i);
        return r;
    }
};

// A damaged header, a shortened frame or a stretch of junk anywhere in the
// file: the save resumes at the next run of frames and reports the skip; it
// never ends early with a success that counts no error.
TEST_F(StreamDamageTests, DamageIsSkippedAndCountedNeverASilentShortCopy)
{
    const int n = static_cast<int>(frames_.size());
    auto damagedHeader = [&](int frame, uint8_t byte2) {
        std::vector<uint8_t> b = bytes_;
        b[static_cast<size_t>(FrameAt(static_cast<size_t>(frame))) + 2] = byte2;
        return b;
    };
    auto shortened = [&](int frame) {
        std::vector<uint8_t> b = bytes_;
        const auto at = b.begin() + FrameAt(static_cast<size_t>(frame)) + 100;
        b.erase(at, at + 150);
        return b;
    };
    auto flipped = [&](int frame, size_t byte, uint8_t bits) {
        std::vector<uint8_t> b = bytes_;
        b[static_cast<size_t>(FrameAt(static_cast<size_t>(frame))) + byte] ^= bits;
        return b;
    };
    auto without = [&](int frame) {
        std::vector<int> kept = Range(0, n);
        kept.erase(kept.begin() + frame);
        return kept;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<int> frames; // source frames the output holds
    };
    const std::vector<Case> cases = {
        // bit-rate index 15: the header no longer parses
        { "bad-rate-middle", damagedHeader(40, 0xF0), without(40) },
        { "bad-rate-early", damagedHeader(5, 0xF0), without(5) },
        // sample-rate index 3 in one of the last frames (the last 1792 bytes)
        { "bad-rate-near-end", damagedHeader(n - 3, 0x9C), without(n - 3) },
        { "bad-last-frame", damagedHeader(n - 1, 0xF0), without(n - 1) },
        // a frame that lost 150 bytes of its body: its declared length runs
        // over its successor, which is kept
        { "shortened", shortened(50), without(50) },
        // headers of another stream (a flipped bit): MPEG-1 to MPEG-2, 44.1
        // to 48 kHz, Layer III to Layer II; each is damage, not a new stream
        { "version-bit", flipped(40, 1, 0x08), without(40) },
        { "sample-rate", flipped(40, 2, 0x04), without(40) },
        { "layer", flipped(40, 1, 0x06), without(40) },
        { "version-bit-early", flipped(6, 1, 0x08), without(6) },
        { "mono", flipped(60, 3, 0x80), without(60) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioDocument doc;
        ASSERT_TRUE(doc.AudioFileOpen(Write(std::string(c.name) + ".mp3", c.bytes)));
        const Saved saved = SaveAll(doc, std::string(c.name) + "-out.mp3");
        ASSERT_EQ(saved.result, SaveResult::Ok);
        EXPECT_GE(saved.syncErrors, 1);
        std::vector<int> got = SourceFramesIn(saved.bytes);
        ASSERT_FALSE(got.empty());
        got.erase(got.begin()); // the information frame (rewritten)
        std::vector<int> want = c.frames;
        want.erase(want.begin());
        EXPECT_EQ(got, want);
    }
}

// One bit in a hundred flipped from frame 8 on: every frame whose header
// survived is kept, in order, and the damage is reported.
TEST_F(StreamDamageTests, RandomBitFlipsLoseNoFrameWithAnUndamagedHeader)
{
    for (unsigned seed : { 1u, 2u, 3u }) {
        SCOPED_TRACE(seed);
        std::vector<uint8_t> damaged = bytes_;
        std::mt19937 random(seed);
        std::uniform_int_distribution<size_t> where(static_cast<size_t>(FrameAt(8)) * 8, damaged.size() * 8 - 1);
        const size_t flips = (damaged.size() - static_cast<size_t>(FrameAt(8))) * 8 / 100;
        for (size_t i = 0; i < flips; ++i) {
            const size_t bit = where(random);
            damaged[bit / 8] ^= static_cast<uint8_t>(0x80u >> (bit % 8));
        }
        std::vector<size_t> intact; // frames whose four header bytes are the source's
        for (size_t f = 1; f < frames_.size(); ++f) {
            const auto at = static_cast<size_t>(FrameAt(f));
            if (std::equal(damaged.begin() + static_cast<std::ptrdiff_t>(at),
                    damaged.begin() + static_cast<std::ptrdiff_t>(at + 4), bytes_.begin() + static_cast<std::ptrdiff_t>(at)))
                intact.push_back(f);
        }
        AudioDocument doc;
        ASSERT_TRUE(doc.AudioFileOpen(Write("flips.mp3", damaged)));
        const Saved saved = SaveAll(doc, "flips-out.mp3");
        ASSERT_EQ(saved.result, SaveResult::Ok);
        EXPECT_GE(saved.syncErrors, 1);
        // Where each output frame came from, by its bytes in the damaged file.
        std::vector<size_t> kept;
        size_t at = static_cast<size_t>(FrameAt(1));
        for (const testaudio::FrameSpan& f : testaudio::WalkFrames(saved.bytes, 0)) {
            if (f.offset == 0)
                continue; // the information frame
            for (size_t g = 1; g < frames_.size(); ++g) {
                const auto source = static_cast<size_t>(FrameAt(g));
                if (source >= at && source + f.length <= damaged.size()
                    && std::equal(saved.bytes.begin() + static_cast<std::ptrdiff_t>(f.offset),
                        saved.bytes.begin() + static_cast<std::ptrdiff_t>(f.offset + f.length),
                        damaged.begin() + static_cast<std::ptrdiff_t>(source))) {
                    kept.push_back(g);
                    at = source + 1;
                    break;
                }
            }
        }
        for (size_t f : intact)
            EXPECT_NE(std::find(kept.begin(), kept.end(), f), kept.end()) << "frame " << f << " lost";
    }
}

TEST_F(StreamDamageTests, FrameLikeJunkInFrontIsNotTakenForTheStream)
{
    // Two headers of a 48 kHz stream that follow each other exactly (as a
    // two-frame check would accept), then junk, then the real 44.1 kHz stream.
    std::vector<uint8_t> junk;
    for (int i = 0; i < 2; ++i) {
        const uint8_t header[4] = { 0xFF, 0xFB, 0x94, 0x44 }; // 128 kbit/s, 48 kHz: 384 bytes
        junk.insert(junk.end(), header, header + 4);
        junk.resize(junk.size() + 380, 0x11);
    }
    const uint8_t third[4] = { 0xFF, 0xFB, 0x94, 0x44 };
    junk.insert(junk.end(), third, third + 4); // a third header, but not a fourth
    junk.resize(junk.size() + 500, 0x22);
    std::vector<uint8_t> file = junk;
    file.insert(file.end(), bytes_.begin(), bytes_.end());

    AudioDocument doc;
    ASSERT_TRUE(doc.AudioFileOpen(Write("junk-front.mp3", file)));
    EXPECT_EQ(doc.FirstFrame(), static_cast<int32_t>(junk.size()));
    EXPECT_EQ(doc.Header().sampleRate, 44100);
    const Saved saved = SaveAll(doc, "junk-front-out.mp3");
    ASSERT_EQ(saved.result, SaveResult::Ok);
    EXPECT_EQ(saved.syncErrors, 0);
    EXPECT_EQ(saved.bytes, bytes_);
}

TEST_F(StreamDamageTests, MpegTwoPointFiveFilesAreNotOpenedOnAFalseHeader)
{
    for (Audio kind : { Audio::Mpeg25Mono8k, Audio::Mpeg25Stereo11k }) {
        const std::string path = testaudio::AudioFixture(kind);
        ASSERT_FALSE(path.empty());
        SCOPED_TRACE(path);
        // The file holds a frame header of a supported stream followed by
        // another sync right where that frame would end.
        const std::vector<uint8_t> bytes = testaudio::ReadBytes(path);
        bool falsePair = false;
        for (size_t i = 0; i + kMaxFrameLength + 2 < bytes.size() && !falsePair; ++i) {
            FrameHeader header;
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i), 4, header.raw.begin());
            falsePair = FrameHeaderParse(header) && IsFrameSync(&bytes[i + header.frameLength]);
        }
        ASSERT_TRUE(falsePair) << "the fixture no longer shows the case";
        AudioDocument doc;
        EXPECT_FALSE(doc.AudioFileOpen(path));
        EXPECT_FALSE(doc.IsOpen());
    }
    // The supported streams still open, from their first frame.
    for (Audio kind : { Audio::Mono64, Audio::Mpeg2MonoCrc, Audio::Layer2Lsf, Audio::Vbr }) {
        const std::string path = testaudio::AudioFixture(kind);
        ASSERT_FALSE(path.empty());
        SCOPED_TRACE(path);
        AudioDocument doc;
        ASSERT_TRUE(doc.AudioFileOpen(path));
        EXPECT_EQ(doc.FirstFrame(), 0);
    }
}

class InfoFrameTests : public StreamDamageTests {
protected:
    void SetUp() override
    {
        StreamDamageTests::SetUp();
        if (HasFatalFailure())
            return;
        FrameHeader header;
        std::copy_n(bytes_.begin(), 4, header.raw.begin());
        ASSERT_TRUE(FrameHeaderParse(header));
        sourceLayout_ = InfoFrameRead(bytes_, header);
        ASSERT_TRUE(sourceLayout_.IsInfo());
        ASSERT_NE(sourceLayout_.framesAt, 0u);
        ASSERT_NE(sourceLayout_.bytesAt, 0u);
        ASSERT_NE(sourceLayout_.tocAt, 0u);
        ASSERT_NE(sourceLayout_.lameAt, 0u); // the fixture carries a LAME extension with a right CRC
        ASSERT_EQ(InfoFrameField(bytes_, sourceLayout_.framesAt), frames_.size() - 1);
        ASSERT_EQ(InfoFrameField(bytes_, sourceLayout_.bytesAt), bytes_.size());
        ASSERT_TRUE(doc_.AudioFileOpen(source_));
    }

    // Checks the information frame of a saved image against what it holds.
    void ExpectCountsOf(const std::vector<uint8_t>& saved, bool endPaddingKept)
    {
        const auto frames = testaudio::WalkFrames(saved, 0);
        ASSERT_GE(frames.size(), 2u);
        FrameHeader header;
        std::copy_n(saved.begin(), 4, header.raw.begin());
        ASSERT_TRUE(FrameHeaderParse(header));
        const InfoFrameLayout layout = InfoFrameRead(saved, header);
        ASSERT_TRUE(layout.IsInfo());
        EXPECT_EQ(InfoFrameField(saved, layout.framesAt), frames.size() - 1);
        EXPECT_EQ(InfoFrameField(saved, layout.bytesAt), saved.size());
        ASSERT_NE(layout.lameAt, 0u) << "the LAME extension's CRC is wrong";
        EXPECT_EQ(InfoFrameField(saved, layout.lameAt + 28), saved.size());
        const uint16_t musicCrc = InfoCrc16(std::span<const uint8_t>(saved).subspan(frames[1].offset));
        EXPECT_EQ((saved[layout.lameAt + 32] << 8) | saved[layout.lameAt + 33], musicCrc);
        // The seek table rises and points at frame starts of the saved file.
        int previous = 0;
        for (size_t i = 0; i < 100; ++i) {
            const int entry = saved[layout.tocAt + i];
            EXPECT_GE(entry, previous) << i;
            previous = entry;
        }
        EXPECT_GT(saved[layout.tocAt + 99], 240);
        const uint8_t* lame = &saved[layout.lameAt];
        const int sourcePadding
            = ((bytes_[sourceLayout_.lameAt + 22] & 0x0F) << 8) | bytes_[sourceLayout_.lameAt + 23];
        const int padding = ((lame[22] & 0x0F) << 8) | lame[23];
        EXPECT_EQ(padding, endPaddingKept ? sourcePadding : 0);
        // Everything else of the frame is the source's.
        for (size_t i = 0; i < frames[0].length; ++i) {
            const bool counted = (i >= layout.framesAt && i < layout.bytesAt + 4)
                || (i >= layout.tocAt && i < layout.tocAt + 100)
                || (i >= layout.lameAt + 22 && i < layout.lameAt + 24)
                || (i >= layout.lameAt + 28 && i < layout.lameAt + 36);
            if (!counted) {
                EXPECT_EQ(saved[i], bytes_[i]) << "byte " << i;
            }
        }
    }

    void AddRegion(EditRegion region)
    {
        doc_.Edits().Selection() = region;
        ASSERT_TRUE(doc_.Edits().RegionAdd());
    }

    InfoFrameLayout sourceLayout_;
    AudioDocument doc_;
};

TEST_F(InfoFrameTests, ACutWritesTheNewCountsAndKeepsEverythingElse)
{
    AddRegion(EditRegion { kRegionCut, FrameAt(40), FrameAt(60), 0, 0 });
    const Saved saved = SaveAll(doc_, "info-cut.mp3");
    ASSERT_EQ(saved.result, SaveResult::Ok);
    ASSERT_EQ(saved.bytes.size(), bytes_.size() - static_cast<size_t>(FrameAt(60) - FrameAt(40)));
    ExpectCountsOf(saved.bytes, true);
    // The audio frames are the source's, byte for byte.
    std::vector<uint8_t> audio = Frames(1, 40);
    const auto rest = Frames(60, frames_.size());
    audio.insert(audio.end(), rest.begin(), rest.end());
    EXPECT_TRUE(std::equal(audio.begin(), audio.end(), saved.bytes.begin() + FrameAt(1)));

    // A cut at the end: the source's end padding no longer applies.
    doc_.Edits().Reset();
    AddRegion(EditRegion { kRegionCut, FrameAt(80), doc_.AudioEnd(), 0, 0 });
    const Saved tail = SaveAll(doc_, "info-cut-end.mp3");
    ASSERT_EQ(tail.result, SaveResult::Ok);
    EXPECT_EQ(tail.bytes.size(), static_cast<size_t>(FrameAt(80)));
    ExpectCountsOf(tail.bytes, false);
}

TEST_F(InfoFrameTests, ASavedSelectionFromTheStartGetsItsOwnCounts)
{
    doc_.Edits().SelectionSet(doc_.FirstFrame(), FrameAt(70));
    const Saved saved = SaveAll(doc_, "info-selection.mp3", true);
    ASSERT_EQ(saved.result, SaveResult::Ok);
    EXPECT_EQ(saved.bytes.size(), static_cast<size_t>(FrameAt(70)));
    ExpectCountsOf(saved.bytes, false);

    // The first part of a split save is such a stretch too.
    doc_.Edits().Reset();
    AddRegion(EditRegion { kRegionCut, FrameAt(50), FrameAt(50), 0, 0 });
    const std::string base = testaudio::ScratchPath("info-split");
    ASSERT_EQ(SaveSplit(doc_, base + ".mp3").filesWritten, 2);
    const auto part = testaudio::ReadBytes(base + "01.mp3");
    EXPECT_EQ(part.size(), static_cast<size_t>(FrameAt(50)));
    ExpectCountsOf(part, false);
    const auto second = testaudio::ReadBytes(base + "02.mp3");
    ExpectCountsOf(second, true);
    EXPECT_EQ(std::vector<uint8_t>(second.begin() + FrameAt(1), second.end()), Frames(50, frames_.size()));
}

// An extract from the middle starts with the source's information frame,
// rewritten for what it holds, as a cut does; so does a variable-bit-rate one.
TEST_F(InfoFrameTests, AnExtractFromTheMiddleCarriesTheInformationFrame)
{
    doc_.Edits().SelectionSet(FrameAt(30), FrameAt(70));
    const Saved saved = SaveAll(doc_, "info-extract.mp3", true);
    ASSERT_EQ(saved.result, SaveResult::Ok);
    ASSERT_EQ(saved.bytes.size(), static_cast<size_t>(FrameAt(1) + FrameAt(70) - FrameAt(30)));
    ExpectCountsOf(saved.bytes, false);
    EXPECT_EQ(std::vector<uint8_t>(saved.bytes.begin() + FrameAt(1), saved.bytes.end()), Frames(30, 70));

    const std::string vbr = testaudio::AudioFixture(Audio::Vbr);
    ASSERT_FALSE(vbr.empty());
    const auto vbrBytes = testaudio::ReadBytes(vbr);
    const auto vbrFrames = testaudio::WalkFrames(vbrBytes, 0);
    ASSERT_GT(vbrFrames.size(), 60u);
    AudioDocument doc;
    ASSERT_TRUE(doc.AudioFileOpen(vbr));
    doc.Edits().SelectionSet(static_cast<int32_t>(vbrFrames[20].offset), static_cast<int32_t>(vbrFrames[60].offset));
    const Saved extract = SaveAll(doc, "vbr-extract.mp3", true);
    ASSERT_EQ(extract.result, SaveResult::Ok);
    FrameHeader header;
    std::copy_n(extract.bytes.begin(), 4, header.raw.begin());
    ASSERT_TRUE(FrameHeaderParse(header));
    const InfoFrameLayout layout = InfoFrameRead(extract.bytes, header);
    ASSERT_TRUE(layout.IsInfo());
    EXPECT_EQ(std::memcmp(&extract.bytes[layout.tagAt], "Xing", 4), 0);
    EXPECT_EQ(InfoFrameField(extract.bytes, layout.framesAt), 40u);
    EXPECT_EQ(InfoFrameField(extract.bytes, layout.bytesAt), extract.bytes.size());
    EXPECT_EQ(testaudio::WalkFrames(extract.bytes, 0).size(), 41u);

    // mp3val, where installed, finds nothing to report on the extract (but
    // that it carries no tag, as its source does not).
    if (testaudio::Run("command -v mp3val >/dev/null 2>&1") == 0) {
        const std::string path = testaudio::ScratchPath("vbr-extract-check.mp3");
        testaudio::WriteBytes(path, extract.bytes);
        const std::string report = testaudio::ScratchPath("mp3val.txt");
        ASSERT_EQ(testaudio::Run("mp3val '" + path + "' > '" + report + "' 2>&1"), 0);
        const auto text = testaudio::ReadBytes(report);
        std::string words;
        std::string line;
        for (const uint8_t c : text) {
            line += static_cast<char>(c);
            if (c != '\n')
                continue;
            if (line.find("No supported tags") == std::string::npos)
                words += line;
            line.clear();
        }
        EXPECT_EQ(words.find("WARNING"), std::string::npos) << words;
        EXPECT_EQ(words.find("ERROR"), std::string::npos) << words;
    }
}

// A trailing APEv2 tag is kept after the audio (in front of the ID3v1 tag),
// and a complete 26-byte last frame (8 kbit/s at 22050 Hz) is audio like any.
TEST_F(StreamDamageTests, TagsAndAShortCompleteLastFrameAreKept)
{
    std::vector<uint8_t> ape = { 'A', 'P', 'E', 'T', 'A', 'G', 'E', 'X', 0xD0, 0x07, 0, 0 };
    const std::vector<uint8_t> item = { 5, 0, 0, 0, 0, 0, 0, 0, 'T', 'i', 't', 'l', 'e', 0, 'D', 'o', 'w', 'n', 's' };
    auto put32 = [](std::vector<uint8_t>& v, uint32_t x) {
        for (int i = 0; i < 4; ++i)
            v.push_back(static_cast<uint8_t>(x >> (8 * i)));
    };
    const auto apeSize = static_cast<uint32_t>(item.size() + 32);
    std::vector<uint8_t> tag = ape;
    put32(tag, apeSize);
    put32(tag, 1);
    put32(tag, 0xA0000000u); // header present, this is the header
    tag.resize(32, 0);
    tag.insert(tag.end(), item.begin(), item.end());
    tag.insert(tag.end(), ape.begin(), ape.end());
    put32(tag, apeSize);
    put32(tag, 1);
    put32(tag, 0x80000000u);
    tag.resize(tag.size() + 8, 0);
    std::vector<uint8_t> id3v1(128, ' ');
    std::copy_n("TAG", 3, id3v1.begin());

    std::vector<uint8_t> file = bytes_;
    file.insert(file.end(), tag.begin(), tag.end());
    file.insert(file.end(), id3v1.begin(), id3v1.end());
    AudioDocument doc;
    ASSERT_TRUE(doc.AudioFileOpen(Write("ape.mp3", file)));
    EXPECT_EQ(doc.AudioEnd(), static_cast<int32_t>(bytes_.size()));
    Saved saved = SaveAll(doc, "ape-out.mp3");
    ASSERT_EQ(saved.result, SaveResult::Ok);
    EXPECT_EQ(saved.syncErrors, 0);
    EXPECT_EQ(saved.bytes, file);
    doc.Edits().SelectionSet(FrameAt(10), FrameAt(20));
    saved = SaveAll(doc, "ape-extract.mp3", true);
    ASSERT_EQ(saved.result, SaveResult::Ok);
    ASSERT_GT(saved.bytes.size(), tag.size() + 128);
    EXPECT_TRUE(std::equal(tag.begin(), tag.end(), saved.bytes.end() - 128 - static_cast<std::ptrdiff_t>(tag.size())));

    const std::string lsf = testaudio::AudioFixture(Audio::Mpeg2Stereo);
    ASSERT_FALSE(lsf.empty());
    std::vector<uint8_t> shortLast = testaudio::ReadBytes(lsf);
    std::vector<uint8_t> frame(26, 0);
    frame[0] = 0xFF;
    frame[1] = shortLast[1];
    frame[2] = static_cast<uint8_t>(0x10 | (shortLast[2] & 0x0C)); // 8 kbit/s, no padding
    frame[3] = shortLast[3];
    FrameHeader header;
    std::copy_n(frame.begin(), 4, header.raw.begin());
    ASSERT_FALSE(FrameHeaderParse(header)); // below the floor of a search
    std::copy_n(frame.begin(), 4, header.raw.begin());
    ASSERT_TRUE(FrameHeaderParseInStream(header));
    ASSERT_EQ(header.frameLength, 26);
    shortLast.insert(shortLast.end(), frame.begin(), frame.end());
    AudioDocument lsfDoc;
    ASSERT_TRUE(lsfDoc.AudioFileOpen(Write("short-last.mp3", shortLast)));
    saved = SaveAll(lsfDoc, "short-last-out.mp3");
    ASSERT_EQ(saved.result, SaveResult::Ok);
    EXPECT_EQ(saved.syncErrors, 0);
    ASSERT_EQ(saved.bytes.size(), shortLast.size());
    // Every frame is kept; the information frame now counts the one added.
    const auto savedFrames = testaudio::WalkFrames(saved.bytes, 0);
    ASSERT_EQ(savedFrames.size(), testaudio::WalkFrames(shortLast, 0).size());
    ASSERT_GT(savedFrames.size(), 2u);
    EXPECT_TRUE(std::equal(saved.bytes.begin() + static_cast<std::ptrdiff_t>(savedFrames[1].offset),
        saved.bytes.end(), shortLast.begin() + static_cast<std::ptrdiff_t>(savedFrames[1].offset)));
    std::copy_n(saved.bytes.begin(), 4, header.raw.begin());
    ASSERT_TRUE(FrameHeaderParse(header));
    const InfoFrameLayout lsfLayout = InfoFrameRead(saved.bytes, header);
    ASSERT_TRUE(lsfLayout.IsInfo());
    // (The walk of whole frames stops before the 26-byte one.)
    EXPECT_EQ(InfoFrameField(saved.bytes, lsfLayout.framesAt), savedFrames.size() - 1 + 1);
    EXPECT_EQ(InfoFrameField(saved.bytes, lsfLayout.bytesAt), saved.bytes.size());
}

TEST_F(InfoFrameTests, GainChangesAndCuesLeaveTheInformationFrameAsItWas)
{
    AddRegion(EditRegion { kRegionGain, FrameAt(5), FrameAt(30), -4, -4 });
    AddRegion(EditRegion { kRegionCut, FrameAt(60), FrameAt(60), 0, 0 });
    const Saved saved = SaveAll(doc_, "info-gain.mp3");
    ASSERT_EQ(saved.result, SaveResult::Ok);
    ASSERT_EQ(saved.bytes.size(), bytes_.size());
    EXPECT_TRUE(std::equal(saved.bytes.begin(), saved.bytes.begin() + FrameAt(5), bytes_.begin()));
    EXPECT_FALSE(std::equal(saved.bytes.begin(), saved.bytes.end(), bytes_.begin()));

    // The whole file selected and saved is the whole file.
    doc_.Edits().Reset();
    doc_.Edits().SelectionSet(doc_.FirstFrame(), doc_.AudioEnd());
    EXPECT_EQ(SaveAll(doc_, "info-all.mp3", true).bytes, bytes_);
}

TEST_F(InfoFrameTests, ACancelledSaveDescribesWhatItKept)
{
    std::vector<uint8_t> longer = bytes_;
    for (int i = 0; i < 3; ++i)
        longer.insert(longer.end(), bytes_.begin() + FrameAt(1), bytes_.end());
    AudioDocument doc;
    ASSERT_TRUE(doc.AudioFileOpen(Write("info-long.mp3", longer)));
    const std::string out = testaudio::ScratchPath("info-cancelled.mp3");
    FrameSaver saver(doc);
    ASSERT_EQ(saver.Begin(out, false), SaveResult::Running);
    EXPECT_FALSE(saver.Step(1));
    EXPECT_EQ(saver.Cancel(), SaveResult::Cancelled);
    const auto partial = testaudio::ReadBytes(out);
    ASSERT_LT(partial.size(), longer.size());
    const auto frames = testaudio::WalkFrames(partial, 0);
    FrameHeader header;
    std::copy_n(partial.begin(), 4, header.raw.begin());
    ASSERT_TRUE(FrameHeaderParse(header));
    const InfoFrameLayout layout = InfoFrameRead(partial, header);
    EXPECT_EQ(InfoFrameField(partial, layout.framesAt), frames.size() - 1);
    EXPECT_EQ(InfoFrameField(partial, layout.bytesAt), partial.size());
}

} // namespace
} // namespace mpegedit

namespace mpegedit {
namespace {

// A file whose format changes part-way: the 3 s of MPEG-1 at 44100 Hz, then
// the MPEG-2 file at 22050 Hz, into whose frame data a pair of MPEG-1 frame
// headers fell by chance (a header, and another one frame length later).
class FormatChangeTests : public StreamDamageTests {
protected:
    void SetUp() override
    {
        StreamDamageTests::SetUp();
        if (HasFatalFailure())
            return;
        const std::string lsf = testaudio::AudioFixture(Audio::Mpeg2Stereo);
        ASSERT_FALSE(lsf.empty());
        second_ = testaudio::ReadBytes(lsf);
        const auto lsfFrames = testaudio::WalkFrames(second_, 0);
        ASSERT_GT(lsfFrames.size(), 40u);
        FrameHeader first;
        std::copy_n(bytes_.begin() + FrameAt(10), 4, first.raw.begin());
        ASSERT_TRUE(FrameHeaderParse(first));
        // Two places for the false headers clear of the MPEG-2 frames' own
        // headers, one MPEG-1 frame length apart.
        const auto clear = [&lsfFrames](size_t at) {
            for (const auto& f : lsfFrames)
                if (at + 4 > f.offset && at < f.offset + 8)
                    return false;
            return at + 4 <= lsfFrames.back().offset;
        };
        size_t at = lsfFrames[20].offset + 40;
        while (!clear(at) || !clear(at + first.frameLength))
            ++at;
        std::copy_n(first.raw.begin(), 4, second_.begin() + static_cast<std::ptrdiff_t>(at));
        std::copy_n(first.raw.begin(), 4, second_.begin() + static_cast<std::ptrdiff_t>(at + first.frameLength));
        joined_ = bytes_;
        joined_.insert(joined_.end(), second_.begin(), second_.end());
        secondSeconds_ = static_cast<double>(lsfFrames.size()) * 576.0 / 22050.0;
        ASSERT_TRUE(doc_.AudioFileOpen(Write("joined.mp3", joined_)));
    }

    std::vector<uint8_t> second_;
    std::vector<uint8_t> joined_;
    double secondSeconds_ = 0;
    AudioDocument doc_;
};

// The change is found and measured before saving; a save keeps the frames
// of the first format, appends none read from inside the second, and counts
// no sync error for it.
TEST_F(FormatChangeTests, SavingKeepsTheFirstFormatAndAppendsNoFalseFrames)
{
    const FormatChange change = doc_.FindFormatChange(doc_.FirstFrame(), doc_.AudioEnd());
    ASSERT_TRUE(change.Found());
    EXPECT_EQ(change.at, static_cast<int32_t>(bytes_.size()));
    EXPECT_EQ(change.other.version, 2);
    EXPECT_EQ(change.other.sampleRate, 22050);
    const double firstSeconds = static_cast<double>(frames_.size()) * 1152.0 / 44100.0;
    EXPECT_NEAR(change.atSeconds, firstSeconds, 0.03);
    EXPECT_NEAR(change.keptSeconds, firstSeconds, 0.03);
    EXPECT_NEAR(change.leftOutSeconds, secondSeconds_, 0.03);

    const Saved whole = SaveAll(doc_, "joined-out.mp3");
    ASSERT_EQ(whole.result, SaveResult::Ok);
    EXPECT_EQ(whole.syncErrors, 0);
    EXPECT_EQ(whole.bytes, bytes_) << "the first format's frames, nothing after them";
    EXPECT_EQ(doc_.OtherFormatBytes(), static_cast<int64_t>(second_.size()));

    // A gain change and a cut in the first part save the same way.
    doc_.Edits().Selection() = EditRegion { kRegionGain, FrameAt(10), FrameAt(20), -4, -4 };
    ASSERT_TRUE(doc_.Edits().RegionAdd());
    doc_.Edits().Selection() = EditRegion { kRegionCut, FrameAt(40), FrameAt(60), 0, 0 };
    ASSERT_TRUE(doc_.Edits().RegionAdd());
    const Saved edited = SaveAll(doc_, "joined-edited.mp3");
    ASSERT_EQ(edited.result, SaveResult::Ok);
    EXPECT_EQ(edited.syncErrors, 0);
    EXPECT_EQ(testaudio::WalkFrames(edited.bytes, 0).size(), frames_.size() - 20);
    EXPECT_EQ(edited.bytes.size(), bytes_.size() - static_cast<size_t>(FrameAt(60) - FrameAt(40)));

    // A cut over the second part leaves nothing to ask about.
    doc_.Edits().Selection() = EditRegion { kRegionCut, static_cast<int32_t>(bytes_.size()), doc_.AudioEnd(), 0, 0 };
    ASSERT_TRUE(doc_.Edits().RegionAdd());
    EXPECT_FALSE(doc_.FindFormatChange(doc_.FirstFrame(), doc_.AudioEnd()).Found());
    // Nor does a file of one format.
    AudioDocument plain;
    ASSERT_TRUE(plain.AudioFileOpen(source_));
    EXPECT_FALSE(plain.FindFormatChange(plain.FirstFrame(), plain.AudioEnd()).Found());
}

// The information frame of a saved file declares the frames written, also
// when all of a damaged source's frames are saved: a source cut short after
// its frame counted them all, and one whose counts were never filled in.
TEST_F(InfoFrameTests, AWholeSaveOfADamagedSourceDeclaresTheFramesWritten)
{
    const std::vector<uint8_t> cutShort(bytes_.begin(), bytes_.begin() + FrameAt(60));
    // An encoder that could not go back wrote 0xFFFFFFFF (and its LAME
    // extension's CRC over that).
    std::vector<uint8_t> unfilled = bytes_;
    for (size_t i = 0; i < 4; ++i)
        unfilled[sourceLayout_.framesAt + i] = 0xFF;
    const size_t crcAt = sourceLayout_.lameAt + 34;
    const uint16_t crc = InfoCrc16(std::span<const uint8_t>(unfilled).first(crcAt));
    unfilled[crcAt] = static_cast<uint8_t>(crc >> 8);
    unfilled[crcAt + 1] = static_cast<uint8_t>(crc & 0xFF);
    const std::pair<const char*, const std::vector<uint8_t>*> sources[] = {
        { "cut short", &cutShort },
        { "frame count 0xFFFFFFFF", &unfilled },
    };
    for (const auto& [what, bytes] : sources) {
        SCOPED_TRACE(what);
        AudioDocument doc;
        ASSERT_TRUE(doc.AudioFileOpen(Write("damaged-source.mp3", *bytes)));
        const Saved saved = SaveAll(doc, "damaged-whole.mp3");
        ASSERT_EQ(saved.result, SaveResult::Ok);
        ASSERT_EQ(saved.bytes.size(), bytes->size());
        ExpectCountsOf(saved.bytes, bytes == &unfilled);
    }
}

} // namespace
} // namespace mpegedit
