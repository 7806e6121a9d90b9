// The application object: construction, folders, device metrics and the
// operations other parts call.
#include "notation/shell/sxw_app.h"
#include "notation/shell/sxw_doc.h"

#include "notation/shell/frame_imports.h"

#include "notation/commands/editing_passes.h"
#include "notation/model/app_services.h"
#include "notation/model/message_boxes.h"
#include "notation/res/notation_strings.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/score_doc_template.h"
#include "notation/shell/shell_app_services.h"
#include "notation/shell/shell_render_services.h"
#include "notation/shell/shell_score_services.h"
#include "notation/shell/sxw_view.h"
#include "notation/document/clipboard_port.h"
#include "platform/ui/help_service.h"
#include "platform/profile/profile.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message_box.h"
#include "platform/ui/command_actions.h"
#include "platform/ui/single_instance.h"
#include "sxw32s/sxw32s.h"

#include <QMenu>

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {
// The application object built last, or null; the constructor sets it and the destructor clears it
// only if it still points to that object.
CSxwApp* gInstance = nullptr;

constexpr char kDirectories[] = "directories";

// For "/opt/app/run" this gives "/opt/app/" with the separator and "/opt/app" without; a path with
// no slash gives an empty string, which callers treat as unknown.
std::string FolderOf(const std::string& path, bool withSeparator)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return path.substr(0, withSeparator ? slash + 1 : slash);
}
} // namespace

// A null environment is replaced by the system one. Each Install call returns the service that was
// in place before, and the destructor puts those back, so application objects can be nested if
// they end in reverse order.
CSxwApp::CSxwApp(std::unique_ptr<AppEnvironment> environment)
    : environment_(environment ? std::move(environment) : std::make_unique<SystemAppEnvironment>())
{
    gInstance = this;
    services_ = std::make_unique<ShellAppServices>(*this);
    previousServices_ = InstallAppServices(services_.get());
    renderServices_ = std::make_unique<ShellRenderServices>();
    previousRenderServices_ = InstallRenderServices(renderServices_.get());
    // The two functions read frame_ at each call instead of capturing its value, since the frame
    // can be made, or destroyed, after the services are installed. Without a frame they give null.
    scoreServices_ = std::make_unique<ShellScoreServices>(
        [this]() -> CSxwView* {
            return frame_ != nullptr ? dynamic_cast<CSxwView*>(frame_->ActiveScoreView()) : nullptr;
        },
        [this]() -> CMainFrame* { return frame_.get(); });
    previousScoreServices_ = InstallScoreServices(scoreServices_.get());
    midiServices_ = std::make_unique<ShellMidiGeneratorServices>();
    previousMidiServices_ = InstallMidiGeneratorServices(midiServices_.get());
    cursorServices_ = std::make_unique<ShellCursorServices>();
    previousCursorServices_ = InstallCursorServices(cursorServices_.get());
    importHostServices_ = std::make_unique<ShellImportHostServices>();
    previousImportHostServices_ = InstallImportHostServices(importHostServices_.get());
    // The message library's warnings (MIDI export, page set-up) in a box.
    previousWarningHandler_ = SxwsSetWarningHandler(&ShowLibraryWarning);
    // The editing commands' passes (signature layout, accidentals, closing
    // the music) for every score the program formats, imports included.
    editingPasses_ = std::make_unique<EditingPasses>();
    previousFormattingServices_ = InstallFormattingServices(editingPasses_.get());
    // The chain is built anew on each call because the active view changes. It runs from the
    // innermost table outwards: view, frame, application.
    router_.SetChain([this] {
        std::vector<const CommandTable*> chain;
        if (frame_ != nullptr) {
            if (ScoreViewLink* view = frame_->ActiveScoreView())
                chain.push_back(view->Commands());
            chain.push_back(&frame_->Commands());
        }
        chain.push_back(&commands_);
        return chain;
    });
    actions_ = std::make_unique<CommandActions>(router_);
    BindCommands();
}

CSxwApp::~CSxwApp()
{
    LeaveContextHelpMode(); // its click would call this object
    if (printBatch_)
        CSxwDoc::SetBackupsOff(false); // the next application object starts as usual
    // Goes before the frame: its handlers capture this object and use frame_.
    instanceServer_.reset();
    // The frame, the template and the menus are released while this object's services are still
    // installed, so their destructors can still call them.
    frame_.reset();
    template_.reset();
    for (QMenu* m : scoreMenus_)
        delete m;
    scoreMenus_.clear();
    if (timerPeriodBegun_)
        environment_->EndTimerPeriod(timerPeriod_);
    if (systemFontLoaded_) {
        environment_->SystemFontUnload();
        environment_->RemoveEmbeddedFont();
    }
    actions_.reset();
    // Only the installed pointers are put back here. The service objects are members and are freed
    // after this body ends, when nothing installed refers to them any more.
    InstallAppServices(previousServices_);
    InstallRenderServices(previousRenderServices_);
    InstallScoreServices(previousScoreServices_);
    InstallMidiGeneratorServices(previousMidiServices_);
    InstallCursorServices(previousCursorServices_);
    InstallImportHostServices(previousImportHostServices_);
    SxwsSetWarningHandler(previousWarningHandler_);
    InstallFormattingServices(previousFormattingServices_);
    if (stderrMessages_)
        SetMessageBoxHook(nullptr);
    // A newer application object may have taken the place already; its pointer must then stay.
    if (gInstance == this)
        gInstance = nullptr;
}

CSxwApp* CSxwApp::Instance()
{
    return gInstance;
}

// Index 0 is the screen, 1 the printer, anything else the spare. The result can be null while that
// object has not been made, and it stays owned here: a printer pointer is dead after the next
// ResetPrinterMetrics.
const CDeviceCaps* CSxwApp::DeviceCaps(int index) const
{
    switch (index) {
    case 0:
        return screenCaps_.get();
    case 1:
        return printerCaps_.get();
    default:
        return spareCaps_.get();
    }
}

std::string CSxwApp::FolderPath(int number) const
{
    switch (number) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
        return folders_[static_cast<std::size_t>(number)];
    // Every other number, 6 and negative ones included, falls back to the program's folder, so a
    // bad number never indexes outside the array.
    default:
        return folders_[0];
    }
}

std::string CSxwApp::FolderFile(int number, const char* name) const
{
    return FolderJoin(FolderPath(number), name);
}

bool CSxwApp::EnterFolder(int number) const
{
    const std::string folder = FolderPath(number);
    // This changes the working directory of the whole process, so relative paths used anywhere
    // afterwards start from here.
    return !folder.empty() && ::chdir(folder.c_str()) == 0;
}

bool CSxwApp::RememberFolder(int number)
{
    char current[4096];
    // Fails when the path does not fit the buffer or the directory is gone; the remembered folder
    // then stays as it was.
    if (::getcwd(current, sizeof current) == nullptr)
        return false;
    return RememberFolder(number, current);
}

bool CSxwApp::RememberFolder(int number, const std::string& folder)
{
    // Only folders 3 and 4 (score files and MIDI files) can be remembered; an empty path and the
    // bare root "/" are refused. The change stays in memory until SaveFolderSettings runs.
    if (folder.size() <= 1 || (number != 3 && number != 4))
        return false;
    folders_[static_cast<std::size_t>(number)] = folder;
    return true;
}

void CSxwApp::SetupDirectories()
{
    namespace fs = std::filesystem;
    // Folder 0 comes first because it is the fallback for folders 1, 2 and 5 below.
    const std::string program = FolderOf(environment_->ProgramFilePath(), true);
    if (!program.empty())
        folders_[0] = program;
    const std::string temp = environment_->TempFolder();
    if (!temp.empty())
        folders_[7] = temp;
    const std::string help = FolderOf(environment_->HelpFilePath(), false);
    folders_[1] = help.empty() ? folders_[0] : help;

    const std::string data = environment_->DataFolder();
    // The profile's value wins over the fallback. A path that is not a directory and cannot be
    // created gives way to the program's folder, and the outcome is written back, so the next
    // start reads that same path. The error_code overloads keep a file system failure from
    // throwing.
    const auto setupFolder = [&](std::size_t number, const char* key, const std::string& fallback) {
        std::string value = GetProfileString(kDirectories, key, fallback);
        std::error_code ec;
        if (value.empty() || (!fs::is_directory(value, ec) && !fs::create_directories(value, ec)))
            value = folders_[0];
        if (!fs::is_directory(value, ec))
            value = folders_[0];
        folders_[number] = value;
        WriteProfileString(kDirectories, key, value);
    };
    setupFolder(2, "templates", data + "templates/");
    setupFolder(5, "data", data);
    folders_[3] = GetProfileString(kDirectories, "sxFiles", environment_->DocumentsFolder());
    // Read after folder 3, which is its default: without a "midiFiles" entry, MIDI files start in
    // the score folder.
    folders_[4] = GetProfileString(kDirectories, "midiFiles", folders_[3]);
}

void CSxwApp::SetFolderPath(int number, const std::string& folder)
{
    // An unknown number or an empty folder is ignored, so an entry cannot be blanked through this
    // call.
    if (number < 0 || number >= static_cast<int>(folders_.size()) || folder.empty())
        return;
    folders_[static_cast<std::size_t>(number)] = folder;
    SaveFolderSettings();
}

void CSxwApp::SaveFolderSettings() const
{
    WriteProfileString(kDirectories, "sxFiles", folders_[3]);
    WriteProfileString(kDirectories, "midiFiles", folders_[4]);
}

bool CSxwApp::ResetPrinterMetrics()
{
    printerCaps_ = std::make_unique<CDeviceCaps>(CDeviceCaps::kDefaultPrinter);
    return printerCaps_->CanStretch();
}

void CSxwApp::UpdateAllScoreViews(int hint, void* object)
{
    if (template_)
        for (ScoreViewLink* view : template_->Views())
            view->OnUpdate(hint, object);
}

void CSxwApp::AutoSaveAll(int step)
{
    if (template_)
        for (ScoreViewLink* view : template_->Views())
            view->AutoSaveStep(step);
}

void CSxwApp::NewFromScore(Score* score)
{
    newDocumentMode_ = kNewFromScore;
    newDocumentData_ = score;
    if (template_)
        template_->NewDocument();
    // Cleared at once, so that a later new document does not pick up this score.
    newDocumentData_ = nullptr;
}

// True means that the new document took the score. A null score or a missing template gives false
// without making a document.
bool CSxwApp::OpenImportedScore(int mode, Score* score)
{
    newDocumentData_ = score;
    newDocumentMode_ = mode;
    // Starts out false, so a true value afterwards can only have been set while NewDocument ran.
    newDocumentAdopted_ = false;
    if (score != nullptr && template_)
        template_->NewDocument();
    // Read before the reset below, which returns the new-document state to its dialog default for
    // the next caller.
    const bool adopted = newDocumentAdopted_;
    newDocumentAdopted_ = false;
    newDocumentMode_ = kNewFromDialog;
    newDocumentData_ = nullptr;
    return adopted;
}

bool CSxwApp::RegisterClipFormat()
{
    // A format id of 0 means that the registration failed.
    clipboardFormat_ = RegisterClipboardFormat(clipboardFormatName_);
    return clipboardFormat_ != 0;
}

bool CSxwApp::OpenDocumentFile(const std::string& path)
{
    if (!template_ || path.empty())
        return false;
    // A folder (or device, or pipe) is no file to open, whatever its name says.
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // A path that does not exist, or whose status cannot be read, passes this test and is left to
    // the opening code below. Links are followed, so a link to a regular file is accepted.
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        MessageBoxFormat1(saving_messages::kCannotOpenNonFile, path.c_str());
        return false;
    }
    if (frame_ && FrameImports::IsMidiFile(path)) {
        // A MIDI file is imported; for the print and play switches at once,
        // so that its score is open when this returns.
        const bool atOnce = commandLine_.IsPlay() || commandLine_.IsPrint() || commandLine_.IsPrintTo();
        if (!frame_->Imports().OpenMidiFile(path, atOnce))
            return false;
    } else {
        // However it was asked for (menu, recent list, command line, a
        // dropped file), the view sets itself up for a score read from a file.
        newDocumentMode_ = kNewFromFile;
        if (!template_->OpenDocumentFile(path))
            return false;
    }
    // Reached only when the opening call reported success, so a path that failed does not enter
    // the recent list.
    recentFiles_.Add(path);
    return true;
}

void CSxwApp::StartSingleInstanceServer()
{
    instanceServer_ = std::make_unique<SingleInstanceServer>(windowClass_);
    if (!instanceServer_->Listen()) {
        instanceServer_.reset(); // another copy keeps the name; this one runs on its own
        return;
    }
    instanceServer_->SetHandlers(
        [this] {
            // Answers false until the main window is on screen; a minimised window is restored
            // before the answer is true.
            if (!frame_ || !frame_->isVisible())
                return false;
            if (frame_->isMinimized())
                frame_->showNormal();
            return true;
        },
        [this](const std::string& path) {
            // Brings the window forward first, so the score, or a message about it, appears in
            // front of the user.
            frame_->raise();
            frame_->activateWindow();
            newDocumentMode_ = kNewFromFile;
            OpenDocumentFile(path);
        });
}
