/*
 * Checks the status bar at two levels. The first two tests build a bare CSxwStatusBar and drive
 * its panes directly, while the last two start a whole application in a fresh folder and read the
 * bar through MainStatusBar(). Those two reset the profile and install the dialog recorder before
 * InitInstance, and end with ExitInstance. Input is simulated by posting key events or emitting
 * the menus' own signals, so no real mouse or keyboard is involved.
 */
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_status_bar.h"
#include "notation/shell/sxw_app.h"
#include "platform/ui/command_router.h"
#include "platform/ui/menu_definition.h"
#include "shell_test_support.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>

#include <tuple>

#include <gtest/gtest.h>

namespace {
class StatusBarTests : public ::testing::Test {
protected:
    void SetUp() override { ShellTestApp(); }
};

TEST_F(StatusBarTests, IndicatorsTakeTheirTextsFromTheUpdateRule)
{
    CSxwStatusBar bar;
    ASSERT_TRUE(bar.SetIndicators({ 0, 59142, 59143 }));
    EXPECT_FALSE(bar.SetIndicators({ 59142, 59142 })) << "an id repeats";
    // Set again after the refused call, so the checks below don't depend on what a refusal leaves
    // in the bar.
    ASSERT_TRUE(bar.SetIndicators({ 0, 59142, 59143 }));
    ASSERT_NE(bar.Pane(59142), nullptr);
    EXPECT_EQ(bar.Pane(0), nullptr);
    CommandTable frame;
    // Only 59142 gets an update handler; 59143 is left without one so that the same UpdatePanes
    // pass shows both outcomes.
    frame.OnUpdate(59142, [](CCmdUI& ui) { ui.SetText("Bar 12"); });
    CommandRouter router([&] { return std::vector<const CommandTable*> { &frame }; });
    bar.UpdatePanes(router);
    EXPECT_EQ(bar.Pane(59142)->text(), QStringLiteral("Bar 12"));
    EXPECT_FALSE(bar.Pane(59143)->isEnabled()) << "a pane nobody updates is disabled";
}

TEST_F(StatusBarTests, WideningTwiceKeepsTheFirstLayout)
{
    CSxwStatusBar bar;
    bar.SetIndicators({ 0, 59142 });
    // Qt reports a child as visible only when its parents are shown too, so without this the
    // isVisible checks would fail whatever the layout.
    bar.show();
    bar.RestoreMessagePane();
    EXPECT_FALSE(bar.IsWidened()) << "nothing saved: nothing restored";
    EXPECT_TRUE(bar.Pane(59142)->isVisible());
    bar.WidenMessagePane();
    // The second call finds the pane already hidden. If it saved the layout afresh, the restore
    // below would bring back the hidden state.
    bar.WidenMessagePane();
    EXPECT_TRUE(bar.IsWidened());
    EXPECT_FALSE(bar.Pane(59142)->isVisible());
    bar.RestoreMessagePane();
    EXPECT_FALSE(bar.IsWidened());
    EXPECT_TRUE(bar.Pane(59142)->isVisible());
    bar.SetMessageText("Ready");
    EXPECT_EQ(bar.MessageText(), "Ready");
}

TEST_F(StatusBarTests, DebugStepWaitsForAKeyAndF1HelpsOnTheWay)
{
    ResetProfile();
    DialogRecorder dialogs;
    TestApplication app(FreshFolder("debugstep"));
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame* frame = app.MainFrame();
    // given: F1 and then Esc arrive while the step waits
    QCoreApplication::postEvent(frame, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
    // Both keys are queued before the step starts, because the call below returns only when its
    // wait is over. Qt delivers them in posting order, F1 first, and deletes the events itself.
    QCoreApplication::postEvent(frame, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    // Counted after startup, so a message from InitInstance isn't taken for the help box.
    const std::size_t before = dialogs.messages.size();

    // do
    EXPECT_TRUE(StatusDebugStep("Drawing line 3", true, false));

    // check: the help box came once and the pane is empty again
    ASSERT_EQ(dialogs.messages.size(), before + 1);
    EXPECT_EQ(dialogs.messages.back().substr(0, 9), "F1: Help.");
    EXPECT_EQ(MainStatusBar()->MessageText(), "");
    EXPECT_FALSE(StatusTrace(nullptr, false)) << "no score view is active";
    app.ExitInstance();
}

// Browsing the score window's menus shows each editing command's prompt in
// the message pane; a command without one empties it, and so does closing
// the menu.
TEST_F(StatusBarTests, AMenuItemUnderTheMouseShowsItsPrompt)
{
    ResetProfile();
    DialogRecorder dialogs;
    TestApplication app(FreshFolder("menuprompts"));
    ASSERT_TRUE(app.InitInstance({}));
    QMenu* item = FindMenuByTitlePrefix(app.ScoreMenus(), "&Item");
    ASSERT_NE(item, nullptr);
    QAction* properties = nullptr;
    QMenu* holder = nullptr;
    QList<QMenu*> menus = item->findChildren<QMenu*>();
    // findChildren returns the submenus at every depth but not the menu itself.
    menus.prepend(item);
    // The first hit ends the search: once properties is set, the null test skips the lookup and
    // holder keeps its menu.
    for (QMenu* m : menus)
        if (properties == nullptr && (properties = FindCommandAction(m, 33010)) != nullptr)
            holder = m;
    ASSERT_NE(properties, nullptr) << "Item > Properties > Properties...";
    emit holder->hovered(properties);
    EXPECT_EQ(MainStatusBar()->MessageText(), "View item properties");
    QMenu* file = FindMenuByTitlePrefix(app.ScoreMenus(), "&File");
    ASSERT_NE(file, nullptr);
    ASSERT_FALSE(file->actions().isEmpty());
    // The pane still holds the properties prompt here, so an empty text proves that it was
    // cleared.
    emit holder->hovered(file->actions().front());
    EXPECT_EQ(MainStatusBar()->MessageText(), "") << "a command without a prompt empties the pane";
    // The view's direct commands have their prompts too.
    for (const auto& [menu, id, prompt] : { std::tuple { "&File", 57609, "Display full pages" },
             std::tuple { "&File", 32863, "Duplicate some or all parts" },
             std::tuple { "&View", 32849, "Zoom in" }, std::tuple { "&Score", 33037, "Show at written or concert pitch" } }) {
        QMenu* top = FindMenuByTitlePrefix(app.ScoreMenus(), menu);
        ASSERT_NE(top, nullptr) << menu;
        QAction* action = FindCommandAction(top, static_cast<UINT>(id));
        ASSERT_NE(action, nullptr) << id;
        emit top->hovered(action);
        EXPECT_EQ(MainStatusBar()->MessageText(), prompt) << id;
    }
    // Puts a prompt back first; otherwise the pane could be empty before the menu closes.
    emit holder->hovered(properties);
    emit item->aboutToHide();
    EXPECT_EQ(MainStatusBar()->MessageText(), "") << "the closed menu takes its prompt away";
    app.ExitInstance();
}
} // namespace
