/*
 * Checks the reading of tips from a text file and the dialog that shows them, using small files
 * written for each test. TipFile is driven directly through Open, NextTip and Seek, then through
 * CTipDlg, where the place reached carries over from one dialog to the next until the file's
 * modification time changes. The choice to show tips at start-up passes through the profile, so
 * the fixture resets the profile before each test.
 */
#include "notation/shell/tip_dialog.h"
#include "notation/shell/tip_file.h"
#include "platform/profile/profile.h"
#include "platform/ui/control_id.h"
#include "shell_test_support.h"

#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <fstream>
#include <sys/time.h>

namespace {
class TipTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellTestApp();
        ResetProfile();
        folder = FreshFolder("tips");
        path = folder / "tips.txt";
    }
    // Binary mode keeps "\r\n" and "\n" exactly as given. The temporary stream closes at the end
    // of the statement, so the text is on disk before a reader opens the path.
    void WriteTips(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    void SetModificationTime(long seconds)
    {
        // utimes takes the access time first and the modification time second. Setting them
        // explicitly keeps two quick writes from sharing a time.
        const timeval times[2] = { { seconds, 0 }, { seconds, 0 } };
        ::utimes(path.c_str(), times);
    }
    std::filesystem::path folder;
    std::filesystem::path path;
};

TEST_F(TipTests, OnlyQualifyingLinesAreTipsAndReadingGoesRound)
{
    // Four of the six lines are passed over: the comment, the empty one and those starting with a
    // space or a tab. The "\r" must not become part of the first tip.
    WriteTips("; a comment\n\n  indented\n\tTabbed\nFirst tip\r\nSecond tip\n");
    TipFile file;
    ASSERT_TRUE(file.Open(path));
    std::string tip;
    const char* expected[] = { "First tip", "Second tip", "First tip" };
    for (const char* e : expected) {
        ASSERT_TRUE(file.NextTip(tip));
        EXPECT_EQ(tip, e);
    }
}

TEST_F(TipTests, FileWithoutTipsEndsTheSearchAndLongLinesComeInPieces)
{
    WriteTips("; nothing\n\n  but comments\n");
    TipFile file;
    ASSERT_TRUE(file.Open(path));
    // Starts non-empty to show that a failed search clears the string.
    std::string tip = "old";
    EXPECT_FALSE(file.NextTip(tip));
    EXPECT_TRUE(tip.empty());

    // 1200 characters come back as 999 and then the remaining 201, as two tips.
    WriteTips(std::string(1200, 'x') + "\n");
    ASSERT_TRUE(file.Open(path));
    ASSERT_TRUE(file.NextTip(tip));
    EXPECT_EQ(tip.size(), 999u);
    ASSERT_TRUE(file.NextTip(tip));
    EXPECT_EQ(tip, std::string(201, 'x'));
    EXPECT_FALSE(file.Seek(5000)) << "beyond the end";
}

TEST_F(TipTests, EachStartShowsTheNextTipAndANewFileStartsAgain)
{
    WriteTips("One\nTwo\nThree\n");
    SetModificationTime(1000000);
    {
        CTipDlg first(nullptr, path);
        EXPECT_EQ(first.TipText(), "One");
    }
    {
        CTipDlg second(nullptr, path);
        EXPECT_EQ(second.TipText(), "Two");
        second.OnNextTip();
        EXPECT_EQ(second.TipText(), "Three");
    }
    // given: the file is replaced (another modification time)
    WriteTips("Alpha\nBeta\n");
    SetModificationTime(2000000);
    CTipDlg third(nullptr, path);
    EXPECT_EQ(third.TipText(), "Alpha");
}

TEST_F(TipTests, ShippedTipsFileHoldsOnlyWholeTips)
{
    const std::filesystem::path shipped = std::filesystem::path(SX_SOURCE_DIR) / "data" / "tips.txt";
    std::ifstream in(shipped, std::ios::binary);
    ASSERT_TRUE(in);
    std::string line;
    int tips = 0;
    while (std::getline(in, line)) {
        // Only empty and ';' lines are skipped here, so a line starting with a space, which the
        // reader would silently pass over, fails the check below.
        if (line.empty() || line[0] == ';')
            continue;
        EXPECT_NE(line[0], ' ') << line;
        EXPECT_LE(line.size(), TipFile::kMaxTip) << line;
        ++tips;
    }
    TipFile file;
    ASSERT_TRUE(file.Open(shipped));
    std::string first;
    ASSERT_TRUE(file.NextTip(first));
    EXPECT_GE(tips, 20);
    EXPECT_EQ(first.substr(0, 5), "Press");
}

TEST_F(TipTests, MissingFileShowsItsMessageAndNoNextTip)
{
    CTipDlg dialog(nullptr, folder / "none.txt");
    EXPECT_EQ(dialog.TipText(), "Tips file does not exist in the prescribed directory");
    auto* next = FindControlAs<QPushButton>(&dialog, CTipDlg::kNextTipId);
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->isEnabled());
}

TEST_F(TipTests, ClearingTheStartUpBoxStopsTheTipsAtStartUp)
{
    WriteTips("One\n");
    DialogRecorder dialogs;
    // TipAtStartup gets no path, so the data directory in the profile leads it to the tips file.
    WriteProfileString("directories", "data", folder.string() + "/");
    {
        CTipDlg dialog(nullptr, path);
        auto* box = FindControlAs<QCheckBox>(&dialog, CTipDlg::kStartupCheckId);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isChecked());
        box->setChecked(false);
        dialog.accept();
    }
    // The stored value is inverted: 1 means no tips at start-up, 0 means show them. The default of
    // 0 makes a missing entry fail here.
    EXPECT_EQ(GetProfileInt("Tip", "StartUp", 0), 1);
    EXPECT_FALSE(TipAtStartup(nullptr));
    EXPECT_EQ(dialogs.modalDialogs, 0);
    WriteProfileInt("Tip", "StartUp", 0);
    EXPECT_TRUE(TipAtStartup(nullptr));
    EXPECT_EQ(dialogs.modalDialogs, 1);
}
} // namespace
