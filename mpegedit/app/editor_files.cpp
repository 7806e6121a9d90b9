// The File menu: opening, closing, saving new files and projects, dropped files.
#include "mpegedit/app/status_texts.h"
#include "mpegedit/app/vantrim_editor.h"
#include "mpegedit/file_open.h"
#include "mpegedit/frame_saver.h"
#include "mpegedit/project_file.h"
#include "mpegedit/split_save.h"

namespace vantrim {

void VantrimEditor::ShowOpenFailure()
{
    host_.ShowMessage(
        Format("File:\t%s\nProject:\t%s", document_.FileName().c_str(), document_.ProjectName().c_str()),
        "File open failed!", MessageStyle::Warning);
    document_.SetFileName("");
    document_.SetProjectName("");
}

bool VantrimEditor::OpenFile(const std::string& path)
{
    document_.SetFileName(path);
    const bool opened = mpegedit::OpenByExtension(document_);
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
    if (!name.empty())
        OpenFile(name);
}

void VantrimEditor::DropFile(const std::string& path)
{
    if (Busy()) {
        host_.ShowMessage("Please stop play/rec first", "Vantrim", MessageStyle::Warning);
        return;
    }
    document_.DocumentReset(2);
    OpenFile(path);
}

void VantrimEditor::CommandRecent()
{
    if (Busy() || settings_.file_recent.empty())
        return;
    document_.DocumentReset(1);
    if (document_.AudioFileOpen(settings_.file_recent)) {
        host_.RebuildRegionMenu();
        return;
    }
    host_.ShowMessage(settings_.file_recent, "File open failed!", MessageStyle::Warning);
    document_.SetFileName("");
    host_.RebuildRegionMenu();
    Redraw(kRedrawEmpty);
}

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

void VantrimEditor::CommandSave(bool selectionOnly)
{
    const auto& selection = document_.Edits().Selection();
    if (selectionOnly && selection.start == selection.end) {
        host_.ShowMessage("There is no selection.", "Vantrim", MessageStyle::Error);
        return;
    }
    const std::string name = host_.AskFileName(FileDialogKind::SaveAudio);
    if (name.empty())
        return;
    player_.PlayStop(); // saving and playing share the document's frame engine
    mpegedit::FrameSaver saver(document_);
    const mpegedit::SaveResult begun = saver.Begin(name, selectionOnly);
    if (begun != mpegedit::SaveResult::Running) {
        ReportSave(begun, name);
        return;
    }
    host_.RunSaveProgress(saver);
    if (saver.Running())
        saver.Cancel();
    ReportSave(saver.Result(), name);
}

void VantrimEditor::CommandSaveSplit()
{
    host_.ShowMessage(
        "Splitted saving creates multiple files.\r\n\r\nEvery region between two cuts\r\nwill be saved "
        "to a seperated file.\r\n\r\nPlease choose a base filename,\r\nnumbers will be added...",
        "Vantrim", MessageStyle::Plain);
    const std::string name = host_.AskFileName(FileDialogKind::SaveAudio);
    if (name.empty())
        return;
    player_.PlayStop();
    const std::vector<mpegedit::SplitPart> parts = mpegedit::SplitPlan(document_, name);
    for (const mpegedit::SplitPart& part : parts) {
        if (document_.IsSameFile(part.path)) {
            ReportSave(mpegedit::SaveResult::SameAsSource, part.path);
            return;
        }
    }
    int written = 0;
    for (const mpegedit::SplitPart& part : parts) {
        mpegedit::FrameSaver saver(document_);
        mpegedit::SaveResult result = saver.BeginRange(part.path, part.start, part.end);
        if (result == mpegedit::SaveResult::Running) {
            host_.RunSaveProgress(saver);
            if (saver.Running())
                saver.Cancel();
            result = saver.Result();
        }
        if (result == mpegedit::SaveResult::Ok || result == mpegedit::SaveResult::Cancelled) {
            ++written;
        } else {
            ReportSave(result, part.path);
            break;
        }
    }
    document_.Edits().SelectionClear();
    host_.ShowMessage(Format("Saved %d files.", written), "Vantrim", MessageStyle::Plain);
}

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
    document_.SetProjectName(name);
}

} // namespace vantrim
