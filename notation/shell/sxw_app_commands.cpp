// The application's commands and the help routing.
#include "notation/shell/sxw_app.h"

#include "notation/model/app_services.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/score_doc_template.h"
#include "notation/shell/splash_window.h"
#include "notation/shell/tip_dialog.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message_box.h"

#include <filesystem>
#include <unistd.h>

HelpCall RouteHelp(std::uint32_t context, unsigned command)
{
    HelpCall call { true, context, command, false };
    if (call.context == 0x183AE)
        call.context = 0x5E806;
    if (command != kHelpContext)
        return call;
    const std::uint32_t c = call.context;
    enum { Plain, Popup, Secondary } kind = Plain;
    if (c >= 0x18000 && c <= 0x1FFFF)
        kind = Popup;
    else if (c >= 0x20000 && c <= 0x2FFFF)
        kind = Secondary;
    else if ((c >= 0x30001 && c <= 0x37FFF) || (c >= 0x40000 && c <= 0x40012)
        || (c >= 0x5E800 && c <= 0x5E81F) || c == 0x1007A)
        kind = Popup;
    if (kind == Plain)
        return call;
    if (kind == Secondary) {
        if (c == 0x20080 || c == 0x20081) {
            call.command = kHelpFinder;
            return call;
        }
        if (c == 0x20079)
            kind = Popup;
    } else if (c == 0x32721) {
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
    // Printing and help come with their parts: present, disabled.
    const auto later = withShortcut([](CCmdUI& ui) { ui.Enable(false); });
    for (const UINT id : { cmd::FilePrintSetup, cmd::Help, cmd::HelpTopics, cmd::HelpSearch, cmd::HelpEditing,
             cmd::HelpGettingStarted, cmd::HelpUsing, cmd::HelpContext, cmd::HelpDefault })
        t.OnUpdate(id, later);
}

void CSxwApp::OnFileNew()
{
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
    const std::string path = services != nullptr ? services->RunFileDialog(request) : std::string();
    if (path.empty())
        return;
    // The folder of the chosen file becomes the current one, and so the score-file folder.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (!folder.empty() && ::chdir(folder.c_str()) == 0)
        RememberFolder(3);
    OpenDocumentFile(path);
}

void CSxwApp::OnOpenRecent(UINT id)
{
    const std::size_t index = id - cmd::FileMru1;
    if (index >= recentFiles_.Size())
        return;
    newDocumentMode_ = kNewFromFile;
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
