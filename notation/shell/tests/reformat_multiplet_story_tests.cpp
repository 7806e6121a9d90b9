// The score repair (Ctrl+F5, Layout > Reformat) and the multiplet styles
// (the view's context menu: digit alone, square or round bracket, digit
// above or below) on the real main window: the score, the undo step, the
// message, the checked entry and what is drawn; and a triplet made of the
// last note of a phrase mark.
#include "notation/commands/multiplet_style_commands.h"
#include "notation/cursor/mplt_info.h"
#include "notation/cursor/tests/strand_builder.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/score/caret_position.h"
#include "notation/score/score.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/command_actions.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/testing/qt_test_app.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using testmusic::kCrotchet;
using testmusic::kMinim;
using testmusic::kQuaver;

class ReformatMultipletStoryTests : public StoryFixture {
protected:
    ReformatMultipletStoryTests()
        : StoryFixture("reformat_multiplet_story")
    {
        boxAnswer = kAnswerOk;
    }

    // Opens a one-part treble score in 4/4 whose strand holds what `music`
    // builds between the part's start and end cells.
    void OpenScore(const std::function<void(testmusic::StrandBuilder&)>& music)
    {
        OpenScoreFile(WriteStrandScore("story.sx", music), 1000, 500, true);
    }
    // The records of every multiplet marker of the strand, in order.
    std::vector<MPLTINFO> MarkerInfos()
    {
        std::vector<MPLTINFO> out;
        for (const LNK& cell : view->GetScore()->StrandAt(0))
            for (const CPT* node = &cell; node != nullptr; node = node->next)
                if (ItemIsMultipletStart(&node->item.word) || ItemIsMultipletEnd(&node->item.word))
                    out.push_back(node->item.info);
        return out;
    }
    // The number of bar lines and timed items, one token per cell.
    std::string Cells()
    {
        std::string out;
        for (const LNK& cell : view->GetScore()->StrandAt(0)) {
            if (CellHasBarline(&cell))
                out += "|";
            else
                for (const CPT* node = &cell; node != nullptr; node = node->next)
                    if (ItemHasDuration(&node->item.word) && !ItemIsZombie(&node->item.word)) {
                        out += std::to_string(ItemValue(&node->item.word));
                        break;
                    }
        }
        return out;
    }
    // Opens the item menu at the caret (the Applications key) and runs the
    // entry of `id`; whether the entry was there and enabled.
    bool RunContextEntry(UINT id, bool* checked = nullptr)
    {
        Key(Qt::Key_Menu);
        QMenu* menu = view->LastContextMenu();
        if (menu == nullptr)
            return false;
        QAction* entry = nullptr;
        for (QAction* a : menu->actions())
            if (CommandIdOf(a) == id)
                entry = a;
        const bool usable = entry != nullptr && entry->isEnabled();
        if (checked != nullptr)
            *checked = entry != nullptr && entry->isCheckable() && entry->isChecked();
        menu->hide();
        if (usable) {
            entry->trigger();
            PumpPosted();
        }
        return usable;
    }
};

void TripletThenCrotchets(testmusic::StrandBuilder& b)
{
    b.MultipletStart(3, 2, kQuaver).Note(4, kQuaver, 0).Note(5, kQuaver, 5).Note(6, kQuaver, 5);
    b.MultipletEnd(3, 2, kQuaver, 6).Note(5, kCrotchet).Note(4, kMinim);
}

TEST_F(ReformatMultipletStoryTests, RepairListsTheCorrectedBarsAndUndoesInOneStep)
{
    // Bars 1 and 2 hold five crotchets; bar 3 is right.
    OpenScore([](testmusic::StrandBuilder& b) {
        for (int i = 0; i < 5; ++i)
            b.Note(1 + i, kCrotchet);
        Bar(b);
        for (int i = 0; i < 5; ++i)
            b.Note(2 + i, kCrotchet);
        Bar(b);
        b.Note(5, kMinim).Note(6, kMinim);
        Bar(b);
    });
    const std::string before = Cells();
    CaretAt(TimedCell(10));
    const int time = view->Caret().TimePosition();

    Key(Qt::Key_F5, Qt::ControlModifier);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("SCORIX has corrected bars: ", 0), 0u) << messages[0];
    EXPECT_NE(Cells(), before) << "the bars were repaired";
    EXPECT_EQ(UndoLabel(), "&Undo reformat\tCtrl+Z");
    EXPECT_EQ(view->Caret().TimePosition(), time) << "the caret is back at its time";
    Undo();
    EXPECT_EQ(Cells(), before);

    // Layout > Reformat repairs the same bars; run again on the sound score
    // it changes nothing and says nothing.
    messages.clear();
    Trigger(cmd::LayoutReformat);
    ASSERT_EQ(messages.size(), 1u);
    const std::string repaired = Cells();
    Trigger(cmd::LayoutReformat);
    EXPECT_EQ(messages.size(), 1u) << "only the first run corrected bars";
    EXPECT_EQ(Cells(), repaired);
}

TEST_F(ReformatMultipletStoryTests, RepairingAgainKeepsEveryNoteAndSaysNothing)
{
    // Bar 2 short (three crotchets) after an overlong bar 1 of five or of six
    // crotchets: the first repair lists both bars; the later ones find the
    // empty time it added (or the emptied bar) full and drop nothing.
    struct Case {
        int firstBar;
        const char* repaired;
    };
    for (const Case& c : { Case { 5, "3333|333|22|" }, Case { 6, "|333|22|" } }) {
        SCOPED_TRACE(c.firstBar);
        OpenScore([&](testmusic::StrandBuilder& b) {
            for (int i = 0; i < c.firstBar; ++i)
                b.Note(1 + i, kCrotchet);
            Bar(b);
            for (int i = 0; i < 3; ++i)
                b.Note(2 + i, kCrotchet);
            Bar(b);
            b.Note(5, kMinim).Note(6, kMinim);
            Bar(b);
        });
        messages.clear();
        Key(Qt::Key_F5, Qt::ControlModifier);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], "SCORIX has corrected bars: 1, 2");
        EXPECT_EQ(Cells(), c.repaired);
        for (int run = 2; run <= 4; ++run) {
            Key(Qt::Key_F5, Qt::ControlModifier);
            EXPECT_EQ(messages.size(), 1u) << "run " << run << " corrected bars again";
            EXPECT_EQ(Cells(), c.repaired) << "run " << run;
        }
        view->Document().SetModifiedFlag(false);
        view->parentWidget()->close();
        PumpPosted();
    }
}

TEST_F(ReformatMultipletStoryTests, TheMainFrameRequestReformatsTheActiveScore)
{
    OpenScore([](testmusic::StrandBuilder& b) {
        b.Note(1, kCrotchet).Note(2, kCrotchet).Note(3, kCrotchet);
        Bar(b);
        b.Note(5, kMinim).Note(6, kMinim);
        Bar(b);
    });
    frame->RequestReformat(0);
    PumpPosted();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "SCORIX has corrected bar: 1");
    EXPECT_EQ(UndoLabel(), "&Undo reformat\tCtrl+Z");
}

TEST_F(ReformatMultipletStoryTests, BracketStylesSetBothMarkersBecomeTheDefaultAndAreDrawn)
{
    OpenScore([](testmusic::StrandBuilder& b) {
        TripletThenCrotchets(b);
        Bar(b);
    });
    CaretAt(TimedCell(1));
    const QImage digitOnly = Drawn();

    bool checked = false;
    ASSERT_TRUE(RunContextEntry(kCmdMultipletSquareBracket, &checked));
    EXPECT_FALSE(checked) << "the digit alone is the view's first style";
    std::vector<MPLTINFO> infos = MarkerInfos();
    ASSERT_EQ(infos.size(), 2u);
    for (const MPLTINFO& info : infos)
        EXPECT_EQ(MultipletBracketStyleOf(info), kMultipletSquare);
    EXPECT_EQ(UndoLabel(), "&Undo multiplet style\tCtrl+Z");
    const QImage square = Drawn();
    EXPECT_NE(square, digitOnly) << "the bracket is drawn";
    EXPECT_EQ(static_cast<EditView*>(view)->MultipletBracketDefault(), kMultipletSquare);
    EXPECT_EQ(view->Drawer().Options().musicWindowOptions & 1u, 0u) << "the block scope is untouched";

    CaretAt(TimedCell(1));
    ASSERT_TRUE(RunContextEntry(kCmdMultipletRoundBracket, &checked));
    EXPECT_FALSE(checked);
    for (const MPLTINFO& info : MarkerInfos())
        EXPECT_EQ(MultipletBracketStyleOf(info), kMultipletRound);
    const QImage round = Drawn();
    EXPECT_NE(round, square);
    EXPECT_NE(round, digitOnly);

    // The entry of the present default is checked.
    CaretAt(TimedCell(1));
    ASSERT_TRUE(RunContextEntry(kCmdMultipletRoundBracket, &checked));
    EXPECT_TRUE(checked);

    // A new triplet takes the view's style.
    CaretAt(TimedCell(3));
    Key(Qt::Key_3, Qt::ControlModifier);
    infos = MarkerInfos();
    ASSERT_EQ(infos.size(), 4u);
    EXPECT_EQ(MultipletBracketStyleOf(infos[2]), kMultipletRound);

    Undo();
    Undo();
    Undo();
    Undo();
    for (const MPLTINFO& info : MarkerInfos())
        EXPECT_EQ(MultipletBracketStyleOf(info), kMultipletDigitOnly);
}

TEST_F(ReformatMultipletStoryTests, DigitSideFlipsAndOutsideAMultipletTheStylesBeep)
{
    OpenScore([](testmusic::StrandBuilder& b) {
        TripletThenCrotchets(b);
        Bar(b);
    });
    const bool above = (MarkerInfos()[1].w2 & 0x8u) != 0;
    CaretAt(TimedCell(2));
    const QImage first = Drawn();
    ASSERT_TRUE(RunContextEntry(kCmdMultipletDigitSide));
    for (const MPLTINFO& info : MarkerInfos())
        EXPECT_EQ((info.w2 & 0x8u) != 0, !above);
    EXPECT_EQ(UndoLabel(), "&Undo multiplet style\tCtrl+Z");
    EXPECT_NE(Drawn(), first) << "the digit moved";
    CaretAt(TimedCell(2));
    ASSERT_TRUE(RunContextEntry(kCmdMultipletDigitSide));
    for (const MPLTINFO& info : MarkerInfos())
        EXPECT_EQ((info.w2 & 0x8u) != 0, above);

    // Outside the triplet the commands beep and change nothing.
    const std::vector<MPLTINFO> kept = MarkerInfos();
    const std::string label = UndoLabel();
    CaretAt(TimedCell(4));
    for (const UINT id : { kCmdMultipletSquareBracket, kCmdMultipletDigitSide }) {
        beeps = 0;
        app->Router().Dispatch(id);
        PumpPosted();
        EXPECT_EQ(beeps, 1) << id;
    }
    const std::vector<MPLTINFO> after = MarkerInfos();
    ASSERT_EQ(after.size(), kept.size());
    for (std::size_t i = 0; i < kept.size(); ++i)
        EXPECT_TRUE(after[i].w1 == kept[i].w1 && after[i].w2 == kept[i].w2);
    EXPECT_EQ(UndoLabel(), label);
    EXPECT_EQ(static_cast<EditView*>(view)->MultipletBracketDefault(), kMultipletDigitOnly);
}

// A phrase mark from the first crotchet to the second: the second made a
// triplet (Notes > Triplet), the mark ends on the triplet's last note, so
// it still covers the whole of the note's time.
TEST_F(ReformatMultipletStoryTests, ATripletMadeOfAPhrasesLastNoteKeepsThePhraseToItsEnd)
{
    OpenScore([](testmusic::StrandBuilder& b) {
        b.Note(4, kCrotchet).Note(5, kCrotchet).Note(6, kMinim);
        const int n = b.Ref().Count();
        CellSetPhraseRole(&b.Ref().CellAt(n - 3), 1);
        CellSetPhraseAbove(&b.Ref().CellAt(n - 3), 1);
        CellSetPhraseRole(&b.Ref().CellAt(n - 2), 2);
        Bar(b);
    });
    CaretAt(TimedCell(1));
    Trigger(cmd::NoteTriplet);
    ASSERT_EQ(Cells(), "3444" "2|") << "the second crotchet became three quavers";

    std::vector<int> roles; // the phrase role of each note, in order
    for (const LNK& cell : view->GetScore()->StrandAt(0))
        if (CellHasNote(&cell))
            roles.push_back(CellPhraseRole(&cell));
    ASSERT_EQ(roles.size(), 5u);
    EXPECT_EQ(roles[0], 1) << "the mark still starts on the first crotchet";
    EXPECT_EQ(roles[3], 2) << "and ends on the triplet's last quaver";
    EXPECT_EQ(roles[4], 0) << "the minim stays outside";
    for (int i : { 1, 2 })
        EXPECT_TRUE(roles[i] == 0 || roles[i] == 3) << "no end inside the triplet: " << i;
}

} // namespace

