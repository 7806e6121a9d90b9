// A score view's playback: the play commands, the frame's side of a playback
// and the play marker.
#include "notation/shell/view_playback.h"

#include "midilib/midi_output.h"
#include "notation/cursor/bloc.h"
#include "notation/midi/midi_generator.h"
#include "notation/score/score.h"
#include "notation/model/app_services.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/shell_messages.h"
#include "notation/shell/sxw_app.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "notation/shell/text_entry.h"

#include <QApplication>
#include <QCursor>

#include <filesystem>

ViewPlayback::ViewPlayback(CSxwView& view)
    : view_(view)
{
}

// Messages are detached first, so that a late end-of-play or timer message does not reach a
// half-destroyed object. The frame is told before the reset because IsPlaying() reads playback_,
// and the reset happens here, while this object, which the playback was given as its host, is
// still whole.
ViewPlayback::~ViewPlayback()
{
    DetachMessages();
    if (IsPlaying() && Frame() != nullptr)
        Frame()->SetPlaying(0);
    playback_.reset();
}

CMainFrame* ViewPlayback::Frame() const
{
    AppServices* services = InstalledAppServices();
    return services != nullptr ? services->MainFrame() : nullptr;
}

void ViewPlayback::BindCommands(CommandTable& table)
{
    // Enabled with a score; checked while this view plays (the tracking
    // commands while it tracks).
    const auto update = [this](CCmdUI& ui) {
        // The check mark tells tracking from non-tracking commands, not forward from plain ones:
        // during a tracked playback both track commands are checked, and Play, whose trackCommand
        // is false, is not.
        const bool tracking = playback_ != nullptr && (playback_->Flags() & ScorePlayback::kTracking) != 0;
        const bool trackCommand = ui.Id() == cmd::MidiPlayAndTrack || ui.Id() == cmd::MidiPlayAndTrackForward;
        ui.Enable(view_.GetScore() != nullptr);
        ui.SetCheck(IsPlaying() && trackCommand == tracking ? 1 : 0);
        if (CMainFrame* frame = Frame())
            frame->ShowMenuShortcut(ui);
    };
    table.On(
        cmd::MidiPlay, [this](UINT) { PlayCommand(false, false); }, update);
    table.On(
        cmd::MidiPlayAndTrack, [this](UINT) { PlayCommand(true, false); }, update);
    table.On(
        cmd::MidiPlayForward, [this](UINT) { PlayCommand(false, true); }, update);
    table.On(
        cmd::MidiPlayAndTrackForward, [this](UINT) { PlayCommand(true, true); }, update);
    table.On(
        cmd::PlayBack3, [this](UINT) { PlayCommand(false, false); }, update);

    // File > Save as MIDI file (under the score's MIDI file name) and Save as
    // MIDI file as... (asks for the name first).
    table.On(
        cmd::MidiSave, [this](UINT) { SaveMidi(false); },
        [this](CCmdUI& ui) {
            // Needs a MIDI file name as well as a score, because SaveMidi(false) does not ask for
            // one and would only beep.
            ui.Enable(view_.GetScore() != nullptr && !view_.GetScore()->MidiFileName().empty());
            if (CMainFrame* frame = Frame())
                frame->ShowMenuShortcut(ui);
        });
    table.On(
        cmd::MidiSaveAs, [this](UINT) { SaveMidi(true); },
        [this](CCmdUI& ui) {
            ui.Enable(view_.GetScore() != nullptr);
            if (CMainFrame* frame = Frame())
                frame->ShowMenuShortcut(ui);
        });
    // File > Save as template: always enabled.
    table.On(
        cmd::FileSaveTemplate, [this](UINT) { SaveTemplate(); },
        [this](CCmdUI& ui) {
            ui.Enable(true);
            if (CMainFrame* frame = Frame())
                frame->ShowMenuShortcut(ui);
        });
}

void ViewPlayback::SaveTemplate()
{
    Score* score = view_.GetScore();
    if (score == nullptr)
        return;
    // In the templates folder: the document's own name as a template, or
    // every template when it has none.
    const std::string path = view_.Document().PathName();
    // A document stored as "song.sx" proposes "song.sxt"; the folder part is dropped, since the
    // templates folder is put in front below.
    const std::string proposed = path.empty()
        ? "*.sxt"
        : std::filesystem::path(path).filename().replace_extension(".sxt").string();
    const std::string initial = (std::filesystem::path(AppFolderPath(2)) / proposed).string();
    const std::string chosen = TemplateFileDialog(&view_, initial.c_str());
    if (chosen.empty())
        return;
    score->SaveTemplate(chosen); // a file that cannot be written is reported there
}

EditResult ViewPlayback::SaveMidi(bool askName)
{
    Score* score = view_.GetScore();
    if (score == nullptr)
        return EditResult();
    EditResult result;
    if (askName) {
        std::string proposed = score->MidiFileName();
        // The proposal falls back in steps: the score's MIDI file name, the document's path, its
        // source file, and last its title with ".sx".
        if (proposed.empty())
            proposed = !view_.Document().PathName().empty() ? view_.Document().PathName() : view_.Document().SourceFile();
        if (proposed.empty())
            proposed = view_.Document().Title() + ".sx";
        CSxwApp* app = CSxwApp::Instance();
        // A bare file name gets folder 4 in front; a proposal that already names a folder keeps
        // it.
        if (app != nullptr && std::filesystem::path(proposed).parent_path().empty())
            proposed = (std::filesystem::path(app->FolderPath(4)) / proposed).string();
        const std::string chosen = MidiOutputGetFilename(&view_, proposed.c_str());
        // An empty name means nothing was chosen: the command ends with a beep, before the score's
        // MIDI file name is touched.
        if (chosen.empty()) {
            result = EditResult(false).SetBeep(true);
            result.Report();
            return result;
        }
        score->SetMidiFileName(chosen);
        if (app != nullptr) {
            // RememberFolder is given just the folder's number, so the chosen folder is made the
            // current directory around the call and the previous one is put back afterwards. The
            // error_code overloads do not throw; a folder that cannot be entered is simply not
            // remembered.
            std::error_code ec;
            const std::filesystem::path folder = std::filesystem::path(chosen).parent_path();
            const std::filesystem::path before = std::filesystem::current_path(ec);
            if (!folder.empty() && (std::filesystem::current_path(folder, ec), !ec)) {
                app->RememberFolder(4);
                std::filesystem::current_path(before, ec);
            }
        }
    } else if (score->MidiFileName().empty()) {
        result = EditResult(false).SetBeep(true);
        result.Report();
        return result;
    }
    // The chosen name is already stored in the score at this point, and a failed export does not
    // take it back.
    result = ExportMidiFile(*score);
    result.Report();
    return result;
}

void ViewPlayback::PlayCommand(bool track, bool forward)
{
    CMainFrame* frame = Frame();
    // This asks the frame, not this view, so music started from another view is stopped too. The
    // command then returns without starting anything, which makes each play command a toggle.
    if (frame != nullptr && frame->IsPlaying() != 0) {
        frame->StopPlayback();
        return;
    }
    Score* score = view_.GetScore();
    if (score == nullptr)
        return;
    // A ScorePlayback is tied to the score it was built with, so it is reused for the same score
    // and rebuilt when the view shows another. playbackScore_ serves purely for this comparison
    // and is not dereferenced.
    if (playback_ == nullptr || playbackScore_ != score) {
        playback_ = std::make_unique<ScorePlayback>(*score, *this);
        playbackScore_ = score;
    }
    // A block selection wins over the forward flag. The range is a copy, so adjusting it for
    // playback leaves the selection on screen as it was; a null range plays from the beginning.
    if (view_.IsBlockSelected()) {
        BLOC range(view_.selection_);
        PlaybackRangeFromSelection(range);
        playback_->Start(&range, track);
    } else if (forward) {
        BLOC range = PlaybackRangeFromCaret(view_.caret_);
        playback_->Start(&range, track);
    } else {
        playback_->Start(nullptr, track);
    }
    view_.playState_ = static_cast<std::uint32_t>(playback_->Flags());
}

void ViewPlayback::Stop()
{
    // The playback object is kept after the stop: WM_SX_PLAYDONE still needs it to finish, and the
    // next start can reuse it.
    if (playback_ != nullptr)
        playback_->Stop();
}

void ViewPlayback::EndNow()
{
    if (!IsPlaying())
        return;
    // OnPlayDone is called directly instead of waiting for the message, and must come before the
    // reset because it runs on the object. Clearing playbackScore_ as well keeps it from pointing
    // at a score that may go away.
    playback_->Stop();
    playback_->OnPlayDone();
    playback_.reset();
    playbackScore_ = nullptr;
    view_.playState_ = 0;
}

LRESULT ViewPlayback::HandleMessage(UINT msg, WPARAM wParam, LPARAM /*lParam*/)
{
    switch (msg) {
    case WM_SX_PLAYDONE:
        if (playback_ != nullptr)
            playback_->OnPlayDone();
        // Cleared even when playback_ is already gone, so a late message still leaves the view in
        // the idle state.
        view_.playState_ = 0;
        return 0;
    case WM_TIMER:
        if (wParam == kPlayTimerId && playback_ != nullptr)
            playback_->OnTimer();
        return 0;
    default:
        return 0;
    }
}

void ViewPlayback::ShowWaitCursor(bool on)
{
    // Qt keeps override cursors on a stack, so each call with true needs one matching call with
    // false; otherwise the wait cursor stays.
    if (on)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}

void ViewPlayback::CloseFrameMidiOutput()
{
    if (CMainFrame* frame = Frame())
        frame->CloseMidiOutput();
}

void ViewPlayback::FramePlaybackStarted()
{
    if (CMainFrame* frame = Frame())
        frame->SetPlaying(1);
}

void ViewPlayback::FramePlaybackEnded()
{
    if (CMainFrame* frame = Frame())
        frame->PlaybackEnded();
}

bool ViewPlayback::StartedWithPlaySwitch() const
{
    CMainFrame* frame = Frame();
    return frame != nullptr && frame->CloseAfterPlayback();
}

void ViewPlayback::CloseFrame()
{
    // Posted rather than called, so the close is handled after the current playback callback has
    // returned and not from inside it.
    if (CMainFrame* frame = Frame())
        PostMessage(frame, WM_CLOSE, 0, 0);
}

void ViewPlayback::ReopenFrameMidiOutput()
{
    if (CMainFrame* frame = Frame())
        frame->OpenMidiOutput();
}

void ViewPlayback::ReportResult(const EditResult& result)
{
    // Successful results stay silent here, unlike in SaveMidi, which reports its result either
    // way.
    if (!result.IsOk())
        result.Report();
}

int ViewPlayback::SelectionEndPosition() const
{
    // -1 stands for no block selection.
    return view_.IsBlockSelected() ? view_.selection_.End().TimePosition() : -1;
}

int ViewPlayback::CaretStrand() const
{
    return view_.caret_.CurrentStrand();
}

void ViewPlayback::ShowMarker(const STATE& marker)
{
    // The position is kept twice, here for Marker() and in the view's playCursor_; both must
    // change together.
    marker_ = marker;
    markerShown_ = true;
    view_.playCursor_ = marker;
    // The view follows the music: the marker's point is brought into view.
    if (view_.GetScore() != nullptr)
        view_.ScrollPointIntoView(
            view_.Drawer().PositionToPoint(marker.StaveIndex(), marker.TimePosition(), 0));
    view_.Redraw();
}

void ViewPlayback::HideMarker()
{
    // Skips the redraw when no marker is shown. marker_ keeps its last position after hiding, so
    // MarkerShown() must be asked before Marker() is used.
    if (!markerShown_)
        return;
    markerShown_ = false;
    view_.Redraw();
}

void ViewPlayback::StopAllPlayback()
{
    if (CMainFrame* frame = Frame())
        frame->StopPlayback();
}

void ViewPlayback::SaveTextEditor()
{
    // The open state is noted before the commit, so RestoreTextEditor knows whether there was an
    // editor to return to.
    editorSaved_ = view_.IsTextEntryOpen();
    if (editorSaved_)
        view_.CommitTextEntry();
}

void ViewPlayback::RestoreTextEditor()
{
    // The editor must have been open at the start and still be open now. Clearing the flag
    // afterwards makes a second call do nothing.
    if (editorSaved_ && view_.IsTextEntryOpen())
        view_.Editor().setFocus();
    editorSaved_ = false;
}

void ViewPlayback::HideCaret()
{
    view_.HideCaret();
}

void ViewPlayback::ShowCaret()
{
    view_.ShowCaret();
}
