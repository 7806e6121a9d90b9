// View > Visible music items... on the real main window (offscreen): the
// menu entry opens the dialog on the view's display options; OK changes what
// the view draws, Cancel nothing, and "Sa&ve" stores the options the next
// start reads without changing the ones in use.
#include "data/demo/demo_score.h"
#include "notation/dialogs/sheets/visible_items.h"
#include "notation/render/score_drawer.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/preferences_profile.h"
#include "notation/shell/sxw_view.h"
#include "platform/profile/profile.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

class VisibleItemsStoryTests : public StoryFixture {
protected:
    VisibleItemsStoryTests()
        : StoryFixture("visible_items_story")
    {
    }
    void SetUp() override
    {
        StoryFixture::SetUp();
        if (HasFatalFailure())
            return;
        const std::string score = (root / "score.sx").string();
        ASSERT_TRUE(WriteDemoScore(score));
        OpenScoreFile(score, 900, 600, false);
    }
    int AnswerDialog(QDialog& dialog) override
    {
        if (dynamic_cast<CVisibleItemsDlg*>(&dialog) == nullptr || !answer)
            return static_cast<int>(QDialog::Rejected);
        ++dialogs;
        return AnswerShown(dialog, answer);
    }

    // Chooses View > Visible music items... from the window's menu bar.
    void ChooseFromMenu()
    {
        QAction* action = FindMenuAction(frame->menuBar()->actions(), cmd::ViewVisibleItems);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text().toStdString(), "&Visible music items...");
        ASSERT_TRUE(app->Router().IsEnabled(cmd::ViewVisibleItems));
        action->trigger();
        PumpPosted();
    }
    QImage Picture()
    {
        view->Refresh();
        PumpPosted();
        return view->viewport()->grab().toImage();
    }
    static void Click(QDialog& d, int id)
    {
        auto* button = FindControlAs<QAbstractButton>(&d, id);
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }

    std::function<void(QDialog&)> answer;
    int dialogs = 0;
};

TEST_F(VisibleItemsStoryTests, SaveStoresTheOptionsForTheNextStartAndOkChangesWhatTheViewDraws)
{
    const DisplayOptions before = view->Drawer().Options();
    ASSERT_EQ(before.delineation & 0x2, 0) << "system guides start hidden";
    const QImage plain = Picture();

    // "Sa&ve" with system guides and every hidden item shown, then Cancel.
    answer = [](QDialog& d) {
        Click(d, 1109); // "S&cores"
        Click(d, CVisibleItemsDlg::kShowAll);
        Click(d, CVisibleItemsDlg::kSave);
        d.reject();
    };
    ChooseFromMenu();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(view->Drawer().Options(), before) << "Cancel keeps the view's options";
    EXPECT_EQ(app->Display(), DisplayOptions()) << "the options in use do not change";
    EXPECT_EQ(GetProfileInt("preferences", "Delineation", -1), before.delineation | 0x2);
    EXPECT_EQ(GetProfileInt("preferences", "ShowOverride", -1), 2);
    DisplayOptions nextStart;
    ReadPreferences(nextStart);
    EXPECT_EQ(nextStart.delineation, before.delineation | 0x2);
    EXPECT_EQ(nextStart.showOverride, 2);
    EXPECT_EQ(Picture(), plain);

    // OK with the system guides: the view draws them.
    answer = [](QDialog& d) {
        Click(d, 1109);
        d.accept();
    };
    ChooseFromMenu();
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(view->Drawer().Options().delineation, before.delineation | 0x2);
    EXPECT_EQ(view->Drawer().Options().showOverride, before.showOverride);
    EXPECT_NE(Picture(), plain) << "the guides are drawn";
    EXPECT_EQ(GetProfileInt("preferences", "ShowOverride", -1), 2) << "OK alone stores nothing";

    // An edit and its undo bind the view to the restored score again: what
    // the window shows stays as chosen.
    const DisplayOptions chosen = view->Drawer().Options();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Insert); // a unit of space at the caret
    PumpPosted();
    ASSERT_TRUE(app->Router().IsEnabled(cmd::EditUndo));
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    PumpPosted();
    ASSERT_TRUE(app->Router().IsEnabled(cmd::EditRedo)) << "the edit was undone";
    EXPECT_EQ(view->Drawer().Options(), chosen);
}

} // namespace
