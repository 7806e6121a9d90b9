/*
 * Drives the metronome with a hand-moved clock and checks the messages, sounds and periods that
 * come out. The fixture owns the clock, a dispatcher built on it and two recorders, one standing
 * in for the frame window and one for the pendulum. A test calls Setup, then Start, RunTicks and
 * StopAndWait, and reads what was recorded once the worker has ended.
 */
#include "notation/midi/metronome.h"

#include "message_recorder.h"
#include "notation/model/app_settings.h"
#include "platform/core/queue_message_dispatcher.h"

#include <gtest/gtest.h>

namespace {

class MetronomeTests : public ::testing::Test {
protected:
    // Declared before dispatcher_, which is constructed from it; members are initialised in the
    // order of their declaration.
    ManualClock clock_ { 1000 };
    QueueMessageDispatcher dispatcher_ { clock_ };
    MessageRecorder frame_;
    MessageRecorder pendulum_;

    // Moves the clock one period at a time and waits until the metronome has sent
    // the pendulum message of each tick.
    void RunTicks(CMetronome& m, int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            // Counted before the clock moves, so that the wait ends on a message that arrives
            // after this point.
            const std::size_t before = pendulum_.Of(WM_SX_METROBEAT).size();
            clock_.AdvanceMs(m.Period());
            dispatcher_.DispatchUntil([&] { return pendulum_.Of(WM_SX_METROBEAT).size() > before; });
        }
    }
    void StopAndWait(CMetronome& m)
    {
        m.Stop();
        // Messages are still dispatched while the worker winds down, so those already queued reach
        // the recorders before a test reads them.
        while (!m.WorkerEnded())
            dispatcher_.DispatchPending();
    }
};

TEST_F(MetronomeTests, ThreeFourAtCrotchet120ClicksEverySixthTickWithTheDownbeatFirst)
{
    CMetronome m(clock_);
    m.SetFrameWindow(frame_.Handle());
    MetronomePreferences prefs;
    prefs.clickMode = 2;
    prefs.midiTock = 0x7F4C564Cu; // beat 76 vel 86, bar 76 vel 127
    m.Setup(pendulum_.Handle(), 500, 3, 6, prefs);
    // 500 ms split into 6 sub-ticks is 83.3, cut to 83.
    EXPECT_EQ(m.Period(), 83);

    m.Start();
    RunTicks(m, 19);
    StopAndWait(m);

    std::vector<int> counters;
    for (const RecordedMessage& r : pendulum_.Of(WM_SX_METROBEAT))
        counters.push_back(static_cast<int>(r.wp));
    // Nineteen clock steps give twenty messages, since one comes without a step. The counter
    // starts at 6 and wraps after 11, that is after two beats of 6 sub-ticks.
    ASSERT_EQ(counters.size(), 20u);
    const std::vector<int> expected { 6, 7, 8, 9, 10, 11, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1 };
    EXPECT_EQ(counters, expected);

    const auto midi = frame_.Of(WM_SX_MIDISHORT);
    // Sub-tick 1 always sends a note-off (the very first one ends nothing), then clicks on
    // ticks 6, 12 and 18, each ended one sub-tick later.
    ASSERT_EQ(midi.size(), 7u);
    // From the low byte up the word holds status, key and velocity: 0x89 is a note-off and 0x99 a
    // note-on, both on channel index 9, and 0x4C is key 76.
    EXPECT_EQ(midi[0].wp, 0xFF004C89u);
    EXPECT_EQ(midi[1].wp, 0xFF7F4C99u) << "the first click is the downbeat";
    EXPECT_EQ(midi[2].wp, 0xFF004C89u);
    EXPECT_EQ(midi[3].wp, 0xFF564C99u);
    EXPECT_EQ(midi[5].wp, 0xFF564C99u);
    EXPECT_GT(m.FirstDownbeat(), 0);
    EXPECT_EQ(m.FirstDownbeat(), clock_.MsToTicks(1000 + 6 * 83));
}

TEST_F(MetronomeTests, SoundFileModePlaysTheBarClickOnTheDownbeat)
{
    struct Sounds : MetronomeSounds {
        void PlayFile(const std::string& path) override { played.push_back(path); }
        std::vector<std::string> played;
    } sounds;
    AppSettings settings;
    settings.SetShowOption(AppSettings::kMetronomeBarOnly | AppSettings::kMetronomeBeatOnly, false);
    const MetronomePreferences prefs = MetronomePreferencesFrom(settings);
    ASSERT_EQ(prefs.clickMode, 1);
    EXPECT_EQ(prefs.midiTock, AppSettings::kDefaultMetronomeClick);
    CMetronome m(clock_, &sounds);
    // One sub-tick to the beat makes each tick a beat, so three ticks at two beats to the bar
    // sound bar, beat, bar.
    m.Setup(pendulum_.Handle(), 300, 2, 1, prefs);

    m.Start();
    RunTicks(m, 3);
    StopAndWait(m);

    ASSERT_EQ(sounds.played.size(), 3u);
    EXPECT_NE(sounds.played[0].find("tockbar.wav"), std::string::npos);
    EXPECT_NE(sounds.played[1].find("tock.wav"), std::string::npos);
    EXPECT_EQ(sounds.played[1].find("tockbar"), std::string::npos);
    EXPECT_NE(sounds.played[2].find("tockbar.wav"), std::string::npos);
}

TEST_F(MetronomeTests, VariantsChangeClicksAndPeriod)
{
    CMetronome m(clock_);
    MetronomePreferences prefs;
    m.Setup(pendulum_.Handle(), 500, 3, 6, prefs);
    m.Vary(1, 1);
    EXPECT_EQ(m.ClicksPerBar(), 6);
    // Twice the clicks halve the period: 500 / 12 is 41.6, cut to 41.
    EXPECT_EQ(m.Period(), 41);

    m.Setup(pendulum_.Handle(), 300, 6, 6, prefs); // 6/8 at quaver = 200
    m.Vary(2, 3);
    EXPECT_EQ(m.ClicksPerBar(), 2);
    // A third of the clicks makes the period three times as long: 300 / 6 = 50, times 3 is 150.
    EXPECT_EQ(m.Period(), 150);

    m.Setup(pendulum_.Handle(), 500, 4, 0, prefs);
    EXPECT_EQ(m.SubTicks(), 1) << "sub-ticks 0 counts as 1";
}

} // namespace
