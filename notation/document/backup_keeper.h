// BackupKeeper: the automatic backup copy of one document's score. While
// automatic saving is on, the main frame's minute timer sends every open
// document the events start (1), tick (2) and stop (0); the keeper counts
// minutes and writes the score, five minutes after the last backup, to a
// file in the temporary folder named after the document ("~Song~.sx", or
// "~Song~0.sx" .. "~Song~ff.sx" when taken). The name stays with the score,
// so undo carries it along; the file is deleted when the document closes or
// the timer stops. No backup is written while MIDI playback runs.
//
// While a backup exists its keeper holds it open with a shared lock, so the
// lock lasts exactly as long as the program that keeps the backup runs. A
// backup nobody holds was left by a program that ended without closing its
// score (a crash, a kill); the next start finds it (FindLeftBackups) and
// offers it to the user. Backups are private to the user (mode 0600) and a
// link put in a backup's place is never written through.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Score;
struct LeftBackup;

// An open file with a lock on it; the lock goes when the file is closed
// (when the object goes, or the process ends however it ends).
class FileLock {
public:
    FileLock() = default;
    explicit FileLock(int fd)
        : fd_(fd)
    {
    }
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    bool Held() const { return fd_ >= 0; }
    // An exclusive lock on the file when nobody holds one (without waiting).
    static FileLock TryExclusive(const std::string& path);
    // Turns the lock into a shared one.
    bool Share();
    void Release();

private:
    int fd_ = -1;
};

class BackupKeeper {
public:
    static constexpr std::uint32_t kIntervalMinutes = 5;
    static constexpr std::uint32_t kCounterAfterOpen = 1440;
    // The longest backup path made.
    static constexpr std::size_t kMaxPath = 257;

    enum Event : int { kStop = 0, kStart = 1, kTick = 2 };

    bool Pending() const { return pending_; }
    std::uint32_t Counter() const { return counter_; }
    // A change of the score: the next due tick writes the backup again.
    void MarkPending() { pending_ = true; }
    // A document opened with automatic saving on: the first tick writes.
    void DocumentOpened()
    {
        pending_ = true;
        counter_ = kCounterAfterOpen;
    }

    // One timer event for the document's score. Stop deletes the backup and
    // resets; start sets pending and the counter to the interval; start and
    // tick count a minute and write the backup when pending, the counter has
    // reached the interval and no playback runs. True when a backup was written.
    bool Tick(Event event, Score* score, const std::string& baseName, bool playing);
    // Writes the backup now (under a new name when the score has none);
    // true on success, which clears pending and the counter.
    bool SaveBackup(Score* score, const std::string& baseName);
    // Makes a fresh backup name and writes the score there (the old backup
    // file is deleted); the save-as command runs it when the base name changed.
    bool SaveBackupUnderNewName(Score* score, const std::string& baseName);
    // Deletes the score's backup; false without a score.
    bool DeleteBackup(Score* score);
    // The backup a crash left, opened by the user as this document's score:
    // it becomes the score's backup (written again and deleted as any other).
    void Adopt(Score& score, LeftBackup&& backup);
    // Whether the keeper holds its backup locked.
    bool HoldsLock() const { return lock_.Held(); }

    // The backup path for a base name in a folder: folder + "~base~" + ".sx",
    // the core shortened (ending in "~") when the path would pass 257
    // characters, then the first of "~base~.sx", "~base~0.sx" .. "~base~ff.sx"
    // that does not exist. Empty when none can be made.
    static std::string BackupName(const std::string& baseName, const std::string& folder);
    // The backup folder: the application's folder slot 7, else the default.
    // Empty (no backups are kept) when no private folder can be made.
    static std::string BackupFolder();
    // The user's own folder for backups, readable by the user only:
    // $XDG_STATE_HOME/Halden Software/scorix32/ (~/.local/state when unset),
    // ending in '/'; empty when it cannot be made private.
    static std::string DefaultBackupFolder();
    // The document's path without folder and extension, or its title when it
    // has no path.
    static std::string FileBaseName(const std::string& pathName, const std::string& title);

private:
    bool pending_ = true;
    std::uint32_t counter_ = 0;
    FileLock lock_;
};

// A backup copy that a program left when it ended without closing its
// document. Found at start-up, it stays locked for this program until the
// user has chosen, so a second program starting meanwhile does not offer it
// as well.
struct LeftBackup {
    std::string path;
    std::string scoreName; // the name of the document it was kept for
    std::int64_t savedAt = 0; // the time of its last write, seconds since 1970
    FileLock lock;
};
// The backups in the folder that no running program holds: this user's
// regular files named as backups are ("~name~.sx", "~name~0.sx" ..
// "~name~ff.sx"), oldest first.
std::vector<LeftBackup> FindLeftBackups(const std::string& folder);
// Deletes a left backup (the user discarded it); true when it is gone.
bool DiscardLeftBackup(LeftBackup& backup);

// Deletes the named file; true for an empty name, else whether it was deleted.
bool DeleteFileIfNamed(const std::string& name);
