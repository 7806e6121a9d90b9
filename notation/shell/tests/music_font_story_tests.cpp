// View > Music font... on the real main window: the "Music font on screen"
// dialog starts from the view's font and size, and its choice changes how
// big the music is drawn on screen (not the score); Cancel changes nothing.
#include "notation/cursor/state.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/dialogs/screen_font_dialog.h"
#include "notation/document/score.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "shell_test_support.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

class MusicFontStoryTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellTestApp();
        ResetProfile();
        root = FreshFolder("music-font");
        SetModalHook([this](QDialog& dialog) {
            if (auto* newScore = dynamic_cast<CNewScoreDlg*>(&dialog); newScore != nullptr) {
                newScore->accept();
                return newScore->result();
            }
            if (auto* font = dynamic_cast<ScreenFontDlg*>(&dialog); font != nullptr && answer) {
                auto run = std::move(answer);
                answer = {};
                return run(*font);
            }
            return static_cast<int>(QDialog::Rejected);
        });
        SetMessageBoxHook([](MessageBoxRequest&) { return kAnswerNo; });
        SetBeepHook([this](unsigned) { ++beeps; });
        frame = StartShownApplication(app, root);
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        if (app)
            app->ExitInstance();
        app.reset();
        SetModalHook({});
        SetMessageBoxHook({});
        SetBeepHook({});
    }
    void Trigger(UINT id)
    {
        QAction* action = FindMenuAction(frame->menuBar()->actions(), id);
        ASSERT_NE(action, nullptr) << "no menu item for command " << id;
        EXPECT_TRUE(action->isEnabled()) << "command " << id;
        action->trigger();
        PumpPosted();
    }
    // The drawn distance between the first and the third cell after the
    // start, by the drawer's own geometry.
    static int DrawnSpan(CSxwView* view)
    {
        STATE a(view->GetScore(), 0);
        a.MoveToCell(2, 0);
        STATE b(view->GetScore(), 0);
        b.MoveToCell(4, 0);
        POINT p[2] = { { 0, 0 }, { 0, 0 } };
        const CPoint pa = view->Drawer().PositionToPoint(0, a.TimePosition(), 0);
        const CPoint pb = view->Drawer().PositionToPoint(0, b.TimePosition(), 0);
        p[0] = POINT { pa.x, pa.y };
        p[1] = POINT { pb.x, pb.y };
        view->Drawer().LogicalToDevice(p, 2);
        return p[1].x - p[0].x;
    }

    std::unique_ptr<TestApplication> app;
    CMainFrame* frame = nullptr;
    std::filesystem::path root;
    std::function<int(ScreenFontDlg&)> answer;
    int beeps = 0;
};

TEST_F(MusicFontStoryTests, TheDialogsSizeChangesTheDrawnMusicAndCancelKeepsIt)
{
    FindMenuAction(frame->menuBar()->actions(), cmd::FileNew)->trigger();
    PumpPosted();
    auto* view = dynamic_cast<CSxwView*>(frame->ActiveScoreView());
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(view, Qt::Key_Space);
        PumpPosted();
    }
    const int startSize = view->Drawer().Metrics().UnitY();
    const int startSpan = DrawnSpan(view);
    ASSERT_GT(startSpan, 0);
    const bool modified = view->Document().IsModified();

    // The dialog shows the view's own size and font.
    int shownSize = -1;
    bool shownScalable = false;
    answer = [&](ScreenFontDlg& d) {
        shownSize = FindControlAs<QScrollBar>(&d, ScreenFontDlg::kZoomScroll)->value();
        shownScalable = FindControlAs<QRadioButton>(&d, ScreenFontDlg::kScalableRadio)->isChecked();
        d.reject();
        return d.result();
    };
    Trigger(cmd::ViewMusicFont);
    EXPECT_EQ(shownSize, std::clamp(startSize, ScreenFontDlg::kMinPosition, ScreenFontDlg::kMaxPosition));
    EXPECT_TRUE(shownScalable);
    EXPECT_EQ(view->Drawer().Metrics().UnitY(), startSize) << "Cancel changes nothing";

    // A size twice the first doubles the drawn music.
    const int bigger = startSize * 2;
    answer = [bigger](ScreenFontDlg& d) {
        FindControlAs<QScrollBar>(&d, ScreenFontDlg::kZoomScroll)->setValue(bigger);
        d.accept();
        return d.result();
    };
    Trigger(cmd::ViewMusicFont);
    EXPECT_EQ(view->Drawer().Metrics().UnitY(), bigger);
    const int span = DrawnSpan(view);
    // The font's cell does not grow exactly with the size: about twice as large.
    EXPECT_GT(span, 3 * startSpan / 2) << "the music is drawn larger";
    EXPECT_LT(span, 5 * startSpan / 2);
    EXPECT_EQ(view->Document().IsModified(), modified) << "the score itself does not change";
    EXPECT_EQ(beeps, 0);
}

} // namespace
