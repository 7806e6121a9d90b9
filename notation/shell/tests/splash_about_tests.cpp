/*
 * Tests the splash window and the About dialog, from their parts up to a running program. The
 * first group calls the text builder, the text control and the picture placement directly; the
 * second starts a TestApplication on a fresh folder and inspects the widgets it puts up. There the
 * profile is reset before each test, and an application goes through InitInstance, checks on its
 * main frame, then ExitInstance.
 */
#include "data/demo/demo_score.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/program_version.h"
#include "notation/shell/shell_messages.h"
#include "notation/shell/splash_window.h"
#include "notation/shell/static_link.h"
#include "platform/core/message_target.h"
#include "platform/profile/profile.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "shell_test_support.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

TEST(SplashTextTests, VersionAndTheNoticeFromItsSign)
{
    // A hex escape takes in every hex digit that follows, so the space after it is needed to keep
    // 2024 out of it. The expected notice begins at this byte, which drops the word before it.
    const VersionBlock signed_ { 0x10002, 0x30004, "1.2.3", "for Linux", "Copyright \xA9 2024 Maker" };
    // An empty platform text still leaves its separating space, hence the two spaces before
    // "version" in the expected text.
    const VersionBlock unsigned_ { 0, 0, "2.0", "", "All rights reserved" };
    const struct {
        const VersionBlock* block;
        const char* text;
    } kCases[] = {
        { &signed_, " \r\nSCORIX for Linux version 1.2.3\r\n\xA9 2024 Maker" },
        // Without a sign the copyright line stays empty.
        { &unsigned_, " \r\nSCORIX  version 2.0\r\n" },
        { nullptr, " \r\nSCORIX \r\n" },
    };
    for (const auto& c : kCases)
        EXPECT_EQ(SplashTextFrom(c.block), c.text);
}

TEST(SplashTextTests, TextControlDrawsASunkenFrameOnLightGrey)
{
    ShellTestApp();
    SplashTextControl control(QStringLiteral(" \r\nSCORIX"), nullptr);
    // Pixels run from 0 to 119 and from 0 to 59, so the right and bottom edges are read at 119 and
    // 59.
    control.resize(120, 60);
    EXPECT_EQ(ControlId(&control), kSplashTextId);
    const QImage shot = control.grab().toImage();
    EXPECT_EQ(shot.pixelColor(60, 50), QColor(192, 192, 192)) << "the ground";
    EXPECT_EQ(shot.pixelColor(0, 30), QColor(128, 128, 128)) << "left edge";
    EXPECT_EQ(shot.pixelColor(60, 0), QColor(128, 128, 128)) << "top edge";
    EXPECT_EQ(shot.pixelColor(119, 30), QColor(Qt::white)) << "right edge";
    EXPECT_EQ(shot.pixelColor(60, 59), QColor(Qt::white)) << "bottom edge";
    // The text's ink lies in the middle columns (centred), not at the left.
    int left = 0, middle = 0;
    // The margin of 2 keeps the frame out of the count. The limit of 100 lies below the ground's
    // 192 and the frame's 128, so neither grey is taken for ink.
    for (int y = 2; y < 58; ++y)
        for (int x = 2; x < 118; ++x)
            if (qGray(shot.pixel(x, y)) < 100)
                ++(x < 30 ? left : middle);
    EXPECT_GT(middle, 0);
    EXPECT_EQ(left, 0);
}

TEST(SplashTextTests, BackgroundPictureIsCentredAndMovedByTheOffsetWithinItsEdges)
{
    // The source starts at half the spare size plus the offset: (960 - 300) / 2 + 35 = 365. It may
    // not pass picture minus client: for a width of 900, 30 + 35 = 65 becomes 60. Where the client
    // is larger, the source starts at 0 and the target takes half the surplus: (1200 - 960) / 2 =
    // 120.
    const QSize picture(960, 800);
    const struct {
        QSize client;
        QPoint offset;
        QRect source;
        QRect target;
    } kCases[] = {
        // Smaller than the picture: its middle, moved by the offset.
        { { 300, 200 }, { 35, 50 }, { 365, 350, 300, 200 }, { 0, 0, 300, 200 } },
        { { 960, 100 }, { 0, 45 }, { 0, 395, 960, 100 }, { 0, 0, 960, 100 } },
        // Larger: the whole picture centred (the offset cannot leave the picture).
        { { 1200, 1000 }, { 35, 50 }, { 0, 0, 960, 800 }, { 120, 100, 960, 800 } },
        { { 400, 900 }, { 0, 45 }, { 280, 0, 400, 800 }, { 0, 50, 400, 800 } },
        // An offset running past the edge stops at it.
        { { 900, 780 }, { 35, 50 }, { 60, 20, 900, 780 }, { 0, 0, 900, 780 } },
        { { 0, 0 }, { 35, 50 }, { 515, 450, 0, 0 }, { 0, 0, 0, 0 } },
    };
    for (const auto& c : kCases) {
        const BackgroundCopy copy = BackgroundCopyRects(picture, c.client, c.offset);
        EXPECT_EQ(copy.source, c.source) << c.client.width() << "x" << c.client.height();
        EXPECT_EQ(copy.target, c.target) << c.client.width() << "x" << c.client.height();
    }
    const QImage& bitmap = LoadBackgroundBitmap();
    EXPECT_EQ(bitmap.size(), picture);
    EXPECT_EQ(bitmap.depth(), 8);
}

// GoogleTest builds a new fixture for each test, so the recorder's count starts afresh there but
// adds up over several starts within one test. The tips file is what gives each start a tip dialog
// to count.
class SplashStartTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellTestApp();
        ResetProfile();
        root = FreshFolder("splashstart");
        std::filesystem::create_directories(root / "share");
        std::ofstream(root / "share" / "tips.txt") << "A tip\n";
    }
    DialogRecorder dialogs;
    std::filesystem::path root;
};

TEST_F(SplashStartTests, AScoreShownEndsTheSplashAndAStartWithoutOneKeepsIt)
{
    // Without a score the splash waits for its timer.
    {
        TestApplication app(root);
        ASSERT_TRUE(app.InitInstance({}));
        ASSERT_NE(app.MainFrame()->Splash(), nullptr);
        // With the timer stopped, a condition that is never met simply keeps events running for a
        // while; a splash closed by anything else would be noticed.
        KillTimer(app.MainFrame(), kSplashTimer);
        PumpUntil([] { return false; }, 300);
        EXPECT_NE(app.MainFrame()->Splash(), nullptr);
        // Its text control carries the splash text.
        auto* text = dynamic_cast<SplashTextControl*>(FindControl(app.MainFrame()->Splash(), kSplashTextId));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->Text().toStdString().substr(0, 3), " \r\n");
        // Above the text band the splash shows the background picture.
        QWidget* splash = app.MainFrame()->Splash();
        const QImage shot = splash->grab().toImage();
        if (const char* shots = std::getenv("SX_TOOLBAR_SHOTS"))
            shot.save(QStringLiteral("%1/splash.png").arg(QString::fromLocal8Bit(shots)));
        // The placement is worked out for the whole splash, including the part that the text band
        // covers.
        const BackgroundCopy copy = BackgroundCopyRects(LoadBackgroundBitmap().size(), splash->size(), kSplashPictureOffset);
        int differing = 0;
        for (int y = 2; y < text->y() - 2; y += 3)
            for (int x = 2; x < splash->width() - 2; x += 3) {
                // Leads a splash pixel back to its place in the picture: with a source at (365,
                // 350) and a target at (0, 0), pixel (2, 2) is compared with (367, 352).
                // QImage::pixel gives colours, not palette indexes, so the 8-bit picture can be
                // compared with the grab.
                const QPoint at = copy.source.topLeft() + QPoint(x, y) - copy.target.topLeft();
                differing += shot.pixel(x, y) != LoadBackgroundBitmap().pixel(at) ? 1 : 0;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(text->y(), splash->height() / 2) << "the text is a band along the bottom";
        app.ExitInstance();
    }
    // A score on the command line: the splash closes once its view paints.
    const std::string score = (root / "shown.sx").string();
    ASSERT_TRUE(WriteDemoScore(score));
    TestApplication app(root);
    ASSERT_TRUE(app.InitInstance({ score }));
    CMainFrame* frame = app.MainFrame();
    ASSERT_EQ(frame->MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(dialogs.modalDialogs, 2) << "the tip of the day ran at both starts";
    // Only the view's first paint can end it now.
    ASSERT_NE(frame->Splash(), nullptr);
    KillTimer(frame, kSplashTimer);
    EXPECT_TRUE(PumpUntil([&] { return frame->Splash() == nullptr; }, 2000));
    app.ExitInstance();
}

TEST_F(SplashStartTests, HelpAboutShowsVersionNoticeAndTheMakersLink)
{
    TestApplication app(root);
    ASSERT_TRUE(app.InitInstance({}));
    bool ran = false;
    // The hook refers to locals of this test, so the previous one must be put back before they go
    // out of scope.
    const ModalHook previous = SetModalHook([&](QDialog& d) {
        ran = true;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("About Scorix"));
        auto* version = FindControlAs<QLabel>(&d, kAboutVersionId);
        auto* copyright = FindControlAs<QLabel>(&d, kAboutCopyrightId);
        auto* link = dynamic_cast<CStaticLink*>(FindControl(&d, kAboutLinkId));
        EXPECT_NE(FindControlAs<QGroupBox>(&d, kAboutFrameId), nullptr);
        // GoogleTest's ASSERT macros need a function returning void, so the failure is added by
        // hand. The cast makes both returns an int, which the deduced return type requires.
        if (version == nullptr || copyright == nullptr || link == nullptr) {
            ADD_FAILURE() << "a control is missing";
            return static_cast<int>(QDialog::Rejected);
        }
        EXPECT_EQ(version->text().toStdString(), VersionTitle());
        EXPECT_EQ(copyright->text(), QString::fromLatin1(VersionLegalNotice(false).c_str()));
        EXPECT_TRUE(link->Link().empty()) << "the link is the control's own text";
        EXPECT_EQ(link->text(), QString::fromLatin1(kMakerWebAddress));
        auto* ok = FindControlAs<QPushButton>(&d, 1);
        EXPECT_NE(ok, nullptr);
        if (ok != nullptr)
            ok->click();
        // Read after the click, because the click is what sets the result.
        return d.result();
    });
    EXPECT_TRUE(app.Router().Dispatch(cmd::HelpAbout));
    SetModalHook(previous);
    EXPECT_TRUE(ran);
    app.ExitInstance();
}

} // namespace
