// CSxwApp: the notation program's one application object. It is built
// before the event loop, runs the start-up sequence (InitInstance), owns the
// application-wide state (settings, display options, folders, device
// metrics, import modules, the private clipboard format, the new-document
// mode) and handles the application commands (new, open, open clipboard,
// recent files, tip of the day, about, help).
//
// Start-up, in order; a step marked (ends) makes InitInstance return false:
// the frame class (ends); the profile "Halden Software" and the recent-file
// list; the command line (ends when a running copy took the file, or a file
// to print or play is missing or empty); the stored placement (normal show
// only); the document template; the start-up step (ends when the system
// music font cannot be loaded: device metrics, folders, embedded font,
// plug-in scan); the timer period; the import entries of the score menu; the
// main frame (ends when it cannot be created); the import entries of the
// frame menu; the clipboard format; the shell command; dropped files; show
// the window; splash and tip of the day. ExitInstance reverses it.
//
// Reached from everywhere through AppObject() (the installed application
// services) or CSxwApp::Instance(). User-interface thread only.
#pragma once

#include "notation/model/app_settings.h"
#include "notation/model/display_options.h"
#include "notation/model/id_allocator.h"
#include "notation/render/device_caps.h"
#include "notation/shell/app_environment.h"
#include "notation/shell/command_line.h"
#include "notation/shell/import_modules.h"
#include "notation/shell/recent_file_list.h"
#include "notation/shell/window_placement.h"
#include "platform/profile/profile.h"
#include "platform/ui/command_router.h"
#include "platform/ui/command_table.h"
#include "platform/ui/help_service.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class AppServices;
class RenderServices;
class CMainFrame;
class CommandActions;
class FrameMidiPort;
class QMenu;
class Score;
class ScoreServices;
class FormattingServices;
class MidiGeneratorServices;
class CursorServices;
class ImportHostServices;
class ClipboardPort;
class ScoreDocTemplate;
class SingleInstanceServer;

// The help call a help request becomes.
struct HelpCall {
    bool show = false; // false: nothing is shown
    std::uint32_t context = 0;
    unsigned command = 0;
    bool secondWindow = false; // ">Second" is appended to the help file's path
};
// The help routing every help request passes (context 0x183AE becomes
// 0x5E806; HELP_CONTEXT requests go to pop-ups or the secondary window by
// their context ranges). Pure.
HelpCall RouteHelp(std::uint32_t context, unsigned command);

class CSxwApp {
public:
    // Show commands of the main window.
    static constexpr int kShowNormal = 1;
    static constexpr int kShowMinNoActive = 7;

    // New-document modes.
    static constexpr int kNewFromDialog = 0;
    static constexpr int kNewFromClipboard = 1;
    static constexpr int kNewFromScore = 2;
    static constexpr int kNewFromFile = 3;
    static constexpr int kNewAdoptScore = 6;

    explicit CSxwApp(std::unique_ptr<AppEnvironment> environment = nullptr);
    virtual ~CSxwApp();
    CSxwApp(const CSxwApp&) = delete;
    CSxwApp& operator=(const CSxwApp&) = delete;

    // The one application object, or null.
    static CSxwApp* Instance();

    // Runs start-up with the command-line parameters (program name left out).
    bool InitInstance(const std::vector<std::string>& params);
    // Shut-down; returns the exit code.
    int ExitInstance();
    // Non-zero when a command-line print or play failed (the program's exit status).
    int ExitStatus() const { return exitStatus_; }

    const char* ClipboardFormatName() const { return clipboardFormatName_; }
    int NewDocumentMode() const { return newDocumentMode_; }
    void SetNewDocumentMode(int mode) { newDocumentMode_ = mode; }
    int EmbeddedFontFlag() const { return embeddedFont_; }
    std::uint16_t ScoreFileVersion() const { return scoreFileVersion_; }
    AppSettings& Settings() { return settings_; }
    DisplayOptions& Display() { return display_; }
    IdAllocator& Ids() { return ids_; }
    UINT ClipboardFormat() const { return clipboardFormat_; }
    const ImportModuleList& ImportModules() const { return importModules_; }
    RecentFileList& RecentFiles() { return recentFiles_; }
    CMainFrame* MainFrame() const { return frame_.get(); }
    ScoreDocTemplate* DocTemplate() const { return template_.get(); }
    const std::vector<QMenu*>& ScoreMenus() const { return scoreMenus_; }
    AppEnvironment& Environment() { return *environment_; }
    const SxwCommandLineInfo& CommandLine() const { return commandLine_; }
    int ShowCommand() const { return showCommand_; }
    CommandRouter& Router() { return router_; }
    CommandActions& Actions() { return *actions_; }
    CommandTable& Commands() { return commands_; }
    // The device metrics: 0 screen, 1 default printer, other the spare.
    const CDeviceCaps* DeviceCaps(int index) const;

    // --- Folders -----------------------------------------------------------
    // 1 help, 2 templates, 3 score files, 4 MIDI files, 5 data, 7 temporary
    // files, any other number the program folder.
    std::string FolderPath(int number) const;
    // Sets folder slot `number` (0..7) and saves the folder settings.
    void SetFolderPath(int number, const std::string& folder);
    // The folder, a separator unless it ends in one, then the name.
    std::string FolderFile(int number, const char* name) const;
    // Makes the folder the current directory; false when empty or failed.
    bool EnterFolder(int number) const;
    // Stores the current directory as folder 3 or 4; true only then (and
    // when a directory longer than one character was read).
    bool RememberFolder(int number);
    // The same with the folder given (that of a file the user chose).
    bool RememberFolder(int number, const std::string& folder);
    void SetupDirectories();
    void SaveFolderSettings() const;

    // --- Operations of the other parts -------------------------------------
    // Deletes and measures the default printer's metrics again; whether it can stretch.
    bool ResetPrinterMetrics();
    void UpdateAllScoreViews(int hint, void* object);
    void AutoSaveAll(int step);
    // A new document from a score (mode 2, the duplicate command).
    void NewFromScore(Score* score);
    // The frame side of WM_SX_OPENSCORE: a document that adopts the score.
    // True when the score was taken (the giver must not delete it).
    bool OpenImportedScore(int mode, Score* score);
    bool RegisterClipFormat();
    // Opens a document (the framework's open-document call); false on failure.
    bool OpenDocumentFile(const std::string& path);
    // Puts the File > Import entries into a menu (see the class comment).
    void AddImportMenuEntries(const std::vector<QMenu*>& menu);
    // Routes and shows a help request; false when nothing was shown.
    bool WinHelp(std::uint32_t context, unsigned command);

    // --- Start-up steps (public for tests) ----------------------------------
    bool StartupStep();
    void ShutdownStep();
    bool CheckCommandLine(const std::vector<std::string>& params);
    bool RunShellCommand();
    void SetTimerPeriod();
    // The backup copies a program that ended without closing its scores (a
    // crash) left in the temporary folder, each offered with its score's
    // name: Yes opens it (as an untitled score), No deletes it, Cancel keeps
    // it for the next start. Not for a print or play from the command line.
    void OfferLeftBackups();

protected:
    // Builds the main frame (tests give it a MIDI port of their own).
    virtual std::unique_ptr<FrameMidiPort> CreateMidiPort();
    // Builds the document template (score documents come with their Part).
    virtual std::unique_ptr<ScoreDocTemplate> CreateDocTemplate();

private:
    void BindCommands();
    void OnFileNew();
    void OnFileOpen();
    void OnOpenRecent(UINT id);
    void OnTipOfTheDay();
    void OnFilePrintSetup();
    // The help context of what is active: 0x20000 + the active window's
    // resource (128 the frame, 129 a score window).
    std::uint32_t ActiveHelpContext() const;
    void OnAbout();
    void StartSingleInstanceServer();

    const char* windowClass_ = "Sx32:Frame";
    const char* clipboardFormatName_ = "Scorix32Data";
    int newDocumentMode_ = 0;
    Score* newDocumentData_ = nullptr;
    bool newDocumentAdopted_ = false;
    int embeddedFont_ = 0;
    std::uint16_t scoreFileVersion_ = 25;
    std::unique_ptr<CDeviceCaps> screenCaps_;
    std::unique_ptr<CDeviceCaps> printerCaps_;
    std::unique_ptr<CDeviceCaps> spareCaps_;
    IdAllocator ids_;
    AppSettings settings_;
    DisplayOptions display_;
    UINT clipboardFormat_ = 0;
    UINT timerPeriod_ = 0;
    bool timerPeriodBegun_ = false;
    std::array<std::string, 8> folders_;
    ImportModuleList importModules_;

    std::unique_ptr<AppEnvironment> environment_;
    std::unique_ptr<AppServices> services_;
    AppServices* previousServices_ = nullptr;
    std::unique_ptr<RenderServices> renderServices_;
    RenderServices* previousRenderServices_ = nullptr;
    std::unique_ptr<ScoreServices> scoreServices_;
    std::unique_ptr<FormattingServices> editingPasses_;
    FormattingServices* previousFormattingServices_ = nullptr;
    std::unique_ptr<ClipboardPort> clipboardPort_;
    ScoreServices* previousScoreServices_ = nullptr;
    std::unique_ptr<MidiGeneratorServices> midiServices_;
    std::unique_ptr<CursorServices> cursorServices_;
    CursorServices* previousCursorServices_ = nullptr;
    std::unique_ptr<ImportHostServices> importHostServices_;
    ImportHostServices* previousImportHostServices_ = nullptr;
    MidiGeneratorServices* previousMidiServices_ = nullptr;
    void (*previousWarningHandler_)(const char*) = nullptr;
    int exitStatus_ = 0;
    bool stderrMessages_ = false; // this object's message-box hook writes to stderr
    // A print from the command line writes its settings once, at its end.
    std::unique_ptr<ProfileBatch> printBatch_;
    CommandTable commands_;
    CommandRouter router_;
    std::unique_ptr<CommandActions> actions_;
    RecentFileList recentFiles_ { 6 };
    SxwCommandLineInfo commandLine_;
    int showCommand_ = kShowNormal;
    WindowPlacement placement_;
    bool placementRead_ = false;
    bool systemFontLoaded_ = false;
    std::unique_ptr<ScoreDocTemplate> template_;
    std::vector<QMenu*> scoreMenus_;
    std::unique_ptr<CMainFrame> frame_;
    std::unique_ptr<SingleInstanceServer> instanceServer_;
};
