// Entering music on a new score as a musician does, on the real main window:
// chord symbols chosen in the chord selector, the entry note following the
// caret, the caret's moves between two notes, ties, and the refusals that
// say why nothing happened.
#include "notation/dialogs/chord_selector.h"
#include "notation/dialogs/chord_symbol_list.h"
#include "notation/shell/chord_tool_bar.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/score/score.h"
#include "notation/score/score_structure.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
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

    // Left pressed until the caret stands in the gap after the k-th note
    // (from 0) of its strand, or on its start when `onIt`: the presses it
    // took, or -1 when it never got there.
    int LeftTo(int k, bool onIt)
    {
        const int cell = NthCell(view, view->Caret().CurrentStrand(), k);
        for (int presses = 0; presses < 40; ++presses) {
            const CR& caret = view->Caret();
            if (caret.CellIndex() == cell && (onIt ? caret.CellOffset() == 0 : caret.CellOffset() > 0))
                return presses;
            Key(Qt::Key_Left);
        }
        return -1;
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
    const auto shown = [this] { return ChordNameString(&shownWord, 0, kDefaultChordStyle, false); };
    EXPECT_EQ(shown(), "D") << "the selector's display shows the chord picked";
    ChooseRoot('G', { 1457 });
    Key(Qt::Key_F11);
    EXPECT_EQ(shown(), "G7");
    EXPECT_EQ(ChordNames(0), (std::vector<std::string> { "D", "G7" }));
    Key(Qt::Key_Space);
    EXPECT_EQ(ChordNames(0), (std::vector<std::string> { "D", "G7", "G7" }));

    // F12 on the first symbol gives it the selector's chord, keeping its place.
    CaretOn(NthCell(view, 0, 0, CellHasChordSymbol));
    Key(Qt::Key_F12);
    EXPECT_EQ(ChordNames(0), (std::vector<std::string> { "G7", "G7", "G7" }));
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
    // Chord names before the second note of a melody and before the first
    // note of its second line.
    const std::string path = WriteStrandScore("names.sx", [](testmusic::StrandBuilder& b) {
        for (int bar = 0; bar < 16; ++bar) {
            for (int scl = 1; scl <= 4; ++scl)
                b.Cell({ testmusic::StrandBuilder::Item(testmusic::NoteWord(scl, testmusic::kCrotchet)) });
            Bar(b);
        }
    });
    OpenScoreFile(path, 900, 700, true);
    int lineStart = -1;
    for (STATE at(view->GetScore(), 0); !at.AtEndOfPart() && lineStart < 0; at.StepForward(MoveCurrentStrandOnly))
        if (at.LineCounter() == 1 && CellHasNote(at.Cell()))
            lineStart = at.CellIndex();
    ASSERT_GT(lineStart, 0) << "the melody runs onto a second line";
    // Before the note that starts the second line, on the bar line that
    // ends the first, and before the second note of the first bar.
    for (const int cell : { lineStart, lineStart - 1, NoteCell(1) }) {
        SCOPED_TRACE(cell);
        CaretOn(cell);
        QTest::keyClick(view, '$', Qt::ShiftModifier);
        PumpPosted();
        const int nameCell = cell; // the name's cell stands where the caret stood
        ASSERT_NE(CellFindItem(&view->GetScore()->StrandAt(0).CellAt(nameCell), ItemIsChordName), nullptr);
        CaretOn(nameCell);
        ASSERT_TRUE(view->Caret().IsPlainInsertionPoint());
        EXPECT_GT(HighlightOnInkPercent(view, Drawn()), 70) << "the chord name";
    }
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

// The notes (main items) of strand 0, in order.
std::vector<NOTE> NotesOfStrand(const CSxwView* target, int strand = 0)
{
    std::vector<NOTE> out;
    for (const LNK& cell : target->GetScore()->StrandAt(strand))
        if (CellHasNote(&cell))
            out.push_back(CellMainItemWord(&cell));
    return out;
}

// A bar typed with the keys: the entry note follows the caret, accidentals
// of the bar included; the caret walks the notes and the gaps between them,
// where T ties two equal notes and M merges two into one; End and Ctrl+Left
// stop on bar lines. Saved, reopened and printed.
TEST_F(EntryStoryTests, TheKeysTypeTieAndMergeNotesWhereTheCaretStands)
{
    NewScore(1);
    Key(Qt::Key_3);
    // A, then "+" and Space: A sharp twice; Up and Space: B natural, not B
    // sharp (the entry note takes the caret's pitch as the bar has it).
    NoteAt(-1);
    Char(view, '+');
    Key(Qt::Key_Space);
    Key(Qt::Key_Space);
    NoteAt(0);
    // Down in the next bar: A natural again (the bar line ends the sharp).
    NoteAt(-1);
    Key(Qt::Key_Space);
    NoteAt(1);
    Key(Qt::Key_Space);
    ASSERT_TRUE(messages.empty()) << messages.front();
    std::vector<NOTE> notes = NotesOfStrand(view);
    ASSERT_EQ(notes.size(), 8u);
    const std::vector<int> accidentals { 0, 1, 1, 0, 0, 0, 0, 0 };
    for (std::size_t k = 0; k < notes.size(); ++k)
        EXPECT_EQ(ItemAccidental(&notes[k]), accidentals[k]) << "note " << k;
    EXPECT_EQ(ItemScaleStep(&notes[3]), 7) << "B";

    // T on the start of the first A sharp: refused, saying where a tie is
    // set from; one Right later (the gap after it) T ties the two.
    ASSERT_GE(LeftTo(1, true), 0);
    Key(Qt::Key_T);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("just after the first note"), std::string::npos);
    messages.clear();
    Key(Qt::Key_Right);
    ASSERT_EQ(view->Caret().CellIndex(), NthCell(view, 0, 1));
    ASSERT_GT(view->Caret().CellOffset(), 0) << "between the two A sharps";
    Key(Qt::Key_T);
    EXPECT_NE(ItemIsTied(&NotesOfStrand(view)[2]), 0) << "the second A sharp is tied from the first";

    // M in the gap between the two Cs of bar 2: one C minim.
    Key(Qt::Key_End, Qt::ControlModifier);
    ASSERT_GE(LeftTo(6, false), 0);
    Char(view, 'M');
    notes = NotesOfStrand(view);
    ASSERT_EQ(notes.size(), 7u);
    EXPECT_EQ(ItemValue(&notes.back()), 2) << "a minim";
    EXPECT_TRUE(messages.empty());

    // Ctrl+Left stops on the bar line between the bars, its bar line
    // highlighted.
    Key(Qt::Key_Left, Qt::ControlModifier);
    const CR& caret = view->Caret();
    ASSERT_NE(CellHasMainBarline(caret.Cell()), 0);
    const ITM* shown = CellItemAt(caret.Cell(), caret.DisplayWord());
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(ItemIsBarline(&shown->word), 0) << "the bar line is the highlighted item";

    const std::vector<NOTE> typed = NotesOfStrand(view);
    view = SaveAndReopen(view, "keys.sx");
    ASSERT_NE(view, nullptr);
    const std::vector<NOTE> read = NotesOfStrand(view);
    ASSERT_EQ(read.size(), typed.size());
    for (std::size_t k = 0; k < read.size(); ++k)
        EXPECT_EQ(read[k].w, typed[k].w) << "note " << k;
    const PrintedPages printed = PrintAndMeasure("keys");
    EXPECT_EQ(printed.Report(), "");
    view->Document().SetModifiedFlag(false);
}

// Commands that cannot act where the caret stands say why, and the music
// goes in once the caret is where the message says: a pasted bar (not over
// a block, not over music), a first ending from a bar line to an end
// repeat, a second ending after it. Saved, reopened and printed.
TEST_F(EntryStoryTests, RefusalsSayWhyAndTheMusicGoesInWhereTheySay)
{
    NewScore(1);
    Key(Qt::Key_3);
    Notes(Qt::Key_3, { -2, -1, 0, 1, 2, 1, 0, -1, -2, -2, -2, -2 });
    ASSERT_EQ(NotesOfStrand(view).size(), 12u);
    const auto mainBarlines = [this] {
        std::vector<int> cells;
        const Strand& strand = view->GetScore()->StrandAt(0);
        for (int k = 0; k < strand.Count(); ++k)
            if (CellHasMainBarline(&strand.CellAt(k)) != 0)
                cells.push_back(k);
        return cells;
    };
    ASSERT_EQ(mainBarlines().size(), 3u);

    // Bar 1 copied; Paste with the block still selected says why it does
    // nothing.
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(view->IsBlockSelected());
    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("does not replace a selected block"), std::string::npos) << messages[0];
    EXPECT_EQ(NotesOfStrand(view).size(), 12u);
    messages.clear();

    // A click on bar 2's first note, Paste: over music, refused, naming the
    // bar from which there is room.
    Click(DrawnPoint(view, 0, NthCell(view, 0, 4)));
    ASSERT_FALSE(view->IsBlockSelected());
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("there is room for them from bar 4 on"), std::string::npos) << messages[0];
    EXPECT_EQ(NotesOfStrand(view).size(), 12u);
    messages.clear();
    // There, at the end of the music, it goes in.
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(messages.empty()) << messages.front();
    ASSERT_EQ(NotesOfStrand(view).size(), 16u);
    EXPECT_EQ(ItemScaleStep(&NotesOfStrand(view)[12]), ItemScaleStep(&NotesOfStrand(view)[0])) << "bar 1 again";

    // [ and ] with the caret on a note say that endings go at bar lines.
    CaretOn(NthCell(view, 0, 0));
    Char(view, '[');
    Char(view, ']');
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("first-time bracket starts at a bar line"), std::string::npos) << messages[0];
    EXPECT_NE(messages[1].find("second-time bracket ends at a bar line"), std::string::npos) << messages[1];
    messages.clear();
    // On the bar line after bar 1 (Ctrl+Right): no end repeat follows yet.
    Key(Qt::Key_Right, Qt::ControlModifier);
    ASSERT_EQ(view->Caret().CellIndex(), mainBarlines()[0]);
    Char(view, '[');
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("end-repeat bar line"), std::string::npos) << messages[0];
    messages.clear();
    // The end repeat after bar 2 (":"), then [ after bar 1 and ] after bar 3.
    Key(Qt::Key_Right, Qt::ControlModifier);
    Char(view, ':');
    Key(Qt::Key_Left, Qt::ControlModifier);
    Char(view, '[');
    Key(Qt::Key_Right, Qt::ControlModifier);
    Key(Qt::Key_Right, Qt::ControlModifier);
    ASSERT_EQ(view->Caret().CellIndex(), mainBarlines()[2]);
    Char(view, ']');
    EXPECT_TRUE(messages.empty()) << messages.front();
    const auto checkForm = [this, &mainBarlines](const char* when) {
        SCOPED_TRACE(when);
        const std::vector<int> bars = mainBarlines();
        ASSERT_GE(bars.size(), 3u);
        const auto word = [this](int cell) {
            const ITM* bar = CellFindItem(&view->GetScore()->StrandAt(0).CellAt(cell), ItemIsBarline);
            return bar != nullptr ? &bar->word : nullptr;
        };
        ASSERT_NE(word(bars[1]), nullptr);
        EXPECT_NE(ItemIsRepeatEnd(word(bars[1])), 0) << "the end repeat after bar 2";
        EXPECT_NE(ItemIsBracketStartBarline(word(bars[0])), 0) << "the first ending starts after bar 1";
        EXPECT_NE(ItemIsBracketEndBarline(word(bars[1])), 0) << "and ends at the repeat";
        EXPECT_NE(ItemIsBracketEndBarline(word(bars[2])), 0) << "the second ending ends after bar 3";
        EXPECT_EQ(NotesOfStrand(view).size(), 16u);
    };
    checkForm("entered");
    view = SaveAndReopen(view, "refusals.sx");
    ASSERT_NE(view, nullptr);
    checkForm("reopened");
    const PrintedPages printed = PrintAndMeasure("refusals");
    EXPECT_EQ(printed.Report(), "");
    view->Document().SetModifiedFlag(false);
}

// The recent chords dropped down from the chord bar: the selected row draws
// its chord in the highlight-text colour on the highlight colour, the
// chord's strokes and not a block of the text colour over its cell.
TEST_F(EntryStoryTests, TheSelectedRecentChordIsDrawnInTheHighlightColours)
{
    ASSERT_NE(NewFromTemplate("Lead sheet"), nullptr);
    Key(Qt::Key_End);
    NoteAt(0);
    NoteAt(4);
    NoteAt(3);
    Key(Qt::Key_F11, Qt::ShiftModifier);
    CRecentChordsDlg* list = frame->ChordBar()->ChordList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->List()->count(), 3);
    list->List()->setCurrentRow(1);
    PumpPosted();
    const QImage image = list->List()->viewport()->grab().toImage();
    const QRect row = list->List()->visualItemRect(list->List()->item(1));
    const QColor back = list->List()->palette().color(QPalette::Active, QPalette::Highlight);
    const QColor text = list->List()->palette().color(QPalette::Active, QPalette::HighlightedText);
    int backPixels = 0;
    int textPixels = 0;
    QRect strokes;
    for (int y = row.top(); y <= row.bottom() && y < image.height(); ++y)
        for (int x = row.left(); x <= row.right() && x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            backPixels += c == back ? 1 : 0;
            if (c == text) {
                ++textPixels;
                strokes |= QRect(x, y, 1, 1);
            }
        }
    ASSERT_GT(backPixels, row.width() * row.height() / 2) << "the row is drawn in the highlight colour";
    ASSERT_GT(textPixels, 0) << "the chord is drawn in the highlight-text colour";
    EXPECT_LT(textPixels * 10, strokes.width() * strokes.height() * 7)
        << "strokes of a letter, not its cell filled (" << textPixels << " pixels in " << strokes.width() << "x"
        << strokes.height() << ")";
    frame->ChordBar()->CloseChordList();
    view->Document().SetModifiedFlag(false);
}

} // namespace
