// The "Chord symbols" tool bar on the real main window: its chord button
// shows the current chord, New chord (F11) enters the chosen chord, and
// Select previously used chord (Shift+F11) drops down the score's recently
// entered chords, from which Return enters one as an undoable typing step.
#include "notation/dialogs/chord_selector.h"
#include "notation/dialogs/chord_symbol_list.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/dialogs/picture_buttons.h"
#include "notation/dialogs/stave_type_dialog.h"
#include "notation/score/score.h"
#include "notation/model/chord_word.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"
#include "notation/res/command_ids.h"
#include "notation/shell/chord_tool_bar.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/message_box.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

class ChordBarStoryTests : public StoryFixture {
protected:
    ChordBarStoryTests()
        : StoryFixture("chord-bar")
    {
    }
    // A new score whose stave is made a chord stave through its dialog.
    void SetUp() override
    {
        StoryFixture::SetUp();
        if (HasFatalFailure())
            return;
        FindMenuAction(frame->menuBar()->actions(), cmd::FileNew)->trigger();
        PumpPosted();
        view = ActiveView();
        ASSERT_NE(view, nullptr);
        FindMenuAction(frame->menuBar()->actions(), cmd::ScoreStaveType)->trigger();
        PumpPosted();
        ASSERT_EQ(view->GetScore()->Structure().StaveKind(0), 'C');
    }
    int AnswerDialog(QDialog& dialog) override
    {
        if (dynamic_cast<CNewScoreDlg*>(&dialog) != nullptr)
            return Accept(dialog);
        if (auto* stave = dynamic_cast<CStaveTypeDlg*>(&dialog); stave != nullptr) {
            QTest::mouseClick(stave->Radio(6), Qt::LeftButton);
            stave->accept();
            return stave->result();
        }
        if (auto* selector = dynamic_cast<CChordSelectorDlg*>(&dialog); selector != nullptr) {
            ++selectorRuns;
            if (!chooseNext)
                return static_cast<int>(QDialog::Rejected);
            selector->Refresh(*chooseNext);
            chooseNext.reset();
            selector->accept();
            return selector->result();
        }
        return static_cast<int>(QDialog::Rejected);
    }
    int AnswerMessage(MessageBoxRequest& r) override { return AnswerYesOrOk(r); }

    std::vector<NOTE> Symbols() const
    {
        std::vector<NOTE> out;
        for (const LNK& cell : view->GetScore()->StrandAt(0))
            for (const CPT* node = &cell; node != nullptr; node = node->next)
                if (ItemIsChordSymbol(&node->item.word))
                    out.push_back(node->item.word);
        return out;
    }
    std::vector<int> RecentQualities() const
    {
        std::vector<int> out;
        for (const ChordRecord& r : view->GetScore()->RecentChords())
            out.push_back(ChordQuality(&r.word));
        return out;
    }
    static constexpr int kMajor = 0;
    static constexpr int kMinor = 1;
    static NOTE Chord(int quality) { return ChordWordMake(1, 0, quality, 1, 0, 0, 0, 0, 0); }

    std::optional<NOTE> chooseNext;
    int selectorRuns = 0;
};

TEST_F(ChordBarStoryTests, PickingARecentChordFromTheBarEntersItAndSpaceRepeatsIt)
{
    ChordToolBar* bar = frame->ChordBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->Button(), nullptr);

    // Two chords chosen in the selector: each is entered at once and
    // remembered by the score, the button shows the latest.
    chooseNext = Chord(kMinor);
    Key(Qt::Key_F11);
    chooseNext = Chord(kMajor);
    Key(Qt::Key_F11);
    ASSERT_EQ(Symbols().size(), 2u);
    EXPECT_EQ(RecentQualities(), (std::vector<int> { kMinor, kMajor }));
    EXPECT_EQ(ChordQuality(&bar->Button()->chord.word), kMajor);

    // Shift+F11 drops the list down under the chord button.
    Key(Qt::Key_F11, Qt::ShiftModifier);
    CRecentChordsDlg* list = bar->ChordList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    ASSERT_EQ(list->List()->count(), 2);
    EXPECT_GE(list->mapToGlobal(QPoint(0, 0)).y(), bar->Button()->mapToGlobal(QPoint(0, 0)).y());
    int minorRow = -1;
    for (int row = 0; row < list->List()->count(); ++row)
        if (const ChordRecord* r = list->List()->RecordAt(row); r != nullptr && ChordQuality(&r->word) == kMinor)
            minorRow = row;
    ASSERT_GE(minorRow, 0);
    list->List()->setCurrentRow(minorRow);
    QTest::keyClick(list->List(), Qt::Key_Return);
    PumpPosted();
    PumpPosted();

    EXPECT_EQ(bar->ChordList(), nullptr) << "the list closes on a choice";
    EXPECT_EQ(ChordQuality(&bar->Button()->chord.word), kMinor) << "the button shows the chosen chord";
    std::vector<NOTE> entered = Symbols();
    ASSERT_EQ(entered.size(), 3u) << "the chosen chord is entered at the caret";
    EXPECT_EQ(ChordQuality(&entered.back()), kMinor);
    EXPECT_EQ(UndoLabel(), "&Undo typing\tCtrl+Z");
    EXPECT_EQ(RecentQualities(), (std::vector<int> { kMajor, kMinor })) << "each chord once, the latest last";

    // A run of typing is one undo step, the pick with it; redo brings it back.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_LT(Symbols().size(), 3u) << "undone";
    Key(Qt::Key_Y, Qt::ControlModifier);
    ASSERT_EQ(Symbols().size(), 3u) << "redone";

    // The picked chord stays current: Space enters it.
    Key(Qt::Key_Space);
    entered = Symbols();
    ASSERT_EQ(entered.size(), 4u);
    EXPECT_EQ(ChordQuality(&entered.back()), kMinor);
}

TEST_F(ChordBarStoryTests, TheListTogglesAndTheChordButtonRunsNewChord)
{
    ChordToolBar* bar = frame->ChordBar();
    ASSERT_NE(bar, nullptr);
    Key(Qt::Key_F11, Qt::ShiftModifier);
    ASSERT_NE(bar->ChordList(), nullptr);
    EXPECT_EQ(bar->ChordList()->VisibleRows(), 1) << "an empty list still shows one row";
    Key(Qt::Key_F11, Qt::ShiftModifier);
    EXPECT_EQ(bar->ChordList(), nullptr) << "asking again closes the list";
    EXPECT_TRUE(Symbols().empty());

    // A click on the chord button opens the selector; Cancel enters nothing.
    QTest::mouseClick(bar->Button(), Qt::LeftButton);
    PumpPosted();
    EXPECT_EQ(selectorRuns, 1);
    EXPECT_TRUE(Symbols().empty());
    EXPECT_TRUE(view->GetScore()->RecentChords().empty());
    // With OK the chosen chord is entered and shown.
    chooseNext = Chord(kMinor);
    QTest::mouseClick(bar->Button(), Qt::LeftButton);
    PumpPosted();
    ASSERT_EQ(Symbols().size(), 1u);
    EXPECT_EQ(ChordQuality(&bar->Button()->chord.word), kMinor);
}

} // namespace
