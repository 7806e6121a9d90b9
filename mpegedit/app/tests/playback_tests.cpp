// Playback through the clocked (WAV-file) output on a manual clock.
#include "../../tests/audio_fixtures.h"
#include "editor_fixture.h"
#include "mpegedit/app/codec_library_path.h"
#include "platform/audio/clocked/wav_file.h"

#include <filesystem>

using namespace vantrim;
using namespace vantrim::testing;
namespace ta = mpegedit::testaudio;

namespace {

class PlaybackTests : public EditorFixture {
protected:
    // Frames of the open file.
    int FrameCount()
    {
        const auto bytes = ta::ReadBytes(editor->Document().FileName());
        return static_cast<int>(
            ta::WalkFrames(bytes, static_cast<size_t>(editor->Document().FirstFrame())).size());
    }
    // Frames' worth of PCM (1152 samples, 16-bit stereo) in a played WAV file.
    static double PlayedFrames(const std::string& wav)
    {
        sx::audio::WavReader reader;
        EXPECT_TRUE(reader.Open(wav)) << wav;
        return static_cast<double>(reader.DataSize()) / 4608.0;
    }
    void StartPlaying(int command = kCmdPlay)
    {
        ASSERT_TRUE(editor->Command(command));
        Run(90);
        ASSERT_FALSE(editor->GetPlayer().IsPlaying()); // the 100 ms start timer
        Run(20);
    }
};

} // namespace

TEST_F(PlaybackTests, BothDecoderPathsPlayTheWholeFileWithItsLevelsAndStopAtTheEnd)
{
    for (int useMpglib : { 1, 0 }) {
        // given the three-second stereo file, played into a WAV file
        const std::string wav = Scratch("played.wav");
        Start("", wav);
        editor->Settings().use_mpglib = useMpglib;
        Open(ta::AudioFixture(ta::Audio::Stereo128));
        const int frames = FrameCount();

        // do: play to the end
        StartPlaying();
        ASSERT_TRUE(editor->GetPlayer().IsPlaying()) << "mpglib " << useMpglib;
        ASSERT_TRUE(RunUntilStopped()) << "mpglib " << useMpglib;

        // check: every frame was heard (a decoder may hold back its last
        // frames), the meter showed the quarter-scale tones, playback ended
        // by itself at the audio end with the meter cleared
        EXPECT_TRUE(host.messages.empty()) << host.messages[0].text;
        EXPECT_NEAR(PlayedFrames(wav), frames - 1, 2.0) << "mpglib " << useMpglib;
        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR(host.maxLevel[c], 59, 3) << "mpglib " << useMpglib << " channel " << c;
        EXPECT_EQ(editor->Document().Position(), editor->Document().AudioEnd());
        EXPECT_FALSE(editor->Document().Playing());
        EXPECT_EQ(editor->Meter().Level(0), 0);
        EXPECT_EQ(editor->Settings().use_mpglib, useMpglib);
    }
}

TEST_F(PlaybackTests, CutsAreNeverHeardAndPlayInsideACutStartsAfterIt)
{
    for (const bool fromInsideCut : { false, true }) {
        // given a cut of frames 20..59 with autoselect on
        const std::string wav = Scratch("cut.wav");
        Start("", wav);
        editor->Settings().use_mpglib = 1;
        Open(ta::AudioFixture(ta::Audio::Stereo128));
        const int frames = FrameCount();
        auto& edits = editor->Document().Edits();
        edits.SelectionSet(FrameOffset(20), FrameOffset(60));
        ASSERT_TRUE(editor->Command(kCmdCut));
        ASSERT_EQ(edits.Count(), 1);
        edits.SetActive(-1);
        if (fromInsideCut)
            editor->SeekTo(FrameOffset(30));

        // do: play to the end
        StartPlaying();
        ASSERT_TRUE(RunUntilStopped());

        // check: the cut's 40 frames (and, from inside it, the 20 before it) are missing
        const int expected = fromInsideCut ? frames - 60 : frames - 40;
        EXPECT_NEAR(PlayedFrames(wav), expected - 1, 2.0) << fromInsideCut;
        EXPECT_EQ(edits.Active(), 0) << "autoselect follows playback";
    }
}

TEST_F(PlaybackTests, PreviewsPlayAroundTheSelectionOrNothingForAShortOne)
{
    const std::string wav = Scratch("preview.wav");
    Start("", wav);
    editor->Settings().use_mpglib = 1;
    Open(ta::AudioFixture(ta::Audio::Stereo128));
    auto& document = editor->Document();
    auto& edits = document.Edits();

    // A selection of 15 frames is too short to play its ends.
    edits.SelectionSet(FrameOffset(40), FrameOffset(55));
    StartPlaying(kCmdPlayEnds);
    EXPECT_FALSE(editor->GetPlayer().IsPlaying());
    EXPECT_EQ(document.PlayMode(), 0);
    EXPECT_EQ(waveOut->BytesPlayed(), 0);

    // Around a selection near the start: from the first frame to 70 frames
    // after it, then back to where the cursor was.
    editor->SeekTo(FrameOffset(100));
    const int32_t before = document.Position();
    edits.SelectionSet(FrameOffset(5), FrameOffset(20));
    StartPlaying(kCmdPlayAround);
    ASSERT_TRUE(editor->GetPlayer().IsPlaying());
    EXPECT_EQ(editor->CurrentPos(), document.FirstFrame());
    EXPECT_EQ(editor->GetPlayer().RangeEnd(), FrameOffset(20) + 70 * document.Header().frameLength);
    ASSERT_TRUE(RunUntilStopped());
    EXPECT_EQ(document.Position(), before);
    EXPECT_NEAR(static_cast<double>(waveOut->BytesPlayed()) / 4608.0, 5 + 70, 4.0);

    // Stopped by the user, the cursor stays where playback stopped.
    StartPlaying(kCmdPlayAround);
    ASSERT_TRUE(editor->GetPlayer().IsPlaying());
    Run(500);
    ASSERT_TRUE(editor->Command(kCmdStop));
    EXPECT_FALSE(editor->GetPlayer().IsPlaying());
    EXPECT_NE(document.Position(), before);
    EXPECT_GT(document.Position(), document.FirstFrame());
    EXPECT_LT(document.Position(), editor->GetPlayer().RangeEnd());
}

TEST_F(PlaybackTests, LayerTwoNeedsTheDecoderLibrary)
{
    // given a Layer II file and playback through the system codec
    Start("", Scratch("layer2.wav"));
    editor->Settings().use_mpglib = 0;
    Open(ta::AudioFixture(ta::Audio::Layer2));

    // do: play
    StartPlaying();

    // check: the message and nothing playing; with the library it plays
    EXPECT_FALSE(editor->GetPlayer().IsPlaying());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text,
        "Layer II only supported with mpglib.dll v0.92 or higher\n(can be found at Vantrim's homepage).");
    EXPECT_EQ(host.messages[0].caption, "Vantrim");
    editor->Settings().use_mpglib = 1;
    StartPlaying();
    EXPECT_TRUE(editor->GetPlayer().IsPlaying());
    ASSERT_TRUE(RunUntilStopped());
    EXPECT_GT(waveOut->BytesPlayed(), 100 * 4608);
}

TEST_F(PlaybackTests, AMissingDecoderLibrarySwitchesToTheSystemCodec)
{
    // given no decoder library where it is looked for
    const std::string empty = Scratch("nolibs");
    std::filesystem::create_directories(empty);
    Start("", Scratch("fallback.wav"));
    SetCodecLibraryFolder(empty);
    editor->Settings().use_mpglib = 1;
    Open(ta::AudioFixture(ta::Audio::Stereo128));

    // do: play twice
    StartPlaying();
    const bool playedFirst = editor->GetPlayer().IsPlaying();
    StartPlaying();

    // check: the first attempt explains and switches, the second plays
    EXPECT_FALSE(playedFirst);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Error loading \"mpglib.dll\". Switched to ACM, try Play again.");
    EXPECT_EQ(editor->Settings().use_mpglib, 0);
    EXPECT_TRUE(editor->GetPlayer().IsPlaying());
}

TEST_F(PlaybackTests, ASeekWhilePlayingResumesThere150MsLater)
{
    Start("", Scratch("seek.wav"));
    editor->Settings().use_mpglib = 1;
    Open(ta::AudioFixture(ta::Audio::Stereo128));
    StartPlaying();
    Run(200);
    const int32_t target = FrameOffset(90);

    editor->SeekTo(target);
    const bool stopped = !editor->GetPlayer().IsPlaying();
    Run(140);
    const bool stillStopped = !editor->GetPlayer().IsPlaying();
    Run(20);

    EXPECT_TRUE(stopped);
    EXPECT_TRUE(stillStopped);
    EXPECT_TRUE(editor->GetPlayer().IsPlaying());
    EXPECT_EQ(editor->CurrentPos(), target);
}
