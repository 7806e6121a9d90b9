// The application's commands and the help routing.
#include "notation/shell/sxw_app.h"

#include "notation/model/app_services.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/score_doc_template.h"
#include "notation/shell/splash_window.h"
#include "notation/shell/tip_dialog.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/help_service.h"
#include "platform/ui/message_box.h"
#include "platform/ui/print_setup.h"

#include <filesystem>
#include <unistd.h>

namespace {
// The help contexts of commands and of windows (their resource ids).
constexpr std::uint32_t kHelpCommandBase = 0x10000;
constexpr std::uint32_t kHelpResourceBase = 0x20000;
} // namespace

// Works in two passes: the context's number range gives a first kind, then single contexts inside
// those ranges are moved to another kind. The order matters, because the exceptions are tested
// only after their range has matched.
HelpCall RouteHelp(std::uint32_t context, unsigned command)
{
    HelpCall call { true, context, command, false };
    if (call.context == 0x183AE)
        call.context = 0x5E806;
    if (command != kHelpContext)
        return call;
    // Read after the replacement above, so 0x183AE is classified as 0x5E806 and becomes a pop-up
    // through the 0x5E800 range.
    const std::uint32_t c = call.context;
    enum { Plain, Popup, Secondary } kind = Plain;
    if (c >= 0x18000 && c <= 0x1FFFF)
        kind = Popup;
    else if (c >= 0x20000 && c <= 0x2FFFF)
        kind = Secondary;
    else if ((c >= 0x30001 && c <= 0x37FFF) || (c >= 0x40000 && c <= 0x40012)
        || (c >= 0x5E800 && c <= 0x5E81F) || c == 0x1007A)
        kind = Popup;
    // A context outside the ranges keeps the caller's command and the main help window; 256 and
    // 257 from the help menu leave here.
    if (kind == Plain)
        return call;
    if (kind == Secondary) {
        // These two are what ActiveHelpContext returns: 0x20000 + 128 = 0x20080 for the frame and
        // 0x20000 + 129 = 0x20081 for a score window. F1 therefore opens the help finder, not a
        // topic.
        if (c == 0x20080 || c == 0x20081) {
            call.command = kHelpFinder;
            return call;
        }
        if (c == 0x20079)
            kind = Popup;
    } else if (c == 0x32721) {
        // 0x32721 lies within 0x30001 to 0x37FFF and was marked as a pop-up above; this exception
        // sends it to the secondary window.
        kind = Secondary;
    }
    if (kind == Popup) {
        call.command = kHelpContextPopup;
    } else {
        call.command = kHelpContext;
        call.secondWindow = true;
    }
    return call;
}

bool CSxwApp::WinHelp(std::uint32_t context, unsigned command)
{
    const HelpCall call = RouteHelp(context, command);
    if (!call.show)
        return false;
    const std::string path = environment_->HelpFilePath() + (call.secondWindow ? ">Second" : "");
    return environment_->ShowHelp(call.context, call.command, path);
}

void CSxwApp::BindCommands()
{
    // Every update handler ends with the frame's common update step.
    const auto withShortcut = [this](CommandTable::UpdateHandler inner) -> CommandTable::UpdateHandler {
        // The handler is stored in the command table and outlives this call, so it owns its inner
        // handler. The frame is looked up at each update because it is created late in start-up
        // and released at exit.
        return [this, inner = std::move(inner)](CCmdUI& ui) {
            if (inner)
                inner(ui);
            if (frame_)
                frame_->ShowMenuShortcut(ui);
        };
    };
    const auto plain = withShortcut({});
    CommandTable& t = commands_;
    t.On(
        cmd::FileNew, [this](UINT) { OnFileNew(); }, plain);
    t.On(
        cmd::FileOpen, [this](UINT) { OnFileOpen(); }, plain);
    t.On(
        cmd::FileOpenClipboard,
        [this](UINT) {
            // The mode must be set before NewDocument, since the template's creation callback
            // reads it to choose the source of the score.
            newDocumentMode_ = kNewFromClipboard;
            if (template_)
                template_->NewDocument();
        },
        withShortcut([this](CCmdUI& ui) {
            ui.Enable(clipboardFormat_ != 0 && ClipboardHasFormat(clipboardFormat_));
        }));
    t.OnRange(
        cmd::FileMru1, cmd::FileMruLast, [this](UINT id) { OnOpenRecent(id); },
        withShortcut([this](CCmdUI& ui) { ui.Enable(ui.Id() - cmd::FileMru1 < recentFiles_.Size()); }));
    t.On(
        cmd::HelpAbout, [this](UINT) { OnAbout(); }, plain);
    t.On(
        cmd::HelpTipOfTheDay, [this](UINT) { OnTipOfTheDay(); }, plain);
    t.On(
        cmd::AppExit,
        [this](UINT) {
            if (frame_)
                frame_->close();
        },
        plain);
    t.On(
        cmd::FilePrintSetup, [this](UINT) { OnFilePrintSetup(); }, plain);
    // Help: the active window's context (F1), context-help mode (Shift+F1:
    // the next click names a command), the contents, the index, help on
    // help, the search and two fixed topics. Every request passes WinHelp.
    t.On(
        cmd::Help, [this](UINT) { WinHelp(ActiveHelpContext(), kHelpContext); }, plain);
    t.On(
        cmd::HelpContext,
        [this](UINT) {
            EnterContextHelpMode([this](unsigned id) {
                // The click arrives after this command has returned. A command id is added to the
                // base, so 0x7A gives 0x1007A, which RouteHelp shows as a pop-up; id 0 falls back
                // to the active window's context.
                WinHelp(id != 0 ? kHelpCommandBase + id : ActiveHelpContext(), kHelpContext);
            });
        },
        plain);
    t.On(
        cmd::HelpTopics, [this](UINT) { WinHelp(0, kHelpFinder); }, plain);
    t.On(
        cmd::HelpDefault, [this](UINT) { WinHelp(0, kHelpIndex); }, plain);
    t.On(
        cmd::HelpUsing, [this](UINT) { WinHelp(0, kHelpHelpOnHelp); }, plain);
    t.On(
        cmd::HelpSearch, [this](UINT) { WinHelp(0, kHelpPartialKey); }, plain); // an empty key: the search dialog
    t.On(
        cmd::HelpEditing, [this](UINT) { WinHelp(257, kHelpContext); }, plain);
    t.On(
        cmd::HelpGettingStarted, [this](UINT) { WinHelp(256, kHelpContext); }, plain);
}

std::uint32_t CSxwApp::ActiveHelpContext() const
{
    // Without a frame this is false, so the frame's context is the fallback.
    const bool scoreWindow = frame_ && frame_->ActiveScoreView() != nullptr;
    return kHelpResourceBase + (scoreWindow ? 129 : 128);
}

void CSxwApp::OnFilePrintSetup()
{
    RunPrintSetupDialog(frame_.get());
    // Runs however the dialog ended, so the stored metrics follow the default printer as it now
    // stands.
    ResetPrinterMetrics();
}

void CSxwApp::OnFileNew()
{
    // Replaces the mode left by an earlier command, which would otherwise steer the template's
    // callback.
    newDocumentMode_ = kNewFromDialog;
    if (template_)
        template_->NewDocument();
}

void CSxwApp::OnFileOpen()
{
    newDocumentMode_ = kNewFromFile;
    EnterFolder(3);
    FileDialogRequest request;
    request.parent = frame_.get();
    request.open = true;
    request.filter = "Scorix files (*.sx)|*.sx|Templates (*.sxt)|*.sxt|MIDI files (*.mid)|*.mid;*.midi;*.rmi;*.kar|All files (*.*)|*|";
    request.defaultExtension = "sx";
    request.initialPath = FolderPath(3);
    AppServices* services = InstalledAppServices();
    // Missing services give an empty path and end the command just as a cancelled dialog does.
    const std::string path = services != nullptr ? services->RunFileDialog(request) : std::string();
    if (path.empty())
        return;
    // The folder of the chosen file becomes the current one, and so the score-file folder.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // The directory change must come first, because RememberFolder(3) stores the current
    // directory. If it fails, the old score folder stays and the file is still opened.
    if (!folder.empty() && ::chdir(folder.c_str()) == 0)
        RememberFolder(3);
    OpenDocumentFile(path);
}

void CSxwApp::OnOpenRecent(UINT id)
{
    const std::size_t index = id - cmd::FileMru1;
    // The list can hold fewer files than there are menu ids, so an id past its end is ignored
    // before the list is read.
    if (index >= recentFiles_.Size())
        return;
    newDocumentMode_ = kNewFromFile;
    // A copy of its own, so the path stays valid if opening the document changes the list.
    const std::string path = recentFiles_.At(index);
    if (!OpenDocumentFile(path))
        recentFiles_.Remove(index); // a file that is gone leaves the list
}

void CSxwApp::OnTipOfTheDay()
{
    CTipDlg dialog(frame_.get());
    RunModal(dialog);
}

void CSxwApp::OnAbout()
{
    RunAboutBox(frame_.get());
}
