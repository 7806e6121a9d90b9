/*
 * Checks that tool bar buttons and some menu entries carry drawn pictures, by examining pixels
 * rather than file names or resources. The fixture starts a whole application with its main frame,
 * and the tests then grab bars, render icons at the standard picture size and compare the images.
 * Two pixel counters decide whether something is drawn, while equality and hashes of the image
 * bytes decide whether pictures are the same or different. Entry note changes reach the buttons
 * through IdleUpdate, so it has to run between a change and the comparison. When SX_TOOLBAR_SHOTS
 * names a folder, enlarged images are also saved there for viewing, without affecting the checks.
 */
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/tool_bar_pictures.h"
#include "platform/profile/profile.h"
#include "platform/ui/command_actions.h"
#include "platform/ui/control_id.h"
#include "shell_test_support.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

class ToolBarPictureTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellTestApp();
        ResetProfile();
        root = FreshFolder("toolpictures");
        app = std::make_unique<TestApplication>(root);
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(app->InitInstance({}));
        frame = app->MainFrame();
        frame->resize(1200, 800);
        frame->show();
        // Handles the pending events of showing and resizing, so the frame is laid out before a
        // test grabs from it.
        PumpPosted();
    }
    void TearDown() override
    {
        // ExitInstance has to come before the application object is destroyed.
        if (app)
            app->ExitInstance();
        app.reset();
    }
    // Finds the bar's action by command id rather than by position; null when the bar has no such
    // command.
    QAction* ActionOf(QToolBar* bar, UINT id)
    {
        for (QAction* a : bar->actions())
            if (CommandIdOf(a) == id)
                return a;
        return nullptr;
    }

    DialogRecorder dialogs;
    std::filesystem::path root;
    std::unique_ptr<TestApplication> app;
    // Not owned: it is obtained from the application and must not be used after TearDown has reset
    // that.
    CMainFrame* frame = nullptr;
};

// Pixels whose colour is near the button-text colour (the pictures' ink).
int ToolInkPixels(const QImage& image, const QColor& ink)
{
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QColor c = rgb.pixelColor(x, y);
            // The three channel differences are added up. With black ink, a pixel of (20, 20, 20)
            // differs by 60 and counts, while (40, 40, 40) differs by 120 and does not. The alpha
            // test leaves out faint edge pixels, whose colour may match although they hardly show.
            if (c.alpha() > 128 && std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green())
                        + std::abs(c.blue() - ink.blue())
                    < 90)
                ++n;
        }
    return n;
}

// Pixels that stand out from the button's ground (its corner pixel).
int ToolMarkedPixels(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_ARGB32);
    // Taken one pixel in from the edges, so the image must be at least 2 by 2 pixels.
    const QColor ground = rgb.pixelColor(1, 1);
    int n = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QColor c = rgb.pixelColor(x, y);
            // Measured against the ground and not the ink, so a greyed symbol counts too: grey 160
            // on a ground of 240 differs by 3 * 80 = 240, well over 60.
            if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                    + std::abs(c.blue() - ground.blue())
                > 60)
                ++n;
        }
    return n;
}

QImage ToolPictureOf(const QAction* action)
{
    // One common format matters because image equality takes the format into account, and the
    // hashes below are made from the raw bytes.
    return action->icon().pixmap(QSize(kToolPictureWidth, kToolPictureHeight)).toImage().convertToFormat(
        QImage::Format_ARGB32);
}

TEST_F(ToolBarPictureTests, EachBarRendersPicturesOnItsButtons)
{
    const QColor ink = QApplication::palette().color(QPalette::Active, QPalette::ButtonText);
    const char* shots = std::getenv("SX_TOOLBAR_SHOTS");
    // Every bar with buttons (the piano keyboard bar holds a keyboard).
    for (const int barId : { 0xE800, 0xE804, 0xE805, 0xE807, 0xE808, 0xE809, 0xE80A, 0xE80B, 0xE80C, 0xE80D, 0xE80E,
             0xE80F, 0xE81A }) {
        QToolBar* bar = frame->Bar(barId);
        ASSERT_NE(bar, nullptr) << std::hex << barId;
        bar->show();
        PumpPosted();
        const QImage shot = bar->grab().toImage();
        if (shots != nullptr)
            shot.scaled(shot.size() * 3).save(QStringLiteral("%1/bar_%2.png").arg(QString::fromLocal8Bit(shots)).arg(barId, 0, 16));
        // Holds one hash per different picture. Two buttons with the same picture add a single
        // entry, which leaves the set smaller than the button count.
        std::set<qint64> distinct;
        int buttons = 0;
        for (QAction* action : bar->actions()) {
            // Separators and actions without a command id need no picture and stay out of the
            // count.
            if (action->isSeparator() || CommandIdOf(action) == 0)
                continue;
            ++buttons;
            SCOPED_TRACE(action->text().toStdString());
            auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << "no caption beside the picture";
            ASSERT_FALSE(button->icon().isNull());
            const QImage picture = ToolPictureOf(action);
            EXPECT_GE(ToolInkPixels(picture, ink), 8) << "the picture has a symbol drawn";
            distinct.insert(static_cast<qint64>(qHashBits(picture.constBits(), static_cast<std::size_t>(picture.sizeInBytes()))));
            // The rendered bar carries the picture where the button stands
            // (in ink, or greyed while the command is disabled).
            EXPECT_GE(ToolMarkedPixels(shot.copy(button->geometry())), 8);
        }
        // Without this, a bar with no buttons would pass, since the loop would check nothing and 0
        // pictures would equal 0 buttons.
        EXPECT_GT(buttons, 0);
        EXPECT_EQ(bar->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_EQ(distinct.size(), static_cast<std::size_t>(buttons)) << "every button has its own picture";
    }
}

TEST_F(ToolBarPictureTests, NoteBarPicturesFollowTheEntryNote)
{
    QToolBar* note = frame->Bar(0xE804);
    QToolBar* duration = frame->Bar(0xE805);
    QAction* accidental = ActionOf(note, cmd::NoteBarButton1);
    QAction* value = ActionOf(note, cmd::NoteBarButton2);
    ASSERT_TRUE(accidental && value);

    // A quaver entry note shows the quaver of the "Duration" bar.
    ASSERT_TRUE(app->Router().Dispatch(cmd::EntryBreve + 4));
    // The entry note has changed, but its button takes the new picture in the idle update.
    app->Actions().IdleUpdate();
    EXPECT_EQ(ToolPictureOf(value), ToolPictureOf(ActionOf(duration, cmd::EntryBreve + 4)));
    // One step longer turns the quaver into a crotchet, which is one command id lower: EntryBreve
    // + 3 instead of + 4.
    ASSERT_TRUE(frame->EntryLonger(false));
    app->Actions().IdleUpdate();
    EXPECT_EQ(ToolPictureOf(value), ToolPictureOf(ActionOf(duration, cmd::EntryBreve + 3)));

    // Plain, sharpened and flattened entry notes have three pictures.
    const QImage plain = ToolPictureOf(accidental);
    ASSERT_TRUE(frame->EntrySharpen(false));
    app->Actions().IdleUpdate();
    const QImage sharp = ToolPictureOf(accidental);
    // Two steps are needed: the first takes the sharp back to plain, the second makes it flat.
    ASSERT_TRUE(frame->EntryFlatten(false));
    ASSERT_TRUE(frame->EntryFlatten(false));
    app->Actions().IdleUpdate();
    const QImage flat = ToolPictureOf(accidental);
    if (const char* shots = std::getenv("SX_TOOLBAR_SHOTS"))
        for (const auto& [name, image] : { std::pair { "plain", plain }, { "sharp", sharp }, { "flat", flat } })
            image.scaled(image.size() * 4).save(QStringLiteral("%1/note_%2.png").arg(QString::fromLocal8Bit(shots), name));
    EXPECT_NE(plain, sharp);
    EXPECT_NE(plain, flat);
    EXPECT_NE(sharp, flat);
    // Asked for directly, value 3 is the crotchet left by EntryLonger and -1 is the flat, so the
    // result must equal the picture the button shows.
    EXPECT_EQ(ToolBarPicture(cmd::NoteBarButton1, 3, -1).convertToFormat(QImage::Format_ARGB32), flat);
}

TEST(ToolBarPictureFunctionTests, CommandsWithoutAPictureGiveNone)
{
    ShellTestApp();
    EXPECT_TRUE(ToolBarPicture(cmd::ViewMidiOptions).isNull());
    // A bar with a button lacking a picture keeps its captions (icon-only
    // buttons would cut their text off).
    QToolBar mixed;
    mixed.setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const UINT id : { cmd::EntryBreve, cmd::ViewMidiOptions }) {
        auto* action = new QAction(QStringLiteral("caption"), &mixed);
        SetCommandId(action, id);
        mixed.addAction(action);
    }
    // The result counts the actions that received a picture: one of the two here. The bar would
    // turn icon-only only if no button lacked one.
    EXPECT_EQ(ApplyToolBarPictures(mixed), 1);
    EXPECT_EQ(mixed.toolButtonStyle(), Qt::ToolButtonTextOnly);
    EXPECT_FALSE(mixed.actions()[0]->icon().isNull());
    EXPECT_TRUE(ToolBarIcon(0).isNull());
    // An entry value out of range shows the crotchet rather than reading past the table.
    EXPECT_EQ(ToolBarPicture(cmd::NoteBarButton2, 99), ToolBarPicture(cmd::NoteBarButton2, 3));
}

// Menu ids 33720 to 33726 correspond to bar ids 33712 to 33718, hence the subtraction of 8. Bar id
// 33712 is also in the closing list: having a picture on the bar does not give an id one in the
// menu.
TEST_F(ToolBarPictureTests, MenuEntriesWithPicturesShowTieStylesAndMultipletBrackets)
{
    const QColor ink = QApplication::palette().color(QPalette::Active, QPalette::ButtonText);
    const auto imageOf = [](const QIcon& icon) {
        return icon.pixmap(QSize(kToolPictureWidth, kToolPictureHeight)).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    // The tie popup's styles are the bar's buttons of the same styles.
    for (UINT id = 33720; id <= 33726; ++id)
        EXPECT_EQ(imageOf(MenuPictureIcon(id)), ToolBarPicture(id - 8).convertToFormat(QImage::Format_ARGB32)) << id;
    // No bracket, square and round brackets: three pictures of their own.
    std::set<qint64> distinct;
    for (const UINT id : { 33062u, 33063u, 33064u }) {
        const QImage picture = imageOf(MenuPictureIcon(id));
        EXPECT_GE(ToolInkPixels(picture, ink), 8) << id;
        if (const char* shots = std::getenv("SX_TOOLBAR_SHOTS"))
            picture.scaled(picture.size() * 4).save(QStringLiteral("%1/menu_%2.png").arg(QString::fromLocal8Bit(shots)).arg(id));
        distinct.insert(static_cast<qint64>(qHashBits(picture.constBits(), static_cast<std::size_t>(picture.sizeInBytes()))));
    }
    // The ink check alone would accept the same bracket drawn three times; the set size rules that
    // out.
    EXPECT_EQ(distinct.size(), 3u);
    // "Untie", "Invert tie" and other commands are text entries.
    for (const UINT id : { 33727u, 32960u, 33010u, 33712u })
        EXPECT_TRUE(MenuPictureIcon(id).isNull()) << id;
}

} // namespace
