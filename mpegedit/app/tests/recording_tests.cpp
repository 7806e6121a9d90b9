// Recording a generated tone through the clocked (WAV-file) input.
#include "../../tests/audio_fixtures.h"
#include "editor_fixture.h"
#include "mpegedit/app/codec_library_path.h"
#include "mpegedit/app/recorder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

using namespace vantrim;
using namespace vantrim::testing;
namespace ta = mpegedit::testaudio;

namespace {

// Tests here feed a sox-made tone to Start as the input and drive the recorder with editor
// commands. kCmdRecord begins monitoring, kCmdPlay then begins writing the file, kCmdSetBegin
// drops a cue, and kCmdStop ends the take and opens it as the document. Run moves the clock on by
// the given milliseconds, so its arguments set the length of a take.
class RecordingTests : public EditorFixture {
protected:
    // `seconds` of a steady 440 Hz sine at a quarter of full scale.
    static std::string ToneWav(int rate, int channels, double seconds)
    {
        const std::string path = Scratch("tone.wav");
        // The single quotes keep a path with spaces as one argument of the command.
        const std::string command = "sox -q -n -r " + std::to_string(rate) + " -c " + std::to_string(channels)
            + " -b 16 '" + path + "' synth " + std::to_string(seconds) + " sine 440 vol 0.25";
        // EXPECT and not ASSERT, because a failing ASSERT returns without a value, which does not
        // compile in a function returning a string.
        EXPECT_TRUE(ta::RequireTool("sox"));
        EXPECT_EQ(ta::Run(command), 0) << command;
        return path;
    }
    // Call it after Start and before kCmdRecord. The sample rate matches the 44100 Hz tones of the
    // tests that use it.
    void UseLame()
    {
        auto& s = editor->Settings();
        s.rec_encoder = 1;
        s.enc1_samplerate = 44100;
        s.enc1_mode = 1;
        s.enc1_bitrate = 128000;
    }
};

} // namespace

TEST(RecordFileNameTests, DatedNamesFillTheirBlanksWithZeros)
{
    const std::tm when = FixedLocalTime();
    EXPECT_EQ(Recorder::RecordFileName("Recording", true, when), "Recording-2001-11-22--19-05-09.mp3");
    // The zero filling must touch only the date and time: minute 5 becomes 05 and second 9 becomes
    // 09, while the blank inside "my take" stays.
    EXPECT_EQ(Recorder::RecordFileName("my take", true, when), "my take-2001-11-22--19-05-09.mp3");
    EXPECT_EQ(Recorder::RecordFileName("my take", false, when), "my take.mp3");
}

TEST_F(RecordingTests, BothEncodersRecordTheToneToAnMp3OfTheRightLengthWithItsCue)
{
    for (const int encoder : { 1, 0 }) {
        // given a three-second tone at the input
        const std::string base = Scratch("take");
        // Three seconds of input cover the 300 ms of monitoring and the 2000 ms of writing, so the
        // tone does not run out.
        Start("", "", ToneWav(44100, 2, 3.0));
        editor->Settings().file_savepath = base;
        if (encoder == 1)
            UseLame();
        const Recorder& recorder = editor->GetRecorder();

        // do: monitor, write for two seconds with a cue after one, stop
        ASSERT_TRUE(editor->Command(kCmdRecord));
        // A failure may come without a message, so the text is fetched only if there is one.
        ASSERT_TRUE(recorder.IsRecording()) << (host.messages.empty() ? "" : host.messages[0].text);
        Run(300);
        // A quarter of full scale peaks near 8192, a high byte of 32, and trunc(144 × (1 - e^(-32
        // / 60))) is 59.
        const int monitoredLevel = editor->Meter().Level(0);
        const bool fileWhileMonitoring = std::filesystem::exists(base + ".mp3");
        ASSERT_TRUE(editor->Command(kCmdPlay));
        ASSERT_TRUE(recorder.IsWriting());
        Run(1000);
        ASSERT_TRUE(editor->Command(kCmdSetBegin));
        Run(1000);
        // Taken before the stop, so the decoded file may be longer than this count but not
        // shorter.
        const int64_t encoded = recorder.SamplesEncoded();
        ASSERT_TRUE(editor->Command(kCmdStop));

        // check: the meter showed the tone while monitoring; the recording is
        // open with its cue, and decodes to the samples encoded at the tone's level
        EXPECT_NEAR(monitoredLevel, 59, 2) << encoder;
        EXPECT_FALSE(fileWhileMonitoring) << encoder;
        EXPECT_TRUE(host.messages.empty()) << host.messages[0].text;
        auto& document = editor->Document();
        ASSERT_TRUE(document.IsOpen()) << encoder;
        EXPECT_EQ(document.FileName(), base + ".mp3");
        ASSERT_EQ(document.Edits().Count(), 1);
        const auto& cue = document.Edits().Region(0);
        EXPECT_TRUE(cue.IsCue());
        // Both values are file offsets. The cue falls after 1000 of the 2000 ms written, hence a
        // ratio near 0.5.
        EXPECT_NEAR(static_cast<double>(cue.start) / document.AudioEnd(), 0.5, 0.1);
        EXPECT_EQ(document.Edits().Active(), 0);
        // Two seconds are 88200 samples per channel; the tolerance is 6615 samples, or 150 ms.
        EXPECT_NEAR(static_cast<double>(encoded), 2 * 44100, 44100 * 0.15);
        const ta::WavStats stats = ta::MeasureWav(ta::DecodeToWav(base + ".mp3"));
        // The measured count covers both channels, so half of it compares with the encoder's
        // count.
        const int64_t decoded = stats.samples / 2;
        EXPECT_GE(decoded, encoded) << encoder;
        // The codec may pad the sound by up to three frames, 3456 samples.
        EXPECT_LE(decoded, encoded + 3 * 1152) << encoder;
        // The RMS of a sine is its amplitude divided by the root of two, here about 0.177.
        EXPECT_NEAR(stats.rms, 0.25 / std::sqrt(2.0), 0.02) << encoder;
    }
}

TEST_F(RecordingTests, AMissingEncoderLibraryIsReportedAndTheSystemEncoderTakesOver)
{
    const std::string empty = Scratch("nolibs");
    std::filesystem::create_directories(empty);
    Start("", "", ToneWav(44100, 2, 1.0));
    SetCodecLibraryFolder(empty);
    editor->Settings().file_savepath = Scratch("take");
    UseLame();

    // The command returns true even when recording fails to start; only IsRecording tells the two
    // apart.
    ASSERT_TRUE(editor->Command(kCmdRecord));
    const bool recordedFirst = editor->GetRecorder().IsRecording();
    ASSERT_TRUE(editor->Command(kCmdRecord));

    EXPECT_FALSE(recordedFirst);
    // One message after two attempts shows that the second one started without complaint. ASSERT
    // guards the indexing below.
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].caption, "Errors initializing record");
    EXPECT_EQ(host.messages[0].text, "lame_enc.dll load failed!\r\n");
    EXPECT_EQ(host.messages[0].style, MessageStyle::Warning);
    EXPECT_EQ(editor->Settings().rec_encoder, 0);
    EXPECT_TRUE(editor->GetRecorder().IsRecording());
}

TEST_F(RecordingTests, CuesComeOnlyAfterThePreviousOneAndAtMostForty)
{
    Start("", "", ToneWav(44100, 2, 4.0));
    editor->Settings().file_savepath = Scratch("cues");
    UseLame();
    ASSERT_TRUE(editor->Command(kCmdRecord));
    ASSERT_TRUE(editor->Command(kCmdPlay));
    const Recorder& recorder = editor->GetRecorder();

    size_t twiceInARow = 0;
    // Sixty rounds of 40 ms take 2.4 of the 4 seconds of tone and offer more cues than the limit
    // of forty.
    for (int i = 0; i < 60; ++i) {
        Run(40);
        editor->Command(kCmdSetBegin);
        const size_t count = recorder.Cues().size();
        editor->Command(kCmdSetBegin); // nothing recorded since the last one
        twiceInARow += recorder.Cues().size() - count;
    }

    EXPECT_EQ(twiceInARow, 0u);
    ASSERT_EQ(recorder.Cues().size(), 40u);
    EXPECT_TRUE(std::is_sorted(recorder.Cues().begin(), recorder.Cues().end()));
    // Sorted order alone would admit equal neighbours; with this check the cues rise strictly.
    EXPECT_EQ(std::adjacent_find(recorder.Cues().begin(), recorder.Cues().end()), recorder.Cues().end());
    ASSERT_TRUE(editor->Command(kCmdStop));
    EXPECT_EQ(editor->Document().Edits().Count(), 40);
}

TEST_F(RecordingTests, AppendingKeepsTheOldRecordingAndCountsIt)
{
    // given an earlier recording under the base name
    const std::string base = Scratch("appended");
    const auto old = ta::ReadBytes(ta::AudioFixture(ta::Audio::Stereo128));
    ta::WriteBytes(base + ".mp3", old);
    Start("", "", ToneWav(44100, 2, 2.0));
    editor->Settings().file_savepath = base;
    editor->Settings().rec_appenddata = 1;
    UseLame();

    // do: record a second
    ASSERT_TRUE(editor->Command(kCmdRecord));
    // Read while only monitoring, so the count can hold nothing but the earlier file's bytes.
    const int64_t countedAtStart = editor->GetRecorder().BytesInFile();
    ASSERT_TRUE(editor->Command(kCmdPlay));
    Run(1000);
    ASSERT_TRUE(editor->Command(kCmdStop));

    // check: the old bytes lead the file, which grew by the new frames
    const auto now = ta::ReadBytes(base + ".mp3");
    EXPECT_EQ(countedAtStart, static_cast<int64_t>(old.size()));
    // One second at 128 kbit/s is about 16000 bytes. The ASSERT also keeps the comparison below
    // inside the new data.
    ASSERT_GT(now.size(), old.size() + 10000);
    EXPECT_TRUE(std::equal(old.begin(), old.end(), now.begin()));
    EXPECT_TRUE(editor->Document().IsOpen());
}

TEST_F(RecordingTests, SlashRStartsRecordingAndWritingAtOnce)
{
    // given settings that date the recording's name
    mpegedit::VantrimSettings settings;
    const std::string base = Scratch("dated");
    settings.file_savepath = base;
    settings.rec_adddate = 1;
    // The settings reach the editor through this file, so it has to exist before Start.
    ASSERT_TRUE(settings.Write(settingsPath));
    Start("/r", "", ToneWav(44100, 2, 1.0));

    // do: run the command line, record half a second, stop
    const int level = editor->RunCommandLine();
    // No kCmdPlay was given: the /r switch alone must get past monitoring.
    const bool writing = editor->GetRecorder().IsWriting();
    Run(500);
    ASSERT_TRUE(editor->Command(kCmdStop));

    // check
    EXPECT_EQ(level, kRedrawRecording);
    EXPECT_TRUE(writing);
    const std::string name = base + "-2001-11-22--19-05-09.mp3";
    EXPECT_TRUE(std::filesystem::exists(name));
    EXPECT_EQ(editor->Document().FileName(), name);
    EXPECT_TRUE(editor->Document().IsOpen());
}
