#include "platform/ui/command_actions.h"
#include "platform/ui/command_router.h"
#include "platform/ui/control_id.h"
#include "platform/ui/menu_definition.h"
#include "platform/ui/testing/qt_test_app.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
class CommandTableTests : public ::testing::Test {
protected:
    CommandTable view;
    CommandTable frame;
    std::vector<UINT> ran;
    CommandRouter router { [this] { return std::vector<const CommandTable*> { &view, nullptr, &frame }; } };

    CommandTable::Handler Record()
    {
        return [this](UINT id) { ran.push_back(id); };
    }
};

TEST_F(CommandTableTests, UpdateRuleDecidesAndDisabledCommandsAreDropped)
{
    // given: 100 disabled by the view's update though the frame handles it;
    // 101 handled by the frame without any update; 102 known to nobody;
    // 103 with an update in the view that enables and one in the frame that disables
    view.OnUpdate(100, [](CCmdUI& ui) { ui.Enable(false); });
    frame.On(100, Record());
    frame.On(101, Record());
    view.OnUpdate(103, [](CCmdUI& ui) { ui.Enable(true); });
    frame.On(103, Record(), [](CCmdUI& ui) { ui.Enable(false); });

    // do / check
    EXPECT_FALSE(router.IsEnabled(100));
    EXPECT_FALSE(router.Dispatch(100));
    EXPECT_TRUE(router.IsEnabled(101));
    EXPECT_TRUE(router.Dispatch(101));
    EXPECT_FALSE(router.IsEnabled(102));
    EXPECT_FALSE(router.Dispatch(102));
    EXPECT_TRUE(router.Dispatch(103)) << "the first table with an update handler decides";
    EXPECT_EQ(ran, (std::vector<UINT> { 101, 103 }));
}

TEST_F(CommandTableTests, FirstHandlerOfTheChainRunsAndRangesGetTheirId)
{
    // given: the view takes a range, the frame one id of it; a later binding replaces an earlier
    view.OnRange(200, 205, Record());
    frame.On(203, [](UINT) { FAIL() << "the view comes first"; });
    view.On(210, [](UINT) { FAIL() << "replaced"; });
    view.On(210, Record());

    // do
    router.Dispatch(203);
    router.Dispatch(205);
    router.Dispatch(210);

    // check
    EXPECT_EQ(ran, (std::vector<UINT> { 203, 205, 210 }));
}

TEST_F(CommandTableTests, MenusUpdateWhenShownAndDropDisabledChoices)
{
    QtTestApp();
    // given: a menu bar with a File pop-up holding two commands and a placeholder
    bool playEnabled = false;
    frame.On(300, Record(), [&](CCmdUI& ui) {
        ui.Enable(playEnabled);
        ui.SetCheck(playEnabled ? 1 : 0);
    });
    frame.On(301, Record(), [](CCmdUI& ui) { ui.SetText("&Renamed\tCtrl+R"); });
    const MenuEntry entries[] = {
        { MenuEntry::Popup, 0, "&File" },
        { MenuEntry::Item, 300, "&Play" },
        { MenuEntry::Separator, 0, nullptr },
        { MenuEntry::Item, 301, "&Old" },
        { MenuEntry::Popup, 0, "&More" },
        { MenuEntry::Item, 302, "xxx" },
        { MenuEntry::End, 0, nullptr },
        { MenuEntry::End, 0, nullptr },
        { MenuEntry::Popup, 0, "&Edit" },
        { MenuEntry::End, 0, nullptr },
    };
    QWidget owner;
    CommandActions actions(router);
    const std::vector<QMenu*> menus = BuildMenus(entries, actions, &owner);
    ASSERT_EQ(menus.size(), 2u);
    QMenu* file = FindMenuByTitlePrefix(menus, "&F");
    ASSERT_EQ(file, menus[0]);

    // do: the menu is about to show
    emit file->aboutToShow();

    // check: states and texts follow the update handlers; a disabled choice runs nothing
    QAction* play = FindCommandAction(file, 300);
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(play->isEnabled());
    EXPECT_EQ(CommandText(file, 301), "&Renamed\tCtrl+R");
    play->setEnabled(true); // a button whose state is stale
    play->trigger();
    EXPECT_TRUE(ran.empty()) << "the command is still disabled when it arrives";

    playEnabled = true;
    actions.UpdateMenu(file);
    EXPECT_TRUE(play->isEnabled());
    EXPECT_TRUE(play->isChecked());
    play->trigger();
    EXPECT_EQ(ran, (std::vector<UINT> { 300 }));
    EXPECT_TRUE(play->isChecked()) << "the check state stays the update handler's";

    // and: items are found in sub-menus, renamed and removed by command id
    EXPECT_TRUE(SetCommandText(file, 302, "Import MIDI..."));
    EXPECT_EQ(CommandText(file, 302), "Import MIDI...");
    EXPECT_TRUE(RemoveCommand(file, 302));
    EXPECT_EQ(FindCommandAction(file, 302), nullptr);
    EXPECT_FALSE(RemoveCommand(file, 302));
    EXPECT_EQ(FindMenuByTitlePrefix(menus, "&X"), nullptr);
}

TEST_F(CommandTableTests, IdleUpdateCoversVisibleToolBarsAndHooks)
{
    QtTestApp();
    // given: a visible widget with one command action, and an idle hook
    bool enabled = false;
    frame.On(400, Record(), [&](CCmdUI& ui) { ui.Enable(enabled); });
    QWidget bar;
    CommandActions actions(router);
    bar.addAction(actions.Create(400, "Go", &bar));
    actions.AttachIdle(&bar);
    bar.show();
    int hooks = 0;
    actions.AddIdleHook([&] { ++hooks; });
    int boundHooks = 0;
    auto* context = new QObject;
    actions.AddIdleHook([&] { ++boundHooks; }, context);

    // do / check
    enabled = true;
    actions.IdleUpdate();
    EXPECT_TRUE(bar.actions().front()->isEnabled());
    enabled = false;
    actions.IdleUpdate();
    EXPECT_FALSE(bar.actions().front()->isEnabled());
    EXPECT_EQ(hooks, 2);
    delete context;
    actions.IdleUpdate();
    EXPECT_EQ(hooks, 3);
    EXPECT_EQ(boundHooks, 2) << "a hook ends with its context";
}

TEST(ControlIdTests, ControlsAreFoundByTheirIds)
{
    QtTestApp();
    QWidget root;
    auto* child = new QWidget(&root);
    auto* grandChild = new QWidget(child);
    SetControlId(grandChild, 1004);
    EXPECT_EQ(FindControl(&root, 1004), grandChild);
    EXPECT_EQ(ControlId(grandChild), 1004);
    EXPECT_EQ(ControlId(child), 0);
    EXPECT_EQ(FindControl(&root, 1005), nullptr);
}
} // namespace
