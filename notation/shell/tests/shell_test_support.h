// Shared fixtures of the shell tests: the Qt application with the message
// dispatcher, a fresh default profile per test, a recording start-up
// environment with private folders, a recording MIDI port, and an
// application whose MIDI port is that recorder.
#pragma once

#include "notation/shell/app_environment.h"
#include "notation/shell/frame_midi_port.h"
#include "notation/shell/import_modules.h"
#include "notation/shell/sxw_app.h"

#include "platform/ui/testing/qt_test_app.h"

#include <QProcessEnvironment>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CMainFrame;
class CSxwView;
class LayoutProbe;
class QImage;
class QAction;
class QApplication;
template <typename T>
class QList;

// The one QApplication (offscreen, see QtTestApp) with the Qt message
// dispatcher installed and quitting on the last window closed turned off.
QApplication& ShellTestApp();
// The menu entry of a command among `actions` and their submenus, or null.
QAction* FindMenuAction(const QList<QAction*>& actions, UINT id);
// A private folder for the running test (created empty).
std::filesystem::path FreshFolder(const std::string& name);
// Writes `bytes` as the whole file `path`.
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
// A private home for the program run as its own process (a FreshFolder):
// its config folder with a profile whose tip of the day shows at start only
// when `tipAtStart`, and its run (owner only), data, docs and tmp folders.
std::filesystem::path ProgramHome(const std::string& name, bool tipAtStart = false);
// The environment of such a process: the system's, offscreen, with the
// config, run, data and temporary (TMPDIR) folders of `home`.
QProcessEnvironment ProgramEnvironment(const std::filesystem::path& home);
// Page `page` of the score in `view` drawn by its layout drawer on an A4
// raster page at `dpi`, laid out for that device as printing does; a probe,
// when given, is told what the drawer draws.
QImage PrintScorePage(CSxwView* view, int dpi, int page = 0, LayoutProbe* probe = nullptr);
// Deletes the program's profile file and makes a fresh default profile.
void ResetProfile();
// Answers message boxes and modal dialogs in place of the user and counts them.
struct DialogRecorder {
    DialogRecorder();
    ~DialogRecorder();
    std::vector<std::string> messages;
    int modalDialogs = 0;
    int beeps = 0;
};

// Start-up environment that records the calls made to it.
class RecordingEnvironment : public SystemAppEnvironment {
public:
    explicit RecordingEnvironment(const std::filesystem::path& root);

    bool RegisterFrameClass() override;
    int SystemFontLoad() override;
    int SystemFontUnload() override;
    int AddEmbeddedFont() override;
    int RemoveEmbeddedFont() override;
    std::size_t ScanPlugins(ImportModuleList& list) override;
    bool TimerMinimumPeriod(UINT& period) override;
    void BeginTimerPeriod(UINT period) override;
    void EndTimerPeriod(UINT period) override;
    std::string ProgramFilePath() override;
    std::string DataFolder() override;
    std::string TempFolder() override;
    std::string DocumentsFolder() override;
    bool ShowHelp(std::uint32_t context, unsigned command, const std::string& helpFile) override;

    std::vector<std::string>* log;
    std::filesystem::path root;
    bool failFrameClass = false;
    bool failFont = false;
    bool systemHelp = false; // help requests go to the system's help service too
    std::vector<ImportModuleRecord> modules;
};

// MIDI port that records what the frame asks of it.
class RecordingMidiPort final : public FrameMidiPort {
public:
    EditResult Connect(bool input, bool output) override;
    bool IsInputOpen() const override { return input; }
    bool IsOutputOpen() const override { return output; }
    EditResult OpenOutput() override;
    void CloseOutput() override { output = false; }
    EditResult NoteOn(std::uint32_t message) override;
    EditResult NoteOff(std::uint32_t message) override;
    void SetThruOff(bool off) override { thruOff = off; }
    void SetNotifyTarget(MessageTarget*, UINT message) override { notifyMessage = message; }
    void SetPart(int transposition, int program) override { parts.emplace_back(transposition, program); }
    bool HasOutputDevice() const override { return hasOutput; }

    bool input = false;
    bool output = false;
    bool thruOff = false;
    bool hasOutput = true;
    UINT notifyMessage = 0;
    std::vector<std::uint32_t> sent;
    std::vector<std::pair<bool, bool>> connects;
    std::vector<std::pair<int, int>> parts; // each SetPart: transposition, program
};

// The application with a recording environment and MIDI port.
class TestApplication : public CSxwApp {
public:
    explicit TestApplication(const std::filesystem::path& root);
    RecordingEnvironment& Env() { return *env_; }
    RecordingMidiPort* Midi() const { return midi_; }
    std::vector<std::string> log;
    bool midiHasOutput = true;

protected:
    std::unique_ptr<FrameMidiPort> CreateMidiPort() override;

private:
    RecordingEnvironment* env_ = nullptr;
    RecordingMidiPort* midi_ = nullptr;
};

// Starts the program for a window test (its folders under `root`) and shows
// its main window; null when it did not start.
CMainFrame* StartShownApplication(std::unique_ptr<TestApplication>& app, const std::filesystem::path& root);

// A command of the editing table whose operation is not built yet and whose
// condition holds in any open score (0 when every such command is built):
// the score view must keep it disabled.
unsigned UnbuiltEditCommand();

// Ends a window test: every open score is marked unchanged (no save
// question), the program exits and the dialog, message-box and beep hooks
// are taken away.
void CloseShownApplication(std::unique_ptr<TestApplication>& app, CMainFrame* frame);
