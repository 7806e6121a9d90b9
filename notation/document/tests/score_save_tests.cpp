// Saving a score: the file written through a temporary file and a rename,
// failures that leave the previous file as it was, reading a file by path,
// the template copy, and the backup copies with their names.
#include "document_test_support.h"
#include "notation/document/backup_keeper.h"
#include "notation/score/score.h"
#include "platform/core/testing/run_unprivileged.h"
#include "score_file_test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

using namespace scorefile;

namespace {

// Saves scores to real files in a test folder and checks what is left on disk: the bytes, the
// names in the folder and the messages shown. The first tests cover normal saves, failed saves,
// reading by path and templates. The later ones cover backups, where BackupKeeper picks a free
// name, the score remembers the file it wrote, and timer events decide when a backup is written or
// deleted.
class ScoreSaveTests : public ::testing::Test {
protected:
    int Boxes(std::string_view fragment) const { return services.Boxes(fragment); }

    TestFolder folder;
    RecordingDocumentServices services;
};

// The file size limit of the process lowered while it lives: a write past
// it fails (EFBIG), as on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
        // ignored, the write returns an error that the code under test can handle.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        rlimit lowered = previous_;
        // Only the soft limit is lowered. The hard limit stays, because a process without
        // privileges couldn't raise it again in the destructor.
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Restores the limit before the handler, so the signal stays ignored for as long as the low
    // limit applies. Both are settings of the whole process, so the object should live only around
    // the save under test.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_ {};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(ScoreSaveTests, SavedFileReadsBackByPath)
{
    auto score = MakeRichScore(2);
    const std::string path = folder.File("song.sx");
    ASSERT_TRUE(score->SaveToFile(path));
    // Comparing the full list of names would also show a temporary file left beside the saved one.
    EXPECT_EQ(folder.Names(), std::vector<std::string> { "song.sx" }) << "no temporary file is left";

    Score read;
    EXPECT_EQ(read.ReadScoreFile(path), 25);
    EXPECT_EQ(read.Status(), 0u);
    EXPECT_EQ(TextOf(FileOf(read)), TestFolder::Read(path));
}

TEST_F(ScoreSaveTests, SavingRenumbersTheStaves)
{
    auto score = MakeRichScore(1);
    // Stave and part are changed together, because a part names its stave by id. Saving then sets
    // the ids back to the stave positions in the score itself, here from 7 to 1, and the part has
    // to follow.
    score->Structure().StaveEntryAt(1)->SetId(7);
    score->Parts().SetStaveId(1, 7);
    ASSERT_TRUE(score->SaveToFile(folder.File("a.sx")));
    EXPECT_EQ(score->Structure().StaveId(1), 1);
    EXPECT_EQ(score->Parts().StaveId(1), 1);
}

TEST_F(ScoreSaveTests, FailedWriteLeavesThePreviousFileUntouched)
{
    const std::string path = folder.File("song.sx");
    Score small;
    ASSERT_TRUE(small.SaveToFile(path));
    const std::string before = TestFolder::Read(path);

    auto large = MakeRichScore(40);
    {
        // The limit is the size of the small score's file plus 100 bytes, so the file of 40 bars
        // runs into it partway through. The braces end the limit before the checks below.
        const FileSizeLimit limit(before.size() + 100);
        EXPECT_FALSE(large->SaveToFile(path));
    }
    EXPECT_EQ(TestFolder::Read(path), before);
    EXPECT_EQ(folder.Names(), std::vector<std::string> { "song.sx" }) << "the temporary file is removed";
    EXPECT_EQ(Boxes("Failure to write file:\n      " + path), 1);
}

TEST_F(ScoreSaveTests, MissingFolderIsReported)
{
    Score score;
    EXPECT_FALSE(score.SaveToFile(folder.File("missing/song.sx")));
    EXPECT_EQ(Boxes("The folder\n      " + folder.File("missing") + "\ndoes not exist"), 1);
    // Here the parent of the path exists but is a plain file, which must be reported like a
    // missing folder and keep its content.
    EXPECT_FALSE(score.SaveToFile(folder.Write("plain", "x") + "/song.sx"))
        << "a file in place of the folder";
    EXPECT_EQ(Boxes("The folder\n      " + folder.File("plain") + "\ndoes not exist"), 1);
    EXPECT_EQ(TestFolder::Read(folder.File("plain")), "x");
    EXPECT_EQ(Boxes("Nothing has been changed."), 2);
}

// Run by an ordinary user whatever runs the tests: the superuser may write
// into any folder.
TEST_F(ScoreSaveTests, ReadOnlyFolderIsReportedAndChangesNothing)
{
    Score score;
    const std::string path = folder.File("locked/song.sx");
    std::filesystem::create_directories(folder.File("locked"));
    // Saved while the folder is still writable, so there is an earlier file whose bytes must
    // survive the refused save.
    ASSERT_TRUE(score.SaveToFile(path));
    const std::string before = TestFolder::Read(path);
    // Takes write permission from everybody but keeps read and execute, so the folder can still be
    // listed and its file opened for the comparison.
    std::filesystem::permissions(folder.File("locked"),
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec | std::filesystem::perms::group_read
            | std::filesystem::perms::group_exec | std::filesystem::perms::others_read
            | std::filesystem::perms::others_exec);
    RunUnprivileged(
        [&] {
            auto changed = MakeRichScore(1);
            EXPECT_FALSE(changed->SaveToFile(path));
            EXPECT_EQ(TestFolder::Read(path), before);
            EXPECT_EQ(Boxes("The folder\n      " + folder.File("locked")
                          + "\ncannot be written to, so the file cannot be saved there.  Nothing has been changed."),
                1)
                << (services.boxes.empty() ? std::string("no message") : services.boxes.back());
        },
        folder.Path());
    // Entries can't be removed from a folder without write permission, so it is given back before
    // the test ends.
    std::filesystem::permissions(folder.File("locked"), std::filesystem::perms::owner_all);
    EXPECT_EQ(TestFolder::Read(path), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.File("locked")), {}), 1) << "no temporary file";
}

TEST_F(ScoreSaveTests, ReadingByPathSetsTheStatusOfWhatWentWrong)
{
    Score missing;
    EXPECT_EQ(missing.ReadScoreFile(folder.File("none.sx")), 0);
    EXPECT_EQ(missing.Status(), 0x48000u);
    EXPECT_EQ(Boxes("Failure to open file:"), 1);

    Score empty;
    EXPECT_EQ(empty.ReadScoreFile(folder.Write("empty.sx", "")), 0);
    EXPECT_EQ(empty.Status(), ScoreLayout::kStatusEmptyFile);
    // The one box is still that of the missing file above, as the list is not cleared in between.
    EXPECT_EQ(services.boxes.size(), 1u) << "an empty file shows no message";

    Score junk;
    EXPECT_EQ(junk.ReadScoreFile(folder.Write("junk.sx", "not a score")), 0);
    EXPECT_EQ(junk.Status(), ScoreLayout::kStatusUnusable);
}

TEST_F(ScoreSaveTests, TemplateCopyIsWrittenFromATidiedCopy)
{
    auto score = MakeRichScore(1);
    Bytes copy;
    ASSERT_TRUE(score->WriteCopy(copy));
    const auto read = ReadBack(copy);
    EXPECT_EQ(read->Status(), 0u);
    EXPECT_EQ(read->PartCount(), score->PartCount());
    // Writing the copy again after reading gives the same bytes, so tidying has nothing left to
    // change on a second pass.
    EXPECT_EQ(TextOf(FileOf(*read)), TextOf(copy));

    const std::string path = folder.File("layout.sxt");
    ASSERT_TRUE(score->SaveTemplate(path));
    EXPECT_EQ(TestFolder::Read(path), TextOf(copy));
}

// Candidates are tried in order: the plain name first, then hexadecimal suffixes from 0 to ff. The
// plain name and 256 numbered ones make 257 names, and when all are taken the result is empty.
TEST_F(ScoreSaveTests, BackupNamesFollowTheDocumentAndAvoidTakenNames)
{
    const std::string dir = folder.Path().string();
    EXPECT_EQ(BackupKeeper::BackupName("Song", dir), dir + "/~Song~.sx");
    folder.Write("~Song~.sx", "x");
    EXPECT_EQ(BackupKeeper::BackupName("Song", dir), dir + "/~Song~0.sx");
    for (int i = 0; i < 16; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "~Song~%x.sx", i);
        folder.Write(name, "x");
    }
    // With 0 to f taken, the next suffix is 16, written in hexadecimal as 10.
    EXPECT_EQ(BackupKeeper::BackupName("Song", dir), dir + "/~Song~10.sx");
    for (int i = 16; i < 256; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "~Song~%x.sx", i);
        folder.Write(name, "x");
    }
    EXPECT_EQ(BackupKeeper::BackupName("Song", dir), "") << "every candidate taken";

    const std::string longName = BackupKeeper::BackupName(std::string(300, 'n'), dir);
    // A name of 300 characters is shortened until the whole path fits kMaxPath. The closing "~.sx"
    // is kept, so the file still has the form of a backup.
    EXPECT_EQ(longName.size(), BackupKeeper::kMaxPath);
    EXPECT_EQ(longName.substr(longName.size() - 4), "~.sx");
    EXPECT_EQ(BackupKeeper::BackupName("n", std::string(300, 'd')), "") << "no room left for the name";

    // With a path, the base name loses its folder and extension. Without one, the document title
    // is used as it stands.
    EXPECT_EQ(BackupKeeper::FileBaseName("/scores/Song.sx", "Song.sx"), "Song");
    EXPECT_EQ(BackupKeeper::FileBaseName("", "Untitled1"), "Untitled1");
}

TEST_F(ScoreSaveTests, BackupFollowsARenamedDocumentAndIsDeletedAtTheEnd)
{
    const std::string dir = folder.Path().string();
    Score score;
    const std::string first = BackupKeeper::BackupName("Song", dir);
    ASSERT_TRUE(score.SaveAsBackup(first));
    EXPECT_EQ(score.BackupFileName(), first);
    const std::string second = BackupKeeper::BackupName("Tune", dir);
    // Saving under another name writes the new backup and removes the one remembered from before,
    // so a renamed document leaves no stale copy.
    ASSERT_TRUE(score.SaveAsBackup(second));
    EXPECT_FALSE(std::filesystem::exists(first)) << "the old backup is deleted";
    EXPECT_TRUE(std::filesystem::exists(second));
    EXPECT_TRUE(score.SaveBackupAgain());

    // The copy takes over the name, not a file of its own, so both scores now refer to the same
    // backup.
    const Score undoCopy(score);
    EXPECT_EQ(undoCopy.BackupFileName(), second) << "copies carry the name";
    EXPECT_TRUE(score.DeleteBackup());
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_EQ(score.BackupFileName(), "");
    EXPECT_TRUE(score.DeleteBackup()) << "nothing to delete";
    // Deleting also forgets the name, so there is no file left to save again until SaveAsBackup
    // gives one.
    EXPECT_FALSE(score.SaveBackupAgain());
}

// Services whose temporary folder (slot 7) is the test's folder.
class TemporaryFolderServices : public RecordingDocumentServices {
public:
    std::string FolderPath(int slot) override { return slot == 7 ? temporary : std::string(); }
    std::string temporary;
};

// Follows the pending flag through start, ticks and stop. Tick returns true when it has written a
// backup and false when it hasn't.
TEST_F(ScoreSaveTests, TimerTicksWriteAPendingBackupExceptDuringPlayback)
{
    TemporaryFolderServices temporary;
    temporary.temporary = folder.Path().string();
    Score score;
    BackupKeeper keeper;
    const std::string expected = folder.File("~Song~.sx");

    EXPECT_TRUE(keeper.Tick(BackupKeeper::kStart, &score, "Song", false)) << "starting writes at once";
    EXPECT_EQ(score.BackupFileName(), expected);
    EXPECT_TRUE(std::filesystem::exists(expected));
    EXPECT_FALSE(keeper.Pending());
    for (int minute = 1; minute <= 6; ++minute)
        EXPECT_FALSE(keeper.Tick(BackupKeeper::kTick, &score, "Song", false))
            << "nothing pending, minute " << minute;

    // Opening a document marks a backup as pending. A tick during playback leaves it pending, and
    // the next tick after playback writes it.
    keeper.DocumentOpened();
    EXPECT_FALSE(keeper.Tick(BackupKeeper::kTick, &score, "Song", true)) << "not while playing";
    EXPECT_TRUE(keeper.Pending());
    EXPECT_TRUE(keeper.Tick(BackupKeeper::kTick, &score, "Song", false)) << "the next tick after it";

    // Stopping returns false because nothing is written, yet it deletes the backup file, clears
    // the score's name for it and drops the pending flag.
    EXPECT_FALSE(keeper.Tick(BackupKeeper::kStop, &score, "Song", false));
    EXPECT_FALSE(std::filesystem::exists(expected));
    EXPECT_EQ(score.BackupFileName(), "");
    EXPECT_FALSE(keeper.Pending());
}

} // namespace
