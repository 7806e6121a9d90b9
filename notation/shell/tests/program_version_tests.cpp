/*
 * Checks two small pieces of the shell with GoogleTest: version numbers with the texts built from
 * a version block, and a clickable link label. The version tests are plain calls on values and
 * need no fixture. The link tests share a fixture that sets up the application before a widget is
 * built and counts beeps, so a failed opening can be told from a successful one.
 */
#include "notation/shell/program_version.h"
#include "notation/shell/static_link.h"
#include "platform/shell/shell.h"
#include "platform/ui/message_box.h"
#include "shell_test_support.h"

#include <QPixmap>

#include <gtest/gtest.h>

namespace {
TEST(ProgramVersionTests, CompareAndSplit)
{
    const auto v = [](int major, int minor, int release, int build) {
        return ProgramVersion(static_cast<std::uint32_t>(major << 16 | minor),
            static_cast<std::uint32_t>(release << 16 | build));
    };
    EXPECT_EQ(ProgramVersion::Compare(v(1, 2, 0, 0), v(1, 3, 0, 0)), -2);
    // The release outweighs the build: 0x50000 against 0x40009. A difference in the second word
    // gives 1, one in the first word gives 2.
    EXPECT_EQ(ProgramVersion::Compare(v(1, 2, 5, 0), v(1, 2, 4, 9)), 1);
    EXPECT_EQ(ProgramVersion::Compare(v(1, 2, 4, 9), v(1, 2, 5, 0)), -1);
    EXPECT_EQ(ProgramVersion::Compare(v(0xFFFF, 0, 0, 0), v(1, 0, 0, 0)), 2) << "unsigned";
    EXPECT_EQ(ProgramVersion::Compare(v(3, 1, 4, 1), v(3, 1, 4, 1)), 0);
    int major = 0, minor = 0, release = 0, build = 0;
    v(3, 1, 4, 1).Split(major, minor, release, build);
    // Each part has its own decimal place, so swapped parts would change the sum.
    EXPECT_EQ(major * 1000 + minor * 100 + release * 10 + build, 3141);
}

TEST(ProgramVersionTests, TitlesFromTheVersionBlock)
{
    const VersionBlock block { 0x10002, 0x30004, "1.2.3", "for Linux", "Copyright \xA9 2024 Maker" };
    EXPECT_EQ(VersionTitleFrom(&block), "SCORIX for Linux version 1.2.3");
    EXPECT_EQ(VersionTitleFrom(nullptr), "SCORIX ");
    // With true, the text before the sign is dropped; a notice without the sign stays whole.
    EXPECT_EQ(VersionLegalNoticeFrom(&block, true), "\xA9 2024 Maker");
    EXPECT_EQ(VersionLegalNoticeFrom(&block, false), "Copyright \xA9 2024 Maker");
    const VersionBlock noSign { 0, 0, "", "", "All rights reserved" };
    EXPECT_EQ(VersionLegalNoticeFrom(&noSign, true), "All rights reserved");
    EXPECT_EQ(VersionLegalNoticeFrom(nullptr, true), "");
    ProgramVersion running;
    EXPECT_TRUE(running.Read());
    EXPECT_EQ(running.Most(), ProgramVersionBlock()->productVersionMs);
}

class StaticLinkTests : public ::testing::Test {
protected:
    void SetUp() override { ShellTestApp(); }
    // Replaces the command a test has set, so it does not carry over into the next test.
    void TearDown() override { SetOpenCommand(""); }
    DialogRecorder dialogs;
};

TEST_F(StaticLinkTests, ALinkThatCannotBeOpenedBeepsAndStaysUnvisited)
{
    CStaticLink link("nowhere:at-all");
    link.setText(QStringLiteral("the maker"));
    EXPECT_TRUE(link.font().underline());
    EXPECT_FALSE(link.Follow());
    EXPECT_EQ(dialogs.beeps, 1);
    EXPECT_EQ(link.TextColour(), CStaticLink::kUnvisited);
}

TEST_F(StaticLinkTests, AnOpenedLinkTurnsVisitedAndItsTextIsTheLinkWhenNoneIsGiven)
{
    // The Unix command true exits with success, so the link counts as opened without a browser.
    SetOpenCommand("true");
    CStaticLink link;
    link.setText(QStringLiteral("https://example.org/"));
    EXPECT_TRUE(link.Follow());
    WaitForOpeners();
    EXPECT_EQ(link.Link(), "https://example.org/");
    EXPECT_EQ(link.TextColour(), CStaticLink::kVisited);
    EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(0x80, 0x00, 0x80));
    EXPECT_EQ(dialogs.beeps, 0);
}

TEST_F(StaticLinkTests, APictureKeepsItsNormalLook)
{
    QPixmap picture(8, 8);
    picture.fill(Qt::black);
    CStaticLink link("https://example.org/");
    link.setPixmap(picture);
    // Setting a font after the picture checks that this does not bring the underline back.
    link.setFont(QFont());
    EXPECT_FALSE(link.font().underline());
}
} // namespace
