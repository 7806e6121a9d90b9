#include "notation/document/backup_keeper.h"

#include "notation/document/score.h"
#include "notation/model/app_services.h"

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace {
bool Exists(const std::string& path)
{
    struct stat st { };
    return ::lstat(path.c_str(), &st) == 0;
}
} // namespace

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
        counter_ = kIntervalMinutes;
    }
    ++counter_;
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
    if (!score->SaveBackupAgain())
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
    if (name.empty() || !score->SaveAsBackup(name))
        return false;
    pending_ = false;
    counter_ = 0;
    return true;
}

bool BackupKeeper::DeleteBackup(Score* score)
{
    return score != nullptr && score->DeleteBackup();
}

std::string BackupKeeper::BackupName(const std::string& baseName, const std::string& folder)
{
    std::string core = "~" + baseName + "~";
    static const std::string kExtension = ".sx";
    const std::string name = FolderJoin(folder, (core + kExtension).c_str());
    if (name.size() > kMaxPath) {
        const std::size_t excess = name.size() - kMaxPath;
        if (core.size() <= excess)
            return std::string();
        core = core.substr(0, core.size() - excess - 1) + "~";
    }
    const std::string first = FolderJoin(folder, (core + kExtension).c_str());
    if (!Exists(first))
        return first;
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
    if (folder.empty()) {
        std::error_code error;
        folder = std::filesystem::temp_directory_path(error).string();
    }
    return folder;
}

std::string BackupKeeper::FileBaseName(const std::string& pathName, const std::string& title)
{
    return std::filesystem::path(pathName.empty() ? title : pathName).stem().string();
}
