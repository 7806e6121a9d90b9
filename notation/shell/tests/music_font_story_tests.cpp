// View > Music font... on the real main window: the "Music font on screen"
// dialog starts from the view's font and size, and its choice changes how
// big the music is drawn on screen (not the score); Cancel changes nothing.
#include "notation/cursor/state.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/dialogs/screen_font_dialog.h"
#include "notation/score/score.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

namespace {

class MusicFontStoryTests : public StoryFixture {
protected:
    MusicFontStoryTests()
        : StoryFixture("music-font")
    {
        triggerCheck = TriggerCheck::kActionEnabled;
    }
    int AnswerDialog(QDialog& dialog) override
    {
        if (auto* files = dynamic_cast<QFileDialog*>(&dialog); files != nullptr && !filePath.empty()) {
            files->selectFile(QString::fromStdString(filePath));
            return static_cast<int>(QDialog::Accepted);
        }
        if (dynamic_cast<CNewScoreDlg*>(&dialog) != nullptr)
            return Accept(dialog);
        if (auto* font = dynamic_cast<ScreenFontDlg*>(&dialog); font != nullptr && answer) {
            auto run = std::move(answer);
            answer = {};
            return run(*font);
        }
        return static_cast<int>(QDialog::Rejected);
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

    std::function<int(ScreenFontDlg&)> answer;
    std::string filePath; // what the file dialogs choose

    // File > Open of `path` as the user does it.
    CSxwView* OpenThroughMenu(const std::filesystem::path& path)
    {
        filePath = path.string();
        FindMenuAction(frame->menuBar()->actions(), cmd::FileOpen)->trigger();
        PumpPosted();
        filePath.clear();
        return ActiveView();
    }
    static std::string FileText(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The three numbers of the file's VIEWFONT: line (font id, scale x, y).
    static std::vector<int> StoredViewFont(const std::filesystem::path& path)
    {
        std::smatch m;
        const std::string text = FileText(path);
        if (!std::regex_search(text, m, std::regex("VIEWFONT: +(-?[0-9]+) (-?[0-9]+) (-?[0-9]+)")))
            return {};
        return { std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]) };
    }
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

// The view's font and zoom are stored with the score when it is saved and
// taken up again when the file is opened; a new score starts at the
// application's size.
TEST_F(MusicFontStoryTests, TheZoomAndFontOfTheSavingViewComeBackWithTheFile)
{
    FindMenuAction(frame->menuBar()->actions(), cmd::FileNew)->trigger();
    PumpPosted();
    CSxwView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    const int defaultSize = view->Drawer().Metrics().UnitY();
    QTest::keyClick(view, Qt::Key_Space);
    PumpPosted();
    // Shift+F7 twice: two zoom steps in.
    QTest::keyClick(view, Qt::Key_F7, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_F7, Qt::ShiftModifier);
    PumpPosted();
    const int zoomed = view->Drawer().Metrics().UnitY();
    ASSERT_GT(zoomed, defaultSize);
    const int zoomedFont = view->Drawer().MusicFontId();
    const CSize zoomedCell = view->Drawer().Metrics().ScaleFactors();
    const int zoomedSpan = DrawnSpan(view);
    // Undo and redo replace the score under the view; it keeps its zoom.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    PumpPosted();
    EXPECT_EQ(view->Drawer().Metrics().UnitY(), zoomed) << "undo keeps the zoom";
    QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
    PumpPosted();
    EXPECT_EQ(view->Drawer().Metrics().UnitY(), zoomed) << "redo keeps the zoom";
    EXPECT_EQ(DrawnSpan(view), zoomedSpan);

    filePath = (root / "zoomed.sx").string();
    Trigger(cmd::FileSaveAs);
    const std::filesystem::path saved = filePath;
    filePath.clear();
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(StoredViewFont(saved), (std::vector<int> { zoomedFont, zoomedCell.cx, zoomedCell.cy }))
        << "the file keeps the view's font and its cell (the zoom)";
    view->parentWidget()->close();
    PumpPosted();

    view = OpenThroughMenu(saved);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Drawer().Metrics().UnitY(), zoomed) << "opened at the zoom it was saved with";
    EXPECT_EQ(view->Drawer().MusicFontId(), zoomedFont);
    EXPECT_EQ(DrawnSpan(view), zoomedSpan) << "the music is drawn as large as when it was saved";

    // Zoomed out and saved again: the file follows the view.
    QTest::keyClick(view, Qt::Key_F7);
    PumpPosted();
    const int smaller = view->Drawer().Metrics().UnitY();
    ASSERT_LT(smaller, zoomed);
    Trigger(cmd::FileSave);
    ASSERT_EQ(StoredViewFont(saved).size(), 3u);
    EXPECT_EQ(StoredViewFont(saved)[2], smaller);

    // A new score keeps to the application's size.
    FindMenuAction(frame->menuBar()->actions(), cmd::FileNew)->trigger();
    PumpPosted();
    ASSERT_NE(ActiveView(), view);
    EXPECT_EQ(ActiveView()->Drawer().Metrics().UnitY(), defaultSize);
    EXPECT_EQ(beeps, 0);
}

// What a file stores for the view is outside input: a font that cannot be
// made or a size of nothing leaves the application's font; a huge size is
// held to the largest the view draws.
TEST_F(MusicFontStoryTests, AStoredViewFontOutsideWhatTheViewDrawsIsNotTaken)
{
    FindMenuAction(frame->menuBar()->actions(), cmd::FileNew)->trigger();
    PumpPosted();
    CSxwView* view = ActiveView();
    ASSERT_NE(view, nullptr);
    const int defaultSize = view->Drawer().Metrics().UnitY();
    const int defaultFont = view->Drawer().MusicFontId();
    filePath = (root / "plain.sx").string();
    Trigger(cmd::FileSaveAs);
    filePath.clear();
    const std::string text = FileText(root / "plain.sx");
    view->Document().SetModifiedFlag(false);
    view->parentWidget()->close();
    PumpPosted();

    struct Case {
        const char* stored;
        int size;
        int font;
    };
    const Case cases[] = {
        { "VIEWFONT:       1 0 0", defaultSize, defaultFont },
        { "VIEWFONT:       1 5 -4", defaultSize, defaultFont },
        { "VIEWFONT:       977 40 12", defaultSize, defaultFont },
        { "VIEWFONT:       1 99999 99999", CSxwView::kMaxScreenMusicSize, 1 },
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::filesystem::path path = root / ("stored" + std::to_string(++n) + ".sx");
        {
            std::ofstream out(path, std::ios::binary);
            out << std::regex_replace(text, std::regex("VIEWFONT: +-?[0-9]+ -?[0-9]+ -?[0-9]+"), c.stored);
        }
        CSxwView* opened = OpenThroughMenu(path);
        ASSERT_NE(opened, nullptr) << c.stored;
        EXPECT_EQ(opened->Drawer().Metrics().UnitY(), c.size) << c.stored;
        EXPECT_EQ(opened->Drawer().MusicFontId(), c.font) << c.stored;
        EXPECT_FALSE(opened->Document().IsModified()) << c.stored;
        opened->parentWidget()->close();
        PumpPosted();
    }
}

} // namespace
