// BackupKeeper: the automatic backup copy of one document's score. While
// automatic saving is on, the main frame's minute timer sends every open
// document the events start (1), tick (2) and stop (0); the keeper counts
// minutes and writes the score, five minutes after the last backup, to a
// file in the temporary folder named after the document ("~Song~.sx", or
// "~Song~0.sx" .. "~Song~ff.sx" when taken). The name stays with the score,
// so undo carries it along; the file is deleted when the document closes or
// the timer stops. No backup is written while MIDI playback runs.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

class Score;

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

    // The backup path for a base name in a folder: folder + "~base~" + ".sx",
    // the core shortened (ending in "~") when the path would pass 257
    // characters, then the first of "~base~.sx", "~base~0.sx" .. "~base~ff.sx"
    // that does not exist. Empty when none can be made.
    static std::string BackupName(const std::string& baseName, const std::string& folder);
    // The backup folder: the application's temporary folder (slot 7), else
    // the system's.
    static std::string BackupFolder();
    // The document's path without folder and extension, or its title when it
    // has no path.
    static std::string FileBaseName(const std::string& pathName, const std::string& title);

private:
    bool pending_ = true;
    std::uint32_t counter_ = 0;
};

// Deletes the named file; true for an empty name, else whether it was deleted.
bool DeleteFileIfNamed(const std::string& name);
