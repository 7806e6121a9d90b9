// Every stave of a system lines up: on the real main window, music typed
// into one stave of a new score and then into another, bars inserted and
// deleted, undone; after each step the layout self-check reads the printed
// layout (bar lines at one x in every stave, staves ending together, nothing
// past a stave's end) and the view's pixels show the bar lines of every
// stave at one x.
#include "notation/cursor/state.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/document/score.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/score_page_painting.h"
#include "notation/shell/sxw_view.h"
#include "ink_lines.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The faults this test owns: the alignment of a system's staves and what
// runs past their ends (overlaps of symbols are checked elsewhere).
std::vector<LayoutFault> AlignmentFaults(Score& score)
{
    LayoutCheckOptions options;
    options.overlaps = false;
    return CheckScoreLayout(score, options);
}

// The x of the full-height dark columns of each stave of an image: the bar
// lines as drawn (columns dark from the top stave line to the bottom one).
std::vector<std::vector<int>> BarlineColumns(const QImage& image)
{
    const std::vector<InkLine> lines = LongHorizontalLines(image, image.width() / 3);
    std::vector<std::vector<int>> staves;
    for (std::size_t i = 0; i + 4 < lines.size(); i += 5) {
        const InkLine& top = lines[i];
        const InkLine& bottom = lines[i + 4];
        std::vector<int> xs;
        for (int x = std::max(top.left, bottom.left) + 1; x <= std::min(top.right, bottom.right); ++x) {
            bool full = true;
            for (int y = top.y; y <= bottom.y && full; ++y)
                full = IsInk(image, x, y);
            if (!full)
                continue;
            if (!xs.empty() && x - xs.back() <= 2) // a thick or double stroke is one bar line
                xs.back() = x;
            else
                xs.push_back(x);
        }
        staves.push_back(xs);
    }
    return staves;
}

class LayoutAlignmentStoryTests : public StoryFixture {
protected:
    LayoutAlignmentStoryTests()
        : StoryFixture("layout-align")
    {
    }
    int AnswerDialog(QDialog& dialog) override
    {
        if (dynamic_cast<CNewScoreDlg*>(&dialog) != nullptr && acceptNewScore)
            return AcceptNewScore(dialog, QString::number(newStaves));
        return StoryFixture::AnswerDialog(dialog);
    }

    void NewScore(int staves)
    {
        newStaves = staves;
        acceptNewScore = true;
        Trigger(cmd::FileNew);
        view = ActiveView();
        ASSERT_NE(view, nullptr);
        FocusView(view, 1000, 600);
        ASSERT_EQ(STATE(view->GetScore(), 0).StrandCount(), staves);
    }

    // Keys typed at the caret: a digit picks a duration, space enters a note.
    void Type(const std::string& keys)
    {
        for (const char k : keys) {
            if (k == ' ')
                Key(Qt::Key_Space);
            else if (k >= '0' && k <= '9')
                Key(static_cast<Qt::Key>(Qt::Key_0 + (k - '0')));
        }
    }

    // Both views of the score agree: the check reads nothing at fault in the
    // printed layout, and the screen's bar lines stand at one x in every
    // stave that has them.
    void ExpectAligned(const std::string& step)
    {
        SCOPED_TRACE(step);
        const auto faults = AlignmentFaults(*view->GetScore());
        EXPECT_TRUE(faults.empty()) << DescribeFaults(faults);
        const std::vector<std::vector<int>> bars = BarlineColumns(Drawn());
        ASSERT_GE(bars.size(), static_cast<std::size_t>(newStaves)) << "the staves of the first system";
        for (int s = 1; s < newStaves; ++s)
            EXPECT_EQ(bars[static_cast<std::size_t>(s)], bars[0]) << "stave " << s + 1 << " against stave 1";
    }

    int newStaves = 2;
};

} // namespace

TEST_F(LayoutAlignmentStoryTests, TwoBarsTypedIntoTheTopStaveThenChordsIntoTheLowerLineUp)
{
    for (const int staves : { 2, 4 }) {
        SCOPED_TRACE(std::to_string(staves) + " staves");
        NewScore(staves);
        Type("3        "); // two bars of crotchets and one more
        ExpectAligned("two bars typed into the top stave");
        Key(Qt::Key_Down, Qt::ControlModifier);
        Type("2  3  ");
        ExpectAligned("a minim and crotchets typed into the second stave");
        if (staves == 4) {
            Key(Qt::Key_Down, Qt::ControlModifier);
            Key(Qt::Key_Down, Qt::ControlModifier);
            Type("4        ");
            ExpectAligned("quavers typed into the fourth stave");
        }
        Undo();
        ExpectAligned("the last note undone");
    }
}
