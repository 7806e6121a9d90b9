// ViewPlayback: a score view's playback as the user drives it. The Play
// menu's commands and the play-back bar's stop button start the score from
// the beginning, from the caret's bar (the "forward" commands) or the block
// selection, on the program's MIDI output (the built-in synthesizer unless
// another output was chosen), with or without a play marker that follows the
// music and scrolls the view; any of them stops the music that plays.
//
// It is the window the MIDI library's playback reports its end to
// (WM_SX_PLAYDONE) and the target of the tracking timer 4, and the host of
// the MIDI host's ScorePlayback. It also holds the view's MIDI file export
// (File > Save as MIDI file) and File > Save as template. User-interface
// thread only.
#pragma once

#include "notation/cursor/state.h"
#include "notation/midi/score_playback.h"
#include "platform/core/message_target.h"
#include "platform/ui/command_table.h"

#include <memory>

class CSxwView;
class CMainFrame;
class Score;

class ViewPlayback final : public MessageTarget, public PlaybackHost {
public:
    explicit ViewPlayback(CSxwView& view);
    ~ViewPlayback() override;

    // Binds Play (32861), Play & track (32862), Play forward (33082), Play &
    // track forward (33085) and Stop playing (33094).
    void BindCommands(CommandTable& table);

    // Writes the score as a MIDI file: under its MIDI file name, or (askName)
    // under a name the user chooses, which the score keeps.
    EditResult SaveMidi(bool askName);
    // File > Save as template (33050): the score saved as a template under a
    // name chosen in the templates folder.
    void SaveTemplate();
    // Starts playing (or stops the music that plays, as every play command does).
    void PlayCommand(bool track, bool forward);
    // WM_SX_STOPPLAY from the frame.
    void Stop();
    // Stops and ends the playback at once, as its end would (the frame is
    // told), and forgets it: a WM_SX_PLAYDONE still on its way finds nothing.
    void EndNow();
    bool IsPlaying() const { return playback_ != nullptr && playback_->HasBuffer(); }
    bool MarkerShown() const { return markerShown_; }
    const STATE& Marker() const { return marker_; }

    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

    // PlaybackHost.
    MessageTarget* ViewWindow() override { return this; }
    // Around the start: the syllable being typed goes into the score before
    // the music is made (the editor stays open), and the editor has the
    // keyboard again afterwards.
    void SaveTextEditor() override;
    void RestoreTextEditor() override;
    // The view's caret, hidden while the end of the music is handled.
    void HideCaret() override;
    void ShowCaret() override;
    void ShowWaitCursor(bool on) override;
    void CloseFrameMidiOutput() override;
    void FramePlaybackStarted() override;
    void FramePlaybackEnded() override;
    bool StartedWithPlaySwitch() const override;
    void CloseFrame() override;
    void ReopenFrameMidiOutput() override;
    void ReportResult(const EditResult& result) override;
    int SelectionEndPosition() const override;
    int CaretStrand() const override;
    void ShowMarker(const STATE& marker) override;
    void HideMarker() override;
    void StopAllPlayback() override;

private:
    CMainFrame* Frame() const;

    CSxwView& view_;
    std::unique_ptr<ScorePlayback> playback_;
    Score* playbackScore_ = nullptr;
    STATE marker_;
    bool markerShown_ = false;
    bool editorSaved_ = false; // the editor was open at the start
};
