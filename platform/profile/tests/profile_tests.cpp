/*
 * Tests Profile and the free profile calls against real files. The fixture names each test's
 * program after the test, so that the tests keep to separate INI files under one config home. Most
 * checks write through one object and read through a second one, which shows that the values
 * reached the disk and not just the first object's memory. Others look at the file itself, by its
 * existence, its inode or its link, to see when and how it is written.
 */
#include "platform/profile/profile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

class ProfileTests : public ::testing::Test {
protected:
    // Each test gets its own program name inside the run's private config home.
    std::string Program() const { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
    // XDG_CONFIG_HOME must be set to an absolute path for the run; with a relative one the
    // profiles would go to .config under HOME and the paths compared here would not match.
    fs::path ConfigHome() const { return std::getenv("XDG_CONFIG_HOME"); }
};

TEST_F(ProfileTests, ValuesRoundTripUnderCompanyAndProgram)
{
    Profile profile("Halden Software", Program());
    // Holds zero bytes and bytes above 0x7F, which would be cut off or altered if the value were
    // handled as plain text.
    const std::vector<std::uint8_t> blob = { 0, 1, 2, 0xFF, 0, 0x80 };

    ASSERT_TRUE(profile.WriteProfileInt("preferences", "Zoom", -125));
    // The byte 0xE9 checks the way from Windows-1252 to the file and back; the comma and the
    // quotes are characters that the INI format has to escape.
    ASSERT_TRUE(profile.WriteProfileString("directories", "Scores", "/home/a b/caf\xE9, \"x\""));
    ASSERT_TRUE(profile.WriteProfileString("Tip", "Empty", ""));
    ASSERT_TRUE(profile.WriteProfileBinary("ToolBar", "State", blob));

    // A second object reads what the first wrote: it is on disk.
    Profile again("Halden Software", Program());
    std::vector<std::uint8_t> read;
    EXPECT_EQ(again.GetProfileInt("preferences", "Zoom", 0), -125);
    EXPECT_EQ(again.GetProfileString("directories", "Scores"), "/home/a b/caf\xE9, \"x\"");
    // The default differs from the stored text, so an empty result proves that the entry was
    // found.
    EXPECT_EQ(again.GetProfileString("Tip", "Empty", "default"), "");
    EXPECT_TRUE(again.GetProfileBinary("ToolBar", "State", read));
    EXPECT_EQ(read, blob);
    EXPECT_EQ(again.FilePath(), (ConfigHome() / "Halden Software" / (Program() + ".ini")).string());
    EXPECT_TRUE(fs::exists(again.FilePath()));
}

TEST_F(ProfileTests, MissingOrMalformedValuesGiveTheDefault)
{
    Profile profile("Halden Software", Program());
    // Starts with digits on purpose: the reader must refuse the whole text rather than return 12.
    ASSERT_TRUE(profile.WriteProfileString("preferences", "NotANumber", "12abc"));
    // Filled beforehand, so that the check for an empty vector shows that the failed read cleared
    // it.
    std::vector<std::uint8_t> read = { 1 };

    EXPECT_EQ(profile.GetProfileInt("preferences", "Missing", 42), 42);
    EXPECT_EQ(profile.GetProfileInt("preferences", "NotANumber", 7), 7);
    EXPECT_EQ(profile.GetProfileString("nothing", "here", "dflt"), "dflt");
    EXPECT_FALSE(profile.GetProfileBinary("nothing", "here", read));
    EXPECT_TRUE(read.empty());
}

TEST_F(ProfileTests, NamesAreKeptExactly)
{
    Profile profile("Halden Software", Program());
    ASSERT_TRUE(profile.WriteProfileInt("rhythm resolution", "swing", 1));
    // Differs from the entry above in case alone; both must keep their own value.
    ASSERT_TRUE(profile.WriteProfileInt("rhythm resolution", "Swing", 2));
    ASSERT_TRUE(profile.WriteProfileInt("input resolution", "quantisation beat", 3));

    EXPECT_EQ(profile.GetProfileInt("rhythm resolution", "swing", 0), 1);
    EXPECT_EQ(profile.GetProfileInt("rhythm resolution", "Swing", 0), 2);
    EXPECT_EQ(profile.GetProfileInt("input resolution", "quantisation beat", 0), 3);
    // The other section shares the word "resolution" but not the beginning of the name, so it must
    // survive.
    EXPECT_TRUE(profile.DeleteProfileSection("rhythm resolution"));
    EXPECT_FALSE(profile.HasProfileEntry("rhythm resolution", "swing"));
    EXPECT_TRUE(profile.HasProfileEntry("input resolution", "quantisation beat"));
}

TEST_F(ProfileTests, AWriteThatCannotBeStoredReturnsFalse)
{
    // The company folder's place is taken by a plain file.
    const fs::path blocker = ConfigHome() / "Blocked Company";
    // The temporary stream closes at the end of the statement, so the file is there before the
    // profile tries to make a folder of that name.
    std::ofstream(blocker) << "not a folder";
    Profile profile("Blocked Company", Program());

    EXPECT_FALSE(profile.WriteProfileInt("preferences", "Zoom", 1));
    // The first value is still pending here, so this call tries to store both and fails for the
    // same reason.
    EXPECT_FALSE(profile.WriteProfileString("preferences", "Name", "x"));
}

TEST_F(ProfileTests, DefaultProfileServesThePlainCalls)
{
    // The default belongs to the whole process and stays set after this test.
    SetDefaultProfile("Halden Software", Program());
    ASSERT_NE(DefaultProfile(), nullptr);

    EXPECT_TRUE(WriteProfileInt("persistence", "Count", 6));
    EXPECT_EQ(GetProfileInt("persistence", "Count", 0), 6);
    EXPECT_EQ(DefaultProfile()->GetProfileInt("persistence", "Count", 0), 6);
}

TEST_F(ProfileTests, ConcurrentReadersAndWritersSeeWholeValues)
{
    Profile profile("Halden Software", Program());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                // Each thread has an entry of its own, so it must read back exactly what it wrote
                // although the others rewrite the same file in between.
                profile.WriteProfileInt("threads", "T" + std::to_string(t), i);
                const int v = profile.GetProfileInt("threads", "T" + std::to_string(t), -1);
                EXPECT_EQ(v, i);
            }
        });
    for (auto& th : threads)
        th.join();
    // The loops end at i = 19, so a smaller number here would mean that one thread's store undid
    // another's write.
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(profile.GetProfileInt("threads", "T" + std::to_string(t), -1), 19);
}

TEST_F(ProfileTests, ABatchWritesTheFileOnceAndAnUnchangedValueNotAtAll)
{
    Profile profile("Halden Software", Program());
    const fs::path file = profile.FilePath();
    // Gives 0 for a missing file. A store that puts a new file in the old one's place shows as
    // another number.
    const auto inode = [&] {
        struct stat st { };
        return ::stat(file.c_str(), &st) == 0 ? st.st_ino : ::ino_t(0);
    };

    profile.BeginBatch();
    ASSERT_TRUE(profile.WriteProfileInt("preferences", "Zoom", 150));
    ASSERT_TRUE(profile.WriteProfileString("directories", "Scores", "/tmp"));
    EXPECT_FALSE(fs::exists(file)); // held
    ASSERT_TRUE(profile.EndBatch());
    ASSERT_TRUE(fs::exists(file));
    const ::ino_t written = inode();

    ASSERT_TRUE(profile.WriteProfileInt("preferences", "Zoom", 150));
    EXPECT_EQ(inode(), written); // the same value: the file is not written again
    Profile again("Halden Software", Program());
    EXPECT_EQ(again.GetProfileInt("preferences", "Zoom", 0), 150);
    EXPECT_EQ(again.GetProfileString("directories", "Scores"), "/tmp");
    // This works because an integer is kept as text: the "150" read from the file and the new
    // "150" have the same type and value.
    ASSERT_TRUE(again.WriteProfileInt("preferences", "Zoom", 150)); // read back from the file: no change
    EXPECT_EQ(inode(), written);
}

TEST_F(ProfileTests, AProfileThatIsALinkStaysALink)
{
    const fs::path folder = ConfigHome() / "Linked Company";
    fs::create_directories(folder);
    const fs::path real = ConfigHome() / "elsewhere.ini";
    // The link's target does not exist yet, so the first write has to create it through the link.
    fs::create_symlink(real, folder / (Program() + ".ini"));
    Profile profile("Linked Company", Program());

    ASSERT_TRUE(profile.WriteProfileInt("preferences", "Zoom", 7));

    EXPECT_TRUE(fs::is_symlink(profile.FilePath()));
    EXPECT_TRUE(fs::is_regular_file(real));
    // Opened by its real path, which shows that the value is in the target.
    EXPECT_EQ(Profile(real.string()).GetProfileInt("preferences", "Zoom", 0), 7);
}

// The import plug-in keeps a profile of its own on the program's file: each
// sees what the other wrote, and neither write loses the other's.
TEST_F(ProfileTests, TwoProfilesOnOneFileSeeAndKeepEachOthersWrites)
{
    Profile program("Halden Software", Program());
    // Both objects are made before the file exists, so neither can know the other's values without
    // reading the file again.
    Profile plugin("Halden Software", Program());

    ASSERT_TRUE(program.WriteProfileInt("preferences", "Zoom", 3));
    ASSERT_TRUE(plugin.WriteProfileInt("input resolution", "triplets", 1));
    // The program object last read the file before "triplets" was added; storing its old map as it
    // was would remove that entry.
    ASSERT_TRUE(program.WriteProfileString("directories", "Scores", "/x"));

    EXPECT_EQ(plugin.GetProfileInt("preferences", "Zoom", 0), 3);
    EXPECT_EQ(program.GetProfileInt("input resolution", "triplets", 0), 1);
    Profile again("Halden Software", Program());
    EXPECT_EQ(again.GetProfileInt("input resolution", "triplets", 0), 1);
    EXPECT_EQ(again.GetProfileString("directories", "Scores"), "/x");
}
