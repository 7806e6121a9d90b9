/*
 * Checks the wizard-like play-in session: its texts, buttons and click figures, and how it records
 * through a real CMidiInOut with an injected input. Sessions share their start values and the
 * capture held by the CMidiInOut, so what one recording or Finish leaves behind affects later
 * calls. The fixture therefore resets the start values and opens the input before a test, and lets
 * the metronome worker end before the devices are removed.
 */
#include "notation/midi/play_in_session.h"

#include "message_recorder.h"
#include "notation/midi/midi_in_out.h"
#include "platform/core/queue_message_dispatcher.h"
#include "platform/midi/capture/midi_capture_device.h"
#include "platform/midi/capture/midi_inject_device.h"
#include "platform/midi/midi_in_devices.h"
#include "platform/midi/midi_out_devices.h"

#include <gtest/gtest.h>

namespace {

class PlayInSessionTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Finish stores values that outlive a session, so without this reset the outcome would
        // depend on the order of the tests.
        PlayInStartValues() = PlayInValues {};
        MidiInDevices::SetOverride({ input_ });
        previous_ = MidiOutDevices::SetMapperOverride(output_);
        io_.SetMode(frame_.Handle(), kMidiModeStepEntry);
        // Opens the input only, and must follow the overrides above so that it finds the injecting
        // device.
        io_.Open(true, false);
    }
    void TearDown() override
    {
        // A test may leave the metronome running. Its worker has to end while the dispatcher and
        // the devices are still in place.
        metronome_.Stop();
        while (!metronome_.WorkerEnded())
            dispatcher_.DispatchPending();
        MidiOutDevices::SetMapperOverride(previous_);
        MidiInDevices::SetOverride({});
    }
    // Makes one recording with a single key-on (key 60, velocity 100), enough for a capture to
    // exist. If the session declines to record, nothing is injected. A failed assertion here
    // leaves only this helper, not the calling test.
    void Record(PlayInSession& s, const std::function<bool()>& ask = {})
    {
        ASSERT_TRUE(s.Play(pendulum_.Handle(), false, false, MetronomePreferences {}, ask).IsOk());
        if (s.Recording())
            input_->Inject(0x00643C90u);
        s.Stop();
    }

    ManualClock clock_;
    QueueMessageDispatcher dispatcher_ { clock_ };
    MessageRecorder frame_;
    MessageRecorder pendulum_;
    // Built from clock_, which must therefore be declared above; SetUp then only has to install
    // the devices.
    std::shared_ptr<MidiInjectDevice> input_ = std::make_shared<MidiInjectDevice>(clock_);
    std::shared_ptr<MidiCaptureDevice> output_ = std::make_shared<MidiCaptureDevice>(clock_);
    std::shared_ptr<MidiOutDevice> previous_;
    CMetronome metronome_ { clock_ };
    CMidiInOut io_ { metronome_, false };
};

TEST_F(PlayInSessionTests, EffectiveClicksOfTheVariants)
{
    PlayInSession s(io_, true);
    struct Case {
        int n, d;
        bool compound, subdivide;
        // Clicks per bar, then clicks per minute.
        std::pair<int, int> clicks;
        bool compoundOffered;
    };
    // The bar keeps its duration whatever the grouping. At 120 crotchets a minute a 6/8 bar lasts
    // 1.5 seconds, so 2 clicks make 80 a minute; a 3/4 bar lasts as long, so 1 click makes 40.
    // Subdividing 4/4 doubles both figures to 8 and 240. The 5/4 bar groups into neither twos nor
    // threes, and compound is not offered.
    const Case cases[] = {
        { 4, 4, false, false, { 4, 120 }, true },
        { 4, 4, true, false, { 2, 60 }, true },
        { 4, 4, false, true, { 8, 240 }, true },
        { 6, 8, true, false, { 2, 80 }, true },
        { 5, 4, false, false, { 5, 120 }, false },
        { 3, 4, true, false, { 1, 40 }, true },
    };
    for (const Case& c : cases) {
        // Values() gives access to the session's own values, so the calls below work from the new
        // time at once.
        TimeSigInit(s.Values().time, c.n, c.d);
        EXPECT_EQ(s.EffectiveClicks(c.compound, c.subdivide), c.clicks) << c.n << "/" << c.d;
        EXPECT_EQ(s.CompoundOffered(), c.compoundOffered) << c.n << "/" << c.d;
    }
    TimeSigInit(s.Values().time, 3, 4);
    EXPECT_EQ(s.BeatsText(true, false), "1 beat per bar");
    EXPECT_EQ(s.TempoText(true, false), "Tempo: 40 beats per minute");
    EXPECT_EQ(s.TimeText(), "Time:  3/4");
}

TEST_F(PlayInSessionTests, KeyTexts)
{
    PlayInSession s(io_, true);
    // The sign chooses sharps or flats and the size gives the number; 0 has its own text and 1
    // takes the singular.
    const std::pair<int, const char*> cases[] = { { 0, "Key:   no sharps or flats" }, { 1, "Key:   1 sharp" },
        { -1, "Key:   1 flat" }, { 3, "Key:   3 sharps" }, { -6, "Key:   6 flats" } };
    for (const auto& [key, text] : cases) {
        s.Values().key = static_cast<KEY>(key);
        EXPECT_EQ(s.KeyText(), text);
    }
}

TEST_F(PlayInSessionTests, SecondRecordingAsksAndInstructionsFollowTheCapture)
{
    PlayInSession s(io_, true);
    int asked = 0;
    // Counts the questions and answers No, so the test can tell whether the session asked at all.
    auto no = [&] {
        ++asked;
        return false;
    };
    EXPECT_EQ(s.InstructionTexts(false).first, "Press 'Play' and play in the music.");

    Record(s, no);
    EXPECT_EQ(asked, 0) << "the first recording does not ask";
    ASSERT_TRUE(io_.CaptureExists());
    EXPECT_EQ(s.InstructionTexts(true).second, "Press 'Next' to format the music...");
    EXPECT_EQ(s.InstructionTexts(false).second, "...or press 'Next' to format the music you have just played in...");

    // Declining is not an error: Play still returns success, and only Recording() tells that
    // nothing was started.
    ASSERT_TRUE(s.Play(pendulum_.Handle(), false, false, MetronomePreferences {}, no).IsOk());
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(s.Recording()) << "No keeps the earlier recording";
    EXPECT_TRUE(io_.CaptureExists());
    EXPECT_EQ(s.Buttons(5), PlayInSession::kBack | PlayInSession::kFinish);
}

TEST_F(PlayInSessionTests, ReimportWithoutMusicOffersADisabledFinishAndFinishKeepsTheValues)
{
    PlayInSession s(io_, false);
    // With no capture the last page offers a disabled Finish, whereas after a recording it offers
    // Back and Finish.
    EXPECT_EQ(s.Buttons(5), PlayInSession::kDisabledFinish);
    EXPECT_EQ(s.Buttons(0), PlayInSession::kNext);
    EXPECT_EQ(s.Buttons(3), PlayInSession::kBack | PlayInSession::kNext);
    EXPECT_EQ(s.ImportPageText(), "There is currently no music to import.");
    EXPECT_FALSE(PlayInSession::TempoAccepted(19));
    EXPECT_TRUE(PlayInSession::TempoAccepted(600));
    EXPECT_FALSE(PlayInSession::TempoAccepted(601));

    s.Values().key = 2;
    s.Finish();
    // A newly built session starts from the values that Finish stored, here key 2.
    EXPECT_EQ(PlayInSession(io_, true).Values().key, 2);
}

} // namespace
