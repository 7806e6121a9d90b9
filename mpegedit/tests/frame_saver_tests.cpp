/*
 * Checks saving an edited document, as one file through FrameSaver and as numbered parts through
 * SaveSplit, by reading the results back and comparing them with the source's bytes. A test opens
 * a document, adds regions or a selection to its Edits(), and calls Begin; only when that returns
 * Running may Finish, or Step and Cancel, follow. Saves that drop frames get new counts in the
 * information frame at the front, so those comparisons start behind it. The remaining tests cover
 * damaged input, tags, links, and targets that must be refused or left as they were.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

#include "audio_fixtures.h"
#include "mpegedit/audio_document.h"
#include "mpegedit/frame_gain.h"
#include "mpegedit/frame_saver.h"
#include "mpegedit/split_save.h"

namespace mpegedit {
namespace {

namespace fs = std::filesystem;

class FrameSaverTests : public testaudio::Stereo128Fixture {
protected:
    void SetUp() override
    {
        Stereo128Fixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before source_ is used.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(doc_.AudioFileOpen(source_));
    }

    // The source's bytes of the frames [from, to).
    std::vector<uint8_t> Frames(size_t from, size_t to) const
    {
        // The tests also pass frames_.size() as `to`, so FrameAt must give the end of the stream
        // for the index one past the last frame.
        return std::vector<uint8_t>(bytes_.begin() + FrameAt(from), bytes_.begin() + FrameAt(to));
    }

    // A saved extract after its first frame, which must be the source's
    // information frame (its counts are checked by the stream damage tests).
    std::vector<uint8_t> AfterInfoFrame(const std::vector<uint8_t>& saved) const
    {
        const size_t info = frames_[0].length;
        EXPECT_GT(saved.size(), info);
        // ASSERT macros work only in functions returning void, so this explicit return is what
        // keeps a short file from giving iterators beyond its end.
        if (saved.size() <= info)
            return {};
        // Only 36 bytes are compared, the 4 header bytes and 32 bytes of side information of an
        // MPEG-1 stereo frame; the information behind them may differ from the source.
        EXPECT_TRUE(std::equal(saved.begin(), saved.begin() + 36, bytes_.begin()));
        return std::vector<uint8_t>(saved.begin() + static_cast<std::ptrdiff_t>(info), saved.end());
    }

    SaveResult Save(const std::string& path, bool selectionOnly = false)
    {
        FrameSaver saver(doc_);
        const SaveResult begun = saver.Begin(path, selectionOnly);
        // A refusal by Begin is handed back as it is, because there is then no running save to
        // finish.
        return begun == SaveResult::Running ? saver.Finish() : begun;
    }

    void AddRegion(EditRegion region)
    {
        // RegionAdd turns the current selection into a region, so the region, with its kind and
        // gains, is placed there first. A failed ASSERT leaves only this helper, and the calling
        // test goes on.
        doc_.Edits().Selection() = region;
        ASSERT_TRUE(doc_.Edits().RegionAdd());
    }

    // googletest builds a new fixture object for each test, so regions never pass from one test to
    // the next, though they add up within one.
    AudioDocument doc_;
};

TEST_F(FrameSaverTests, WholeFileWithoutEditsOrWithZeroGainIsByteIdentical)
{
    const std::string plain = testaudio::ScratchPath("plain.mp3");
    ASSERT_EQ(Save(plain), SaveResult::Ok);
    EXPECT_EQ(testaudio::ReadBytes(plain), bytes_);

    // Even with a region over the whole audio, a gain of 0 must leave each byte alone, the
    // information frame included.
    AddRegion(EditRegion { kRegionGain, doc_.FirstFrame(), doc_.AudioEnd(), 0, 0 });
    const std::string zero = testaudio::ScratchPath("zero-gain.mp3");
    ASSERT_EQ(Save(zero), SaveResult::Ok);
    EXPECT_EQ(testaudio::ReadBytes(zero), bytes_);
}

TEST_F(FrameSaverTests, CutOfFramesFortyToFiftyNineLeavesExactlyTheOthers)
{
    AddRegion(EditRegion { kRegionCut, FrameAt(40), FrameAt(60), 0, 0 });
    const std::string out = testaudio::ScratchPath("cut.mp3");
    // The saver is driven directly instead of through Save() because its percentage and error
    // count are read after the finish.
    FrameSaver saver(doc_);
    ASSERT_EQ(saver.Begin(out, false), SaveResult::Running);
    ASSERT_EQ(saver.Finish(), SaveResult::Ok);
    EXPECT_EQ(saver.Percent(), 100);
    EXPECT_EQ(saver.SyncErrors(), 0);

    // The information frame in front gets the new counts (see
    // InfoFrameTests); every other frame is the source's.
    std::vector<uint8_t> expected = Frames(0, 40);
    const auto rest = Frames(60, frames_.size());
    expected.insert(expected.end(), rest.begin(), rest.end());
    const auto saved = testaudio::ReadBytes(out);
    ASSERT_EQ(saved.size(), expected.size());
    // Both sides skip the same first frame; the equal sizes asserted above keep the comparison
    // inside both vectors.
    EXPECT_TRUE(std::equal(saved.begin() + FrameAt(1), saved.end(), expected.begin() + FrameAt(1)));
}

TEST_F(FrameSaverTests, GainRegionRewritesOnlyItsFrames)
{
    // Equal start and end gains make a flat region, so frames 10 to 19 each move by exactly 3 with
    // no fade.
    AddRegion(EditRegion { kRegionGain, FrameAt(10), FrameAt(20), 3, 3 });
    const std::string out = testaudio::ScratchPath("gain.mp3");
    ASSERT_EQ(Save(out), SaveResult::Ok);
    const auto saved = testaudio::ReadBytes(out);
    ASSERT_EQ(saved.size(), bytes_.size());
    // The range starts at 0, so this also demands that a save with only a gain change leaves the
    // information frame as it was.
    EXPECT_TRUE(std::equal(saved.begin(), saved.begin() + FrameAt(10), bytes_.begin()));
    EXPECT_TRUE(std::equal(saved.begin() + FrameAt(20), saved.end(), bytes_.begin() + FrameAt(20)));
    const FrameHeader& h = doc_.Header();
    for (size_t i = 10; i < 20; ++i) {
        const std::span<const uint8_t> before(bytes_.data() + FrameAt(i), frames_[i].length);
        const std::span<const uint8_t> after(saved.data() + FrameAt(i), frames_[i].length);
        // One header serves all ten frames because they share one layout. In MPEG-1 stereo all
        // four gain positions are in use, so no zero entry needs skipping; a gain of 254 ends at
        // 255, not 257.
        for (uint16_t pos : h.gainBitPos)
            EXPECT_EQ(GlobalGainAt(after, pos), std::min(GlobalGainAt(before, pos) + 3, 255))
                << "frame " << i;
    }
}

TEST_F(FrameSaverTests, SelectionSaveWritesNothingFromItsEndOn)
{
    // A cut right behind the selection must not pull any later frame in.
    AddRegion(EditRegion { kRegionCut, FrameAt(31), FrameAt(50), 0, 0 });
    // One frame lies between the selection's end and the cut. A copy that ran past frame 30 would
    // take that frame in and then jump over the cut to frame 50.
    doc_.Edits().SelectionSet(FrameAt(10), FrameAt(30));
    const std::string out = testaudio::ScratchPath("selection.mp3");
    ASSERT_EQ(Save(out, true), SaveResult::Ok);
    EXPECT_EQ(AfterInfoFrame(testaudio::ReadBytes(out)), Frames(10, 30));

    // Equal ends count as no selection.
    doc_.Edits().SelectionSet(FrameAt(10), FrameAt(10));
    EXPECT_EQ(Save(testaudio::ScratchPath("none.mp3"), true), SaveResult::NoSelection);
}

TEST_F(FrameSaverTests, GarbageBetweenFramesIsSkippedAndCounted)
{
    // 20000 zero bytes (more than one search window) and 3000 bytes of noise
    // between frames: the copy resynchronises behind each and loses no frame.
    std::vector<uint8_t> damaged = Frames(0, 50);
    damaged.resize(damaged.size() + 20000, 0);
    auto part = Frames(50, 80);
    damaged.insert(damaged.end(), part.begin(), part.end());
    // The noise comes from a formula and is the same on each run: i = 100 gives 3700 ^ 12, whose
    // low byte is 0x78.
    for (int i = 0; i < 3000; ++i)
        damaged.push_back(static_cast<uint8_t>((i * 37) ^ (i >> 3)));
    part = Frames(80, frames_.size());
    damaged.insert(damaged.end(), part.begin(), part.end());
    const std::string source = testaudio::ScratchPath("damaged.mp3");
    testaudio::WriteBytes(source, damaged);

    AudioDocument doc;
    ASSERT_TRUE(doc.AudioFileOpen(source));
    const std::string out = testaudio::ScratchPath("repaired.mp3");
    FrameSaver saver(doc);
    ASSERT_EQ(saver.Begin(out, false), SaveResult::Running);
    ASSERT_EQ(saver.Finish(), SaveResult::Ok);
    // Each damaged stretch counts once, however long it is.
    EXPECT_EQ(saver.SyncErrors(), 2);
    EXPECT_EQ(testaudio::ReadBytes(out), bytes_);
}

TEST_F(FrameSaverTests, TagsAreCarriedOverWhenKept)
{
    const size_t body = 100000;
    // The size 100000 is stored in groups of seven bits as 0, 6, 13, 32. The first group is
    // written as a plain 0, which holds only while the body stays below 2097152 bytes.
    std::vector<uint8_t> file = { 'I', 'D', '3', 4, 0, 0, 0, static_cast<uint8_t>((body >> 14) & 0x7F),
        static_cast<uint8_t>((body >> 7) & 0x7F), static_cast<uint8_t>(body & 0x7F) };
    file.resize(10 + body, 0xFF);
    file.insert(file.end(), bytes_.begin(), bytes_.end());
    std::vector<uint8_t> tag(128, 'v');
    std::copy_n("TAG", 3, tag.begin());
    file.insert(file.end(), tag.begin(), tag.end());
    const std::string tagged = testaudio::ScratchPath("tagged.mp3");
    testaudio::WriteBytes(tagged, file);

    AudioDocument doc;
    ASSERT_TRUE(doc.AudioFileOpen(tagged));
    ASSERT_TRUE(doc.UseId3v1());
    ASSERT_TRUE(doc.UseId3v2());
    FrameSaver saver(doc);
    const std::string kept = testaudio::ScratchPath("kept.mp3");
    ASSERT_EQ(saver.Begin(kept, false), SaveResult::Running);
    ASSERT_EQ(saver.Finish(), SaveResult::Ok);
    EXPECT_EQ(testaudio::ReadBytes(kept), file); // the whole 100 KB tag, the audio, the ID3v1 tag

    // The flags change on the document after the saver was built, and the second Begin on that
    // same saver has to honour them.
    doc.SetUseId3v1(false);
    doc.SetUseId3v2(false);
    const std::string bare = testaudio::ScratchPath("bare.mp3");
    ASSERT_EQ(saver.Begin(bare, false), SaveResult::Running);
    ASSERT_EQ(saver.Finish(), SaveResult::Ok);
    EXPECT_EQ(testaudio::ReadBytes(bare), bytes_);
}

// Junk between an ID3v2 tag and the audio (here 1,070 bytes starting with a
// false pair of frame headers) is neither tag nor audio: a saved file holds
// the tag as declared, then frames only, whatever the edit.
TEST_F(FrameSaverTests, JunkAfterTheId3v2TagIsNeverSaved)
{
    const size_t body = 512;
    // 512 is stored as 0, 0, 4, 0. The two leading zeros are fixed, so the body must stay below
    // 16384 bytes.
    std::vector<uint8_t> tag = { 'I', 'D', '3', 3, 0, 0, 0, 0, static_cast<uint8_t>(body >> 7),
        static_cast<uint8_t>(body & 0x7F) };
    tag.resize(10 + body, 0);
    std::vector<uint8_t> junk(1070);
    for (size_t i = 0; i < junk.size(); ++i)
        junk[i] = static_cast<uint8_t>((i * 37 + 11) % 0xF0);
    // The junk also covers the place where a third header would have to stand, about 834 bytes in,
    // and holds only filler there. A search content with two matching headers would start the
    // audio inside the junk.
    const size_t pair = frames_[1].length; // a header, and again where its frame would end
    std::copy_n(bytes_.begin() + FrameAt(1), 4, junk.begin());
    std::copy_n(bytes_.begin() + FrameAt(1), 4, junk.begin() + static_cast<std::ptrdiff_t>(pair));
    std::vector<uint8_t> file = tag;
    file.insert(file.end(), junk.begin(), junk.end());
    file.insert(file.end(), bytes_.begin(), bytes_.end());
    const std::string source = testaudio::ScratchPath("tag-junk.mp3");
    testaudio::WriteBytes(source, file);

    struct Case {
        const char* name;
        EditRegion region; // kind cut with start = end: none
    };
    const Case cases[] = {
        { "copy", EditRegion { kRegionCut, 0, 0, 0, 0 } },
        { "gain", EditRegion { kRegionGain, FrameAt(20), FrameAt(40), 4, 4 } },
        { "cut", EditRegion { kRegionCut, FrameAt(20), FrameAt(40), 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioDocument doc;
        ASSERT_TRUE(doc.AudioFileOpen(source));
        ASSERT_TRUE(doc.UseId3v2());
        // The tag takes 522 bytes and the junk 1070, so the first real frame is at 1592.
        ASSERT_EQ(doc.FirstFrame(), static_cast<int32_t>(tag.size() + junk.size()));
        if (c.region.end > c.region.start) {
            // The table gives offsets as in the bare fixture; they have to move by the tag and the
            // junk to meet the same frames in this file.
            const int32_t shift = doc.FirstFrame();
            doc.Edits().Selection() = EditRegion { c.region.kind, c.region.start + shift, c.region.end + shift,
                c.region.gainStart, c.region.gainEnd };
            ASSERT_TRUE(doc.Edits().RegionAdd());
        }
        const std::string out = testaudio::ScratchPath(std::string("tag-junk-") + c.name + ".mp3");
        FrameSaver saver(doc);
        ASSERT_EQ(saver.Begin(out, false), SaveResult::Running);
        ASSERT_EQ(saver.Finish(), SaveResult::Ok);
        // Junk ahead of the first frame is not a lost sync, unlike garbage between frames.
        EXPECT_EQ(saver.SyncErrors(), 0);
        const auto saved = testaudio::ReadBytes(out);
        ASSERT_GT(saved.size(), tag.size());
        EXPECT_TRUE(std::equal(tag.begin(), tag.end(), saved.begin()));
        // Frames from the tag's end to the file's end, not a byte between.
        const auto walked = testaudio::WalkFrames(saved, tag.size());
        ASSERT_FALSE(walked.empty());
        EXPECT_EQ(walked.back().offset + walked.back().length, saved.size());
    }
}

TEST_F(FrameSaverTests, TheSourceIsNeverADestination)
{
    // A hard link is another name with a path of its own, so comparing paths, even resolved ones,
    // would not reveal it; the files themselves must be compared.
    const std::string link = testaudio::ScratchPath("hardlink.mp3");
    ASSERT_EQ(::link(source_.c_str(), link.c_str()), 0);
    const std::string symlink = testaudio::ScratchPath("symlink.mp3");
    fs::create_symlink(source_, symlink);
    const std::string dotted
        = fs::path(source_).parent_path().string() + "/./" + fs::path(source_).filename().string();

    // With a selection set, the selection-only saves cannot be turned down for the lack of one.
    doc_.Edits().SelectionSet(FrameAt(10), FrameAt(20));
    for (const std::string& target : { source_, link, symlink, dotted }) {
        EXPECT_EQ(Save(target), SaveResult::SameAsSource) << target;
        EXPECT_EQ(Save(target, true), SaveResult::SameAsSource) << target;
    }
    // Split saving whose first part would be named like the source.
    const std::string split = fs::path(source_).parent_path().string() + "/splitsrc01.mp3";
    fs::copy_file(source_, split);
    AudioDocument doc;
    ASSERT_TRUE(doc.AudioFileOpen(split));
    const SplitSaveResult outcome
        = SaveSplit(doc, fs::path(source_).parent_path().string() + "/splitsrc.mp3");
    EXPECT_EQ(outcome.result, SaveResult::SameAsSource);
    EXPECT_EQ(outcome.filesWritten, 0);

    EXPECT_EQ(testaudio::ReadBytes(source_), bytes_);
    EXPECT_EQ(testaudio::ReadBytes(split), bytes_);
}

TEST_F(FrameSaverTests, FailuresAreReportedAndLeaveTheTargetAlone)
{
    EXPECT_EQ(Save(testaudio::ScratchDir() + "/no/such/folder/out.mp3"), SaveResult::CannotCreate);

    // A write that fails half-way (file size limit) keeps the old target.
    const std::string target = testaudio::ScratchPath("existing.mp3");
    testaudio::WriteBytes(target, { 'o', 'l', 'd' });
    // By default this signal ends the process when a write passes the size limit; ignored, it lets
    // the write fail with an error the saver can report.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Only the soft limit is lowered, so the process may raise it again afterwards. 20000 bytes
    // are fewer than the save needs.
    small.rlim_cur = 20000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit is restored, because the limit applies to the
    // whole process, including a report googletest may write.
    const SaveResult result = Save(target);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(result, SaveResult::WriteFailed);
    EXPECT_EQ(testaudio::ReadBytes(target), (std::vector<uint8_t> { 'o', 'l', 'd' }));
    for (const auto& entry : fs::directory_iterator(testaudio::ScratchDir()))
        EXPECT_NE(entry.path().extension(), ".tmp") << "temporary file left: " << entry.path();
}

// An MP3 file saved onto a link (and over a file with a second name) is
// written where it is: the link stays, both names show the new frames.
TEST_F(FrameSaverTests, SavingFollowsLinksAndKeepsHardLinks)
{
    const std::string real = testaudio::ScratchPath("linked-real.mp3");
    const std::string link = testaudio::ScratchPath("linked.mp3");
    const std::string second = testaudio::ScratchPath("linked-second.mp3");
    testaudio::WriteBytes(real, { 'o', 'l', 'd' });
    // Creating a link throws if the name is already taken, while removing a missing file does not.
    fs::remove(link);
    fs::remove(second);
    // The link holds only the file name, which is resolved from the link's own folder.
    fs::create_symlink(fs::path(real).filename(), link);
    fs::create_hard_link(real, second);

    ASSERT_EQ(Save(link), SaveResult::Ok);

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(testaudio::ReadBytes(real), bytes_);
    // Renaming a new file over the target would leave this name with the old bytes and a link
    // count of 1, so the data must be written into the existing file.
    EXPECT_EQ(testaudio::ReadBytes(second), bytes_) << "the other name of the file sees the save";
    EXPECT_EQ(fs::hard_link_count(real), 2u);
}

TEST_F(FrameSaverTests, CancelKeepsTheWholeFramesWrittenSoFar)
{
    // A source of several buffers: the fixture's frames four times over.
    std::vector<uint8_t> longer;
    for (int i = 0; i < 4; ++i)
        longer.insert(longer.end(), bytes_.begin(), bytes_.end());
    const std::string source = testaudio::ScratchPath("long.mp3");
    testaudio::WriteBytes(source, longer);
    AudioDocument doc;
    ASSERT_TRUE(doc.AudioFileOpen(source));

    const std::string out = testaudio::ScratchPath("cancelled.mp3");
    FrameSaver saver(doc);
    ASSERT_EQ(saver.Begin(out, false), SaveResult::Running);
    // Step returns false while work remains, so the source must be too long for a single step to
    // finish.
    EXPECT_FALSE(saver.Step(1));
    EXPECT_GT(saver.Percent(), 0);
    EXPECT_LT(saver.Percent(), 100);
    EXPECT_EQ(saver.Cancel(), SaveResult::Cancelled);
    const auto partial = testaudio::ReadBytes(out);
    // The lower bound also makes sure that the file reaches past its first frame, which the
    // comparison below skips.
    ASSERT_GT(partial.size(), 10000u);
    ASSERT_LT(partial.size(), longer.size());
    // Past the information frame, which now describes the partial file.
    EXPECT_TRUE(std::equal(partial.begin() + FrameAt(1), partial.end(), longer.begin() + FrameAt(1)));
    const auto frames = testaudio::WalkFrames(partial, 0);
    ASSERT_FALSE(frames.empty());
    // The last frame ends exactly at the file's end, so the cancel left no partial frame.
    EXPECT_EQ(frames.back().offset + frames.back().length, partial.size());
}

TEST_F(FrameSaverTests, SplitSavingWritesOnePartPerStretch)
{
    const std::string base = testaudio::ScratchPath("split");
    // No regions: one file, counter 01, holding the whole audio.
    SplitSaveResult outcome = SaveSplit(doc_, base + ".mp3");
    EXPECT_EQ(outcome.result, SaveResult::Ok);
    EXPECT_EQ(outcome.filesWritten, 1);
    EXPECT_EQ(testaudio::ReadBytes(base + "01.mp3"), bytes_);

    // A cut at the very start, a cue, a gain region and a cut to the end.
    AddRegion(EditRegion { kRegionCut, FrameAt(0), FrameAt(5), 0, 0 });
    AddRegion(EditRegion { kRegionCut, FrameAt(30), FrameAt(30), 0, 0 });
    AddRegion(EditRegion { kRegionGain, FrameAt(40), FrameAt(45), 0, 0 });
    AddRegion(EditRegion { kRegionCut, FrameAt(60), FrameAt(70), 0, 0 });
    AddRegion(EditRegion { kRegionCut, FrameAt(100), doc_.AudioEnd(), 0, 0 });
    // This selection is there only to be lost: split saving leaves none behind, as checked further
    // down.
    doc_.Edits().SelectionSet(FrameAt(1), FrameAt(2));

    const std::string named = testaudio::ScratchPath("parts.v1.mp3");
    // The plan gives the parts and their paths before anything is saved, and the save must then
    // write just as many.
    const auto plan = SplitPlan(doc_, named);
    ASSERT_EQ(plan.size(), 3u);
    outcome = SaveSplit(doc_, named);
    EXPECT_EQ(outcome.result, SaveResult::Ok);
    EXPECT_EQ(outcome.filesWritten, 3);
    // Only the last four characters are the extension, so the earlier dot stays in the name and
    // the first part is parts.v101.mp3.
    const std::string stem = named.substr(0, named.size() - 4);
    EXPECT_EQ(plan[0].path, stem + "01.mp3");
    EXPECT_EQ(AfterInfoFrame(testaudio::ReadBytes(stem + "01.mp3")), Frames(5, 30));
    EXPECT_EQ(AfterInfoFrame(testaudio::ReadBytes(stem + "02.mp3")), Frames(30, 60));
    EXPECT_EQ(AfterInfoFrame(testaudio::ReadBytes(stem + "03.mp3")), Frames(70, 100));
    EXPECT_FALSE(fs::exists(stem + "04.mp3"));
    EXPECT_FALSE(doc_.Edits().HasSelection());

    // Only files really written are counted.
    const SplitSaveResult failed = SaveSplit(doc_, testaudio::ScratchDir() + "/missing/dir/x.mp3");
    EXPECT_EQ(failed.result, SaveResult::CannotCreate);
    EXPECT_EQ(failed.filesWritten, 0);
}

} // namespace
} // namespace mpegedit
