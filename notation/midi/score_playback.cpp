/*
 * Runs a playback from the generated buffer to the cleanup, driven by the view's messages. Start
 * fills a buffer and the schedule, marks the score as playing and may set the tracking timer.
 * OnTimer then asks the buffer for its time, turns it into a position through the schedule and
 * moves the marker. Stop only aborts: the buffer and the schedule stay until OnPlayDone releases
 * them.
 */
#include "notation/midi/score_playback.h"

#include "midilib/midi_output.h"
#include "midilib/midi_playback.h"
#include "notation/cursor/bloc.h"
#include "notation/score/score.h"
#include "notation/midi/midi_generator.h"

namespace {

// The tracking timer's last playback time and score position, shared by all views.
int g_lastTime = -1;
int g_lastPosition = -1;

} // namespace

void PlaybackRangeFromSelection(BLOC& selection)
{
    if (!selection.Start().AtMainBarline())
        selection.Start().SeekClass(MoveBackward);
}

BLOC PlaybackRangeFromCaret(const STATE& caret)
{
    BLOC range(caret);
    if (!range.Start().AtMainBarline())
        range.Start().SeekClass(MoveBackward);
    range.Start().ResyncHere();
    range.End().MoveToEnd(0);
    return range;
}

ScorePlayback::ScorePlayback(Score& score, PlaybackHost& host)
    : score_(score)
    , host_(host)
    , marker_(&score, 0)
{
}

ScorePlayback::~ScorePlayback()
{
    if (buffer_ != nullptr) {
        MidiBufferPlaybackAbort(buffer_);
        // MidiStreamDelete takes the address of a CMidiStream pointer, so a local copy of that
        // type is passed and buffer_ itself has to be cleared by hand.
        CMidiStream* stream = buffer_;
        MidiStreamDelete(&stream);
        buffer_ = nullptr;
        // The document keeps its score alive while a playback holds it.
        score_.EditModeClear(ScoreMusic::kEditPlaying);
    }
    if ((flags_ & kTracking) != 0)
        KillTimer(host_.ViewWindow(), kPlayTimerId);
}

EditResult ScorePlayback::Start(const BLOC* range, bool track)
{
    host_.SaveTextEditor();
    host_.ShowWaitCursor(true);
    host_.CloseFrameMidiOutput();
    if (buffer_ != nullptr) {
        CMidiStream* old = buffer_;
        MidiStreamDelete(&old);
    }
    buffer_ = MidiBufferCreate(host_.ViewWindow(), 96);
    if (buffer_ != nullptr && clock_ != nullptr)
        MidiBufferSetClock(buffer_, clock_);
    EditResult result = PlayRangeFromSelection(score_, buffer_, range, schedule_);
    if (result.IsOk()) {
        // A plain assignment, which drops an earlier kTracking. It has to come before TrackingOn,
        // which adds that bit and does nothing while it is set.
        flags_ = kPlaying;
        // Flag 4 stays set from here to the end of play, tracked or not: the
        // commands that change or replace the score are disabled by it.
        score_.EditModeSet(ScoreMusic::kEditPlaying);
        if (range != nullptr) {
            marker_ = range->Start();
        } else {
            marker_ = STATE(&score_, 0);
            marker_.MoveToStart(0);
        }
        if (track)
            TrackingOn();
        host_.FramePlaybackStarted();
    } else {
        CMidiStream* stream = buffer_;
        MidiStreamDelete(&stream);
        buffer_ = nullptr;
        if (host_.StartedWithPlaySwitch())
            host_.CloseFrame();
        else
            host_.ReopenFrameMidiOutput();
        host_.ReportResult(result);
    }
    host_.ShowWaitCursor(false);
    if ((flags_ & kTracking) == 0)
        host_.RestoreTextEditor();
    return result;
}

void ScorePlayback::Stop()
{
    // This clears kPlaying as well, so Flags() is 0 while the buffer still exists and waits for
    // OnPlayDone.
    TrackingOff();
    if (buffer_ != nullptr)
        MidiBufferPlaybackAbort(buffer_);
}

void ScorePlayback::OnPlayDone()
{
    host_.HideCaret();
    TrackingOff();
    if (buffer_ != nullptr) {
        CMidiStream* stream = buffer_;
        MidiStreamDelete(&stream);
        buffer_ = nullptr;
    }
    flags_ = 0;
    score_.EditModeClear(ScoreMusic::kEditPlaying);
    schedule_.Clear();
    // Comes after the buffer is deleted, because the frame may reopen its own MIDI output or close
    // itself here.
    host_.FramePlaybackEnded();
    host_.ShowCaret();
}

void ScorePlayback::TrackingOn()
{
    // A second call would show the marker again, although TrackingOff hides it only once.
    if ((flags_ & kTracking) != 0)
        return;
    markerCount_ = 1;
    host_.ShowMarker(marker_);
    SetTimer(host_.ViewWindow(), kPlayTimerId, kPlayTimerMs);
    flags_ |= kTracking;
}

void ScorePlayback::TrackingOff()
{
    if (markerCount_ > 0)
        host_.HideMarker();
    markerCount_ = 0;
    KillTimer(host_.ViewWindow(), kPlayTimerId);
    flags_ = 0;
}

void ScorePlayback::OnTimer()
{
    if ((flags_ & kTracking) == 0 || buffer_ == nullptr)
        return;
    const int end = host_.SelectionEndPosition();
    const int t = MidiBufferPlaybackTime(buffer_);
    if (t == -1)
        return;
    if (t != g_lastTime) {
        const int p = schedule_.PositionAtMs(t);
        if (p != g_lastPosition && p >= 0) {
            // A selection ending at 320 still lets position 320 sound and stops play at the first
            // later one. An end of -1 means no selection, so play runs on.
            if (end >= 0 && p > end) {
                host_.StopAllPlayback();
            } else {
                host_.HideMarker();
                // The strand is chosen anew on each move, so the marker follows when the caret
                // goes to another part during play.
                marker_.SelectStrand(host_.CaretStrand());
                marker_.MoveToTime(p, MoveCurrentStrandOnly);
                host_.ShowMarker(marker_);
                g_lastPosition = p;
            }
        }
    }
    g_lastTime = t;
}
