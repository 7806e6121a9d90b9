// Notes typed into a score of several staves stand one above the other when
// they fall at one time: after each note entered on the real main window, the
// cells of every beat have one layout position (the x the drawer draws them
// at) in every strand.
#include "notation/cursor/state.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/score/score.h"
#include "notation/model/cell_tests.h"
#include "notation/model/lnk.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>

namespace {

class EditingAlignmentStoryTests : public StoryFixture {
protected:
    EditingAlignmentStoryTests()
        : StoryFixture("align")
    {
    }
    int AnswerDialog(QDialog& dialog) override
    {
        if (dynamic_cast<CNewScoreDlg*>(&dialog) != nullptr && acceptNewScore)
            return AcceptNewScore(dialog, QString::number(newStaves));
        return static_cast<int>(QDialog::Rejected);
    }

    void NewScore(int staves)
    {
        newStaves = staves;
        view = SizedNewScore(900, 500, false);
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(STATE(view->GetScore(), 0).StrandCount(), staves);
    }

    // Layout positions of the notes and rests of every strand by their
    // musical time (bar, time in bar); a time whose cells stand at more than
    // one position is described in `misaligned`.
    struct Beats {
        std::map<std::pair<int, int>, std::map<int, int>> positions; // time -> strand -> position
        std::string misaligned;
        int shared = 0; // times held by more than one strand
    };
    Beats ReadBeats() const
    {
        Beats beats;
        const Score* score = view->GetScore();
        const int strands = STATE(const_cast<Score*>(score), 0).StrandCount();
        for (int s = 0; s < strands; ++s) {
            const Strand& strand = score->StrandAt(s);
            for (int k = 0; k < strand.Count(); ++k) {
                STATE at(const_cast<Score*>(score), s);
                at.MoveToCell(k, 0);
                if (!CellHasNoteOrRest(&strand.CellAt(k)))
                    continue;
                beats.positions[{ at.BarCounter(), at.TimeInBar() }][s] = at.TimePosition();
            }
        }
        std::ostringstream out;
        for (const auto& [time, byStrand] : beats.positions) {
            if (byStrand.size() > 1)
                ++beats.shared;
            const int first = byStrand.begin()->second;
            for (const auto& [strand, position] : byStrand)
                if (position != first) {
                    out << "bar " << time.first << " time " << time.second << ":";
                    for (const auto& [s, p] : byStrand)
                        out << " strand " << s << " at " << p;
                    out << "\n";
                    break;
                }
        }
        beats.misaligned = out.str();
        return beats;
    }

};

// Keys typed on the second stave after three crotchets on the first; each
// character is one key: space a note, 2/3/4 a minim, crotchet or quaver, '.'
// a dot on the note before the caret.
struct LowerStaveTyping {
    const char* name;
    const char* keys;
};

TEST_F(EditingAlignmentStoryTests, NotesAtOneTimeStandAtOnePositionInEveryStaveAfterEachEntry)
{
    const LowerStaveTyping cases[] = {
        { "crotchets into the second bar", "     " },
        { "a minim, then crotchets", "2 3  " },
        { "a dotted crotchet and a quaver", " .4 3 " },
        { "quavers", "4    " },
    };
    for (const LowerStaveTyping& c : cases) {
        SCOPED_TRACE(c.name);
        NewScore(2);
        Key(Qt::Key_3);
        for (int i = 0; i < 3; ++i)
            Key(Qt::Key_Space);
        EXPECT_EQ(ReadBeats().misaligned, "");

        Key(Qt::Key_Down, Qt::ControlModifier);
        ASSERT_EQ(view->Caret().SavedPosition().strand, 1);
        const std::string keys = c.keys;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (keys[i] == ' ')
                Key(Qt::Key_Space);
            else if (keys[i] == '.')
                Key(Qt::Key_Period);
            else
                Key(static_cast<Qt::Key>(Qt::Key_0 + (keys[i] - '0')));
            const Beats beats = ReadBeats();
            EXPECT_GE(beats.shared, 2) << "after key " << i + 1;
            EXPECT_EQ(beats.misaligned, "") << "after key " << i + 1 << " on the second stave";
        }

        // Back on the first stave, at the end of its music (after its third
        // crotchet, not past the second stave's): the bar is finished and
        // the next one begins.
        Key(Qt::Key_Up, Qt::ControlModifier);
        ASSERT_EQ(view->Caret().SavedPosition().strand, 0);
        Key(Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(view->Caret().BarCounter(), 0);
        EXPECT_EQ(view->Caret().TimeInBar(), 48);
        Key(Qt::Key_3);
        for (int i = 0; i < 3; ++i) {
            Key(Qt::Key_Space);
            EXPECT_EQ(ReadBeats().misaligned, "") << "after note " << i + 1 << " back on the first stave";
        }
        const Beats beats = ReadBeats();
        for (const std::pair<int, int>& at : { std::pair { 0, 48 }, std::pair { 1, 0 }, std::pair { 1, 16 } }) {
            const auto time = beats.positions.find(at);
            EXPECT_TRUE(time != beats.positions.end() && time->second.count(0) == 1)
                << "a note of the first stave at bar " << at.first + 1 << " time " << at.second;
        }
        view->Document().SetModifiedFlag(false);
    }
    EXPECT_EQ(this->beeps, 0);
    EXPECT_TRUE(messages.empty());
}

} // namespace
