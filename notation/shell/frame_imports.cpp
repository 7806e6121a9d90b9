// The main frame's imports: starting them, the worker threads, the progress
// dialog and the hand-over of the imported scores.
#include "notation/shell/frame_imports.h"

#include "midiimport/midi_header_check.h"
#include "midiimport/sxmidiin.h"
#include "notation/midi/host_messages.h"
#include "notation/midi/import_module.h"
#include "notation/midi/import_progress_dialog.h"
#include "notation/midi/import_worker.h"
#include "notation/model/message_boxes.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_app.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/core/safe_file.h"
#include "platform/ui/message_box.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <filesystem>
#include <fstream>

namespace {

std::string LowerCaseExtension(const std::string& path)
{
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// The title of a score imported from a file: the file's name without its extension.
std::string ImportTitleOf(const std::string& file)
{
    return file.empty() ? std::string() : std::filesystem::path(file).stem().string();
}

// Why a MIDI file gave no music, where its header or the system says so.
std::string NoMusicCause(const std::string& file)
{
    if (std::string reason = ReadFailureReason(file); !reason.empty())
        return reason;
    struct stat st { };
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0)
            ::close(fd);
        return std::string();
    }
    std::uint8_t head[4096];
    ssize_t n = 0;
    do
        n = ::read(fd, head, sizeof head);
    while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n <= 0)
        return std::string();
    return midiimport::MidiHeaderProblem(
        std::span<const std::uint8_t>(head, static_cast<std::size_t>(n)), static_cast<std::uint64_t>(st.st_size));
}

std::string NoMusicMessage(const std::string& file)
{
    return WithReason("SCORIX could not import " + file + ": it holds no music that SCORIX can read.", NoMusicCause(file));
}

} // namespace

FrameImports::FrameImports(CSxwApp& app, CMainFrame& frame)
    : app_(app)
    , frame_(frame)
    , router_(std::make_unique<ImportProgressRouter>())
{
}

FrameImports::~FrameImports()
{
    // The frame cancels and waits when it closes; a worker still here can no
    // longer reach it (its messages are dropped) and is waited for.
    for (auto& [module, worker] : workers_) {
        if (worker.joinable())
            worker.join();
        delete module;
    }
}

bool FrameImports::IsMidiFile(const std::string& path)
{
    const std::string ext = LowerCaseExtension(path);
    if (ext == ".mid" || ext == ".midi" || ext == ".rmi" || ext == ".kar")
        return true;
    if (ext == ".sx" || ext == ".sxt")
        return false;
    std::ifstream in(path, std::ios::binary);
    char head[12] = {};
    if (!in.read(head, sizeof head))
        return false;
    const std::string_view h(head, sizeof head);
    return h.substr(0, 4) == "MThd" || (h.substr(0, 4) == "RIFF" && h.substr(8, 4) == "RMID");
}

void FrameImports::BindCommands(CommandTable& table)
{
    table.OnRange(
        cmd::FileImport1, cmd::FileImportLast,
        [this](UINT id) {
            if (const ImportModuleRecord* record = app_.ImportModules().ByCommand(id))
                Start(record->path, std::string());
        },
        frame_.WithShortcut([this](CCmdUI& ui) {
            // Not while an import's progress window is open or music plays.
            ui.Enable(Running() == 0 && router_->Dialog() == nullptr && frame_.IsPlaying() == 0
                && app_.ImportModules().ByCommand(ui.Id()) != nullptr);
        }));
}

bool FrameImports::Start(const std::string& modulePath, const std::string& file)
{
    if (Running() != 0) {
        MessageBeep(0);
        return false;
    }
    auto module = std::make_unique<CImportModule>(modulePath.c_str(), &frame_);
    if (!module->IsUsable()) {
        MessageBoxFormat1(15035, modulePath.c_str());
        return false;
    }
    cancelAll_ = false;
    opened_ = 0;
    title_ = ImportTitleOf(file);
    sourceFile_ = file;
    router_->Create(module->FormatName(), &frame_);
    CImportModule* raw = module.release();
    workers_.emplace(raw, std::thread([raw, file] {
        if (file.empty()) {
            ImportWorkerOpen(raw);
            return;
        }
        if (raw->OpenFile(file, true))
            ImportScoresBuild(*raw);
        PostMessage(raw->Owner(), WM_SX_IMPORTDONE, 0, reinterpret_cast<LPARAM>(raw));
    }));
    return true;
}

bool FrameImports::StartPlayIn(const std::function<void*(CImportModule& module)>& handOver)
{
    const std::string modulePath = app_.ImportModules().MidiImporterPath();
    if (modulePath.empty())
        return false;
    if (Running() != 0) {
        MessageBeep(0);
        return false;
    }
    auto module = std::make_unique<CImportModule>(modulePath.c_str(), &frame_);
    if (!module->IsUsable()) {
        MessageBoxFormat1(15035, modulePath.c_str());
        return false;
    }
    void* document = handOver(*module);
    if (document == nullptr)
        return false;
    module->SetDocument(static_cast<SXIMPORTDOC>(document));
    cancelAll_ = false;
    opened_ = 0;
    title_.clear();
    sourceFile_.clear();
    router_->Create(module->FormatName(), &frame_);
    CImportModule* raw = module.release();
    workers_.emplace(raw, std::thread([raw] { ImportWorkerPlayIn(raw); }));
    return true;
}

bool FrameImports::ImportNow(const std::string& file)
{
    const std::string modulePath = app_.ImportModules().MidiImporterPath();
    if (modulePath.empty() || Running() != 0)
        return false;
    CImportModule module(modulePath.c_str(), &frame_);
    if (!module.IsUsable())
        return false;
    if (!module.OpenFile(file, false)) {
        // Said as for an import on a worker (for the print switch, on the
        // standard error).
        SxMessageBox(&frame_, NoMusicMessage(file), kMbOkButton | kMbWarningIcon);
        return false;
    }
    cancelAll_ = false;
    title_ = ImportTitleOf(file);
    sourceFile_ = file;
    atOnce_ = true;
    const std::size_t before = app_.DocTemplate() ? app_.DocTemplate()->Views().size() : 0;
    // On this thread the worker's messages reach the frame directly.
    ImportScoresBuild(module);
    title_.clear();
    sourceFile_.clear();
    atOnce_ = false;
    const bool opened = app_.DocTemplate() && app_.DocTemplate()->Views().size() > before;
    if (!opened)
        SxMessageBox(&frame_, NoMusicMessage(file), kMbOkButton | kMbWarningIcon);
    return opened;
}

bool FrameImports::OpenMidiFile(const std::string& file, bool atOnce)
{
    if (atOnce)
        return ImportNow(file);
    const std::string modulePath = app_.ImportModules().MidiImporterPath();
    if (modulePath.empty()) {
        MessageBoxFormat1(15021, file.c_str());
        return false;
    }
    return Start(modulePath, file);
}

LRESULT FrameImports::OnOpenScore(WPARAM mode, LPARAM score)
{
    auto* handed = reinterpret_cast<Score*>(score);
    if (handed == nullptr || cancelAll_)
        return 0;
    if (!app_.OpenImportedScore(static_cast<int>(mode), handed))
        return 0;
    ++opened_;
    if (auto* view = dynamic_cast<CSxwView*>(frame_.ActiveScoreView())) {
        if (!title_.empty())
            view->Document().SetTitle(title_);
        view->Document().SetSourceFile(sourceFile_);
        // A score imported for the print or play switches is nobody's work
        // to save: the program ends without asking.
        if (atOnce_)
            view->Document().SetModifiedFlag(false);
    }
    return 1;
}

LRESULT FrameImports::OnProgress(LPARAM record)
{
    if (cancelAll_)
        return 1;
    return router_->Progress(reinterpret_cast<const IMPORTPROGRESS*>(record));
}

void FrameImports::OnUncertainties(LPARAM module)
{
    router_->Uncertainties(reinterpret_cast<const CImportModule*>(module));
}

void FrameImports::OnImportDone(LPARAM module)
{
    auto* done = reinterpret_cast<CImportModule*>(module);
    const auto it = workers_.find(done);
    if (it == workers_.end())
        return; // not one of ours
    // The worker posted this as its last act.
    if (it->second.joinable())
        it->second.join();
    workers_.erase(it);
    const bool cancelled = cancelAll_ || (router_->Dialog() != nullptr && router_->Dialog()->CancelRequested());
    const std::string file = sourceFile_;
    const bool nothing = opened_ == 0;
    title_.clear();
    sourceFile_.clear();
    router_->ImportDone(done);
    // A file the user named that gave no score: say so (the module's own
    // dialog says nothing when its analysis finds nothing to import).
    if (nothing && !cancelled && !file.empty())
        SxMessageBox(&frame_, NoMusicMessage(file), kMbOkButton | kMbWarningIcon);
}

void FrameImports::CancelAndWait()
{
    if (workers_.empty())
        return;
    cancelAll_ = true;
    // The workers wait for the frame's answers: keep answering until each
    // has posted its end.
    while (!workers_.empty())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    cancelAll_ = false;
}
