// Entering music on a new score as a musician does, on the real main window:
// chord symbols chosen in the chord selector, the entry note following the
// caret, the caret's moves between two notes, ties, and the refusals that
// say why nothing happened.
#include "notation/dialogs/chord_selector.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/document/score.h"
#include "notation/document/score_structure.h"
#include "notation/cursor/tests/strand_builder.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_walks.h"
#include "notation/model/cell_tests.h"
#include "notation/model/chord_name.h"
#include "notation/model/chord_word.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QAbstractButton>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class EntryStoryTests : public StoryFixture {
protected:
    EntryStoryTests()
        : StoryFixture("entry")
    {
    }

    int AnswerDialog(QDialog& dialog) override
    {
        if (auto* selector = dynamic_cast<CChordSelectorDlg*>(&dialog); selector != nullptr) {
            ++selectorRuns;
            if (!pick)
                return static_cast<int>(QDialog::Rejected);
            pick(*selector);
            shownWord = selector->Word();
            selector->accept();
            return selector->result();
        }
        return StoryFixture::AnswerDialog(dialog);
    }

    // The chord selector answered by clicking the root letter (and then the
    // buttons `then`), OK.
    void ChooseRoot(char letter, std::vector<int> then = {})
    {
        pick = [letter, then](CChordSelectorDlg& d) {
            QTest::mouseClick(d.Button(CChordSelectorDlg::kFirstRoot + (letter - 'A')), Qt::LeftButton);
            for (const int id : then)
                QTest::mouseClick(d.Button(id), Qt::LeftButton);
        };
    }

    // The names of the chord symbols (timed, or names when `names`) of a
    // strand, as the score's style spells them in C major.
    std::vector<std::string> ChordNames(int strand, bool names = false) const
    {
        std::vector<std::string> out;
        for (const LNK& cell : view->GetScore()->StrandAt(strand))
            for (const CPT* node = &cell; node != nullptr; node = node->next)
                if (names ? ItemIsChordName(&node->item.word) : ItemIsChordSymbol(&node->item.word))
                    out.push_back(ChordNameString(&node->item.word, 0, kDefaultChordStyle, false));
        return out;
    }

    std::function<void(CChordSelectorDlg&)> pick;
    NOTE shownWord { 0 };
    int selectorRuns = 0;
};

// The lead sheet's chord stave: F11 opens the chord selector, the chosen
// root and type are entered at the caret, and Space enters the chord again.
TEST_F(EntryStoryTests, TheChordSelectorsChoiceIsEnteredOnTheChordStaveAndSpaceRepeatsIt)
{
    ASSERT_NE(NewFromTemplate("Lead sheet"), nullptr);
    ASSERT_EQ(view->GetScore()->Structure().StaveKind(0), 'C');
    Key(Qt::Key_End);
    ChooseRoot('D');
    Key(Qt::Key_F11);
    ASSERT_EQ(selectorRuns, 1);
    EXPECT_EQ(ChordNames(0), (std::vector<std::string> { "D" }));
    ChooseRoot('G', { 1457 });
    Key(Qt::Key_F11);
    EXPECT_EQ(ChordNames(0), (std::vector<std::string> { "D", "G7" }));
    Key(Qt::Key_Space);
    EXPECT_EQ(ChordNames(0), (std::vector<std::string> { "D", "G7", "G7" }));
    EXPECT_TRUE(messages.empty()) << messages.front();
    view->Document().SetModifiedFlag(false);
}

// The share of the highlighted (coloured) pixels of the view's picture that
// lie on ink of the picture drawn without the caret: a highlight drawn over
// its item gives most of them, one drawn apart from it few. -1 when fewer
// than 20 pixels are highlighted.
int HighlightOnInkPercent(CSxwView* target, const QImage& plain)
{
    target->PaintNow();
    const QImage& marked = target->Surface();
    if (marked.size() != plain.size())
        return -1;
    int coloured = 0;
    int onInk = 0;
    for (int y = 0; y < marked.height(); ++y)
        for (int x = 0; x < marked.width(); ++x) {
            const QColor c = marked.pixelColor(x, y);
            if (c.red() == c.green() && c.green() == c.blue())
                continue;
            ++coloured;
            onInk += qGray(plain.pixel(x, y)) < 160 ? 1 : 0;
        }
    return coloured < 20 ? -1 : onInk * 100 / coloured;
}

// A chord name or chord symbol the caret stands on is drawn highlighted
// where it stands: the highlighted copy lies on its own ink, not a line
// away from it.
TEST_F(EntryStoryTests, AHighlightedChordIsDrawnOnceWhereItStands)
{
    // A chord name before the second note of a melody.
    const std::string path = WriteStrandScore("names.sx", [](testmusic::StrandBuilder& b) {
        for (int scl = 1; scl <= 4; ++scl)
            b.Cell({ testmusic::StrandBuilder::Item(testmusic::NoteWord(scl, testmusic::kCrotchet)) });
        Bar(b);
        GhostBar(b);
    });
    OpenScoreFile(path, 900, 500, true);
    CaretOn(NoteCell(1));
    QTest::keyClick(view, '$', Qt::ShiftModifier);
    PumpPosted();
    const int nameCell = NoteCell(1) - 1;
    ASSERT_NE(CellFindItem(&view->GetScore()->StrandAt(0).CellAt(nameCell), ItemIsChordName), nullptr);
    CaretOn(nameCell);
    ASSERT_TRUE(view->Caret().IsPlainInsertionPoint());
    EXPECT_GT(HighlightOnInkPercent(view, Drawn()), 70) << "the chord name";
    view->Document().SetModifiedFlag(false);

    // Chord symbols on a lead sheet's chord stave, the caret on the second.
    ASSERT_NE(NewFromTemplate("Lead sheet"), nullptr);
    Key(Qt::Key_End);
    NoteAt(0);
    NoteAt(4);
    NoteAt(3);
    const int symbol = NthCell(view, 0, 1, CellHasChordSymbol);
    ASSERT_GE(symbol, 0);
    view->CaretGoTo(CaretPosition { 0, symbol, 0, view->Caret().StepOffset() });
    ASSERT_TRUE(view->Caret().IsPlainInsertionPoint());
    EXPECT_GT(HighlightOnInkPercent(view, Drawn()), 70) << "the chord symbol";
    view->Document().SetModifiedFlag(false);
}

} // namespace
