// The application's start-up and shut-down.
#include "notation/shell/sxw_app.h"

#include "notation/document/backup_keeper.h"
#include "notation/model/message_boxes.h"
#include "notation/render/colour_tables.h"
#include "notation/res/command_ids.h"
#include "notation/res/menus.h"
#include "notation/res/notation_strings.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/score_clipboard.h"
#include "notation/shell/score_doc_template.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "notation/shell/shell_app_services.h"
#include "notation/shell/shell_messages.h"
#include "notation/shell/splash_window.h"
#include "notation/shell/tip_dialog.h"
#include "platform/profile/profile.h"
#include "platform/ui/command_actions.h"
#include "platform/ui/menu_definition.h"
#include "platform/ui/message_box.h"
#include "platform/ui/single_instance.h"

#include <QGuiApplication>
#include <QMenu>

#include <cstdio>
#include <ctime>
#include <fstream>

std::unique_ptr<FrameMidiPort> CSxwApp::CreateMidiPort()
{
    return std::make_unique<BasicMidiPort>();
}

std::unique_ptr<ScoreDocTemplate> CSxwApp::CreateDocTemplate()
{
    return std::make_unique<SxwDocTemplate>([this](ScoreCreationRequest& request) {
        switch (newDocumentMode_) {
        case kNewFromClipboard:
            request.mode = kCreateFromClipboard;
            clipboardPort_ = std::make_unique<ScoreClipboard>(clipboardFormat_);
            request.clipboard = clipboardPort_.get();
            break;
        case kNewFromDialog:
            request.mode = kCreateNewScore;
            break;
        case kNewAdoptScore:
            // An imported score: the new document takes it over.
            request.mode = kCreateAdopt;
            request.adopted.reset(newDocumentData_);
            newDocumentData_ = nullptr;
            newDocumentAdopted_ = request.adopted != nullptr;
            break;
        default:
            // A score handed over (a copy, an imported score): the document
            // shows its own copy, the giver keeps the original.
            request.mode = newDocumentData_ != nullptr ? kCreateCopy : kCreateNewScore;
            request.copySource = newDocumentData_;
            break;
        }
    });
}

namespace {
bool StartupHasWindowSystem()
{
    const QString platform = QGuiApplication::platformName();
    return !platform.isEmpty() && platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}
} // namespace

bool CSxwApp::InitInstance(const std::vector<std::string>& params)
{
    RegisterNotationStrings();
    // 1. The main window's class.
    if (!environment_->RegisterFrameClass())
        return false;
    // 2. The profile and the recent-file list.
    SetDefaultProfile("Halden Software", "scorix32");
    recentFiles_.Load();
    // 3. The command line.
    if (!CheckCommandLine(params))
        return false;
    // 4. The stored placement, for the normal show command only.
    if (showCommand_ == kShowNormal) {
        placementRead_ = CMainFrame::ReadWindowPlacement(placement_);
        if (placementRead_ && placement_.showCmd != WindowPlacement::kShowMaximized)
            placement_.showCmd = WindowPlacement::kShowNormal;
    }
    // 5. The document template with the score windows' menu.
    template_ = CreateDocTemplate();
    scoreMenus_ = BuildMenus(ScoreWindowMenu(), *actions_, nullptr);
    // 6. Device metrics, fonts, folders and import modules.
    if (!StartupStep())
        return false;
    // 7. The timer period.
    SetTimerPeriod();
    // 8. The import entries of the score windows' menu.
    AddImportMenuEntries(scoreMenus_);
    // 9. The main frame.
    frame_ = std::make_unique<CMainFrame>(*this, CreateMidiPort());
    if (!frame_->Create()) {
        frame_.reset();
        return false;
    }
    frame_->WatchMenus(scoreMenus_);
    template_->SetMdiArea(frame_->MdiArea());
    for (QMenu* menu :
        { FindMenuByTitlePrefix(frame_->FrameMenus(), "&F"), FindMenuByTitlePrefix(scoreMenus_, "&F") })
        if (menu != nullptr)
            QObject::connect(
                menu, &QMenu::aboutToShow, menu, [this, menu] { recentFiles_.UpdateMenu(menu, *actions_); });
    // 10. The import entries of the frame's menu.
    AddImportMenuEntries(frame_->FrameMenus());
    // 11. The private clipboard format (a failure is not looked at).
    RegisterClipFormat();
    // 12. The shell command.
    RunShellCommand();
    // 13. Dropped files.
    frame_->setAcceptDrops(true);
    // 14. Show the window.
    if (placementRead_) {
        frame_->ApplyPlacement(placement_);
    } else if (showCommand_ == kShowMinNoActive) {
        frame_->setAttribute(Qt::WA_ShowWithoutActivating);
        frame_->showMinimized();
    } else {
        frame_->show();
    }
    frame_->update();
    if (!commandLine_.IsPlay() && !commandLine_.IsPrint() && !commandLine_.IsPrintTo())
        OfferLeftBackups();
    StartSingleInstanceServer();
    actions_->SetIdlePeriod(250);
    actions_->IdleUpdate();
    // 15. Splash and tip of the day; the splash ends 3000 ms after the tip closed.
    if (commandLine_.ShowSplash()) {
        frame_->ShowSplash();
        frame_->ShowStartupTip();
        frame_->StartSplashTimer(kSplashMs);
    }
    return true;
}

bool CSxwApp::StartupStep()
{
    screenCaps_ = std::make_unique<CDeviceCaps>(CDeviceCaps::kScreen);
    printerCaps_ = std::make_unique<CDeviceCaps>(CDeviceCaps::kDefaultPrinter);
    spareCaps_ = std::make_unique<CDeviceCaps>(CDeviceCaps::kSpare);
    // Both colour tables start from their defaults; the frame loads the screen scheme.
    ResetColourTable(0);
    ResetColourTable(1);
    SetColourEntryNames();
    const int loaded = environment_->SystemFontLoad();
    if (loaded == 0)
        return false;
    systemFontLoaded_ = true;
    SetupDirectories();
    embeddedFont_ = environment_->AddEmbeddedFont();
    // Chord names take the room they are drawn in, measured in the fonts
    // the drawer uses.
    static_cast<ShellAppServices&>(*services_).SetChordNameMetrics(ChordNameMetrics::Measure(embeddedFont_ != 0));
    environment_->ScanPlugins(importModules_);
    return true;
}

void CSxwApp::SetTimerPeriod()
{
    timerPeriod_ = 1;
    UINT minimum = 0;
    if (environment_->TimerMinimumPeriod(minimum))
        timerPeriod_ = std::max<UINT>(minimum, 1);
    environment_->BeginTimerPeriod(timerPeriod_);
    timerPeriodBegun_ = true;
}

void CSxwApp::AddImportMenuEntries(const std::vector<QMenu*>& menus)
{
    QMenu* file = FindMenuByTitlePrefix(menus, "&F");
    if (file == nullptr)
        return;
    for (std::size_t i = 0; i < importModules_.Size(); ++i) {
        const ImportModuleRecord& r = importModules_.At(i);
        if (r.commandId != 0)
            SetCommandText(file, r.commandId, r.menuText);
    }
    for (UINT id = cmd::FileImport1; id <= cmd::FileImportLast; ++id)
        if (CommandText(file, id).starts_with("xxx"))
            RemoveCommand(file, id);
    if (importModules_.MidiImporterPath().empty()) {
        RemoveCommand(file, cmd::FilePlayIn);
        RemoveCommand(file, cmd::FilePlayInReimport);
    }
}

bool CSxwApp::CheckCommandLine(const std::vector<std::string>& params)
{
    commandLine_ = SxwCommandLineInfo();
    commandLine_.Parse(params);
    ExpandFileName(commandLine_);
    if (commandLine_.IsPrint() || commandLine_.IsPrintTo()) {
        // A print edits nothing: no backup copies, and the settings are
        // written once, when the program ends.
        CSxwDoc::SetBackupsOff(true);
        printBatch_ = std::make_unique<ProfileBatch>();
    }
    if (commandLine_.IsPlay() || commandLine_.IsPrint() || commandLine_.IsPrintTo()) {
        if (commandLine_.IsPlay())
            commandLine_.shellCommand = SxwCommandLineInfo::FileNothing;
        commandLine_.showSplash = false;
        showCommand_ = kShowMinNoActive;
        newDocumentMode_ = kNewFromFile;
    } else if (commandLine_.shellCommand == SxwCommandLineInfo::FileOpen) {
        newDocumentMode_ = kNewFromFile;
    }
    long long size = -1;
    if (!commandLine_.FileName().empty()) {
        std::ifstream in(commandLine_.FileName(), std::ios::binary | std::ios::ate);
        if (in)
            size = static_cast<long long>(in.tellg());
    }
    if (commandLine_.IsOpenOnly()) {
        if (HandOverToRunningInstance(windowClass_, commandLine_.FileName()) == HandOverResult::Taken)
            return false;
    }
    if (commandLine_.IsPlay() || commandLine_.IsPrint() || commandLine_.IsPrintTo()) {
        // Without a display nobody could answer a message box: messages of a
        // print or play run go to the standard error.
        if (!StartupHasWindowSystem() && !stderrMessages_) {
            MessageBoxHook previous = SetMessageBoxHook([](MessageBoxRequest& request) {
                std::fprintf(stderr, "scorix32: %s\n", request.text.c_str());
                std::fflush(stderr);
                const unsigned buttons = request.style & 0x0F;
                return buttons == kMbYesNoButtons ? kAnswerNo : (buttons == kMbOkButton ? kAnswerOk : kAnswerCancel);
            });
            // A hook already there (a test's) keeps answering.
            if (previous)
                SetMessageBoxHook(std::move(previous));
            else
                stderrMessages_ = true;
        }
        if (size < 0) {
            exitStatus_ = 1;
            SxMessageBox(nullptr, "SCORIX can't open file.", kMbOkButton);
            return false;
        }
        if (size == 0) {
            exitStatus_ = 1;
            SxMessageBox(nullptr, "SCORIX can't print or play an empty file.", kMbOkButton);
            return false;
        }
    }
    return true;
}

bool CSxwApp::RunShellCommand()
{
    if (commandLine_.IsPlay()) {
        if (!OpenDocumentFile(commandLine_.FileName()))
            exitStatus_ = 1;
        else {
            frame_->SetCloseAfterPlayback(true);
            SendMessage(frame_.get(), WM_COMMAND, cmd::MidiPlay, 0);
            // Music that did not start has ended: the program closes.
            if (frame_->IsPlaying() == 0)
                frame_->PlaybackEnded();
        }
        return true;
    }
    switch (commandLine_.shellCommand) {
    case SxwCommandLineInfo::FileOpen:
        OpenDocumentFile(commandLine_.FileName());
        break;
    case SxwCommandLineInfo::FilePrint:
    case SxwCommandLineInfo::FilePrintTo: {
        // Nobody answers a dialog during a print from the command line.
        CSxwDoc::SetNotesToStandardError(true);
        bool printed = false;
        if (OpenDocumentFile(commandLine_.FileName()))
            if (auto* view = dynamic_cast<CSxwView*>(frame_->ActiveScoreView())) {
                std::string printedTo;
                printed = view->PrintDirect(&printedTo);
                // Pages without music are no print: said, and the run fails.
                const PrinterPageLayout* layout = PrinterLayoutOf(view->GetScore());
                if (printed && layout != nullptr && !layout->PrintsMusic()) {
                    std::fprintf(stderr, "scorix32: %s printed no music (%s)\n", commandLine_.FileName().c_str(),
                        layout->Metrics().LineCount() <= 0 ? "the score has no lines"
                                                           : "a system is deeper than the page");
                    printed = false;
                }
                if (printed)
                    std::printf("Printed %s to %s\n", commandLine_.FileName().c_str(), printedTo.c_str());
                std::fflush(stdout);
            }
        if (!printed) {
            std::fprintf(stderr, "scorix32: could not print %s\n", commandLine_.FileName().c_str());
            exitStatus_ = 1;
        }
        PostMessage(frame_.get(), WM_CLOSE, 0, 0);
        break;
    }
    default: // new (start-up opens no document), DDE, unregister, nothing
        break;
    }
    return true;
}

void CSxwApp::OfferLeftBackups()
{
    for (LeftBackup& backup : FindLeftBackups(BackupKeeper::BackupFolder())) {
        char when[64] = "";
        const std::time_t saved = static_cast<std::time_t>(backup.savedAt);
        std::tm local {};
        if (localtime_r(&saved, &local) != nullptr)
            std::strftime(when, sizeof when, "%d %b %Y %H:%M", &local);
        switch (MessageBoxAsk(saving_messages::kBackupFound, kMbYesNoCancel | kMbIconQuestion,
            backup.scoreName.c_str(), when)) {
        case kIdYes:
            // One that cannot be read stays for another time (the reader said why).
            newDocumentMode_ = kNewFromFile;
            template_->OpenLeftBackup(std::move(backup));
            break;
        case kIdNo:
            DiscardLeftBackup(backup);
            break;
        default:
            break; // kept, and offered again at the next start
        }
    }
}

int CSxwApp::ExitInstance()
{
    actions_->SetIdlePeriod(0);
    instanceServer_.reset();
    if (frame_) {
        if (frame_->isVisible())
            frame_->close();
        frame_.reset();
    }
    recentFiles_.Save();
    ShutdownStep();
    printBatch_.reset();
    return 0;
}

void CSxwApp::ShutdownStep()
{
    if (timerPeriodBegun_) {
        environment_->EndTimerPeriod(timerPeriod_);
        timerPeriodBegun_ = false;
    }
    SaveFolderSettings();
    if (systemFontLoaded_) {
        environment_->SystemFontUnload();
        environment_->RemoveEmbeddedFont();
        systemFontLoaded_ = false;
    }
    screenCaps_.reset();
    printerCaps_.reset();
    spareCaps_.reset();
}
