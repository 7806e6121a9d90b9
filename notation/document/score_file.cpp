// Saving a score to a file, writing a tidied copy for a template, the
// clipboard transfer and the score's backup copies.
#include "notation/document/backup_keeper.h"
#include "notation/document/clipboard_port.h"
#include "notation/document/disk_file.h"
#include "notation/document/internal/document_files.h"
#include "notation/document/internal/score_file_format.h"
#include "notation/document/internal/score_file_reader.h"
#include "notation/document/internal/text_fields.h"
#include "notation/score/score.h"
#include "notation/document/score_services.h"
#include "notation/res/notation_strings.h"

#include <cerrno>
#include <cstdio>
#include <string_view>
#include <unistd.h>

using namespace score_file;

namespace {
std::string_view AsText(const std::vector<std::uint8_t>& bytes)
{
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The clipboard's data read as a file (its name is shown nowhere: the read
// is quiet).
constexpr const char* kClipboardName = "Scorix32Data";
} // namespace

bool ScoreLayout::WriteCopy(std::vector<std::uint8_t>& out) const
{
    // A score is copied as a score, so the tidying can walk it with the
    // score cursor.
    // Each copy is owned by its own type: the layout has no virtual destructor.
    std::unique_ptr<Score> scoreCopy;
    std::unique_ptr<ScoreLayout> layoutCopy;
    ScoreLayout* copy = nullptr;
    if (AsScore() != nullptr) {
        scoreCopy = std::make_unique<Score>(*AsScore());
        copy = scoreCopy.get();
    } else {
        layoutCopy = std::make_unique<ScoreLayout>(*this);
        copy = layoutCopy.get();
    }
    if ((copy->Status() & kStatusUnusable) != 0)
        return false;
    CurrentScoreServices().TidyForTemplate(*copy);
    return copy->WriteScoreFile(out);
}

namespace {
bool RefuseTooManyStaves(const ScoreLayout& score, bool report = true)
{
    if (score.Structure().StaveCount() <= ScoreStructure::kMaxStaves)
        return false;
    if (!report)
        return true;
    EditResult result(false);
    result.SetMessageNumber(kMsgTooManyStavesToSave, ScoreStructure::kMaxStaves);
    result.ShowMessage();
    return true;
}

// Writes the image through a temporary file; reports a failure. On
// success `written`, when given, is the stamp of the file written.
bool WriteOut(const std::string& path, const std::vector<std::uint8_t>& bytes, bool report = true,
    FileStamp* written = nullptr, const document_files::WriteOptions& options = {})
{
    SafeWriteResult failure;
    if (document_files::WriteFileAtomically(path, AsText(bytes), &failure, options)) {
        if (written != nullptr)
            *written = FileStamp::OfBytes(AsText(bytes), path);
        return true;
    }
    if (report)
        document_files::ShowWarning(document_files::WriteFailureText(failure, path));
    return false;
}

// The score's file image, built after the staves are renumbered; false (and
// reported when asked) for more staves than a file holds.
bool BuildScoreFile(ScoreLayout& score, std::vector<std::uint8_t>& bytes, bool report)
{
    if (RefuseTooManyStaves(score, report))
        return false;
    score.Structure().RenumberStaves();
    score.WriteScoreFile(bytes);
    return true;
}

// A backup copy: written without a message (the document tells of its
// failures its own way, once), private to the user, never through a link,
// and kept open with a shared lock (its descriptor in *lockedFd) when asked.
bool WriteBackup(Score& score, const std::string& path, int* lockedFd)
{
    std::vector<std::uint8_t> bytes;
    if (!BuildScoreFile(score, bytes, false))
        return false;
    document_files::WriteOptions options;
    options.followLinks = false;
    options.newFileMode = 0600;
    options.lockedFd = lockedFd;
    return WriteOut(path, bytes, false, nullptr, options);
}
} // namespace

bool ScoreLayout::SaveToFile(const std::string& path, FileStamp* written)
{
    std::vector<std::uint8_t> bytes;
    return BuildScoreFile(*this, bytes, true) && WriteOut(path, bytes, true, written);
}

bool ScoreLayout::SaveTemplate(const std::string& path)
{
    if (RefuseTooManyStaves(*this))
        return false;
    Structure().RenumberStaves();
    std::vector<std::uint8_t> bytes;
    if (!WriteCopy(bytes))
        return false;
    return WriteOut(path, bytes);
}

bool ScoreLayout::CopyToClipboard(ClipboardPort& clipboard)
{
    if (!clipboard.FormatRegistered())
        return false;
    // The data is complete before the clipboard is touched, so a failure
    // leaves what the clipboard held.
    std::vector<std::uint8_t> bytes;
    if (!WriteScoreFile(bytes))
        return false;
    return clipboard.SetData(bytes);
}

bool ScoreLayout::ReadClipboard(const ClipboardPort& clipboard)
{
    if (!clipboard.FormatRegistered() || !clipboard.HasData())
        return false;
    std::vector<std::uint8_t> bytes;
    if (!clipboard.GetData(bytes) || bytes.empty())
        return false;
    // Another program's data, or data cut short, is no file the user chose:
    // the paste or the opening fails without a reader's message.
    const QuietScoreReads quiet;
    return LoadFromBytes(bytes, kClipboardName) != 0;
}

bool Score::SaveAsBackup(const std::string& name, FileLock* lock)
{
    int fd = -1;
    if (!WriteBackup(*this, name, lock != nullptr ? &fd : nullptr))
        return false;
    const std::string previous = BackupFileName();
    SetBackupFileName(name);
    if (!previous.empty() && !text_fields::EqualsNoCase(previous, name))
        ::unlink(previous.c_str());
    // The previous backup is gone before its lock: never there unlocked.
    if (lock != nullptr)
        *lock = FileLock(fd);
    return true;
}

bool Score::SaveBackupAgain(FileLock* lock)
{
    if (BackupFileName().empty())
        return false;
    int fd = -1;
    if (!WriteBackup(*this, BackupFileName(), lock != nullptr ? &fd : nullptr))
        return false;
    if (lock != nullptr)
        *lock = FileLock(fd); // the file it replaced is gone
    return true;
}

bool DeleteFileIfNamed(const std::string& name)
{
    return name.empty() || ::unlink(name.c_str()) == 0;
}

bool Score::DeleteBackup()
{
    if (BackupFileName().empty())
        return true;
    const bool deleted = DeleteFileIfNamed(BackupFileName());
    SetBackupFileName(std::string());
    return deleted;
}
