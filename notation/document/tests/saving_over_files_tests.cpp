// Saving over a file that is already there: the document's own file changed
// by another program (or another copy of the editor) since it was read or
// saved, a read-only file, a symbolic link, something that is no file; and
// the backup copies a crash leaves, found at the next start.
#include "document_test_support.h"
#include "notation/document/backup_keeper.h"
#include "notation/document/disk_file.h"
#include "notation/document/score_document.h"
#include "score_file_test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace scorefile;
namespace fs = std::filesystem;

namespace {

class SavingOverFilesTests : public ::testing::Test {
protected:
    // A document holding a score read from `path`, as the editor opens one.
    static std::unique_ptr<ScoreDocument> OpenDocument(const std::string& path)
    {
        auto score = std::make_unique<Score>();
        FileStamp read;
        if (score->ReadScoreFile(path, &read) == 0)
            return nullptr;
        auto document = std::make_unique<ScoreDocument>(std::move(score));
        document->SetDiskFile(path, read);
        return document;
    }
    // A score file at `path` (of `bars` bars: each size its own text).
    static void WriteScore(const std::string& path, int bars)
    {
        ASSERT_TRUE(MakeRichScore(bars)->SaveToFile(path));
    }
    int Boxes(std::string_view fragment) const { return services.Boxes(fragment); }

    TestFolder folder;
    RecordingDocumentServices services;
};

// Two copies of the editor on one file: the one that saves second is stopped
// until the user says so, whatever the order and the timing of the writes.
TEST_F(SavingOverFilesTests, TheSecondOfTwoEditorsOnOneFileIsStoppedBeforeItOverwrites)
{
    const std::string path = folder.File("song.sx");
    WriteScore(path, 1);
    auto a = OpenDocument(path);
    auto b = OpenDocument(path);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->SaveObstacles(path), 0u);

    // A saves three more bars.
    a->SetScore(MakeRichScore(4));
    ASSERT_TRUE(a->SaveScore(path, 0));
    const std::string saved = TestFolder::Read(path);
    EXPECT_EQ(a->SaveObstacles(path), 0u) << "A's own save is what A knows";

    // B, still on the old score, may not save over it without the user.
    EXPECT_EQ(b->SaveObstacles(path), ScoreDocument::kSaveChangedOnDisk);
    EXPECT_FALSE(b->SaveScore(path, 0));
    EXPECT_FALSE(b->SaveScore(path, ScoreDocument::kSaveReadOnly)) << "only the obstacle allowed counts";
    EXPECT_EQ(TestFolder::Read(path), saved);
    EXPECT_TRUE(services.boxes.empty()) << "the question is the caller's";

    // The user's "overwrite": B writes, and from then on A is the one stopped.
    ASSERT_TRUE(b->SaveScore(path, ScoreDocument::kSaveChangedOnDisk));
    EXPECT_NE(TestFolder::Read(path), saved);
    EXPECT_EQ(b->SaveObstacles(path), 0u);
    EXPECT_EQ(a->SaveObstacles(path), ScoreDocument::kSaveChangedOnDisk);
}

// The content decides: another program's write of the same size in the same
// tick of the file system's clock is seen; a file only touched is not changed.
TEST_F(SavingOverFilesTests, ChangesAreSeenByContentNotByTime)
{
    const std::string path = folder.File("song.sx");
    WriteScore(path, 2);
    auto document = OpenDocument(path);
    ASSERT_TRUE(document);
    struct stat before { };
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    const auto restoreTime = [&] {
        const timespec times[2] = { before.st_atim, before.st_mtim };
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };

    std::string text = TestFolder::Read(path);
    const std::string original = text;
    text[text.size() / 2] = text[text.size() / 2] == 'x' ? 'y' : 'x';
    folder.Write("song.sx", text);
    restoreTime();
    EXPECT_EQ(document->SaveObstacles(path), ScoreDocument::kSaveChangedOnDisk) << "same size, same time";

    folder.Write("song.sx", original);
    const timespec later[2] = { { before.st_atim.tv_sec + 60, 0 }, { before.st_mtim.tv_sec + 60, 0 } };
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
    EXPECT_EQ(document->SaveObstacles(path), 0u) << "touched only";

    fs::remove(path);
    EXPECT_EQ(document->SaveObstacles(path), 0u) << "a file gone is written again; nothing is lost";
}

// A change is told once; a further change is told again; the document's own
// save ends it.
TEST_F(SavingOverFilesTests, AChangeOnDiskIsToldOnceForEachChange)
{
    const std::string path = folder.File("song.sx");
    WriteScore(path, 1);
    auto document = OpenDocument(path);
    ASSERT_TRUE(document);
    EXPECT_FALSE(document->TakeDiskChange());

    WriteScore(path, 2);
    EXPECT_TRUE(document->TakeDiskChange());
    EXPECT_FALSE(document->TakeDiskChange()) << "told";
    WriteScore(path, 3);
    EXPECT_TRUE(document->TakeDiskChange()) << "a new change";

    ASSERT_TRUE(document->SaveScore(path, ScoreDocument::kSaveChangedOnDisk));
    EXPECT_FALSE(document->TakeDiskChange());
    EXPECT_EQ(document->SaveObstacles(path), 0u);

    ScoreDocument untitled(std::make_unique<Score>());
    EXPECT_FALSE(untitled.TakeDiskChange()) << "no file";
}

// A read-only file (no write permission bit: for the superuser too) is
// replaced only when allowed, and stays read-only.
TEST_F(SavingOverFilesTests, AReadOnlyFileIsReplacedOnlyWhenAllowedAndStaysReadOnly)
{
    const std::string path = folder.File("song.sx");
    WriteScore(path, 1);
    auto document = OpenDocument(path);
    ASSERT_TRUE(document);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string before = TestFolder::Read(path);
    document->SetScore(MakeRichScore(3));

    EXPECT_EQ(document->SaveObstacles(path), ScoreDocument::kSaveReadOnly);
    EXPECT_FALSE(document->SaveScore(path, 0));
    EXPECT_EQ(TestFolder::Read(path), before);

    ASSERT_TRUE(document->SaveScore(path, ScoreDocument::kSaveReadOnly));
    EXPECT_NE(TestFolder::Read(path), before);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(folder.Names(), std::vector<std::string> { "song.sx" });
}

// Saving through a symbolic link (relative, and a link to a link) writes the
// file the links lead to, through a temporary file beside it; the links stay.
TEST_F(SavingOverFilesTests, SavingThroughALinkWritesTheFileItLeadsTo)
{
    fs::create_directories(folder.Path() / "real");
    fs::create_directories(folder.Path() / "scores");
    const std::string real = folder.File("real/song.sx");
    WriteScore(real, 1);
    fs::create_symlink("../real/song.sx", folder.Path() / "scores" / "first.sx");
    fs::create_symlink(folder.File("scores/first.sx"), folder.Path() / "scores" / "song.sx");
    const std::string link = folder.File("scores/song.sx");

    auto document = OpenDocument(link);
    ASSERT_TRUE(document);
    document->SetScore(MakeRichScore(3));
    EXPECT_EQ(document->SaveObstacles(link), 0u);
    ASSERT_TRUE(document->SaveScore(link, 0));

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(folder.File("scores/first.sx")));
    EXPECT_EQ(fs::read_symlink(folder.File("scores/first.sx")), "../real/song.sx");
    EXPECT_EQ(TestFolder::Read(real), TextOf(FileOf(*document->GetScore())));
    EXPECT_EQ(TestFolder::Read(link), TestFolder::Read(real));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path() / "real"), {}), 1) << "no temporary file";
    EXPECT_EQ(document->SaveObstacles(link), 0u) << "the save is known through the link";

    // A link to a file not there yet: the file is made where it leads.
    fs::create_symlink("../real/new.sx", folder.Path() / "scores" / "new.sx");
    ASSERT_TRUE(document->SaveScore(folder.File("scores/new.sx"), 0));
    EXPECT_TRUE(fs::is_regular_file(folder.File("real/new.sx")));
    EXPECT_TRUE(fs::is_symlink(folder.File("scores/new.sx")));
}

// A folder, a pipe and links that go round are no file: never saved over.
TEST_F(SavingOverFilesTests, WhatIsNoFileIsRefusedAndLeftAsItWas)
{
    ScoreDocument document(MakeRichScore(1));
    fs::create_directories(folder.Path() / "folder.sx");
    ASSERT_EQ(::mkfifo(folder.File("pipe.sx").c_str(), 0600), 0);
    fs::create_symlink("round2.sx", folder.Path() / "round1.sx");
    fs::create_symlink("round1.sx", folder.Path() / "round2.sx");
    const unsigned everything = ScoreDocument::kSaveReadOnly | ScoreDocument::kSaveChangedOnDisk;
    for (const auto& [name, cause] : { std::pair { "folder.sx", "It is a folder, not a regular file." },
             std::pair { "pipe.sx", "It is a named pipe, not a regular file." },
             std::pair { "round1.sx", "Its symbolic links go round in a circle." } }) {
        const std::string path = folder.File(name);
        EXPECT_EQ(document.SaveObstacles(path), ScoreDocument::kSaveNotAFile) << name;
        services.boxes.clear();
        EXPECT_FALSE(document.SaveScore(path, everything)) << name;
        EXPECT_EQ(Boxes(path + " is not a file, so SCORIX cannot save over it.  Nothing has been changed.\n" + cause), 1)
            << name << ": " << (services.boxes.empty() ? "no message" : services.boxes.back());
    }
    EXPECT_TRUE(fs::is_directory(folder.File("folder.sx")));
    EXPECT_TRUE(fs::is_empty(folder.File("folder.sx")));
    EXPECT_TRUE(fs::is_fifo(folder.File("pipe.sx")));
    EXPECT_EQ(folder.Names().size(), 4u) << "no temporary file";
}

// A file with a second name and a group of its own: saved in place, so both
// names show the new score and the file keeps its group and permissions.
TEST_F(SavingOverFilesTests, AFileWithSeveralNamesKeepsThemItsGroupAndItsMode)
{
    const std::string path = folder.File("song.sx");
    WriteScore(path, 1);
    fs::create_hard_link(path, folder.Path() / "other-name.sx");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root)
        ASSERT_EQ(::chown(path.c_str(), 0, 4321), 0);
    struct stat before { };
    ::stat(path.c_str(), &before);
    auto document = OpenDocument(path);
    ASSERT_TRUE(document);
    document->SetScore(MakeRichScore(3));

    ASSERT_TRUE(document->SaveScore(path, 0));

    struct stat after { };
    ::stat(path.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(TestFolder::Read(folder.File("other-name.sx")), TextOf(FileOf(*document->GetScore())));
    EXPECT_EQ(folder.Names().size(), 2u) << "no temporary file or copy";
}

// Without a folder of the application's, backups go to the user's own
// state folder, which only the user may enter; each backup only the user
// may read.
TEST_F(SavingOverFilesTests, BackupsAreKeptInTheUsersOwnFolderReadableByThemOnly)
{
    Score score;
    BackupKeeper keeper;
    ASSERT_TRUE(keeper.SaveBackup(&score, "Song"));
    const fs::path backup = score.BackupFileName();
    const fs::path state = fs::path(std::getenv("XDG_STATE_HOME")) / "Halden Software" / "scorix32";

    EXPECT_EQ(backup.parent_path(), state);
    struct stat st { };
    ASSERT_EQ(::stat(state.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat(backup.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    keeper.DeleteBackup(&score);
    EXPECT_FALSE(fs::exists(backup));
}

// Services whose temporary folder (slot 7) is the test's folder.
class BackupFolderServices : public RecordingDocumentServices {
public:
    std::string FolderPath(int slot) override { return slot == 7 ? temporary : std::string(); }
    std::string temporary;
};

class LeftBackupTests : public ::testing::Test {
protected:
    LeftBackupTests() { services.temporary = folder.Path().string(); }
    // A program that keeps the backup of "Song" and is then killed.
    void BackupAndBeKilled(const std::string& name)
    {
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Score score;
            BackupKeeper keeper;
            if (!keeper.SaveBackup(&score, name))
                ::_exit(1);
            ::raise(SIGKILL);
            ::_exit(2);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the backup was not written";
    }
    static std::vector<std::string> Names(const std::vector<LeftBackup>& found)
    {
        std::vector<std::string> names;
        for (const LeftBackup& b : found)
            names.push_back(b.scoreName + " " + fs::path(b.path).filename().string());
        return names;
    }

    TestFolder folder;
    BackupFolderServices services;
};

TEST_F(LeftBackupTests, OnlyBackupsThatNoRunningProgramKeepsAreFound)
{
    // This program keeps a backup of its own; a killed one left another.
    Score open;
    BackupKeeper keeper;
    ASSERT_TRUE(keeper.SaveBackup(&open, "Song"));
    EXPECT_TRUE(keeper.HoldsLock());
    EXPECT_EQ(fs::status(open.BackupFileName()).permissions() & fs::perms::all,
        fs::perms::owner_read | fs::perms::owner_write)
        << "private to the user";
    BackupAndBeKilled("Song");
    BackupAndBeKilled("Untitled2");
    // Not backups: another name, an empty file, a folder.
    folder.Write("~Song~.sx.txt", "x");
    folder.Write("~Empty~.sx", "");
    fs::create_directories(folder.Path() / "~Folder~.sx");

    std::vector<LeftBackup> found = FindLeftBackups(folder.Path().string());
    std::vector<std::string> names = Names(found);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "Song ~Song~0.sx", "Untitled2 ~Untitled2~.sx" }));
    EXPECT_TRUE(FindLeftBackups(folder.Path().string()).empty()) << "held while the user chooses";
    for (const LeftBackup& b : found)
        EXPECT_GT(b.savedAt, 0);

    // Another save of the kept one keeps it held.
    ASSERT_TRUE(keeper.SaveBackup(&open, "Song"));
    found.clear(); // the user chose later: kept for next time
    EXPECT_EQ(FindLeftBackups(folder.Path().string()).size(), 2u);
    EXPECT_TRUE(fs::exists(open.BackupFileName()));
}

TEST_F(LeftBackupTests, ABackupOpenedBecomesTheDocumentsOwnAndADiscardedOneIsGone)
{
    BackupAndBeKilled("Song");
    BackupAndBeKilled("Tune");
    std::vector<LeftBackup> found = FindLeftBackups(folder.Path().string());
    ASSERT_EQ(found.size(), 2u);
    LeftBackup& song = found[0].scoreName == "Song" ? found[0] : found[1];
    LeftBackup& tune = found[0].scoreName == "Song" ? found[1] : found[0];
    const std::string songPath = song.path;
    const std::string tunePath = tune.path;

    EXPECT_TRUE(DiscardLeftBackup(tune));
    EXPECT_FALSE(fs::exists(tunePath));

    Score recovered;
    ASSERT_NE(recovered.ReadScoreFile(songPath), 0);
    BackupKeeper keeper;
    keeper.Adopt(recovered, std::move(song));
    found.clear();
    EXPECT_EQ(recovered.BackupFileName(), songPath);
    EXPECT_TRUE(keeper.HoldsLock());
    EXPECT_TRUE(FindLeftBackups(folder.Path().string()).empty()) << "the document keeps it";
    ASSERT_TRUE(keeper.SaveBackup(&recovered, "Song"));
    EXPECT_EQ(recovered.BackupFileName(), songPath) << "written again where it was";
    EXPECT_TRUE(FindLeftBackups(folder.Path().string()).empty());
    EXPECT_TRUE(keeper.DeleteBackup(&recovered));
    EXPECT_FALSE(fs::exists(songPath));
    EXPECT_FALSE(keeper.HoldsLock());
}

// A link put where a backup goes is not written through.
TEST_F(LeftBackupTests, ABackupIsNeverWrittenThroughALink)
{
    Score score;
    BackupKeeper keeper;
    ASSERT_TRUE(keeper.SaveBackup(&score, "Song"));
    const std::string backup = score.BackupFileName();
    const std::string victim = folder.Write("victim.sx", "mine");
    fs::remove(backup);
    fs::create_symlink(victim, backup);
    EXPECT_FALSE(keeper.SaveBackup(&score, "Song"));
    EXPECT_EQ(TestFolder::Read(victim), "mine");
    EXPECT_TRUE(fs::is_symlink(backup));
}

} // namespace
