// The editor's commands, texts, graph and files, driven without windows.
#include "../../tests/audio_fixtures.h"
#include "editor_fixture.h"
#include "mpegedit/app/encoder_steps.h"
#include "mpegedit/app/frame_graph.h"
#include "mpegedit/app/status_texts.h"

#include <array>
#include <filesystem>

using namespace vantrim;
using namespace vantrim::testing;
namespace ta = mpegedit::testaudio;

namespace {

// Both accessors go through the current editor at each call, so they need Start first and stay
// valid after a second Start, while a reference kept from Edits() would not.
class EditorTests : public EditorFixture {
protected:
    void OpenStereo()
    {
        Start();
        Open(ta::AudioFixture(ta::Audio::Stereo128));
    }
    int32_t Position() { return editor->Document().Position(); }
    mpegedit::EditRegions& Edits() { return editor->Document().Edits(); }
};

} // namespace

TEST(StatusTextTests, TimesTitlesAndEncoderLines)
{
    struct Case {
        double bytes, bitrate;
        bool ms;
        const char* text;
    };
    // The time is bytes * 8 / bitrate: 187.25 * 16000 bytes at 128000 bit/s are 187.25 s, shown as
    // 3'07.25. Minutes do not roll over into hours (3600 s is 60'00.00), and a bit rate of 0 gives
    // zero time instead of a division by zero.
    const Case cases[] = {
        { 187.25 * 16000, 128000, false, "3'07.25" },
        { 187.25 * 16000, 128000, true, "3'07.250" },
        { 5.5 * 16000, 128000, false, "0'05.50" },
        { 3600.0 * 16000, 128000, false, "60'00.00" },
        { 1000, 0, false, "0'00.00" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeText(c.bytes, c.bitrate, c.ms), c.text);
    EXPECT_EQ(TitleText("/music/live take.mp3"), "live take.mp3 - Vantrim");
    // Both kinds of slash end the folder part, whatever the platform the test runs on.
    EXPECT_EQ(TitleText("C:\\old\\song.mp3"), "song.mp3 - Vantrim");
    mpegedit::VantrimSettings settings;
    EXPECT_EQ(RecordingEncoderLine(settings), " Encoder: ACM - 44 kHz, 128 kbps, Stereo");
    // With rec_encoder at 1 the line is built from the enc1_ fields, so the two fields set below
    // show up in it.
    settings.rec_encoder = 1;
    settings.enc1_mode = 3;
    settings.enc1_bitrate = 64000;
    EXPECT_EQ(RecordingEncoderLine(settings), " Encoder: lame_enc.dll - 44 kHz, 64 kbps, Mono");
}

TEST(EncoderStepTests, ArrowsStepThroughTheListsAndModeChangesAdjustTheBitRate)
{
    EXPECT_EQ(LameBitrateStep(128000, true), 160000);
    EXPECT_EQ(LameBitrateStep(320000, true), 320000);
    EXPECT_EQ(LameBitrateStep(32000, false), 32000);
    // A bit rate that is not in the list goes to the end of the list in the direction of the step:
    // 100000 becomes 320000 upwards and 32000 downwards.
    EXPECT_EQ(LameBitrateStep(100000, true), 320000);
    EXPECT_EQ(LameBitrateStep(100000, false), 32000);
    EXPECT_EQ(LameSampleRateStep(44100, true), 48000);
    // A step down can end higher than it began: 22050 gives 32000.
    EXPECT_EQ(LameSampleRateStep(22050, false), 32000);
    mpegedit::VantrimSettings s;
    s.enc1_mode = 2;
    s.enc1_bitrate = 128000;
    // Going from mode 2 to mono halves the bit rate, 128000 to 64000, and going back restores it.
    // The repeated step at mono must leave the rate alone too, or the way back would not end at
    // 128000.
    LameModeStep(s, true);
    EXPECT_EQ(s.enc1_mode, 3);
    EXPECT_EQ(s.enc1_bitrate, 64000);
    LameModeStep(s, true); // stays at mono
    EXPECT_EQ(s.enc1_mode, 3);
    LameModeStep(s, false);
    EXPECT_EQ(s.enc1_mode, 2);
    EXPECT_EQ(s.enc1_bitrate, 128000);
}

TEST_F(EditorTests, StatusLinesDescribeTheStreamAndTheRange)
{
    struct Case {
        ta::Audio audio;
        const char* status;
    };
    const Case cases[] = {
        { ta::Audio::Stereo128, " MPEG1 Layer 3, 128 kbps, 44 kHz, Joint stereo" },
        { ta::Audio::Mono64, " MPEG1 Layer 3, 64 kbps, 44 kHz, Mono" },
        { ta::Audio::Crc128, " MPEG1 Layer 3, 128 kbps, 44 kHz, Joint stereo, CRC" },
        { ta::Audio::Mpeg2Stereo, " MPEG2 Layer 3, 64 kbps, 22 kHz, Stereo" },
    };
    Start();
    for (const Case& c : cases) {
        Open(ta::AudioFixture(c.audio));
        EXPECT_EQ(StatusLine(editor->Document()), c.status);
    }
    Open(ta::AudioFixture(ta::Audio::Vbr));
    // The two escapes are the UTF-8 bytes of the letter ø. The number that follows depends on the
    // encoded file, so only the fixed part is looked for.
    EXPECT_NE(StatusLine(editor->Document()).find(" kbps VBR (\xC3\xB8 "), std::string::npos);

    Open(ta::AudioFixture(ta::Audio::Stereo128));
    auto& document = editor->Document();
    // rfind with position 0 matches only at the start of the line, so this is a prefix test that
    // leaves the hundredths of the total open.
    EXPECT_EQ(TimeLine(document, document.FirstFrame(), false).rfind(" Total: 0'03.", 0), 0u);
    EXPECT_NE(TimeLine(document, document.FirstFrame(), false).find("    Now: 0'00.00    (0%) "),
        std::string::npos);
    EXPECT_EQ(RangeLine(document, false), " ");
    // At 128 kbps a second takes 16000 bytes, so this range is 0'00.00 to 0'01.00. Times count
    // from the first frame, not from the start of the file.
    Edits().SelectionSet(document.FirstFrame(), document.FirstFrame() + 16000);
    EXPECT_EQ(RangeLine(document, false), " Selection: 0'00.00 - 0'01.00 (0'01.00)");
    ASSERT_TRUE(editor->Command(kCmdCut));
    EXPECT_EQ(RangeLine(document, false), " Cut (1/1): 0'00.00 - 0'01.00 (0'01.00)");
    // Regions are indexed from 0 but numbered from 1 in the menu.
    EXPECT_EQ(RegionMenuText(0, document, false), "1 Cut 0'00.00");
}

TEST_F(EditorTests, CommandsOtherThanTheFewNeedAnOpenFile)
{
    Start();
    // Command returns false when it does not accept an id. Play is different: without a file it
    // returns true and beeps, which is why the beep count below is exactly 1.
    for (int id :
        { kCmdCut, kCmdGain, kCmdSkipBack, kCmdSetEnd, kCmdSaveNew, kCmdSelectAll, kCmdTag, kCmdClose })
        EXPECT_FALSE(editor->Command(id)) << id;
    EXPECT_TRUE(editor->Command(kCmdPlay));
    EXPECT_EQ(host.beeps, 1);
    EXPECT_TRUE(editor->Command(kCmdOpen)); // asks, gets no name, opens nothing
    EXPECT_EQ(host.dialogs, std::vector<FileDialogKind> { FileDialogKind::Open });
    EXPECT_TRUE(editor->Command(kCmdRecent)); // no recent name: nothing
    EXPECT_FALSE(editor->HasFile());
    EXPECT_TRUE(host.messages.empty());
    // With no file open the editor passes kRedrawEmpty to its window in place of the level asked
    // for.
    editor->Redraw(kRedrawAll);
    EXPECT_EQ(host.redraws.back(), kRedrawEmpty);
}

TEST_F(EditorTests, SkipButtonsMoveByFramesAndStayInsideTheFile)
{
    Start();
    Open(ConstantFrameFile());
    const int32_t first = editor->Document().FirstFrame();
    // The position is already at the first frame, so the command is accepted but must not move
    // before it.
    ASSERT_TRUE(editor->Command(kCmdSkipBackLong));
    EXPECT_EQ(Position(), first);
    ASSERT_TRUE(editor->Command(kCmdSkipForward)); // a tenth of 100 frames
    EXPECT_EQ(Position(), FrameOffset(10));
    editor->SeekTo(FrameOffset(20));
    ASSERT_TRUE(editor->Command(kCmdSkipBack));
    EXPECT_EQ(Position(), FrameOffset(10));
    // The file has about 125 frames (3 s * 48000 / 1152), so frame 180 does not exist. The skip is
    // then dropped as a whole and not shortened to the last frame; from frame 10 the same skip
    // reaches 110.
    editor->SeekTo(FrameOffset(80));
    ASSERT_TRUE(editor->Command(kCmdSkipForwardLong)); // 100 frames would pass the end
    EXPECT_EQ(Position(), FrameOffset(80));
    editor->SeekTo(FrameOffset(10));
    ASSERT_TRUE(editor->Command(kCmdSkipForwardLong));
    EXPECT_EQ(Position(), FrameOffset(110));
    ASSERT_TRUE(editor->Command(kCmdRewind));
    EXPECT_EQ(Position(), first);
    EXPECT_EQ(host.redraws.back(), kRedrawAll);
}

TEST_F(EditorTests, RegionStepsAndEntriesSelectAndSeek)
{
    OpenStereo();
    // The pair 40, 40 is an empty range, which Cut turns into a cue instead of a cut. The ranges
    // are added in file order, so the cue ends up at index 1.
    for (auto [a, b] : { std::pair { 10, 20 }, std::pair { 40, 40 }, std::pair { 60, 70 } }) {
        Edits().SelectionSet(FrameOffset(a), FrameOffset(b));
        ASSERT_TRUE(editor->Command(kCmdCut));
    }
    ASSERT_EQ(Edits().Count(), 3);
    EXPECT_TRUE(Edits().Region(1).IsCue());
    EXPECT_EQ(Edits().Active(), 2); // the last one added

    // Stepping to a region does two things: it makes the region active and seeks to its start.
    // Choosing a region's menu entry does the same.
    ASSERT_TRUE(editor->Command(kCmdRegionPrevious));
    EXPECT_EQ(Edits().Active(), 1);
    EXPECT_EQ(Position(), FrameOffset(40));
    ASSERT_TRUE(editor->Command(kCmdRegionEntry + 0));
    EXPECT_EQ(Edits().Active(), 0);
    EXPECT_EQ(Position(), FrameOffset(10));
    ASSERT_TRUE(editor->Command(kCmdRegionPrevious)); // stays at the first
    EXPECT_EQ(Edits().Active(), 0);
    ASSERT_TRUE(editor->Command(kCmdToSelectionEnd)); // no selection: the active region's end
    EXPECT_EQ(Position(), FrameOffset(20));
    // Three regions use the entries 0 to 2, so entry 3 is not accepted.
    EXPECT_FALSE(editor->Command(kCmdRegionEntry + 3));

    // Edit takes the active region out of the list and makes it the selection again: three regions
    // become two, and the selection starts at frame 10.
    ASSERT_TRUE(editor->Command(kCmdEdit));
    EXPECT_EQ(Edits().Count(), 2);
    EXPECT_EQ(Edits().Selection().start, FrameOffset(10));
    ASSERT_TRUE(editor->Command(kCmdRemoveSelection));
    // With neither a selection nor an active region, both commands below still return true; that
    // they did nothing shows only in their messages.
    Edits().SetActive(-1);
    ASSERT_TRUE(editor->Command(kCmdEdit));
    ASSERT_TRUE(editor->Command(kCmdRemoveRegion));
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].text, "No cut to edit.");
    EXPECT_EQ(host.messages[1].text, "Not possible.");
}

TEST_F(EditorTests, MouseMethodsSetTheSelectionAndTheHistoryUndoesThem)
{
    Start();
    Open(ConstantFrameFile());
    editor->SeekTo(FrameOffset(50));
    const int width = 400, height = 100; // zoom 4: 200 frames, two pixels a frame
    const int frames = editor->GraphFrames(width);
    // columnOf divides by this number, so the test stops here if it is wrong.
    ASSERT_EQ(frames, 200);
    // The middle of the graph shows the current position, here frame 50. For -10 the column is
    // (100 - 10) * 400 / 200 = 180, which stands for frame 40. Multiplying before dividing keeps
    // the integer result exact.
    auto columnOf = [&](int frameDelta) { return (frames / 2 + frameDelta) * width / frames; };

    // Method 0: left sets the begin, right the end.
    editor->Mouse(columnOf(-10), 10, width, height, MouseButton::Left, true, false);
    editor->Mouse(columnOf(5), 10, width, height, MouseButton::Right, true, false);
    EXPECT_EQ(Edits().Selection().start, FrameOffset(40));
    EXPECT_EQ(Edits().Selection().end, FrameOffset(55));

    // Method 1: a left press starts anew; the right button moves the nearer end.
    editor->Settings().mouse_method = 1;
    editor->Mouse(columnOf(-20), 10, width, height, MouseButton::Left, true, false);
    EXPECT_EQ(Edits().Selection().start, FrameOffset(30));
    EXPECT_EQ(Edits().Selection().end, FrameOffset(30));
    // The press at frame 58 moves the end away from 30. The drag at frame 25 is then nearer to the
    // begin, so it moves that one and the end stays at 58.
    editor->Mouse(columnOf(8), 10, width, height, MouseButton::Right, true, false);
    editor->Mouse(columnOf(-25), 10, width, height, MouseButton::Left, false, false); // drag
    EXPECT_EQ(Edits().Selection().start, FrameOffset(25));
    EXPECT_EQ(Edits().Selection().end, FrameOffset(58));

    // Undo goes back press by press; an empty history beeps.
    ASSERT_TRUE(editor->Command(kCmdUndoSelection));
    EXPECT_EQ(Edits().Selection().end, FrameOffset(30));
    ASSERT_TRUE(editor->Command(kCmdUndoSelection));
    ASSERT_TRUE(editor->Command(kCmdUndoSelection));
    EXPECT_EQ(Edits().Selection().start, FrameOffset(40));
    ASSERT_TRUE(editor->Command(kCmdUndoSelection));
    ASSERT_TRUE(editor->Command(kCmdUndoSelection));
    EXPECT_EQ(host.beeps, 1);

    // Control seeks; the map below the graph seeks by the whole file.
    editor->Mouse(columnOf(10), 10, width, height, MouseButton::Left, true, true);
    EXPECT_EQ(Position(), FrameOffset(60));
    // Row 95 of 100 lies in the map, where the middle column stands for half of AudioEnd. The
    // tolerance is a little more than one 384-byte frame, as the position need not fall on that
    // exact byte.
    editor->Mouse(width / 2, 95, width, height, MouseButton::Left, true, false);
    EXPECT_NEAR(Position(), editor->Document().AudioEnd() / 2, 420);
}

TEST_F(EditorTests, GainAsksForTheDialogOnlyWhereItCanWork)
{
    // Layer II: refused with a message.
    Start();
    Open(ta::AudioFixture(ta::Audio::Layer2));
    Edits().SelectionSet(editor->Document().FirstFrame(), editor->Document().FirstFrame() + 20000);
    // A refused gain still counts as a handled command, so the message and the unchanged region
    // count are what prove the refusal.
    ASSERT_TRUE(editor->Command(kCmdGain));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Volume change not possible with Layer II");
    EXPECT_EQ(Edits().Count(), 0);

    // CRC: only "Yes" goes on to the dialog.
    Open(ta::AudioFixture(ta::Audio::Crc128));
    Edits().SelectionSet(FrameOffset(10), FrameOffset(30));
    host.answerYes = false;
    ASSERT_TRUE(editor->Command(kCmdGain));
    EXPECT_EQ(Edits().Count(), 0);
    host.answerYes = true;
    // The scripted dialog writes these into the selection, and the new region has to carry both
    // ends unchanged.
    host.gainStart = -32;
    host.gainEnd = 4;
    ASSERT_TRUE(editor->Command(kCmdGain));
    ASSERT_EQ(Edits().Count(), 1);
    EXPECT_TRUE(Edits().Region(0).IsGain());
    EXPECT_EQ(Edits().Region(0).gainStart, -32);
    EXPECT_EQ(Edits().Region(0).gainEnd, 4);
    // The last message is still the CRC question, so nothing was reported after the user agreed.
    EXPECT_EQ(host.messages.back().style, MessageStyle::Question);

    // Cancelled dialog: nothing.
    Edits().SelectionSet(FrameOffset(40), FrameOffset(50));
    // answerYes is still true, so the CRC question is passed and it is the dialog's own answer
    // that stops the command.
    host.gainOk = false;
    ASSERT_TRUE(editor->Command(kCmdGain));
    EXPECT_EQ(Edits().Count(), 1);
}

TEST_F(EditorTests, OpenFailuresAndOpeningWhilePlayingAreExplained)
{
    Start();
    const std::string text = Scratch("notes.txt");
    ta::WriteBytes(text, { 'h', 'i' });
    host.fileNames = { text };
    ASSERT_TRUE(editor->Command(kCmdOpen));
    ASSERT_EQ(host.messages.size(), 1u);
    // The project line stays blank because the path asked for is not a project.
    EXPECT_EQ(host.messages[0].text,
        "File:\t" + text + "\nProject:\t\n\n"
                           "Vantrim opens .mp3, .mp2 and .mus audio files, .mpd projects and .cue sheets.");
    EXPECT_EQ(host.messages[0].caption, "File open failed!");
    EXPECT_EQ(host.messages[0].style, MessageStyle::Warning);
    EXPECT_EQ(editor->Document().FileName(), "");

    Open(ta::AudioFixture(ta::Audio::Stereo128));
    editor->Settings().use_mpglib = 1;
    ASSERT_TRUE(editor->Command(kCmdPlay));
    // Some time has to pass before playback is under way. The check after it matters, since the
    // refusals below would prove nothing with a stopped player.
    Run(110);
    ASSERT_TRUE(editor->GetPlayer().IsPlaying());
    host.fileNames = { ta::AudioFixture(ta::Audio::Mono64) };
    ASSERT_TRUE(editor->Command(kCmdOpen));
    editor->DropFile(ta::AudioFixture(ta::Audio::Mono64));
    EXPECT_EQ(host.messages.back().text, "Please stop play/rec first");
    // One message from the failed open above, one from the Open command and one from the drop:
    // both ways in are refused during playback.
    EXPECT_EQ(host.messages.size(), 3u);
    EXPECT_TRUE(editor->GetPlayer().IsPlaying());
    EXPECT_EQ(editor->Document().FileName(), ta::AudioFixture(ta::Audio::Stereo128));
}

namespace {

// `count` frames of one four-byte header, `spacing` bytes apart, the rest
// zeros: enough for a stream the engine does not edit to be recognised.
std::vector<uint8_t> RepeatedFrames(std::array<uint8_t, 4> header, size_t spacing, int count)
{
    std::vector<uint8_t> bytes(spacing * static_cast<size_t>(count), 0);
    // Header i starts at byte spacing * i, for example at 0, 400 and 800 for a spacing of 400. The
    // spacing must be at least four, or the last header would run past the buffer.
    for (int i = 0; i < count; ++i)
        std::copy(header.begin(), header.end(), bytes.begin() + static_cast<std::ptrdiff_t>(spacing * i));
    return bytes;
}

} // namespace

// A file that cannot be opened says why under "File open failed!" (the file
// and project lines first), and the file open before stays open with its
// regions, whether the new one comes from File > Open, a drop or a project.
TEST_F(EditorTests, AFileThatCannotBeOpenedSaysWhyAndTheOpenFileStays)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes; // empty: the file does not exist
        const char* reason;
    };
    // The spacing has to fit the frame length the reason speaks of: an MPEG-2 Layer III frame at 8
    // kbit/s and 24000 Hz takes 72 * 8000 / 24000 = 24 bytes.
    const Case cases[] = {
        { "missing.mp3", {}, "It cannot be read: No such file or directory." },
        { "layer1.mp3", RepeatedFrames({ 0xFF, 0xFF, 0x10, 0xC0 }, 32, 400), "It holds MPEG-1 Layer I audio." },
        { "free.mp3", RepeatedFrames({ 0xFF, 0xFB, 0x00, 0xC4 }, 400, 60),
            "It holds free-format MPEG-1 Layer III audio (no bit rate in its frame headers)." },
        { "small.mp3", RepeatedFrames({ 0xFF, 0xF3, 0x14, 0xC4 }, 24, 800),
            "Its MPEG-2 Layer III frames (8 kbit/s, 24000 Hz) are 24 bytes long, shorter than the 50 bytes a frame "
            "needs here." },
        { "noise.mp3", std::vector<uint8_t>(20000, 0x55), "No MPEG audio frames were found in it." },
    };
    Start();
    const std::string kept = ta::AudioFixture(ta::Audio::Stereo128);
    Open(kept);
    // This cut serves two ends: it is the region that has to survive the failures, and it is an
    // unsaved change that makes every later open ask first.
    Edits().SelectionSet(FrameOffset(10), FrameOffset(20));
    ASSERT_TRUE(editor->Command(kCmdCut));
    ASSERT_EQ(Edits().Count(), 1);
    const auto expectKept = [&] {
        EXPECT_TRUE(editor->Document().IsOpen());
        EXPECT_EQ(editor->Document().FileName(), kept);
        EXPECT_EQ(Edits().Count(), 1);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Scratch(c.name);
        if (!c.bytes.empty())
            ta::WriteBytes(path, c.bytes);
        // Cleared for each case, so that index 0 is this case's question and index 1 its failure.
        // The host answers yes by default, which lets the open go on to fail.
        host.messages.clear();
        host.fileNames = { path };
        ASSERT_TRUE(editor->Command(kCmdOpen));
        // The question about the unsaved cut comes first.
        ASSERT_EQ(host.messages.size(), 2u);
        EXPECT_EQ(host.messages[1].caption, "File open failed!");
        // Only the beginning is compared, since the reason may be followed by more text.
        EXPECT_EQ(host.messages[1].text.rfind("File:\t" + path + "\nProject:\t\n\n" + c.reason, 0), 0u)
            << host.messages[1].text;
        expectKept();
    }

    // MPEG 2.5 (lame) dropped on the window, and named by a project.
    const std::string mpeg25 = ta::AudioFixture(ta::Audio::Mpeg25Mono8k);
    host.messages.clear();
    // A drop takes the same path as the command: first the question about the unsaved cut, then
    // the failure.
    editor->DropFile(mpeg25);
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_NE(host.messages[1].text.find("It holds MPEG 2.5 audio (8000 Hz)."), std::string::npos);
    expectKept();
    const std::string project = Scratch("mpeg25.mpd");
    // The project holds nothing but the name of its audio file, so the failure can only come from
    // that file.
    const std::string line = "filename=" + mpeg25 + "\n";
    ta::WriteBytes(project, std::vector<uint8_t>(line.begin(), line.end()));
    host.messages.clear();
    host.fileNames = { project };
    ASSERT_TRUE(editor->Command(kCmdOpen));
    ASSERT_EQ(host.messages.size(), 2u);
    // For a project both lines name the project itself, while the reason describes the audio it
    // refers to.
    EXPECT_EQ(host.messages[1].text.rfind("File:\t" + project + "\nProject:\t" + project + "\n\nIt holds MPEG 2.5", 0),
        0u) << host.messages[1].text;
    expectKept();
}

// A file whose format changes part-way (MPEG-1 44.1 kHz, then MPEG-2
// 22.05 kHz): the question before saving gives the place and the total in
// the times the window shows for them.
TEST_F(EditorTests, TheFormatChangeQuestionUsesTheWindowsTimes)
{
    std::vector<uint8_t> joined = ta::ReadBytes(ta::AudioFixture(ta::Audio::Stereo128));
    // The length before joining is also the byte offset at which the second format begins; it is
    // used below as the position whose time is wanted.
    const size_t change = joined.size();
    const auto second = ta::ReadBytes(ta::AudioFixture(ta::Audio::Mpeg2Stereo));
    ASSERT_FALSE(second.empty());
    joined.insert(joined.end(), second.begin(), second.end());
    const std::string path = Scratch("joined.mp3");
    ta::WriteBytes(path, joined);
    Start();
    Open(path);
    const auto& doc = editor->Document();
    // Cuts out the word after a label: from " Total: 0'03.10 " and "Total: " it takes "0'03.10". A
    // label that is not found gives an empty string.
    const auto timeIn = [](const std::string& line, const std::string& label) {
        const size_t at = line.find(label);
        return at == std::string::npos ? std::string() : line.substr(at + label.size(), line.find(' ', at + label.size()) - at - label.size());
    };
    const std::string total = timeIn(TimeLine(doc, doc.FirstFrame(), false), "Total: ");
    const std::string at = timeIn(TimeLine(doc, static_cast<int32_t>(change), false), "Now: ");
    // An empty total would turn the search below into one for a text without any time in it.
    ASSERT_FALSE(total.empty());
    // The answer no ends the save before a file name is asked for, so none is queued and the
    // question is the only message.
    host.answerYes = false; // no save
    host.messages.clear();
    ASSERT_TRUE(editor->Command(kCmdSaveNew));
    ASSERT_EQ(host.messages.size(), 1u);
    const std::string& text = host.messages[0].text;
    EXPECT_NE(text.find("changes its format at " + at + ":"), std::string::npos) << text << "\nNow: " << at;
    EXPECT_NE(text.find(" of " + total + " ("), std::string::npos) << text << "\nTotal: " << total;
}

TEST_F(EditorTests, SavingRefusesTheSourceAndASplitCountsTheFilesWritten)
{
    // given a copy of the stereo file named like the first split part
    const std::string dir = Scratch("split");
    std::filesystem::create_directories(dir);
    // The name is chosen to collide: a split saved as song.mp3 calls its first part song01.mp3,
    // which is this file. Working on a copy keeps the shared fixture out of reach of the saves.
    const std::string source = dir + "/song01.mp3";
    std::filesystem::copy_file(ta::AudioFixture(ta::Audio::Stereo128), source);
    Start();
    Open(source);
    // An empty range at frame 50 becomes the cue at which the split divides the file, so two parts
    // are expected.
    Edits().SelectionSet(FrameOffset(50), FrameOffset(50));
    ASSERT_TRUE(editor->Command(kCmdCut)); // a cue

    // Saving a selection without one, or into the source, is refused.
    ASSERT_TRUE(editor->Command(kCmdSaveSelection));
    host.fileNames = { source };
    ASSERT_TRUE(editor->Command(kCmdSaveNew));
    // A split whose first part would be the source writes nothing.
    host.fileNames = { dir + "/song.mp3" };
    ASSERT_TRUE(editor->Command(kCmdSaveSplit));
    // Another base name writes both parts.
    host.fileNames = { dir + "/take.mp3" };
    ASSERT_TRUE(editor->Command(kCmdSaveSplit));

    std::vector<std::string> texts;
    for (const auto& m : host.messages)
        texts.push_back(m.text);
    // The six messages are one for the missing selection, one for the refused source, then
    // question and refusal of the first split, and question and result of the second.
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0], "There is no selection.");
    EXPECT_EQ(texts[1], "Output not possible.\r\nDestination file must not be source!");
    EXPECT_EQ(texts[2].rfind("Splitted saving creates multiple files.", 0), 0u);
    EXPECT_EQ(texts[3], "Output not possible.\r\nDestination file must not be source!");
    EXPECT_EQ(texts[5], "Saved 2 files.");
    // The refused saves must leave the source byte for byte as it was, and the refused split must
    // not have written its second part either.
    EXPECT_EQ(ta::ReadBytes(source), ta::ReadBytes(ta::AudioFixture(ta::Audio::Stereo128)));
    EXPECT_FALSE(std::filesystem::exists(dir + "/song02.mp3"));
    const auto part1 = ta::ReadBytes(dir + "/take01.mp3");
    const auto part2 = ta::ReadBytes(dir + "/take02.mp3");
    const auto whole = ta::ReadBytes(source);
    // The second part starts with a copy of the source's information frame.
    const auto info = static_cast<size_t>(FrameOffset(1) - FrameOffset(0));
    // Bytes before the first frame go into neither part, and the first frame is written twice,
    // once in each part. So the sizes add up to the source, less its leading bytes, plus one
    // information frame.
    EXPECT_EQ(part1.size() + part2.size(),
        whole.size() - static_cast<size_t>(editor->Document().FirstFrame()) + info);
    // The comparison below starts info bytes into the second part, which must be long enough for
    // that. From there on it has to equal the source from frame 50 to its end.
    ASSERT_GT(part2.size(), info);
    EXPECT_TRUE(std::equal(part2.begin() + static_cast<std::ptrdiff_t>(info), part2.end(), whole.begin() + FrameOffset(50)));
}

// A file whose format changes part-way is not saved silently short: the
// editor says where the format changes and how much would be left out, and
// saves the frames of the first format only when the user agrees.
TEST_F(EditorTests, SavingAFileThatChangesFormatAsksFirst)
{
    const auto first = ta::ReadBytes(ta::AudioFixture(ta::Audio::Stereo128));
    auto joined = first;
    const auto second = ta::ReadBytes(ta::AudioFixture(ta::Audio::Mpeg2Stereo));
    joined.insert(joined.end(), second.begin(), second.end());
    const std::string dir = Scratch("format-change");
    std::filesystem::create_directories(dir);
    ta::WriteBytes(dir + "/joined.mp3", joined);
    Start();
    Open(dir + "/joined.mp3");

    host.answerYes = false;
    // The refused save never asks for a name, so this one stays queued and is used by the second
    // save.
    host.fileNames = { dir + "/out.mp3" };
    ASSERT_TRUE(editor->Command(kCmdSaveNew));
    ASSERT_EQ(host.messages.size(), 1u);
    // A copy, because the second save appends to the same vector and could move its elements.
    const ShownMessage asked = host.messages.back();
    EXPECT_EQ(asked.style, MessageStyle::Question);
    EXPECT_NE(asked.text.find("MPEG-2 Layer 3, 22050 Hz"), std::string::npos) << asked.text;
    EXPECT_NE(asked.text.find("MPEG-1 Layer 3, 44100 Hz"), std::string::npos) << asked.text;
    EXPECT_NE(asked.text.find("leaves out"), std::string::npos) << asked.text;
    EXPECT_TRUE(host.dialogs.empty()) << "cancelled before the file name";
    EXPECT_FALSE(std::filesystem::exists(dir + "/out.mp3"));

    host.answerYes = true;
    ASSERT_TRUE(editor->Command(kCmdSaveNew));
    EXPECT_EQ(host.messages.size(), 2u) << "asked again, and nothing else said";
    // The saved file ends exactly where the second format began, so it equals the first source
    // file.
    EXPECT_EQ(ta::ReadBytes(dir + "/out.mp3"), first);
}

TEST_F(EditorTests, ProjectsKeepTheRegionsAndSettingsKeepTheRecentFile)
{
    // given a file with a gain region, saved as a project
    OpenStereo();
    const std::string audio = editor->Document().FileName();
    Edits().SelectionSet(FrameOffset(10), FrameOffset(30));
    // Kind and gain are set on the selection directly, which makes a gain region without going
    // through the gain command and its dialog.
    Edits().Selection().kind = mpegedit::kRegionGain;
    Edits().Selection().gainStart = -4;
    ASSERT_TRUE(Edits().RegionAdd());
    const std::string project = Scratch("work.mpd");
    host.fileNames = { project };
    ASSERT_TRUE(editor->Command(kCmdSaveProject)); // no project name yet: asks
    EXPECT_EQ(editor->Document().ProjectName(), project);
    ASSERT_TRUE(editor->Command(kCmdClose));
    EXPECT_FALSE(editor->HasFile());

    // do: reopen the project, then end the program and start it again
    Open(project);
    // Read now because the second Start destroys this editor and its document. The check on the
    // count avoids asking an empty list for its first region.
    const int regions = Edits().Count();
    const int gain = regions > 0 ? Edits().Region(0).gainStart : 0;
    // Shutdown has to come before the second Start, since it writes the settings the new editor
    // reads. Both editors use the settings path made once by the fixture, so the file is missing
    // for the first and present for the second.
    editor->Shutdown();
    const bool missingBefore = editor->SettingsMissing();
    Start();
    const bool missingAfter = editor->SettingsMissing();
    ASSERT_TRUE(editor->Command(kCmdRecent));

    // check
    EXPECT_EQ(regions, 1);
    EXPECT_EQ(gain, -4);
    EXPECT_TRUE(missingBefore);
    EXPECT_FALSE(missingAfter);
    // The recent name is the audio file, although it was the project that was opened last.
    EXPECT_EQ(editor->Settings().file_recent, audio);
    EXPECT_TRUE(editor->HasFile());
    EXPECT_EQ(editor->Document().FileName(), audio);
}

TEST_F(EditorTests, AutoselectMakesTheNearerRegionActive)
{
    OpenStereo();
    for (auto [a, b] : { std::pair { 10, 20 }, std::pair { 60, 70 } }) {
        Edits().SelectionSet(FrameOffset(a), FrameOffset(b));
        ASSERT_TRUE(editor->Command(kCmdCut));
    }
    // Frame 30 is 10 frames from the end of the first region and 30 from the start of the second,
    // so the first becomes active. At frame 55 the distances are 35 and 5, and the second wins.
    editor->SeekTo(FrameOffset(30));
    editor->Redraw(kRedrawRegions);
    EXPECT_EQ(Edits().Active(), 0);
    editor->SeekTo(FrameOffset(55));
    editor->Redraw(kRedrawRegions);
    EXPECT_EQ(Edits().Active(), 1);
    // With autoselect off the redraw at frame 30 leaves the second region active, though the first
    // is nearer again.
    editor->Settings().autoselect = 0;
    editor->SeekTo(FrameOffset(30));
    editor->Redraw(kRedrawRegions);
    EXPECT_EQ(Edits().Active(), 1);
}

TEST_F(EditorTests, GraphSlotsShowFramesRegionsAndTheSelection)
{
    // The count is width * 2 / zoom: 300 * 2 / 1 = 600 and 300 * 2 / 8 = 75.
    EXPECT_EQ(GraphFrameCount(300, 1), 600);
    EXPECT_EQ(GraphFrameCount(300, 8), 75);
    Start();
    Open(ConstantFrameFile());
    auto& document = editor->Document();

    // At the first frame, the left half lies before the file.
    const auto atStart = BuildGraphSlots(document, document.FirstFrame(), 40, 0);
    ASSERT_EQ(atStart.size(), 40u);
    for (size_t s = 0; s < 20; ++s)
        EXPECT_EQ(atStart[s].flags, kSlotCut) << s;
    EXPECT_EQ(atStart[20].flags, 0);
    EXPECT_GT(atStart[30].value, 0);

    // A gain region raises the bars it covers; the selection is marked.
    const int32_t centre = FrameOffset(50);
    // Taken before the region exists, as the measure for the bars drawn with it.
    const auto plain = BuildGraphSlots(document, centre, 20, 0);
    Edits().SelectionSet(FrameOffset(45), FrameOffset(55));
    Edits().Selection().kind = mpegedit::kRegionGain;
    Edits().Selection().gainStart = Edits().Selection().gainEnd = 8;
    ASSERT_TRUE(Edits().RegionAdd());
    Edits().SelectionSet(FrameOffset(58), FrameOffset(59));
    const auto gained = BuildGraphSlots(document, centre, 20, 0);
    // A region just added is also the active one, hence both flags.
    EXPECT_EQ(gained[10].flags, kSlotGain | kSlotActive);
    EXPECT_GT(gained[10].value, plain[10].value);
    EXPECT_EQ(gained[2].flags, 0);
    EXPECT_EQ(gained[2].value, plain[2].value);
    EXPECT_EQ(gained[18].flags, kSlotSelection);
}
