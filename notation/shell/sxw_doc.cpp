#include "notation/shell/sxw_doc.h"

#include "notation/formatting/opcode.h"
#include "notation/model/app_services.h"
#include "notation/model/app_settings.h"
#include "notation/model/message_boxes.h"
#include "notation/model/optional_warnings.h"
#include "notation/res/notation_strings.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_app.h"
#include "notation/shell/sxw_status_bar.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace {
constexpr std::uint16_t kCurrentFormat = 25;

std::atomic<bool> g_notesToStandardError { false };
std::atomic<bool> g_backupsOff { false };

AppSettings* Settings()
{
    AppServices* services = InstalledAppServices();
    return services != nullptr ? services->Settings() : nullptr;
}

std::string StemOf(const std::string& path)
{
    return std::filesystem::path(path).stem().string();
}

bool SameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(),
            [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// A file name made of the title's safe characters.
std::string SafeFileName(const std::string& title)
{
    std::string name;
    for (const char c : title)
        name += (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32) ? '_' : c;
    if (name.empty() || name == "." || name == "..")
        name = "Untitled";
    return name;
}
// The documents of the process (user-interface thread only).
std::vector<const CSxwDoc*>& OpenDocuments()
{
    static std::vector<const CSxwDoc*> documents;
    return documents;
}

// Whether two paths name one file (its links followed; device and inode).
bool SameFileOnDisk(const std::string& a, const std::string& b)
{
    struct stat sa { };
    struct stat sb { };
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
} // namespace

CSxwDoc::CSxwDoc()
{
    OpenDocuments().push_back(this);
}

CSxwDoc::~CSxwDoc()
{
    std::erase(OpenDocuments(), this);
    if (Score* score = GetScore())
        if (ScorePageLayout* layout = score->PageLayout())
            layout->DeleteMusicFont();
}

void CSxwDoc::SetPathName(const std::string& path)
{
    path_ = path;
    title_ = path.empty() ? title_ : std::filesystem::path(path).filename().string();
    for (SxwDocView* v : views_)
        v->OnDocumentRenamed();
}

void CSxwDoc::SetTitle(const std::string& title)
{
    title_ = title;
    for (SxwDocView* v : views_)
        v->OnDocumentRenamed();
}

std::string CSxwDoc::FileTitle() const
{
    return StemOf(path_.empty() ? title_ : path_);
}

void CSxwDoc::SetModifiedFlag(bool modified)
{
    modified_ = modified;
    if (modified)
        backup_.MarkPending();
}

void CSxwDoc::DeleteContents()
{
    EndPlayback();
    if (Score* score = GetScore())
        if (ScorePageLayout* layout = score->PageLayout())
            layout->DeleteMusicFont();
    document_.ClearContents();
}

bool CSxwDoc::AutoSaveOn() const
{
    const AppSettings* settings = Settings();
    return settings != nullptr && settings->AutoSaveMinutes() > 0 && !g_backupsOff;
}

bool CSxwDoc::OnNewDocument(ScoreCreationRequest& request)
{
    DeleteContents();
    std::unique_ptr<Score> score;
    try {
        score = CreateScore(request);
    } catch (const OPCODE& e) {
        e.Result().Report();
        return false;
    }
    if (score == nullptr || (score->Status() & ScoreLayout::kStatusUnusable) != 0)
        return false;
    document_.SetScore(std::move(score));
    // A new score is unsaved work, except one made from a template as it is:
    // closing it untouched loses nothing.
    SetModifiedFlag(!request.builtFromTemplate);
    if (AutoSaveOn())
        AutoSaveNow();
    return true;
}

bool CSxwDoc::ReadScore(const std::string& path, FileStamp& read)
{
    DeleteContents();
    // An empty file gets a new score from the New Score dialog (CreateScore
    // asks for it); saving then writes that score into the file.
    std::unique_ptr<Score> score;
    try {
        ScoreCreationRequest request;
        request.mode = kCreateOpenFile;
        request.path = path;
        request.readStamp = &read;
        score = CreateScore(request);
    } catch (const OPCODE& e) {
        e.Result().Report();
        return false;
    }
    if (score == nullptr)
        return false;
    if ((score->Status() & ScoreLayout::kStatusUnusable) != 0) {
        if (ScorePageLayout* layout = score->PageLayout())
            layout->DeleteMusicFont();
        return false;
    }
    const std::uint16_t version = score->FileVersion();
    document_.SetScore(std::move(score));
    if (version < 20) {
        if (NotesToStandardError()) {
            const std::string text = OptionalWarningText(OptionalWarningBit(12001));
            std::fprintf(stderr, "%s: Please note: %s\n", path.c_str(), text.c_str());
        } else if (AppServices* services = InstalledAppServices()) {
            services->ShowOptionalWarning(OptionalWarningBit(12001), nullptr);
        }
    }
    return true;
}

bool CSxwDoc::OnOpenDocument(const std::string& path)
{
    FileStamp read;
    if (!ReadScore(path, read))
        return false;
    document_.SetDiskFile(path, read);
    modified_ = false;
    path_ = path;
    title_ = std::filesystem::path(path).filename().string();
    if (AutoSaveOn())
        backup_.DocumentOpened();
    return true;
}

bool CSxwDoc::OnOpenLeftBackup(LeftBackup&& backup)
{
    FileStamp read;
    if (!ReadScore(backup.path, read))
        return false;
    // An untitled document named after the score the backup was kept for,
    // with changes no file holds; the backup stays its backup until the
    // document is closed.
    document_.SetDiskFile(std::string(), FileStamp());
    path_.clear();
    title_ = backup.scoreName;
    SetModifiedFlag(true);
    backup_.Adopt(*GetScore(), std::move(backup));
    return true;
}

void CSxwDoc::SetNotesToStandardError(bool on)
{
    g_notesToStandardError = on;
}

void CSxwDoc::SetBackupsOff(bool off)
{
    g_backupsOff = off;
}

bool CSxwDoc::NotesToStandardError()
{
    return g_notesToStandardError;
}

CSxwDoc::WriteOutcome CSxwDoc::WriteAsking(const std::string& path)
{
    // The questions before a file is replaced: it was changed on disk since
    // it was read or saved, or it is read-only. Yes replaces it, No saves
    // under another name, Cancel saves nothing.
    // Another window's file: saving over it would leave that window with a
    // score its file no longer holds. Said, and another name is asked for.
    for (const CSxwDoc* other : OpenDocuments())
        if (other != this && !other->path_.empty() && SameFileOnDisk(other->path_, path)) {
            MessageBoxAsk(saving_messages::kOpenInAnotherWindow, kMbOk | kMbIconWarning, path.c_str(), nullptr);
            return WriteOutcome::kSaveAsInstead;
        }
    const unsigned obstacles = document_.SaveObstacles(path);
    unsigned allowed = 0;
    for (const auto& [obstacle, question] :
        { std::pair { ScoreDocument::kSaveChangedOnDisk, saving_messages::kChangedOnDiskAtSave },
            std::pair { ScoreDocument::kSaveReadOnly, saving_messages::kReadOnlyAtSave } }) {
        if ((obstacles & obstacle) == 0)
            continue;
        switch (MessageBoxAsk(question, kMbYesNoCancel | kMbIconWarning, path.c_str(), nullptr)) {
        case kIdYes:
            allowed |= obstacle;
            break;
        case kIdNo:
            return WriteOutcome::kSaveAsInstead;
        default:
            return WriteOutcome::kNotWritten;
        }
    }
    if (!document_.SaveScore(path, allowed))
        return WriteOutcome::kNotWritten;
    modified_ = false;
    return WriteOutcome::kWritten;
}

bool CSxwDoc::OnSaveDocument(const std::string& path)
{
    return GetScore() != nullptr && WriteAsking(path) == WriteOutcome::kWritten;
}

void CSxwDoc::OnCloseDocument()
{
    // Its backup goes with it (with automatic saving off a document has one
    // only when it was opened from a backup a crash left).
    AutoSaveRemove();
}

bool CSxwDoc::TellDiskChange()
{
    if (!document_.TakeDiskChange())
        return false;
    // The score of this window is now held by no file: closing the window
    // asks whether to save it.
    SetModifiedFlag(true);
    MessageBoxAsk(saving_messages::kChangedOnDisk, kMbOk | kMbIconWarning, path_.c_str(), nullptr);
    return true;
}

void CSxwDoc::StampVersion()
{
    if (Score* score = GetScore()) {
        score->SetFileVersion(kCurrentFormat);
        score->StampSavedByVersion();
    }
}

bool CSxwDoc::Save()
{
    Score* score = GetScore();
    if (score == nullptr)
        return false;
    if (score->FileVersion() != kCurrentFormat) {
        const std::string old = std::to_string(score->FileVersion());
        const std::string now = std::to_string(kCurrentFormat);
        if (MessageBoxYesNo(12000, old.c_str(), now.c_str()) != kIdYes)
            return false;
    }
    bool ok = false;
    if (path_.empty()) {
        ok = SaveAs();
    } else {
        const WriteOutcome outcome = WriteAsking(path_);
        ok = outcome == WriteOutcome::kWritten || (outcome == WriteOutcome::kSaveAsInstead && SaveAs());
    }
    StampVersion();
    UpdateAllViews(nullptr);
    return ok;
}

bool CSxwDoc::SaveAs()
{
    AppServices* services = InstalledAppServices();
    if (services == nullptr || GetScore() == nullptr)
        return false;
    FileDialogRequest request;
    request.open = false;
    request.filter = "Scorix files (*.sx)|*.sx|All files (*.*)|*|";
    request.defaultExtension = "sx";
    request.initialPath
        = path_.empty() ? services->FolderPath(3) + "/" + SafeFileName(FileTitle()) + ".sx" : path_;
    const std::string chosen = services->RunFileDialog(request);
    if (chosen.empty() || !SaveTo(chosen))
        return false;
    // The chosen file's folder becomes the score-file folder, where the next
    // Open and Save As start.
    if (CSxwApp* app = services->Application())
        app->RememberFolder(3, std::filesystem::path(chosen).parent_path().string());
    return true;
}

bool CSxwDoc::SaveTo(const std::string& path)
{
    const std::string oldTitle = FileTitle();
    if (GetScore() == nullptr)
        return false;
    switch (WriteAsking(path)) {
    case WriteOutcome::kWritten:
        break;
    case WriteOutcome::kSaveAsInstead:
        return SaveAs();
    default:
        return false;
    }
    SetPathName(path);
    StampVersion();
    // The new name is listed in File > Recent at once.
    if (AppServices* services = InstalledAppServices())
        if (CSxwApp* app = services->Application())
            app->RecentFiles().Add(path);
    if (oldTitle.empty() || !SameIgnoringCase(oldTitle, FileTitle()))
        if (AutoSaveOn())
            AutoSaveAs();
    UpdateAllViews(nullptr);
    return true;
}

std::string CSxwDoc::BackupBaseName() const
{
    return BackupKeeper::FileBaseName(path_, SafeFileName(title_));
}

bool CSxwDoc::ScoreIsPlaying() const
{
    const Score* score = GetScore();
    return score != nullptr && score->IsPlaying();
}

void CSxwDoc::AutoSaveAs()
{
    Score* score = GetScore();
    if (score == nullptr)
        return;
    if (!backup_.SaveBackupUnderNewName(score, BackupBaseName()))
        ReportBackupFailure(score->BackupFileName());
}

bool CSxwDoc::AutoSaveNow()
{
    Score* score = GetScore();
    if (score == nullptr)
        return false;
    if (backup_.SaveBackup(score, BackupBaseName()))
        return true;
    ReportBackupFailure(score->BackupFileName());
    return false;
}

void CSxwDoc::AutoSaveRemove()
{
    backup_.DeleteBackup(GetScore());
}

void CSxwDoc::AutoSaveStep(int step)
{
    const auto event = static_cast<BackupKeeper::Event>(step);
    Score* score = GetScore();
    const bool due = event != BackupKeeper::kStop && score != nullptr;
    if (!backup_.Tick(event, score, BackupBaseName(), ScoreIsPlaying()) && due && backup_.Pending()
        && backup_.Counter() >= BackupKeeper::kIntervalMinutes && !ScoreIsPlaying())
        ReportBackupFailure(score->BackupFileName());
}

void CSxwDoc::ReportBackupFailure(const std::string& name)
{
    // Once a session: the folder that refused one backup refuses the next,
    // and a box at every new score (or one that holds up an import at
    // start-up) helps nobody. The note goes to the status bar and stderr.
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    const std::string shown = name.empty() ? BackupKeeper::BackupName(BackupBaseName(), BackupKeeper::BackupFolder()) : name;
    const std::string text = "The automatic backup copy cannot be written: "
        + (shown.empty() ? BackupKeeper::BackupFolder() : shown);
    std::fprintf(stderr, "%s\n", text.c_str());
    if (AppServices* services = InstalledAppServices())
        if (CMainFrame* frame = services->MainFrame())
            if (CSxwStatusBar* bar = frame->StatusBar())
                bar->SetMessageText(text);
}

void CSxwDoc::AddView(SxwDocView* view)
{
    if (std::find(views_.begin(), views_.end(), view) == views_.end())
        views_.push_back(view);
}

void CSxwDoc::EndPlayback()
{
    const std::vector<SxwDocView*> views = views_;
    for (SxwDocView* view : views)
        view->EndPlaybackNow();
}

void CSxwDoc::RemoveView(SxwDocView* view)
{
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

void CSxwDoc::UpdateAllViews(SxwDocView* sender, int hint, void* object)
{
    const std::vector<SxwDocView*> views = views_;
    for (SxwDocView* v : views)
        if (v != sender)
            v->OnDocumentUpdate(sender, hint, object);
}
