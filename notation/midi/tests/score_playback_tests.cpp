/*
 * Plays small built scores through ScorePlayback into a capturing device, with a fake view
 * standing for both the message window and the host. Start asks the host to close its output and
 * then opens the device; the end of play comes back as a posted message, which the view passes to
 * OnPlayDone for the cleanup. Timer messages take the same way to OnTimer, which moves the marker
 * while tracking. Time is manual, so tests must advance the clock and dispatch messages for play
 * to get on.
 */
#include "notation/midi/score_playback.h"

#include "music_fixture.h"
#include "notation/cursor/bloc.h"
#include "platform/core/queue_message_dispatcher.h"
#include "platform/midi/capture/midi_capture_device.h"
#include "platform/midi/midi_out_devices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace midifixture;

namespace {

// True once the device's latest event is its closing; an empty list counts as not closed.
bool Closed(const std::vector<CapturedMidi>& e)
{
    return !e.empty() && e.back().kind == CapturedMidi::Kind::Close;
}

// The view side: forwards its messages to the playback and logs what the host is asked.
class FakeView : public MessageTarget, public PlaybackHost {
public:
    // Detaches first, so that no message still queued is delivered to a destroyed view.
    ~FakeView() override { DetachMessages(); }
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM) override
    {
        if (msg == WM_SX_PLAYDONE) {
            // Logged before the call, because OnPlayDone itself makes the host log "ended"; the
            // tests compare this order.
            log.push_back("done");
            playback->OnPlayDone();
        } else if (msg == WM_TIMER && wp == kPlayTimerId) {
            playback->OnTimer();
        }
        return 0;
    }
    MessageTarget* ViewWindow() override { return this; }
    void CloseFrameMidiOutput() override { log.push_back("close output"); }
    void ReopenFrameMidiOutput() override { log.push_back("reopen output"); }
    void FramePlaybackStarted() override { log.push_back("started"); }
    void FramePlaybackEnded() override { log.push_back("ended"); }
    bool StartedWithPlaySwitch() const override { return playSwitch; }
    void CloseFrame() override { log.push_back("close frame"); }
    // Only failures are logged, so a successful start leaves no entry of its own.
    void ReportResult(const EditResult& r) override
    {
        if (!r.IsOk())
            log.push_back("failed " + std::to_string(r.MessageId()));
    }
    int SelectionEndPosition() const override { return selectionEnd; }
    void ShowMarker(const STATE& marker) override { markers.push_back(marker.TimePosition()); }
    // Calls back into the playback that made the request, so Stop can run while OnTimer is still
    // on the stack.
    void StopAllPlayback() override
    {
        log.push_back("stop all");
        playback->Stop();
    }

    // Not owned. Make sets it, and it must be set before a done or timer message is dispatched.
    ScorePlayback* playback = nullptr;
    std::vector<std::string> log;
    std::vector<int> markers;
    bool playSwitch = false;
    int selectionEnd = -1;
};

class ScorePlaybackTests : public ::testing::Test {
protected:
    // The device is installed in the constructor, and the destructor puts back the earlier
    // override while the members still exist.
    ScorePlaybackTests() { previous_ = MidiOutDevices::SetMapperOverride(capture_); }
    ~ScorePlaybackTests() override { MidiOutDevices::SetMapperOverride(previous_); }

    void RunToEnd()
    {
        // Steps of 60 ms: the view's 55 ms timer fires at every step.
        bool closed = false;
        // Gives up after 200 steps, 12 seconds of manual time. Each step moves the clock, runs the
        // timers and queued messages, then waits briefly for the device to close.
        for (int i = 0; i < 200 && !closed; ++i) {
            clock_.AdvanceMs(60);
            dispatcher_.DispatchTimers();
            dispatcher_.DispatchPending();
            closed = capture_->WaitUntil(Closed, 1);
        }
        ASSERT_TRUE(closed || capture_->WaitUntil(Closed));
        // The closing of the device comes before the cleanup: the buffer is released only when the
        // done message has been dispatched.
        dispatcher_.DispatchUntil([this] { return !playback_->HasBuffer(); });
    }

    ManualClock clock_ { 5000 };
    QueueMessageDispatcher dispatcher_ { clock_ };
    std::shared_ptr<MidiCaptureDevice> capture_ = std::make_shared<MidiCaptureDevice>(clock_);
    std::shared_ptr<MidiOutDevice> previous_;
    // The playback holds on to the view and the score, so both are declared before it and outlive
    // it.
    FakeView view_;
    std::unique_ptr<Score> score_;
    std::unique_ptr<ScorePlayback> playback_;

    void Make(const Strand& strand)
    {
        score_ = MakeScore({ strand });
        playback_ = std::make_unique<ScorePlayback>(*score_, view_);
        // The playback must run on the same manual clock as the dispatcher and the device, and has
        // to get it before Start.
        playback_->SetClock(&clock_);
        view_.playback = playback_.get();
    }
};

TEST_F(ScorePlaybackTests, PlaysTheWholeScoreAndCleansUpAtTheEnd)
{
    StrandBuilder s;
    s.Note(kCrotchet, 1).Note(kCrotchet, 2).Rest(kMinim).Bar().End();
    Make(s.Build());

    ASSERT_TRUE(playback_->Start(nullptr, false).IsOk());
    EXPECT_EQ(playback_->Flags(), ScorePlayback::kPlaying);
    EXPECT_GT(playback_->Schedule().Count(), 0u);
    EXPECT_TRUE(score_->IsPlaying()) << "flag 4 without tracking too: editing stays disabled";
    RunToEnd();
    EXPECT_FALSE(score_->IsPlaying());

    int noteOns = 0;
    // A note-on with velocity 0 is a note-off in MIDI, so it is left out of the count. The rest
    // adds no note.
    for (const CapturedMidi& m : capture_->Messages())
        if ((m.message & 0xF0) == 0x90 && ((m.message >> 16) & 0x7F) != 0)
            ++noteOns;
    EXPECT_EQ(noteOns, 2);
    // The frame gives up its own output before play starts, and "ended" comes only after the done
    // message.
    EXPECT_EQ(view_.log, (std::vector<std::string> { "close output", "started", "done", "ended" }));
    EXPECT_FALSE(playback_->HasBuffer());
    EXPECT_EQ(playback_->Schedule().Count(), 0u);
    EXPECT_EQ(playback_->Flags(), 0);
}

TEST_F(ScorePlaybackTests, DeviceFailureReportsAndReopensOrClosesTheFrame)
{
    StrandBuilder s;
    s.Note(kSemibreve, 1).Bar().End();
    Make(s.Build());
    capture_->SetOpenResult(kMidiErrAllocated);

    const EditResult first = playback_->Start(nullptr, true);
    // The first failure makes the host reopen its output. With the play switch set, the second
    // closes the frame instead. In both cases this comes before the report, and "started" is never
    // logged.
    view_.playSwitch = true;
    playback_->Start(nullptr, false);

    EXPECT_EQ(first.MessageId(), 12009);
    EXPECT_FALSE(playback_->HasBuffer());
    EXPECT_EQ(playback_->Schedule().Count(), 0u);
    EXPECT_EQ(view_.log,
        (std::vector<std::string> { "close output", "reopen output", "failed 12009", "close output",
            "close frame", "failed 12009" }));
    EXPECT_FALSE(score_->IsPlaying());
}

TEST_F(ScorePlaybackTests, TrackingMovesTheMarkerAndStopsPastTheSelectionEnd)
{
    StrandBuilder s;
    s.Note(kCrotchet, 1).Note(kCrotchet, 2).Note(kCrotchet, 3).Note(kCrotchet, 4).Bar();
    s.Note(kSemibreve, 1).Bar().End();
    Make(s.Build());
    // A semibreve is 64 units, so a crotchet is 16 and the third one starts at 32. The marker can
    // show 0, 16 and 32; going further makes the playback ask the host to stop everything.
    view_.selectionEnd = 32;

    ASSERT_TRUE(playback_->Start(nullptr, true).IsOk());
    EXPECT_TRUE(score_->IsPlaying()) << "score flag 4 while tracking";
    RunToEnd();

    ASSERT_GE(view_.markers.size(), 3u);
    EXPECT_EQ(view_.markers.front(), 0);
    EXPECT_EQ(view_.markers.back(), 32) << "the marker never passes the selection's end";
    EXPECT_NE(std::find(view_.log.begin(), view_.log.end(), "stop all"), view_.log.end());
    EXPECT_FALSE(score_->IsPlaying());
}

TEST_F(ScorePlaybackTests, ForwardFromTheCaretPlaysFromItsBarLine)
{
    StrandBuilder s;
    s.Note(kSemibreve, 1).Bar().Note(kMinim, 2).Note(kMinim, 3).Bar().End();
    Make(s.Build());
    STATE caret(score_.get(), 0);
    caret.MoveToStart(0);
    // Stops at 96 or when a step no longer moves the caret, so a strand that ends early fails the
    // assertion below instead of looping forever.
    for (int before = -1; caret.TimePosition() < 96 && caret.CellIndex() != before;) {
        before = caret.CellIndex();
        caret.StepForward(MoveCurrentStrandOnly);
    }
    ASSERT_EQ(caret.TimePosition(), 96) << "the caret on the second minim";

    const BLOC range = PlaybackRangeFromCaret(caret);
    // The semibreve fills bar 1 up to 64, and the caret at 96 is one minim into bar 2. The range
    // goes back to the bar line at 64, so both minims are played.
    EXPECT_EQ(range.Start().TimePosition(), 64);
    ASSERT_TRUE(playback_->Start(&range, false).IsOk());
    RunToEnd();

    std::vector<int> keys;
    for (const CapturedMidi& m : capture_->Messages())
        if ((m.message & 0xF0) == 0x90 && ((m.message >> 16) & 0x7F) != 0)
            keys.push_back(static_cast<int>((m.message >> 8) & 0x7F));
    ASSERT_EQ(keys.size(), 2u) << "bar 2 only";
    // Scale steps 2 and 3 must sound in rising order, which shows that the notes come out in score
    // order.
    EXPECT_LT(keys[0], keys[1]);
}

TEST_F(ScorePlaybackTests, EmptyScoreEndsAtOnce)
{
    StrandBuilder s;
    // The strand holds only the start, clef and end cells, so there is nothing to sound. Start
    // must still succeed and the end of play must still arrive.
    s.End();
    Make(s.Build());

    ASSERT_TRUE(playback_->Start(nullptr, false).IsOk());
    RunToEnd();

    EXPECT_EQ(view_.log.back(), "ended");
}

} // namespace

// A stop only aborts the buffer: the score stays marked as playing (so
// nothing may replace it) until the end of play arrives and cleans up.
TEST_F(ScorePlaybackTests, AStoppedScoreStaysPlayingUntilTheEndArrives)
{
    StrandBuilder s;
    s.Note(kSemibreve, 1).Bar().Note(kSemibreve, 2).Bar().End();
    Make(s.Build());

    ASSERT_TRUE(playback_->Start(nullptr, true).IsOk());
    playback_->Stop();
    // The flags drop to 0 at once while the buffer is still there, so HasBuffer, not Flags, tells
    // whether the cleanup has happened.
    EXPECT_EQ(playback_->Flags(), 0) << "tracking off";
    EXPECT_TRUE(playback_->HasBuffer());
    EXPECT_TRUE(score_->IsPlaying());
    // The clock is not advanced here: an aborted buffer closes the device without waiting for the
    // notes to run out. Dispatching afterwards delivers the done message.
    ASSERT_TRUE(capture_->WaitUntil(Closed));
    dispatcher_.DispatchUntil([this] { return !playback_->HasBuffer(); });
    EXPECT_FALSE(score_->IsPlaying());
    EXPECT_EQ(view_.log.back(), "ended");
}
