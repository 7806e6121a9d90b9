/*
 * Checks how a document is loaded and stored: the choice of reader by extension, project files in
 * both forms, cue sheets, and the ID3v1 tag block. The tests on the Stereo128 fixture write real
 * files into the scratch folder, read them into a document and compare names and regions, with
 * FrameAt giving offsets that lie on frame starts. The cue time and tag tests work on plain values
 * and need no audio.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "audio_fixtures.h"
#include "mpegedit/audio_document.h"
#include "mpegedit/cue_sheet.h"
#include "mpegedit/file_open.h"
#include "mpegedit/id3v1_tag.h"
#include "mpegedit/project_file.h"

namespace mpegedit {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the line endings as they are on disk, so the tests compare the exact text
// written.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of the statement, so the text is in the file before a
// test reads it back.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class DocumentFilesTests : public testaudio::Stereo128Fixture { };

TEST_F(DocumentFilesTests, OpensByExtensionWithoutChangingTheName)
{
    const std::string upper = testaudio::ScratchPath("Song.MP3");
    // A real copy under the upper-case extension, so the open also has to reach the file by its
    // exact name.
    fs::copy_file(source_, upper);
    AudioDocument doc;
    doc.SetFileName(upper);
    ASSERT_TRUE(OpenByExtension(doc));
    EXPECT_EQ(doc.FileName(), upper); // the stored name keeps its case
    EXPECT_EQ(doc.RecentName(), upper);

    struct Case {
        const char* name;
        FileKind kind;
    };
    // The last two names have no extension: "mp3" holds no dot, and in "dir.mp3/file" the dot
    // belongs to the folder.
    for (const Case& c : { Case { "a.mp3", FileKind::Audio }, Case { "a.Mp2", FileKind::Audio },
             Case { "a.MUS", FileKind::Audio }, Case { "a.MPD", FileKind::Project },
             Case { "a.cue", FileKind::CueSheet }, Case { "a.wav", FileKind::Unknown },
             Case { "mp3", FileKind::Unknown }, Case { "dir.mp3/file", FileKind::Unknown } })
        EXPECT_EQ(FileKindOf(c.name), c.kind) << c.name;

    const std::string wav = testaudio::ScratchPath("song.wav");
    // The content is the same valid MP3 data as before, so the refusal can only come from the
    // extension.
    fs::copy_file(source_, wav);
    doc.SetFileName(wav);
    EXPECT_FALSE(OpenByExtension(doc));
}

TEST_F(DocumentFilesTests, ProjectRoundTrip)
{
    AudioDocument doc;
    ASSERT_TRUE(doc.AudioFileOpen(source_));
    // One record of each sort: a cut, a gain region whose two gains differ, and a cue, whose start
    // equals its end. The different gains would show a mix-up of the two gain lines.
    const std::vector<EditRegion> regions = {
        { kRegionCut, FrameAt(10), FrameAt(20), 0, 0 },
        { kRegionGain, FrameAt(30), FrameAt(40), -32, 0 },
        { kRegionCut, FrameAt(50), FrameAt(50), 0, 0 },
    };
    for (const EditRegion& r : regions)
        doc.Edits().RegionAppendStored(r);
    const std::string project = testaudio::ScratchPath("project.MPD");
    ASSERT_TRUE(ProjectWrite(doc, project));
    const std::string text = ReadText(project);
    // rfind from position 0 tests how the text begins, which pins the order of the first keys.
    EXPECT_EQ(
        text.rfind("filename=" + source_ + "\ncut_beg=" + std::to_string(FrameAt(10)) + "\ncut_end=", 0), 0u);
    EXPECT_NE(text.find("cut_gainbeg=-32\ncut_gainend=0\ncut_type=1\n"), std::string::npos);

    AudioDocument read;
    read.SetFileName(project);
    ASSERT_TRUE(OpenByExtension(read));
    // The document was given the project's path as its file name. After the open that path is the
    // project name, and the file name is the audio file named inside.
    EXPECT_EQ(read.ProjectName(), project);
    EXPECT_EQ(read.FileName(), source_);
    EXPECT_TRUE(read.IsOpen());
    EXPECT_EQ(std::vector<EditRegion>(read.Edits().Regions().begin(), read.Edits().Regions().end()), regions);
}

TEST_F(DocumentFilesTests, OlderProjectsOversizedProjectsAndBrokenProjects)
{
    // The older form: the file name, then start and end lines of each cut.
    const std::string old = testaudio::ScratchPath("old.mpd");
    WriteText(old, source_ + "\r\n1000\r\n2000\r\n5000\r\n6000\r\n");
    AudioDocument doc;
    // The text has no filename line, so ProjectRead hands over to ProjectReadOld. The audio opens
    // only if the carriage return is gone from the end of the name.
    ASSERT_TRUE(ProjectRead(doc, old));
    ASSERT_EQ(doc.Edits().Count(), 2);
    EXPECT_EQ(doc.Edits().Region(1), (EditRegion { kRegionCut, 5000, 6000, 0, 0 }));

    // 60 records and a 100 KB line: at most 50 regions are taken.
    std::string big = "filename=" + source_ + "\n" + std::string(100000, 'z') + "\n";
    // Record i runs from i * 10 to i * 10 + 5, so the regions do not touch and only the limit on
    // their number can reduce them.
    for (int i = 0; i < 60; ++i)
        big += "cut_beg=" + std::to_string(i * 10) + "\ncut_end=" + std::to_string(i * 10 + 5)
            + "\ncut_gainbeg=0\ncut_gainend=0\ncut_type=0\n";
    const std::string oversized = testaudio::ScratchPath("big.mpd");
    WriteText(oversized, big);
    ASSERT_TRUE(ProjectRead(doc, oversized));
    EXPECT_EQ(doc.Edits().Count(), 50);

    const std::string missingAudio = testaudio::ScratchPath("missing.mpd");
    WriteText(missingAudio, "filename=" + testaudio::ScratchDir() + "/gone.mp3\n");
    // Here the project itself opens and its audio file does not; in the next check the project is
    // the file that is absent.
    EXPECT_FALSE(ProjectRead(doc, missingAudio));
    EXPECT_FALSE(ProjectRead(doc, testaudio::ScratchDir() + "/no-such.mpd"));
}

TEST(CueSheetTests, IndexTimes)
{
    struct Case {
        int32_t offset;
        const char* text;
    };
    // At 128 kbit/s one second is 16000 bytes. 2996000 / 16000 is 187.25 s, that is 3 minutes, 7
    // seconds and 25 hundredths; the last field counts hundredths, not the 75 frames per second of
    // a CD.
    const Case cases[] = {
        { 2996000, "03:07:25" }, // 187.25 s at 128 kbit/s
        { 0, "00:00:00" },
        { 16000 * 59 + 8000, "00:59:50" },
        { 16000 * 600, "10:00:00" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CueTimeText(c.offset, 128000.0f), c.text);
        float seconds = 0;
        ASSERT_TRUE(CueTimeParse(c.text, seconds));
        EXPECT_NEAR(seconds, c.offset / 16000.0, 0.001) << c.text;
    }
    float seconds = 0;
    EXPECT_FALSE(CueTimeParse("no time", seconds));
}

TEST_F(DocumentFilesTests, CueSheetRoundTrip)
{
    AudioDocument doc;
    ASSERT_TRUE(doc.AudioFileOpen(source_));
    for (size_t frame : { 12u, 57u, 90u }) {
        // Equal ends make the selection a cue, so RegionAdd stores a point and not a stretch.
        doc.Edits().SelectionSet(FrameAt(frame), FrameAt(frame));
        ASSERT_TRUE(doc.Edits().RegionAdd());
    }
    doc.Edits().Selection() = EditRegion { kRegionCut, FrameAt(20), FrameAt(30), 0, 0 }; // not stored
    ASSERT_TRUE(doc.Edits().RegionAdd());
    const std::string cue = testaudio::ScratchPath("sheet.cue");
    doc.SetProjectName(cue);
    ASSERT_TRUE(ProjectWrite(doc, doc.ProjectName())); // a ".cue" project is written as a cue sheet
    const std::string text = ReadText(cue);
    EXPECT_EQ(text.rfind("FILE \"" + source_ + "\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 ", 0), 0u);
    EXPECT_NE(text.find("  TRACK 03 AUDIO\n"), std::string::npos);
    // The document holds four regions but the sheet only three tracks, which shows that the cut
    // was left out.
    EXPECT_EQ(text.find("TRACK 04"), std::string::npos);

    AudioDocument read;
    read.SetFileName(cue);
    ASSERT_TRUE(OpenByExtension(read));
    ASSERT_EQ(read.Edits().Count(), 3);
    const size_t expected[] = { 12, 57, 90 };
    for (int i = 0; i < 3; ++i) {
        const EditRegion& r = read.Edits().Region(i);
        EXPECT_TRUE(r.IsCue());
        // Hundredths of a second: back at the same frame or the next one.
        const size_t f = expected[i];
        // A frame lasts 1152 / 44100 s, about 26 ms, and the sheet counts in steps of 10 ms, so
        // rounding can move a cue past its frame start but not beyond the next one.
        EXPECT_TRUE(r.start == FrameAt(f) || r.start == FrameAt(f + 1)) << r.start << " for frame " << f;
    }

    const std::string broken = testaudio::ScratchPath("broken.cue");
    WriteText(broken, "FILE \"" + testaudio::ScratchDir() + "/gone.mp3\" WAVE\n");
    // The sheet is well formed and names an audio file that does not exist.
    EXPECT_FALSE(CueSheetRead(read, broken));
}

TEST(Id3v1TagTests, ParseAndRebuild)
{
    Id3v1Tag tag;
    // The title and the year are longer than their fields, so the checks below expect them cut to
    // 30 and 4 characters.
    tag.title = "A title that is longer than thirty characters";
    tag.artist = "Artist";
    tag.year = "20011";
    tag.comment = "ok";
    tag.genre = 0;
    const auto buffer = tag.Build();
    // The last byte of the block is the genre. The 0 set above is not carried over: the byte holds
    // 255, and Parse gives that back.
    EXPECT_EQ(buffer[127], 255);
    Id3v1Tag read;
    ASSERT_TRUE(read.Parse(buffer));
    EXPECT_EQ(read.title, tag.title.substr(0, 30));
    EXPECT_EQ(read.artist, "Artist");
    EXPECT_EQ(read.album, "");
    EXPECT_EQ(read.year, "2001");
    EXPECT_EQ(read.comment, "ok");
    EXPECT_EQ(read.genre, 255);
    // An ID3v1 block starts with the letters "TAG"; a block of zeros lacks them and is refused.
    EXPECT_FALSE(read.Parse(std::array<uint8_t, 128> {}));
}

} // namespace
} // namespace mpegedit
