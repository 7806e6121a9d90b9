// What the editor asks of its window: repainting, the region menu, messages,
// file names and the modal dialogs. The main window implements it; tests use
// a scripted one.
#pragma once

#include <string>

namespace mpegedit {
struct EditRegion;
class FrameSaver;
} // namespace mpegedit

namespace vantrim {

enum class MessageStyle {
    Plain, // text and OK
    Information,
    Warning,
    Error,
    Question, // Yes / No
};

enum class FileDialogKind {
    Open, // "Open file"
    SaveAudio, // "Select filename for saving" (filter by the stream's layer)
    SaveProject, // "Save Vantrim Project or Cue Sheet"
    RecordingBase, // "Base filename for recording"
};

// Redraw levels (see VantrimEditor::Redraw).
constexpr int kRedrawRecording = -2;
constexpr int kRedrawEmpty = 0;
constexpr int kRedrawPosition = 1;
constexpr int kRedrawRegions = 2;
constexpr int kRedrawAll = 3;

class EditorHost {
public:
    virtual ~EditorHost() = default;

    // Updates the window for `level` (already adjusted by the editor) and
    // repaints the graph.
    virtual void Redraw(int level) = 0;
    // Repaints the graph only (after each recorded buffer).
    virtual void RepaintGraph() = 0;
    // Rebuilds the region entries of the Edit menu.
    virtual void RebuildRegionMenu() = 0;
    // Shows a message box; true for OK or Yes.
    virtual bool ShowMessage(const std::string& text, const std::string& caption, MessageStyle style) = 0;
    // The system's asterisk beep.
    virtual void Beep() = 0;
    // Asks for a file name; "" when cancelled.
    virtual std::string AskFileName(FileDialogKind kind) = 0;
    // Runs the "Change gain" dialog on `selection` (its gains); true for OK.
    virtual bool RunGainDialog(mpegedit::EditRegion& selection) = 0;
    // Runs the "Creating new file..." dialog until `saver` has ended or the
    // user cancelled it (the dialog calls saver.Cancel()).
    virtual void RunSaveProgress(mpegedit::FrameSaver& saver) = 0;
    virtual void RunTagDialog() = 0;
    virtual void RunSettingsDialog() = 0;
    virtual void RunManual() = 0;
    // Ends the program's window (the "&Quit" command).
    virtual void CloseWindow() = 0;
};

} // namespace vantrim
