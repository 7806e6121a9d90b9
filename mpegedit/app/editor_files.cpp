// The File menu: opening, closing, saving new files and projects, dropped files.
#include <algorithm>
#include <string>

#include "mpegedit/app/status_texts.h"
#include "mpegedit/app/vantrim_editor.h"
#include "mpegedit/audio_document.h"
#include "mpegedit/file_open.h"
#include "mpegedit/frame_saver.h"
#include "mpegedit/project_file.h"
#include "mpegedit/split_save.h"

namespace vantrim {

// This overload only shows its arguments, so OpenFile can report a failed trial without touching
// the open document.
void VantrimEditor::ShowOpenFailure(const std::string& file, const std::string& project, const std::string& reason)
{
    std::string text = Format("File:\t%s\nProject:\t%s", file.c_str(), project.c_str());
    if (!reason.empty())
        text += "\n\n" + reason;
    host_.ShowMessage(text, "File open failed!", MessageStyle::Warning);
}

// Reports the document's own names and error, then clears the names. The message has to come
// first, since it is built from them.
void VantrimEditor::ShowOpenFailure()
{
    ShowOpenFailure(document_.FileName(), document_.ProjectName(), document_.OpenError());
    document_.SetFileName("");
    document_.SetProjectName("");
}

// Compares the regions with the snapshot from MarkEditsSaved, in order and by value. An edit that
// is later undone therefore counts as saved again, and a closed document never has unsaved edits.
bool VantrimEditor::EditsUnsaved() const
{
    const auto regions = document_.Edits().Regions();
    return document_.IsOpen() && !std::equal(regions.begin(), regions.end(), savedRegions_.begin(), savedRegions_.end());
}

// Takes a copy, so later edits cannot change the snapshot they are compared with.
void VantrimEditor::MarkEditsSaved()
{
    const auto regions = document_.Edits().Regions();
    savedRegions_.assign(regions.begin(), regions.end());
}

// True means the caller may go on: either nothing would be lost or the user agreed.
bool VantrimEditor::ConfirmDiscardEdits()
{
    if (!EditsUnsaved())
        return true;
    return host_.ShowMessage("The cuts and gain regions have not been saved.\r\nDiscard them?", "Vantrim",
        MessageStyle::Question);
}

bool VantrimEditor::OpenFile(const std::string& path)
{
    // The file is tried in a document of its own first, so a file that cannot
    // be opened leaves the open one (its file, regions and position) as it was.
    {
        mpegedit::AudioDocument trial;
        trial.SetFileName(path);
        if (!mpegedit::OpenByExtension(trial)) {
            ShowOpenFailure(path, trial.ProjectName(), trial.OpenError());
            return false;
        }
    }
    document_.SetFileName(path);
    // The file can still fail here after a successful trial, for example if it was removed in
    // between; the names are then cleared and the window emptied.
    const bool opened = mpegedit::OpenByExtension(document_);
    // Regions that came in with the opened file become the saved state, so they do not raise the
    // discard question until they are changed.
    MarkEditsSaved();
    host_.RebuildRegionMenu();
    if (opened) {
        Redraw(kRedrawAll);
    } else {
        ShowOpenFailure();
        Redraw(kRedrawEmpty);
    }
    return opened;
}

void VantrimEditor::CommandOpen()
{
    if (Busy()) {
        host_.ShowMessage("Please stop play/rec first", "Vantrim", MessageStyle::Warning);
        return;
    }
    const std::string name = host_.AskFileName(FileDialogKind::Open);
    // The discard question follows the file dialog, so someone who cancels the dialog is not asked
    // about their edits.
    if (!name.empty() && ConfirmDiscardEdits())
        OpenFile(name);
}

void VantrimEditor::DropFile(const std::string& path)
{
    if (Busy()) {
        host_.ShowMessage("Please stop play/rec first", "Vantrim", MessageStyle::Warning);
        return;
    }
    if (!ConfirmDiscardEdits())
        return;
    OpenFile(path);
}

void VantrimEditor::CommandRecent()
{
    if (Busy() || settings_.file_recent.empty() || !ConfirmDiscardEdits())
        return;
    {
        // The same trial as in OpenFile: a recent file that no longer opens must not cost the user
        // the one now open.
        mpegedit::AudioDocument trial;
        if (!trial.AudioFileOpen(settings_.file_recent)) {
            host_.ShowMessage(settings_.file_recent + "\n\n" + trial.OpenError(), "File open failed!",
                MessageStyle::Warning);
            return;
        }
    }
    document_.DocumentReset(1);
    const bool opened = document_.AudioFileOpen(settings_.file_recent);
    MarkEditsSaved();
    if (opened) {
        host_.RebuildRegionMenu();
        // No redraw is needed here, because Command redraws everything after a command when a
        // document is open.
        return;
    }
    host_.ShowMessage(settings_.file_recent, "File open failed!", MessageStyle::Warning);
    document_.SetFileName("");
    host_.RebuildRegionMenu();
    Redraw(kRedrawEmpty);
}

// Cancelling was the user's choice, so it passes without a message. NoFile is silent too but
// returns false.
bool VantrimEditor::ReportSave(mpegedit::SaveResult result, const std::string& path)
{
    switch (result) {
    case mpegedit::SaveResult::Ok:
    case mpegedit::SaveResult::Running:
    case mpegedit::SaveResult::Cancelled:
        return true;
    case mpegedit::SaveResult::NoFile:
        return false;
    case mpegedit::SaveResult::NoSelection:
        host_.ShowMessage("There is no selection.", "Vantrim", MessageStyle::Error);
        return false;
    case mpegedit::SaveResult::SameAsSource:
        host_.ShowMessage(
            "Output not possible.\r\nDestination file must not be source!", "Vantrim", MessageStyle::Error);
        return false;
    case mpegedit::SaveResult::CannotCreate:
    case mpegedit::SaveResult::WriteFailed:
        host_.ShowMessage("Error writing file:\r\n" + path, "Vantrim", MessageStyle::Error);
        return false;
    }
    return false;
}

namespace {

std::string FormatText(const mpegedit::FrameHeader& header)
{
    // The header numbers channel modes from 1 and ChannelModeName from 0, hence the subtraction.
    return Format("MPEG-%d Layer %d, %d Hz, %s", header.version, header.layer, header.sampleRate,
        ChannelModeName(header.channelMode - 1));
}

} // namespace

// Returns true when saving may go on, either because the range holds one format or because the
// user accepts losing the rest. Both save commands call it before asking for a file name.
bool VantrimEditor::ConfirmFormatChange(int32_t start, int32_t stop)
{
    const mpegedit::FormatChange change = document_.FindFormatChange(start, stop);
    if (!change.Found())
        return true;
    // Times on the window's own scale (bytes at the average bit rate the file
    // was measured at), so that the place, the length left out and the total
    // are those the window shows for the same stretch.
    const int32_t from = std::max(start, document_.FirstFrame());
    // The range is cut to the audio itself, and one that ends before it starts counts as 0 bytes,
    // which the percentage below must not divide by.
    const int64_t bytes = std::max<int64_t>(int64_t { std::min(stop, document_.AudioEnd()) } - from, 0);
    // Adding half the divisor rounds to the nearest percent: 2000 of 3000 bytes gives (200000 +
    // 1500) / 3000 = 67, where plain division would give 66.
    const int percent = bytes > 0 ? static_cast<int>((change.leftOutBytes * 100 + bytes / 2) / bytes) : 0;
    const auto time = [&](int64_t length) {
        return TimeText(static_cast<double>(length), document_.AverageBitrate(), settings_.show_milisec != 0);
    };
    const std::string text = Format(
        "The file changes its format at %s: from there on it is %s, not %s.\r\n\r\n"
        "A file can hold one format only: saving keeps the frames of the first format "
        "and leaves out %s of %s (%d%%).\r\n\r\nSave the frames of the first format only?",
        time(change.at - document_.FirstFrame()).c_str(), FormatText(change.other).c_str(),
        FormatText(document_.Stream()).c_str(), time(change.leftOutBytes).c_str(), time(bytes).c_str(), percent);
    return host_.ShowMessage(text, "Vantrim", MessageStyle::Question);
}

void VantrimEditor::CommandSave(bool selectionOnly)
{
    const auto& selection = document_.Edits().Selection();
    if (selectionOnly && selection.start == selection.end) {
        host_.ShowMessage("There is no selection.", "Vantrim", MessageStyle::Error);
        return;
    }
    if (document_.IsOpen()
        && !ConfirmFormatChange(selectionOnly ? selection.start : document_.FirstFrame(),
            selectionOnly ? selection.end : document_.AudioEnd()))
        return;
    const std::string name = host_.AskFileName(FileDialogKind::SaveAudio);
    if (name.empty())
        return;
    player_.PlayStop(); // saving and playing share the document's frame engine
    mpegedit::FrameSaver saver(document_);
    // Running is the only result that leaves work to do. Any other is final, and ReportSave
    // explains it where a message is due.
    const mpegedit::SaveResult begun = saver.Begin(name, selectionOnly);
    if (begun != mpegedit::SaveResult::Running) {
        ReportSave(begun, name);
        return;
    }
    host_.RunSaveProgress(saver);
    // If the progress display returns before the save has finished, the saver is cancelled, so the
    // result read below is not that of a save still under way.
    if (saver.Running())
        saver.Cancel();
    // Saving just the selection does not write out the whole edited file, so the edits still count
    // as unsaved.
    if (saver.Result() == mpegedit::SaveResult::Ok && !selectionOnly)
        MarkEditsSaved();
    ReportSave(saver.Result(), name);
}

void VantrimEditor::CommandSaveSplit()
{
    if (document_.IsOpen() && !ConfirmFormatChange(document_.FirstFrame(), document_.AudioEnd()))
        return;
    host_.ShowMessage(
        "Splitted saving creates multiple files.\r\n\r\nEvery region between two cuts\r\nwill be saved "
        "to a seperated file.\r\n\r\nPlease choose a base filename,\r\nnumbers will be added...",
        "Vantrim", MessageStyle::Plain);
    const std::string name = host_.AskFileName(FileDialogKind::SaveAudio);
    if (name.empty())
        return;
    player_.PlayStop();
    const std::vector<mpegedit::SplitPart> parts = mpegedit::SplitPlan(document_, name);
    // All the parts are checked before the first is written. A clash found at the third part would
    // otherwise come after two files had been created.
    for (const mpegedit::SplitPart& part : parts) {
        if (document_.IsSameFile(part.path)) {
            ReportSave(mpegedit::SaveResult::SameAsSource, part.path);
            return;
        }
    }
    int written = 0;
    bool complete = true;
    for (const mpegedit::SplitPart& part : parts) {
        mpegedit::FrameSaver saver(document_);
        mpegedit::SaveResult result = saver.BeginRange(part.path, part.start, part.end);
        if (result == mpegedit::SaveResult::Running) {
            host_.RunSaveProgress(saver);
            if (saver.Running())
                saver.Cancel();
            result = saver.Result();
        }
        // A cancelled part is counted and the next one is still tried, but the edits then stay
        // unsaved: Ok, Cancelled, Ok ends with written at 3 and complete false. Any other result
        // is reported and ends the loop.
        if (result == mpegedit::SaveResult::Ok || result == mpegedit::SaveResult::Cancelled) {
            ++written;
            complete = complete && result == mpegedit::SaveResult::Ok;
        } else {
            complete = false;
            ReportSave(result, part.path);
            break;
        }
    }
    document_.Edits().SelectionClear();
    if (complete)
        MarkEditsSaved();
    host_.ShowMessage(Format("Saved %d files.", written), "Vantrim", MessageStyle::Plain);
}

// Without askName the current project name is used again, so the caller must make sure there is
// one; Command passes true when it is empty.
void VantrimEditor::CommandSaveProject(bool askName)
{
    std::string name = document_.ProjectName();
    if (askName) {
        name = host_.AskFileName(FileDialogKind::SaveProject);
        if (name.empty())
            return;
    }
    if (!mpegedit::ProjectWrite(document_, name)) {
        host_.ShowMessage("Error writing file:\r\n" + name, "Vantrim", MessageStyle::Error);
        return;
    }
    // The new name and the saved state are taken over only after the write succeeded. A failed
    // save keeps the old project name, and the discard question still protects the edits.
    document_.SetProjectName(name);
    MarkEditsSaved();
}

} // namespace vantrim
