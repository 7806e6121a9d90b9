// ScorePlayback: a score view's playback. It generates the score's events
// into a MIDI library buffer (owned from creation until the playback thread
// reports the end), starts it, optionally follows it with a play marker that
// moves through the score, and cleans up on WM_SX_PLAYDONE.
//
// The view owns one ScorePlayback and forwards its messages to it
// (WM_SX_PLAYDONE, WM_SX_STOPPLAY, timer 4); everything the playback needs of
// the view and the main frame goes through PlaybackHost, so it is tested
// without either. User-interface thread only.
#pragma once

#include "notation/cursor/state.h"
#include "notation/midi/playing_schedule.h"
#include "notation/midi/playback_messages.h"
#include "notation/model/edit_result.h"
#include "platform/core/message_target.h"

class BLOC;
class CMidiBuffer;
class Clock;
class Score;

inline constexpr UINT_PTR kPlayTimerId = 4;
inline constexpr UINT kPlayTimerMs = 55;

class PlaybackHost {
public:
    virtual ~PlaybackHost() = default;
    // The view's window: the buffer's owner (WM_SX_PLAYDONE) and timer 4's target.
    virtual MessageTarget* ViewWindow() = 0;
    // The in-place text editor's state around the start.
    virtual void SaveTextEditor() { }
    virtual void RestoreTextEditor() { }
    virtual void ShowWaitCursor(bool /*on*/) { }
    // The main frame's MIDI output is closed while the buffer plays.
    virtual void CloseFrameMidiOutput() { }
    // The frame's playing state: started (1); ended (the frame clears it and
    // either closes itself after a play-switch start or reopens its output).
    virtual void FramePlaybackStarted() { }
    virtual void FramePlaybackEnded() { }
    // A start that failed: true when the program was started with the play
    // switch (the frame is then closed), else the frame's output is reopened.
    virtual bool StartedWithPlaySwitch() const { return false; }
    virtual void CloseFrame() { }
    virtual void ReopenFrameMidiOutput() { }
    // Shows a command result (message box, beep).
    virtual void ReportResult(const EditResult& /*result*/) { }
    virtual void HideCaret() { }
    virtual void ShowCaret() { }
    // The time position of the block selection's end cursor, -1 without one.
    virtual int SelectionEndPosition() const { return -1; }
    // The caret's current strand.
    virtual int CaretStrand() const { return 0; }
    // The play marker: shown (count rising from 0), hidden, moved to a cursor
    // (the view scrolls so that it is visible).
    virtual void ShowMarker(const STATE& /*marker*/) { }
    virtual void HideMarker() { }
    // Every view of the frame stops (the frame sends WM_SX_STOPPLAY to all).
    virtual void StopAllPlayback() { }
};

// The range a play command plays. From a block selection: its start moved
// back to the previous bar line. From the caret (the "forward" commands):
// a range from the caret's cursor, its start moved back to the previous bar
// line and resynchronised, its end at the end of the part.
void PlaybackRangeFromSelection(BLOC& selection);
BLOC PlaybackRangeFromCaret(const STATE& caret);

class ScorePlayback {
public:
    static constexpr int kPlaying = 0x1;
    static constexpr int kTracking = 0x2;

    ScorePlayback(Score& score, PlaybackHost& host);
    ~ScorePlayback();
    ScorePlayback(const ScorePlayback&) = delete;
    ScorePlayback& operator=(const ScorePlayback&) = delete;

    // Starts playing the range (null: the whole score), tracking when asked.
    // The result is also reported through the host.
    EditResult Start(const BLOC* range, bool track);
    // WM_SX_STOPPLAY: tracking off, the buffer aborted (WM_SX_PLAYDONE follows).
    void Stop();
    // WM_SX_PLAYDONE: tracking off, buffer and schedule deleted, the score's
    // playing flag cleared, the frame told. The score must still be alive:
    // its flag 4 is set from a successful start until here (with or without
    // tracking), and the document never replaces or deletes a score whose
    // playback is running.
    void OnPlayDone();
    // Timer 4: moves the marker to the score position now sounding.
    void OnTimer();

    int Flags() const { return flags_; }
    bool HasBuffer() const { return buffer_ != nullptr; }
    CMidiBuffer* Buffer() const { return buffer_; }
    PlayingSchedule& Schedule() { return schedule_; }
    const STATE& Marker() const { return marker_; }
    // The clock of later buffers (null: the system clock); tests use a ManualClock.
    void SetClock(Clock* clock) { clock_ = clock; }

private:
    void TrackingOn();
    void TrackingOff();

    Score& score_;
    PlaybackHost& host_;
    CMidiBuffer* buffer_ = nullptr;
    PlayingSchedule schedule_;
    STATE marker_;
    int flags_ = 0;
    int markerCount_ = 0;
    Clock* clock_ = nullptr;
};
