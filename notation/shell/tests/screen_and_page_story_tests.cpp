// What the window shows after edits a musician makes with the keys, the
// menus and the mouse: the staves after Score layout.
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/dialogs/sheets/score_properties.h"
#include "notation/dialogs/stave_part_tree.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"
#include "notation/res/command_ids.h"
#include "notation/score/score.h"
#include "notation/score/score_structure.h"
#include "notation/render/layout_check.h"
#include "notation/render/layout_probe.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/control_id.h"
#include "ink_lines.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

class ScreenAndPageStoryTests : public StoryFixture {
protected:
    ScreenAndPageStoryTests()
        : StoryFixture("screen-and-page")
    {
    }

    int AnswerDialog(QDialog& dialog) override
    {
        if (dynamic_cast<CNewScoreDlg*>(&dialog) == nullptr && answerDialog)
            return answerDialog(dialog);
        return StoryFixture::AnswerDialog(dialog);
    }

    // The rows of the view's stave lines, top to bottom.
    std::vector<int> StaveLineRows()
    {
        std::vector<int> rows;
        const QImage shown = GrabView(view);
        for (const InkLine& line : LongHorizontalLines(shown, shown.width() / 3))
            rows.push_back(line.y);
        return rows;
    }

    std::function<int(QDialog&)> answerDialog; // the answer to other dialogs while set
};

// Score layout with the middle stave of three deleted: the window shows the
// two staves left as the saved file shows them when opened again, without
// the deleted stave's band between them.
TEST_F(ScreenAndPageStoryTests, ScoreLayoutRedrawsTheStavesLeftAfterADeletion)
{
    NewScore(3);
    for (int stave = 0; stave < 3; ++stave) {
        Notes(Qt::Key_3, { 0, 2, 4, 2 });
        Key(Qt::Key_Down, Qt::ControlModifier);
        Key(Qt::Key_Home);
    }
    const std::vector<int> three = StaveLineRows();
    ASSERT_FALSE(three.empty()) << "the staves on screen";
    const int savedPage = ScorePropertiesPage();
    ScorePropertiesPage() = CPsScore::kScorePage;
    answerDialog = [](QDialog& d) {
        auto* sheet = dynamic_cast<CPsScore*>(&d);
        EXPECT_NE(sheet, nullptr);
        if (sheet != nullptr) {
            StavePartTree* tree = sheet->ScorePage()->Tree();
            tree->SelectItem(tree->RootItems()[1]);
            EXPECT_EQ(tree->DeleteItemCommand(), 1);
        }
        d.accept();
        return d.result();
    };
    boxAnswer = kAnswerYes; // the part on it goes too
    Key(Qt::Key_BraceRight, Qt::ShiftModifier);
    answerDialog = {};
    boxAnswer = kAnswerNo;
    ScorePropertiesPage() = savedPage;
    ASSERT_EQ(view->GetScore()->Structure().StaveCount(), 2);
    const std::vector<int> after = StaveLineRows();
    ASSERT_TRUE(ReopenSaved("two staves.sx"));
    FocusView(view, 1000, 600);
    const std::vector<int> reopened = StaveLineRows();
    EXPECT_NE(after, three) << "the window shows the change";
    EXPECT_EQ(after, reopened) << "the staves stand where the reopened file draws them";
}

} // namespace
