/*
 * Decides when a score's backup is written, picks its path and keeps a lock on it, and also finds
 * the backups that ended programs left. Tick turns timer events into saves or a deletion; a save
 * reuses the score's backup name or, when it has none, gets one from BackupFolder and BackupName.
 * The pending flag and minute counter are cleared only after a successful write. FindLeftBackups
 * returns entries that own exclusive locks, and each then goes to Adopt, which hands path and lock
 * to a keeper, or to DiscardLeftBackup.
 */
#include "notation/document/backup_keeper.h"

#include "notation/score/score.h"
#include "notation/model/app_services.h"
#include "platform/shell/shell.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool Exists(const std::string& path)
{
    // lstat looks at a link itself, so a link that leads nowhere still counts as a taken name.
    struct stat st { };
    return ::lstat(path.c_str(), &st) == 0;
}
} // namespace

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(other.fd_)
{
    // Without this both objects would close the same descriptor, the second time perhaps after it
    // was reused for another file.
    other.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    // On self-assignment Release would close the very descriptor that is about to be kept.
    if (this != &other) {
        Release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FileLock::~FileLock()
{
    Release();
}

FileLock FileLock::TryExclusive(const std::string& path)
{
    // A flock lives as long as any copy of its descriptor, so O_CLOEXEC keeps started programs
    // from holding it on. O_NOFOLLOW makes a link at the path fail to open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return FileLock();
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return FileLock();
    }
    return FileLock(fd);
}

bool FileLock::Share()
{
    // A second flock on the same descriptor converts the lock it has instead of adding another.
    return fd_ >= 0 && ::flock(fd_, LOCK_SH) == 0;
}

void FileLock::Release()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool BackupKeeper::Tick(Event event, Score* score, const std::string& baseName, bool playing)
{
    if (event == kStop) {
        DeleteBackup(score);
        pending_ = false;
        counter_ = 0;
        return false;
    }
    if (event == kStart) {
        pending_ = true;
        // The increment below makes this 6, so a start event writes at once unless playback runs.
        counter_ = kIntervalMinutes;
    }
    ++counter_;
    // After a save the counter runs 1, 2, 3, 4 and the fifth tick is due. During playback or after
    // a failed save it keeps rising and pending stays set, so the next tick tries again.
    if (pending_ && counter_ >= kIntervalMinutes && !playing)
        return SaveBackup(score, baseName);
    return false;
}

bool BackupKeeper::SaveBackup(Score* score, const std::string& baseName)
{
    if (score == nullptr)
        return false;
    if (score->BackupFileName().empty())
        return SaveBackupUnderNewName(score, baseName);
    if (!score->SaveBackupAgain(&lock_))
        return false;
    pending_ = false;
    counter_ = 0;
    return true;
}

bool BackupKeeper::SaveBackupUnderNewName(Score* score, const std::string& baseName)
{
    if (score == nullptr)
        return false;
    const std::string name = BackupName(baseName, BackupFolder());
    if (name.empty() || !score->SaveAsBackup(name, &lock_))
        return false;
    pending_ = false;
    counter_ = 0;
    return true;
}

bool BackupKeeper::DeleteBackup(Score* score)
{
    if (score == nullptr)
        return false;
    // The file goes while the lock is still held; released first, it could be claimed by another
    // program's FindLeftBackups in between.
    const bool deleted = score->DeleteBackup();
    lock_.Release();
    return deleted;
}

void BackupKeeper::Adopt(Score& score, LeftBackup&& backup)
{
    score.SetBackupFileName(backup.path);
    lock_ = std::move(backup.lock);
    lock_.Share();
    // With the path empty, a later DiscardLeftBackup on this entry cannot delete the file the
    // score now uses.
    backup.path.clear();
}

std::string BackupKeeper::BackupName(const std::string& baseName, const std::string& folder)
{
    if (folder.empty())
        return std::string(); // no private folder: no backup rather than one in the working folder
    std::string core = "~" + baseName + "~";
    static const std::string kExtension = ".sx";
    const std::string name = FolderJoin(folder, (core + kExtension).c_str());
    if (name.size() > kMaxPath) {
        const std::size_t excess = name.size() - kMaxPath;
        // Also keeps the unsigned subtraction below from wrapping round when the folder alone uses
        // up the length.
        if (core.size() <= excess)
            return std::string();
        // With an excess of 3, "~abcdef~" (8 characters) is cut to "~abc" and closed again as
        // "~abc~" (5), which brings the path to exactly kMaxPath.
        core = core.substr(0, core.size() - excess - 1) + "~";
    }
    const std::string first = FolderJoin(folder, (core + kExtension).c_str());
    if (!Exists(first))
        return first;
    // The numbers are lower-case hex without padding, "0" to "ff", the form BackupScoreName
    // accepts when it reads the names back.
    for (unsigned i = 0; i < 256; ++i) {
        char number[8];
        std::snprintf(number, sizeof number, "%x", i);
        const std::string candidate = FolderJoin(folder, (core + number + kExtension).c_str());
        if (!Exists(candidate))
            return candidate;
    }
    return std::string();
}

std::string BackupKeeper::BackupFolder()
{
    std::string folder = AppFolderPath(7);
    return folder.empty() ? DefaultBackupFolder() : folder;
}

std::string BackupKeeper::DefaultBackupFolder()
{
    const std::filesystem::path folder = PrivateStateFolder("Halden Software", "scorix32");
    // Joining an empty path adds the trailing separator.
    return folder.empty() ? std::string() : (folder / "").string();
}

std::string BackupKeeper::FileBaseName(const std::string& pathName, const std::string& title)
{
    // Only the last extension is dropped: "Song.v2.sx" gives "Song.v2".
    return std::filesystem::path(pathName.empty() ? title : pathName).stem().string();
}

namespace {
// The document name of a backup's file name: "~Song~.sx" and "~Song~1f.sx"
// give "Song"; empty for any other name.
std::string BackupScoreName(const std::string& fileName)
{
    static const std::string kExtension = ".sx";
    if (fileName.size() < 2 + kExtension.size() + 1 || fileName.front() != '~'
        || !fileName.ends_with(kExtension))
        return std::string();
    const std::string core = fileName.substr(1, fileName.size() - 1 - kExtension.size());
    // The last tilde ends the name, so a document name may contain tildes itself: "~a~b~2.sx"
    // gives "a~b".
    const std::size_t tilde = core.find_last_of('~');
    if (tilde == std::string::npos || tilde == 0)
        return std::string();
    const std::string number = core.substr(tilde + 1);
    if (number.size() > 2
        || !std::all_of(number.begin(), number.end(), [](unsigned char c) { return std::isxdigit(c) && !std::isupper(c); }))
        return std::string();
    return core.substr(0, tilde);
}
} // namespace

std::vector<LeftBackup> FindLeftBackups(const std::string& folder)
{
    std::vector<LeftBackup> found;
    std::error_code error;
    // The error_code overloads do not throw: a folder that cannot be read ends the loop, and the
    // backups found so far are still returned.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string path = it->path().string();
        const std::string name = BackupScoreName(it->path().filename().string());
        struct stat st { };
        if (name.empty() || ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
            || st.st_size == 0)
            continue;
        // A backup that a running program keeps is locked by it.
        FileLock lock = FileLock::TryExclusive(path);
        if (!lock.Held())
            continue;
        found.push_back(LeftBackup { path, name, static_cast<std::int64_t>(st.st_mtim.tv_sec), std::move(lock) });
    }
    // Times are whole seconds, so the path settles the order of backups written in the same
    // second.
    std::sort(found.begin(), found.end(), [](const LeftBackup& a, const LeftBackup& b) {
        return a.savedAt != b.savedAt ? a.savedAt < b.savedAt : a.path < b.path;
    });
    return found;
}

bool DiscardLeftBackup(LeftBackup& backup)
{
    const bool deleted = !backup.path.empty() && ::unlink(backup.path.c_str()) == 0;
    backup.lock.Release();
    return deleted;
}
