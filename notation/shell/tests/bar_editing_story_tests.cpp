// Bars as the user edits them on the real main window: bar-line styles and
// repeat marks from their keys and menu entries, an extra bar line inside a
// bar, first- and second-time brackets and the order they play in, and
// inserting and deleting whole bars; each undone again. Going to a bar, the
// block's scope and extent (whole piece, F9) and the lines' justification.
#include "notation/dialogs/bar_page_part_dialogs.h"
#include "notation/dialogs/barline_dialog.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/dialogs/small_option_dialogs.h"
#include "notation/dialogs/spin_displays.h"
#include "notation/score/score.h"
#include "notation/midi/midi_generator.h"
#include "notation/midi/playing_schedule.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_info.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/pitch.h"
#include "notation/model/lnk.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "midilib/midi_output.h"
#include "notation/midi/tests/midi_file_reader.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

class BarEditingStoryTests : public StoryFixture {
protected:
    BarEditingStoryTests()
        : StoryFixture("bars")
    {
    }
    int AnswerDialog(QDialog& dialog) override
    {
        if (dynamic_cast<CNewScoreDlg*>(&dialog) != nullptr && acceptNewScore)
            return AcceptNewScore(dialog, newStaves > 0 ? QString::number(newStaves) : QString());
        if (auto* numbering = dynamic_cast<BarNumberingDlg*>(&dialog); numbering != nullptr && !numberEvery.empty()) {
            if (auto* every = FindControlAs<QRadioButton>(numbering, BarNumberingDlg::kModeEvery))
                every->click();
            if (auto* edit = FindControlAs<QLineEdit>(numbering, BarNumberingDlg::kIntervalEdit))
                edit->setText(QString::fromStdString(numberEvery));
            numbering->accept();
            return numbering->result();
        }
        if (auto* props = dynamic_cast<BarlinePropertiesDialog*>(&dialog); props != nullptr) {
            ++propertyDialogs;
            if (!acceptProperties)
                return static_cast<int>(QDialog::Rejected);
            if (auto* style = FindControlAs<QRadioButton>(props, BarlinePropertiesDialog::kDouble))
                style->click();
            if (auto* jump = FindControlAs<QComboBox>(props, BarlinePropertiesDialog::kRedirection);
                jump != nullptr && redirection >= 0)
                jump->setCurrentIndex(jump->findData(redirection));
            props->accept();
            return props->result();
        }
        if (auto* go = dynamic_cast<CGoToBarDlg*>(&dialog); go != nullptr && !goToBar.empty()) {
            ++goToDialogs;
            if (auto* edit = FindControlAs<QLineEdit>(go, CGoToBarDlg::kEdit))
                edit->setText(QString::fromStdString(goToBar));
            go->accept();
            return go->result();
        }
        if (auto* insert = dynamic_cast<CInsertBarsDlg*>(&dialog);
            insert != nullptr && insertBars.count > 0) {
            ++insertDialogs;
            return AnswerInsertBars(*insert, insertBars);
        }
        return StoryFixture::AnswerDialog(dialog);
    }

    // A character as the keyboard types it (the shifted ones with Shift held).
    void Char(char ch)
    {
        const bool shifted = std::string_view("|:{}").find(ch) != std::string_view::npos;
        QTest::keyClick(view, ch, shifted ? Qt::ShiftModifier : Qt::NoModifier);
        PumpPosted();
    }
    // A new score with `bars` bars of one semibreve each, a step higher each bar.
    void NewScoreOfSemibreves(int bars)
    {
        view = SizedNewScore(900, 500, false);
        ASSERT_NE(view, nullptr);
        Key(Qt::Key_1);
        for (int i = 0; i < bars; ++i) {
            Key(Qt::Key_Space);
            Key(Qt::Key_Up);
        }
    }
    // Three bars of semibreve rests, then a bar with a note.
    void NewScoreOfRestBarsThenANote()
    {
        view = SizedNewScore(900, 500, false);
        ASSERT_NE(view, nullptr);
        Key(Qt::Key_1);
        for (int i = 0; i < 3; ++i)
            Key(Qt::Key_Space, Qt::ShiftModifier);
        Key(Qt::Key_Space);
        ASSERT_EQ(MainBarlines().size(), 4u);
    }
    const Strand& Cells(int strand = 0) const { return view->GetScore()->StrandAt(strand); }
    // Cell indices of strand 0's cells that pass the test.
    std::vector<int> Find(int (*test)(const LNK*)) const
    {
        std::vector<int> found;
        const Strand& s = Cells();
        for (int k = 0; k < s.Count(); ++k)
            if (test(&s.CellAt(k)) != 0)
                found.push_back(k);
        return found;
    }
    std::vector<int> MainBarlines() const { return Find(CellHasMainBarline); }
    std::vector<int> Notes() const { return Find(CellHasNote); }
    const ITM& BarAt(int cell) const
    {
        const ITM* item = CellFindItem(&Cells().CellAt(cell), ItemIsBarline);
        EXPECT_NE(item, nullptr) << "no bar line in cell " << cell;
        static const ITM none {};
        return item != nullptr ? *item : none;
    }
    std::uint32_t Style(int cell) const { return field::sty.Get(BarAt(cell).word.w); }
    void CaretTo(int cell, int offset = 0)
    {
        CaretPosition at;
        at.cell = cell;
        at.offset = offset;
        view->CaretGoTo(at);
        PumpPosted();
    }
    // What the view draws, as an image.
    QImage Shot()
    {
        view->viewport()->repaint();
        return view->viewport()->grab().toImage();
    }
    // The device x of a cell's layout position, by the drawer's geometry, and
    // the drawer's hit test there gives back that position.
    int CellX(int cell)
    {
        STATE at(view->GetScore(), 0);
        at.MoveToCell(cell, 0);
        CPoint p = view->Drawer().PositionToPoint(0, at.TimePosition(), 0);
        POINT device { p.x, p.y };
        view->Drawer().LogicalToDevice(&device, 1);
        CScoreDrawer::PointTarget hit;
        EXPECT_TRUE(view->Drawer().PointToPosition(p.x, p.y, hit));
        EXPECT_NEAR(hit.position, at.TimePosition(), 1) << "the hit test finds cell " << cell;
        return device.x;
    }
    // Pixels that differ between two shots in the columns x-r..x+r.
    static int ChangedAround(const QImage& a, const QImage& b, int x, int r)
    {
        int n = 0;
        for (int cx = std::max(x - r, 0); cx <= x + r && cx < a.width() && cx < b.width(); ++cx)
            for (int y = 0; y < a.height() && y < b.height(); ++y)
                n += a.pixel(cx, y) != b.pixel(cx, y) ? 1 : 0;
        return n;
    }

    int newStaves = 0; // the stave count of a new score (0: as offered)
    std::string goToBar; // the bar typed into the Go to bar dialog
    int goToDialogs = 0;
    InsertBarsAnswer insertBars; // the Insert bars dialog's answer (none: cancelled)
    std::string numberEvery;
    bool acceptProperties = false;
    int redirection = -1; // the jump mark chosen in "Barline properties" (-1: as offered)
    int propertyDialogs = 0;
    int insertDialogs = 0;
};

TEST_F(BarEditingStoryTests, BarLineStylesAndRepeatsFromTheirKeysAndMenusAreDrawnAndUndone)
{
    NewScoreOfSemibreves(3);
    const std::vector<int> bars = MainBarlines();
    ASSERT_EQ(bars.size(), 3u);
    const int x = CellX(bars[0]);

    // "|" on a bar line: double, then standard again; the drawing follows.
    CaretTo(bars[0]);
    const QImage plain = Shot();
    Char('|');
    EXPECT_EQ(Style(bars[0]), 1u) << "double";
    EXPECT_GT(ChangedAround(plain, Shot(), x, 12), 0) << "the double bar line is drawn";
    EXPECT_NE(UndoLabel().find("&Undo"), std::string::npos);
    Char('|');
    EXPECT_EQ(Style(bars[0]), 0u) << "standard again";

    // ":" just after a bar line adds a repeat start; on a bar line a repeat end.
    CaretTo(bars[0], 1);
    Char(':');
    EXPECT_NE(field::rpb.Get(BarAt(bars[0]).word.w), 0u) << "repeat start";
    EXPECT_EQ(field::rpe.Get(BarAt(bars[0]).word.w), 0u);
    CaretTo(bars[1]);
    Char(':');
    EXPECT_NE(field::rpe.Get(BarAt(bars[1]).word.w), 0u) << "repeat end";
    EXPECT_GT(ChangedAround(plain, Shot(), CellX(bars[1]), 12), 0) << "the repeat dots are drawn";
    // Taking the last repeat mark away leaves a double bar line.
    Char(':');
    EXPECT_EQ(field::rpe.Get(BarAt(bars[1]).word.w), 0u);
    EXPECT_EQ(Style(bars[1]), 1u);

    // Final bar line from the menu, then undone and redone.
    CaretTo(bars[2]);
    Trigger(32823);
    EXPECT_EQ(Style(bars[2]), 3u);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Style(bars[2]), 0u);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Style(bars[2]), 3u);
    // Item properties on a bar line: the "Barline properties" dialog;
    // Cancel changes nothing, OK with "double" makes it double.
    CaretTo(bars[0]);
    const std::uint32_t wordBefore = BarAt(bars[0]).word.w;
    ASSERT_EQ(Style(bars[0]), 0u);
    Trigger(33010);
    EXPECT_EQ(propertyDialogs, 1);
    EXPECT_EQ(BarAt(bars[0]).word.w, wordBefore) << "cancelled";
    acceptProperties = true;
    Trigger(33010);
    EXPECT_EQ(propertyDialogs, 2);
    EXPECT_EQ(Style(bars[0]), 1u);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(BarAt(bars[0]).word.w, wordBefore);

    // At the very start of the music nothing can be done: a beep.
    const int before = beeps;
    CaretTo(0);
    Trigger(32821);
    EXPECT_EQ(beeps, before + 1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(BarEditingStoryTests, ASecondSegnoTakesTheFirstAwayInEveryStaveWhenTheUserAgrees)
{
    newStaves = 2;
    NewScoreOfSemibreves(4);
    ASSERT_EQ(MainBarlines().size(), 4u);
    // The jump mark of the n-th main bar line of each strand.
    auto marks = [this](int n) {
        std::vector<std::uint32_t> drn;
        for (int strand = 0; strand < 2; ++strand) {
            int seen = 0;
            const Strand& s = Cells(strand);
            for (int k = 0; k < s.Count(); ++k)
                if (CellHasMainBarline(&s.CellAt(k)) != 0 && seen++ == n)
                    drn.push_back(field::drn.Get(CellFindItem(&s.CellAt(k), ItemIsBarline)->word.w));
        }
        return drn;
    };
    using Drn = std::vector<std::uint32_t>;
    acceptProperties = true;
    redirection = 14; // Segno
    CaretTo(MainBarlines()[0]);
    Trigger(33010);
    EXPECT_EQ(marks(0), (Drn { 14, 14 }));
    EXPECT_TRUE(messages.empty()) << "nothing else to move";
    // Another edit between, so that the next properties edit is an undo step
    // of its own (consecutive edits of one command merge).
    CaretTo(MainBarlines()[1]);
    Char('|');
    ASSERT_EQ(Style(MainBarlines()[1]), 1u);

    // A Segno on the third bar line: asked first; No keeps both as they were.
    CaretTo(MainBarlines()[2]);
    boxAnswer = kAnswerNo;
    Trigger(33010);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("including:  segno.  Do you really wish to do this?"), std::string::npos)
        << messages[0];
    EXPECT_EQ(marks(0), (Drn { 14, 14 }));
    EXPECT_EQ(marks(2), (Drn { 0, 0 }));

    // Yes: the Segno moves, in both staves; undo brings it back.
    boxAnswer = kAnswerYes;
    Trigger(33010);
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(marks(0), (Drn { 0, 0 }));
    EXPECT_EQ(marks(2), (Drn { 14, 14 }));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(marks(0), (Drn { 14, 14 }));
    EXPECT_EQ(marks(2), (Drn { 0, 0 }));
}

TEST_F(BarEditingStoryTests, ABarLineInsideABarIsAnExtraBarLineThatStartsNoBar)
{
    view = FileNew();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 4; ++i)
        Key(Qt::Key_Space);
    const std::vector<int> notes = Notes();
    ASSERT_EQ(notes.size(), 4u);
    const int barsBefore = view->GetScore()->Bars().Count();

    CaretTo(notes[2]);
    Char('|');
    const std::vector<int> extra = Find(LNK::FindExtraBarline);
    ASSERT_EQ(extra.size(), 1u);
    EXPECT_EQ(extra[0], notes[2]) << "before the third note";
    EXPECT_EQ(BarAt(extra[0]).word.w, 0xE0000080u);
    EXPECT_EQ(Notes().size(), 4u);
    EXPECT_EQ(MainBarlines().size(), 1u);
    EXPECT_EQ(view->GetScore()->Bars().Count(), barsBefore) << "no new bar";
    EXPECT_EQ(view->Caret().CellIndex(), notes[2] + 1) << "the caret stays on its note";
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Find(LNK::FindExtraBarline).empty());
}

TEST_F(BarEditingStoryTests, AnExtraBarLineInsideANoteSplitsItIntoTiedNotesWhenTheUserAgrees)
{
    newStaves = 2;
    view = SizedNewScore(900, 500, false);
    ASSERT_NE(view, nullptr);
    // Four crotchets on the first stave, a minim on the second.
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_2);
    Key(Qt::Key_Space);
    Key(Qt::Key_Space);
    Key(Qt::Key_Up, Qt::ControlModifier);
    CaretTo(1);
    Key(Qt::Key_3);
    for (int i = 0; i < 4; ++i)
        Key(Qt::Key_Space);
    const std::vector<int> crotchets = Notes();
    ASSERT_EQ(crotchets.size(), 4u);
    ASSERT_EQ(Cells(1).Count(), 5) << "two minims on the second stave";
    const QImage before = Shot();

    // On the second crotchet: the first minim sounds across that time, so
    // the user is asked; No changes nothing.
    CaretTo(crotchets[1]);
    boxAnswer = kAnswerNo;
    Char('|');
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "This operation will split one or more notes.\nDo you wish to continue with it?");
    EXPECT_TRUE(Find(LNK::FindExtraBarline).empty());
    EXPECT_EQ(Cells(1).Count(), 5);

    // Yes: the minim becomes two tied crotchets with the extra bar line
    // between them, at the same position as in the first strand.
    boxAnswer = kAnswerYes;
    CaretTo(crotchets[1]);
    Char('|');
    const std::vector<int> extra = Find(LNK::FindExtraBarline);
    ASSERT_EQ(extra.size(), 1u);
    EXPECT_EQ(extra[0], crotchets[1]);
    const Strand& lower = Cells(1);
    ASSERT_EQ(lower.Count(), 7);
    ASSERT_NE(LNK::FindExtraBarline(&lower.CellAt(2)), 0);
    EXPECT_EQ(CellDuration(&lower.CellAt(1)), 16);
    EXPECT_EQ(CellDuration(&lower.CellAt(3)), 16);
    EXPECT_EQ(field::tie.Get(lower.CellAt(1).item.word.w), 0u);
    EXPECT_EQ(field::tie.Get(lower.CellAt(3).item.word.w), 1u) << "tied from the first piece across the extra bar line";
    EXPECT_EQ(field::scl.Get(lower.CellAt(1).item.word.w), field::scl.Get(lower.CellAt(3).item.word.w));
    STATE upperBar(view->GetScore(), 0);
    upperBar.MoveToCell(extra[0], 0);
    STATE lowerBar(view->GetScore(), 1);
    lowerBar.MoveToCell(2, 0);
    EXPECT_EQ(upperBar.TimePosition(), lowerBar.TimePosition());
    EXPECT_EQ(MainBarlines().size(), 1u) << "no new bar";
    EXPECT_EQ(view->Caret().CellIndex(), extra[0] + 1) << "the caret stays on its crotchet";
    EXPECT_GT(ChangedAround(before, Shot(), CellX(extra[0]), 12), 0) << "the extra bar line is drawn";

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Find(LNK::FindExtraBarline).empty());
    EXPECT_EQ(Cells(1).Count(), 5);
    EXPECT_EQ(CellDuration(&Cells(1).CellAt(1)), 32);

    // The first minim made a triplet (Ctrl+3): the extra bar line on the
    // second crotchet now falls inside the triplet. The user is asked about
    // multiplets; Yes cuts the triplet as one minim on its first pitch into
    // two tied crotchets.
    CaretPosition onMinim;
    onMinim.strand = 1;
    onMinim.cell = 1;
    view->CaretGoTo(onMinim);
    PumpPosted();
    const std::uint32_t pitch = field::scl.Get(Cells(1).CellAt(1).item.word.w);
    Key(Qt::Key_3, Qt::ControlModifier);
    const auto markers = [&]() {
        int n = 0;
        for (int k = 0; k < Cells(1).Count(); ++k)
            n += CellHasMultipletBoundary(&Cells(1).CellAt(k)) != 0 ? 1 : 0;
        return n;
    };
    ASSERT_EQ(markers(), 2) << "the minim became a triplet";
    messages.clear();
    boxAnswer = kAnswerYes;
    CaretTo(crotchets[1]);
    Char('|');
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "This operation will split one or more multiplets.\nDo you wish to continue with it?");
    EXPECT_EQ(markers(), 0) << "no multiplet is left";
    const std::vector<int> cutAt = Find(LNK::FindExtraBarline);
    ASSERT_EQ(cutAt.size(), 1u);
    const Strand& cutLower = Cells(1);
    ASSERT_EQ(cutLower.Count(), 7);
    ASSERT_NE(LNK::FindExtraBarline(&cutLower.CellAt(2)), 0);
    EXPECT_EQ(CellDuration(&cutLower.CellAt(1)), 16);
    EXPECT_EQ(CellDuration(&cutLower.CellAt(3)), 16);
    EXPECT_EQ(field::tie.Get(cutLower.CellAt(1).item.word.w), 0u);
    EXPECT_EQ(field::tie.Get(cutLower.CellAt(3).item.word.w), 1u);
    EXPECT_EQ(field::scl.Get(cutLower.CellAt(1).item.word.w), pitch);
    EXPECT_EQ(field::scl.Get(cutLower.CellAt(3).item.word.w), pitch);
    STATE cutUpper(view->GetScore(), 0);
    cutUpper.MoveToCell(cutAt[0], 0);
    STATE cutLowerBar(view->GetScore(), 1);
    cutLowerBar.MoveToCell(2, 0);
    EXPECT_EQ(cutUpper.TimePosition(), cutLowerBar.TimePosition());
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(markers(), 2) << "undo brings the triplet back";
    EXPECT_TRUE(Find(LNK::FindExtraBarline).empty());
}

TEST_F(BarEditingStoryTests, BackspaceDeletesTheItemBeforeTheCaret)
{
    view = SizedNewScore(900, 500, false);
    ASSERT_NE(view, nullptr);
    // Four crotchets, a step higher each.
    Key(Qt::Key_3);
    for (int i = 0; i < 4; ++i) {
        Key(Qt::Key_Space);
        Key(Qt::Key_Up);
    }
    const std::vector<int> notes = Notes();
    ASSERT_EQ(notes.size(), 4u);
    const auto word = [&](int cell) { return Cells().CellAt(cell).item.word.w; };
    const std::uint32_t third = word(notes[2]);
    const QImage before = Shot();
    const int x = CellX(notes[1]);

    // On the third crotchet: the second goes (its time stays, as a hidden
    // rest) and the caret stands where it was.
    CaretTo(notes[2]);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Notes(), (std::vector<int> { notes[0], notes[2], notes[3] }));
    EXPECT_TRUE(CellHasGhostRest(&Cells().CellAt(notes[1])));
    EXPECT_EQ(word(notes[2]), third);
    EXPECT_EQ(view->Caret().CellIndex(), notes[1]);
    EXPECT_EQ(UndoLabel(), "&Undo delete\tCtrl+Z");
    EXPECT_EQ(beeps, 0);
    EXPECT_GT(ChangedAround(before, Shot(), x, 8), 0) << "the crotchet is no longer drawn";
    // Again: the first crotchet.
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Notes(), (std::vector<int> { notes[2], notes[3] }));
    // Deletions in a row are one undo step, as typing is.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Notes(), notes);
    EXPECT_EQ(word(notes[2]), third);

    // At the start of the music nothing is deleted and nothing beeps.
    CaretTo(notes[0]);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Notes(), notes);
    EXPECT_EQ(beeps, 0);

    // With a block selected Backspace only beeps.
    CaretTo(notes[2]);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(view->IsBlockSelected());
    Key(Qt::Key_Backspace);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(Notes(), notes);
}

TEST_F(BarEditingStoryTests, GoToBarSelectWholePieceAndTheBlockScopeFromTheirKeysAndMenus)
{
    newStaves = 2;
    NewScoreOfSemibreves(3);
    const std::vector<int> bars = MainBarlines();
    ASSERT_EQ(bars.size(), 3u);

    // Ctrl+G: the caret goes to the start of the bar typed.
    CaretTo(1);
    goToBar = "3";
    Key(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(goToDialogs, 1);
    EXPECT_EQ(view->Caret().CellIndex(), bars[1] + 1);
    EXPECT_EQ(view->Caret().BarCounter(), 2);
    EXPECT_EQ(view->Caret().ShownBarNumber(), 3);
    // A bar the music does not have: a beep, the caret stays.
    goToBar = "9";
    Trigger(cmd::MoveToBar);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(view->Caret().CellIndex(), bars[1] + 1);

    // Select whole piece: a block from the start to the end over all staves.
    Trigger(cmd::EditSelectAll);
    ASSERT_TRUE(view->IsBlockSelected());
    const BLOC& block = view->Selection();
    EXPECT_LE(block.Start().CellIndex(), Notes()[0]);
    EXPECT_GE(block.End().CellIndex(), bars[2]);
    EXPECT_EQ(block.Flags() & (BLOC::kScopeStrand | BLOC::kScopeStave), 0u) << "all staves";
    const int from = block.Start().TimePosition();
    const int to = block.End().TimePosition();

    // F9: the block acts on the caret's stave only, keeping its extent; the
    // menu entry switches between all staves and one.
    Key(Qt::Key_F9);
    ASSERT_TRUE(view->IsBlockSelected());
    EXPECT_NE(view->Selection().Flags() & BLOC::kScopeStave, 0u) << "one stave";
    EXPECT_EQ(view->Selection().Start().TimePosition(), from);
    EXPECT_EQ(view->Selection().End().TimePosition(), to);
    Trigger(cmd::EditSelectStaves);
    EXPECT_EQ(view->Selection().Flags() & (BLOC::kScopeStrand | BLOC::kScopeStave), 0u);
    EXPECT_EQ(view->Selection().End().TimePosition(), to);
    Trigger(cmd::EditSelectStaves);
    EXPECT_NE(view->Selection().Flags() & BLOC::kScopeStave, 0u) << "one stave again";
    EXPECT_EQ(view->Selection().Start().TimePosition(), from);
}

TEST_F(BarEditingStoryTests, BackspaceLeavesABarLineAndTakesTheNoteBeforeOne)
{
    NewScoreOfSemibreves(3);
    const std::vector<int> bars = MainBarlines();
    const std::vector<int> notes = Notes();
    ASSERT_EQ(bars.size(), 3u);
    ASSERT_EQ(notes.size(), 3u);

    // Just after a bar line the step back reaches the bar line, which
    // Delete leaves alone: nothing changes and nothing beeps.
    CaretTo(bars[0] + 1);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(MainBarlines(), bars);
    EXPECT_EQ(Notes(), notes);
    EXPECT_EQ(beeps, 0);

    // On a bar line: the semibreve before it goes.
    CaretTo(bars[1]);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Notes(), (std::vector<int> { notes[0], notes[2] }));
    EXPECT_TRUE(CellHasGhostRest(&Cells().CellAt(notes[1])));
    EXPECT_EQ(view->Caret().CellIndex(), notes[1]);
    EXPECT_EQ(MainBarlines(), bars);

    // On the last bar line: the last semibreve goes and the end of the music
    // is tidied, the two bars left empty at its end with it.
    CaretTo(bars[2]);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Notes(), std::vector<int> { notes[0] });
    EXPECT_EQ(MainBarlines(), std::vector<int> { bars[0] });
    EXPECT_LT(view->Caret().CellIndex(), Cells().Count());
}

TEST_F(BarEditingStoryTests, JustifyLeftAndFullFromTheLayoutMenuRedrawTheLines)
{
    NewScoreOfSemibreves(3);
    // A line break after the first bar: that line is stretched when justified.
    CaretTo(MainBarlines()[0]);
    Trigger(33146);
    ASSERT_TRUE(view->Drawer().IsJustified());
    view->Document().SetModifiedFlag(false);
    const QImage full = Shot();

    Trigger(cmd::LayoutJustifyLeft);
    EXPECT_FALSE(view->Drawer().IsJustified());
    const PrinterPageLayout* layout = PrinterLayoutOf(view->GetScore());
    ASSERT_NE(layout, nullptr);
    EXPECT_FALSE(const_cast<PrinterPageLayout*>(layout)->Drawer().IsJustified()) << "the score's drawer too";
    EXPECT_TRUE(view->Document().IsModified());
    const QImage left = Shot();
    EXPECT_NE(left, full) << "the lines are no longer stretched to the right margin";

    Trigger(cmd::LayoutJustifyFull);
    EXPECT_TRUE(view->Drawer().IsJustified());
    EXPECT_EQ(Shot(), full);
}

TEST_F(BarEditingStoryTests, FirstAndSecondTimeBracketsPlayTheRepeatInOrder)
{
    // A |[1. B :|[2. C | D
    NewScoreOfSemibreves(4);
    const std::vector<int> bars = MainBarlines();
    const std::vector<int> notes = Notes();
    ASSERT_EQ(bars.size(), 4u);
    ASSERT_EQ(notes.size(), 4u);
    CaretTo(bars[1]);
    Char(':');
    ASSERT_NE(field::rpe.Get(BarAt(bars[1]).word.w), 0u);
    CaretTo(bars[0]);
    Char('[');
    CaretTo(bars[2]);
    Trigger(32826);

    const auto info = [&](int cell) { return BarAt(cell).info.w2; };
    EXPECT_EQ(infofield::brktS.Get(info(bars[0])), 1u);
    EXPECT_EQ(infofield::brktE.Get(info(bars[1])), 1u);
    EXPECT_EQ(infofield::bRpt.Get(info(bars[1])), 1u) << "first time";
    EXPECT_EQ(infofield::brktS.Get(info(bars[1])), 1u) << "the second bracket starts where the first ends";
    EXPECT_EQ(infofield::brktE.Get(info(bars[2])), 1u);
    EXPECT_EQ(infofield::bRpt.Get(info(bars[2])), 2u) << "second time";
    EXPECT_EQ(infofield::bDep.Get(info(bars[2])), 6u);

    // A repeat mark inside the first-time bar is refused with its message.
    CaretTo(notes[1]);
    Char(':');
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "This operation cannot be done inside a 1st or 2nd time bar.");

    // The play schedule of the part: A B A C D.
    Score& score = *view->GetScore();
    const std::filesystem::path midi = root / "repeat.mid";
    PlayingSchedule schedule;
    CMidiFile* file = MidiOutputFileCreate(midi.string().c_str());
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(GenerateMidi(score, file, "Test", -1, &schedule).IsOk());
    MidiOutputFileDelete(file);
    std::vector<int> played;
    for (std::size_t i = 0; i < schedule.Count(); ++i)
        if (schedule.At(i).strandCode == 1)
            played.push_back(schedule.At(i).position);
    STATE at(&score, 0);
    std::vector<int> positions;
    for (const int n : notes) {
        at.MoveToCell(n, 0);
        positions.push_back(at.TimePosition());
    }
    EXPECT_EQ(played, (std::vector<int> { positions[0], positions[1], positions[0], positions[2], positions[3] }));

    // First time on the bracket's start bar line takes the whole chain away.
    CaretTo(bars[0]);
    Char('[');
    for (const int b : bars) {
        EXPECT_EQ(infofield::brktS.Get(info(b)), 0u) << b;
        EXPECT_EQ(infofield::brktE.Get(info(b)), 0u) << b;
    }
}

TEST_F(BarEditingStoryTests, BarsOfAnotherMetreComeWithTheirTimeChangesAndGoWithUndo)
{
    NewScoreOfSemibreves(2);
    const std::vector<int> notes = Notes();
    ASSERT_EQ(notes.size(), 2u);
    const QImage before = Shot();
    const int x = CellX(MainBarlines()[0]);

    // Two bars of 3/4 before the second bar of the 4/4 music.
    CaretTo(notes[1]);
    insertBars.count = 2;
    insertBars.beats = 3;
    Trigger(cmd::EditBarsInsert);
    EXPECT_EQ(insertDialogs, 1);
    const std::vector<int> bars = MainBarlines();
    ASSERT_EQ(bars.size(), 4u);
    const auto metreAfter = [&](int cell) {
        STATE at(view->GetScore(), 0);
        at.MoveToCell(cell, 0);
        const TIMESIG ts = at.TimeSignatureAt(MoveForward);
        return ts.numerator * 100 + ts.denominator;
    };
    EXPECT_TRUE(CellHasTimeChange(&Cells().CellAt(bars[0])));
    EXPECT_EQ(metreAfter(bars[0] + 1), 304);
    EXPECT_FALSE(CellHasTimeChange(&Cells().CellAt(bars[1])));
    EXPECT_TRUE(CellHasTimeChange(&Cells().CellAt(bars[2]))) << "4/4 again after the new bars";
    EXPECT_EQ(metreAfter(bars[2] + 1), 404);
    EXPECT_EQ(view->Caret().CellIndex(), Notes()[1]) << "the caret stays on its note";
    EXPECT_GT(ChangedAround(before, Shot(), x + 20, 20), 0) << "the 3/4 change is drawn after the bar line";

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MainBarlines().size(), 2u);
    for (const int b : MainBarlines())
        EXPECT_FALSE(CellHasTimeChange(&Cells().CellAt(b)));
}

TEST_F(BarEditingStoryTests, BarsAreInsertedBeforeTheCaretsBarAndDeletedFromABlock)
{
    NewScoreOfSemibreves(2);
    ASSERT_EQ(MainBarlines().size(), 2u);
    const std::vector<int> notes = Notes();
    ASSERT_EQ(notes.size(), 2u);
    const NOTE second = CellMainItemWord(&Cells().CellAt(notes[1]));

    // Insert bars... with the caret on the second bar's note: three bars
    // before it, the caret still on that note.
    CaretTo(notes[1]);
    insertBars.count = 3;
    insertBars.shownRests = false; // the dialog remembers the last choice made in it
    Trigger(cmd::EditBarsInsert);
    EXPECT_EQ(insertDialogs, 1);
    std::vector<int> bars = MainBarlines();
    ASSERT_EQ(bars.size(), 5u);
    EXPECT_EQ(Notes().size(), 2u);
    EXPECT_LT(Notes()[0], bars[0]);
    EXPECT_GT(Notes()[1], bars[3]) << "the new bars come before the second bar";
    EXPECT_EQ(view->Caret().CellIndex(), Notes()[1]);
    EXPECT_EQ(CellMainItemWord(&Cells().CellAt(view->Caret().CellIndex())).w, second.w);
    for (int b = 1; b <= 3; ++b) {
        int restCells = 0;
        for (int k = bars[static_cast<std::size_t>(b - 1)] + 1; k < bars[static_cast<std::size_t>(b)]; ++k)
            restCells += CellHasGhostRest(&Cells().CellAt(k)) ? 1 : 0;
        EXPECT_EQ(restCells, 1) << "bar " << b << " holds one hidden whole-bar rest";
    }
    EXPECT_EQ(view->GetScore()->Bars().Count() - 2, 5) << "the bar index counts them";
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MainBarlines().size(), 2u);
    Key(Qt::Key_Y, Qt::ControlModifier);
    ASSERT_EQ(MainBarlines().size(), 5u);

    // With a block selected Insert bars refuses with its message.
    bars = MainBarlines();
    CaretTo(bars[0] + 1);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(view->IsBlockSelected());
    Trigger(cmd::EditBarsInsert);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "This operation is not available when a block is selected.");
    EXPECT_EQ(MainBarlines().size(), 5u);

    // Delete bars on that block (the second bar): No keeps it, Yes removes it.
    messages.clear();
    boxAnswer = kAnswerNo;
    Trigger(32855);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Delete bars?  Are you sure you wish to remove the selected bars?");
    EXPECT_EQ(MainBarlines().size(), 5u);
    boxAnswer = kAnswerYes;
    Trigger(32855);
    EXPECT_EQ(MainBarlines().size(), 4u);
    EXPECT_EQ(Notes().size(), 2u) << "only an empty bar went";
    EXPECT_FALSE(view->IsBlockSelected());
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MainBarlines().size(), 5u);
}

TEST_F(BarEditingStoryTests, WholeBarRestAndRepeatReplaceABarToggleBackAndAppendAtTheEnd)
{
    view = FileNew();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 8; ++i)
        Key(Qt::Key_Space);
    ASSERT_EQ(Notes().size(), 8u);
    ASSERT_EQ(MainBarlines().size(), 2u);
    const auto wholeBars = [&](int (*test)(const NOTE*)) {
        int n = 0;
        for (const LNK& cell : Cells())
            n += CellFindItem(&cell, test) != nullptr ? 1 : 0;
        return n;
    };

    // Shift+R in bar 2: its notes give way to one whole-bar rest, whose bar
    // line keeps its time.
    STATE at(view->GetScore(), 0);
    at.MoveToCell(MainBarlines()[1], 0);
    const int barTime = at.TimePosition();
    CaretTo(Notes()[5]);
    Key(Qt::Key_R, Qt::ShiftModifier);
    EXPECT_EQ(Notes().size(), 4u);
    EXPECT_EQ(wholeBars(ItemIsWholeBarRest), 1);
    at = STATE(view->GetScore(), 0);
    at.MoveToCell(MainBarlines()[1], 0);
    EXPECT_EQ(at.TimePosition(), barTime);
    EXPECT_NE(UndoLabel().find("&Undo"), std::string::npos);

    // Again: back to ordinary rests.
    Key(Qt::Key_R, Qt::ShiftModifier);
    EXPECT_EQ(wholeBars(ItemIsWholeBarRest), 0);
    EXPECT_FALSE(Find(CellHasVisibleRest).empty()) << "rests fill the bar";

    // R: the repeat sign; it plays bar 1 again.
    CaretTo(MainBarlines()[0] + 1);
    Key(Qt::Key_R);
    ASSERT_EQ(wholeBars(ItemIsRepeatBar), 1);
    const std::filesystem::path midi = root / "repeatbar.mid";
    PlayingSchedule schedule;
    CMidiFile* file = MidiOutputFileCreate(midi.string().c_str());
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(GenerateMidi(*view->GetScore(), file, "Test", -1, &schedule).IsOk());
    MidiOutputFileDelete(file);
    const midireader::File written = midireader::Read(midi.string());
    EXPECT_EQ(written.NoteOns(1).size(), 8u) << "four notes, then the same four again";

    // In the first bar the sign has nothing to repeat: a beep.
    const int before = beeps;
    CaretTo(Notes()[1]);
    Key(Qt::Key_R);
    EXPECT_EQ(beeps, before + 1);
    EXPECT_EQ(wholeBars(ItemIsRepeatBar), 1);

    // At the end of the music Shift+R appends a bar holding a whole-bar rest
    // and the caret waits after it.
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_R, Qt::ShiftModifier);
    EXPECT_EQ(MainBarlines().size(), 3u);
    EXPECT_EQ(wholeBars(ItemIsWholeBarRest), 1);
    EXPECT_GT(view->Caret().CellIndex(), MainBarlines()[2] - 1);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MainBarlines().size(), 2u);
}

TEST_F(BarEditingStoryTests, LineAndMusicBreaksAndRehearsalMarksFromTheBarLineMenu)
{
    NewScoreOfSemibreves(3);
    const std::vector<int> bars = MainBarlines();
    ASSERT_EQ(bars.size(), 3u);
    const int lines = view->GetScore()->LineCount();
    const auto lnf = [&](int cell) { return field::lnf.Get(BarAt(cell).word.w); };
    const auto rst = [&](int cell) { return field::rst.Get(BarAt(cell).word.w); };
    const auto restated = [&](int cell) { return CellFindItem(&Cells().CellAt(cell), ItemIsRestartTimeSignature) != nullptr; };

    // Line break: a new line after the first bar line; again, none.
    CaretTo(bars[0]);
    Trigger(33146);
    EXPECT_EQ(lnf(bars[0]), 2u);
    EXPECT_EQ(view->GetScore()->LineCount(), lines + 1) << "the line breaks there";
    Trigger(33146);
    EXPECT_EQ(lnf(bars[0]), 0u);
    EXPECT_EQ(view->GetScore()->LineCount(), lines);

    // Music break: the break, the restart and the restated time signature;
    // again, all gone.
    Trigger(33148);
    EXPECT_EQ(lnf(bars[0]), 2u);
    EXPECT_EQ(rst(bars[0]), 1u);
    EXPECT_TRUE(restated(bars[0]));
    Trigger(33148);
    EXPECT_EQ(lnf(bars[0]), 0u);
    EXPECT_EQ(rst(bars[0]), 0u);
    EXPECT_FALSE(restated(bars[0]));
    // The break commands share one undo step ("reformat"); undo goes back to
    // before the first of them.
    EXPECT_EQ(UndoLabel(), "&Undo reformat\tCtrl+Z");
    Trigger(33148);
    ASSERT_EQ(rst(bars[0]), 1u);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(rst(bars[0]), 0u);
    EXPECT_FALSE(restated(bars[0]));
    EXPECT_EQ(UndoLabel(), "&Undo typing\tCtrl+Z");

    // Away from a bar line the breaks beep.
    const int before = beeps;
    CaretTo(Notes()[1]);
    Trigger(33146);
    EXPECT_EQ(beeps, before + 1);

    // Rehearsal marks: the one put before another takes the first letter.
    const auto markIndex = [&](int cell) {
        const ITM* mark = CellFindItem(&Cells().CellAt(cell), ItemIsRehearsalMark);
        return mark != nullptr ? static_cast<int>(mark->info.w2 & 0x3FFu) : -1;
    };
    CaretTo(bars[1]);
    Trigger(33144);
    EXPECT_EQ(markIndex(bars[1]), 0);
    CaretTo(bars[0]);
    Trigger(33144);
    EXPECT_EQ(markIndex(bars[0]), 0);
    EXPECT_EQ(markIndex(bars[1]), 1) << "lettered on";
    const int cellsBefore = CellItemCount(&Cells().CellAt(bars[0]));
    Trigger(33144);
    EXPECT_EQ(CellItemCount(&Cells().CellAt(bars[0])), cellsBefore) << "one mark per bar line";
}

TEST_F(BarEditingStoryTests, BarNumbersEveryNthBarFromTheDialogAndByHandWithN)
{
    NewScoreOfSemibreves(5);
    const std::vector<int> bars = MainBarlines();
    ASSERT_EQ(bars.size(), 5u);
    const auto shown = [&]() {
        std::vector<int> numbered;
        for (std::size_t b = 0; b < bars.size(); ++b)
            if (BarInfoShowsNumber(&BarAt(bars[b]).info))
                numbered.push_back(static_cast<int>(b));
        return numbered;
    };
    EXPECT_TRUE(shown().empty());

    // Layout > Bar numbering...: every second bar.
    numberEvery = "2";
    Trigger(cmd::LayoutBarNumbering);
    EXPECT_EQ(view->GetScore()->BarNumberInterval(), 2);
    EXPECT_EQ(shown(), (std::vector<int> { 1, 3 }));

    // N on the first bar line numbers it by hand; the count starts again there.
    CaretTo(bars[0]);
    Char('n');
    EXPECT_EQ(BarInfoNumbered(&BarAt(bars[0]).info), 1);
    EXPECT_EQ(shown(), (std::vector<int> { 0, 2, 4 }));
    Char('n');
    EXPECT_EQ(BarInfoNumbered(&BarAt(bars[0]).info), 0);
    EXPECT_EQ(shown(), (std::vector<int> { 1, 3 }));
    // Both presses of N are one undo step; the numbering options another.
    Char('n');
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(BarInfoNumbered(&BarAt(bars[0]).info), 0);
    EXPECT_EQ(shown(), (std::vector<int> { 1, 3 }));
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view->GetScore()->BarNumberInterval(), 0);
    EXPECT_TRUE(shown().empty());
}

// Shift+R over a block: the bars without notes take whole-bar rests and the
// bar with a note keeps it; over the same bars again the rests come back.
// Delete bars on the bar before a key change: the change stays in force for
// the music after the gap, which sounds as before.
TEST_F(BarEditingStoryTests, DeletingTheBarBeforeAKeyChangeKeepsTheMusicAfterItInItsKey)
{
    NewScoreOfSemibreves(3);
    ASSERT_EQ(view->GetScore()->PartCount(), 1);
    const std::vector<int> bars = MainBarlines();
    ASSERT_EQ(bars.size(), 3u);
    // D major from bar 3: the change on the bar line that closes bar 2.
    view->GetScore()->StrandAt(0).CellAt(bars[1]).AppendItem(ITM { ItemMakeKeyChange(2, 0), ItemInfo {} });
    const auto lastNoteSounds = [&] {
        STATE at(view->GetScore(), 0);
        at.MoveToCell(Notes().back(), 0);
        const NOTE word = CellMainItemWord(at.Cell());
        return ItemMidiKey(&word, at.ClefBeforeCell(), at.Key());
    };
    const int sounding = lastNoteSounds();
    // The space from a bar line to the note after it.
    const auto roomAfter = [&](int barline) {
        STATE bar(view->GetScore(), 0);
        bar.MoveToCell(barline, 0);
        STATE note(view->GetScore(), 0);
        note.MoveToCell(barline + 1, 0);
        return note.TimePosition() - bar.TimePosition();
    };
    const int plain = roomAfter(bars[0]);

    CaretTo(bars[0] + 1);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(view->IsBlockSelected());
    boxAnswer = kAnswerYes;
    Trigger(32855);
    ASSERT_EQ(MainBarlines().size(), 2u);
    EXPECT_EQ(Notes().size(), 2u);
    EXPECT_EQ(lastNoteSounds(), sounding) << "the last bar keeps its key";
    EXPECT_GT(roomAfter(MainBarlines()[0]), plain) << "the key signature gets its room before the note";
    STATE after(view->GetScore(), 0);
    after.MoveToCell(Notes().back(), 0);
    EXPECT_EQ(after.Key(), 2);
}

TEST_F(BarEditingStoryTests, WholeBarRestOverABlockFillsTheEmptyBarsAndTurnsThemBack)
{
    NewScoreOfRestBarsThenANote();
    const auto wholeRests = [&]() {
        return Find([](const LNK* c) { return CellFindItem(c, ItemIsWholeBarRest) != nullptr ? 1 : 0; }).size();
    };
    const auto selectFirstBars = [&](std::size_t bars) {
        CaretTo(1); // the first rest
        for (int i = 0; i < 200 && view->Selection().End().CellIndex() < MainBarlines()[bars - 1]; ++i)
            Key(Qt::Key_Right, Qt::ShiftModifier);
        ASSERT_TRUE(view->IsBlockSelected());
    };
    const std::size_t notes = Notes().size();

    selectFirstBars(4);
    Key(Qt::Key_R, Qt::ShiftModifier);
    EXPECT_EQ(wholeRests(), 3u) << "the three bars of rests";
    EXPECT_EQ(Notes().size(), notes) << "the bar with a note keeps it";

    selectFirstBars(3);
    Key(Qt::Key_R, Qt::ShiftModifier);
    EXPECT_EQ(wholeRests(), 0u) << "turned back into rests";
    EXPECT_FALSE(Find(CellHasVisibleRest).empty());
    EXPECT_EQ(MainBarlines().size(), 4u);
}

TEST_F(BarEditingStoryTests, RestBarsOfAPartAreShownAsOneMultiBarRestAndSeparatedAgain)
{
    NewScoreOfRestBarsThenANote();
    const auto markers = [&]() { return Find(CellHasBarsRestStart).size() + Find(CellHasBarsRestEnd).size(); };

    // A block over the four bars; Ctrl+Shift+R joins the three rest bars.
    CaretTo(2);
    const QImage separate = Shot();
    for (int i = 0; i < 200 && view->Selection().End().CellIndex() < MainBarlines()[3]; ++i)
        Key(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(view->IsBlockSelected());
    Key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Find(CellHasBarsRestStart).size(), 1u);
    EXPECT_EQ(Find(CellHasBarsRestEnd).size(), 1u);
    EXPECT_LT(Find(CellHasBarsRestEnd)[0], MainBarlines()[2]) << "the run ends before the note's bar";
    EXPECT_EQ(MainBarlines().size(), 4u) << "the bars stay";
    EXPECT_GT(ChangedAround(separate, Shot(), CellX(MainBarlines()[1]), 200), 0) << "drawn as one rest";

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(markers(), 0u) << "undone";
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(markers(), 2u) << "redone";

    // Inside it the command separates the bars again.
    CaretTo(MainBarlines()[1]);
    Key(Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(markers(), 0u);
    EXPECT_EQ(MainBarlines().size(), 4u);
}

TEST_F(BarEditingStoryTests, CompressBarKeepsNeededSpaceAndCompressEndTrimsTheTail)
{
    view = FileNew();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 8; ++i)
        Key(Qt::Key_Space);
    ASSERT_EQ(MainBarlines().size(), 2u);
    // The time of a cell of strand 0: the sum of the steps up to it.
    const auto timeOf = [&](int cell) {
        int t = 0;
        for (int k = 0; k <= cell; ++k)
            t += CellStoredDuration(&Cells().CellAt(k));
        return t;
    };
    const int endCell = Cells().Count() - 1;

    // Ctrl+Del in a bar whose cells have the space their notes need: it
    // succeeds and changes nothing.
    const int barTime = timeOf(MainBarlines()[0]);
    CaretTo(Notes()[2]);
    const int beepsBefore = beeps;
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(beeps, beepsBefore);
    EXPECT_EQ(timeOf(MainBarlines()[0]), barTime);

    // Free space after the end of the music: Compress end takes it away
    // without an undo step and leaves the caret at the new end; a second
    // time there is nothing to take (a beep).
    Key(Qt::Key_End, Qt::ControlModifier);
    const int endTime = timeOf(endCell);
    for (int i = 0; i < 4; ++i)
        Trigger(32785);
    ASSERT_EQ(timeOf(endCell), endTime + 4);
    const std::string undo = UndoLabel();
    view->Document().SetModifiedFlag(false);
    Trigger(32841);
    EXPECT_EQ(timeOf(endCell), endTime);
    EXPECT_EQ(UndoLabel(), undo) << "no undo step";
    EXPECT_TRUE(view->Document().IsModified());
    EXPECT_LE(view->Caret().TimePosition(), endTime) << "the caret waits at the new end";
    Trigger(32841);
    EXPECT_EQ(beeps, beepsBefore + 1);
    EXPECT_EQ(timeOf(endCell), endTime);
}

// Whether the system clipboard holds music in the private format.
bool ClipboardHoldsMusic()
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (mime == nullptr)
        return false;
    for (const QString& f : mime->formats())
        if (f.contains(QLatin1String("scorix32data")))
            return true;
    return false;
}

TEST_F(BarEditingStoryTests, CutBarsPutsWholeBarsOnTheClipboardAndRemovesThemInOneUndoStep)
{
    NewScoreOfSemibreves(4);
    ASSERT_EQ(MainBarlines().size(), 4u);
    std::vector<std::uint32_t> words;
    for (int k : Notes())
        words.push_back(CellMainItemWord(&Cells().CellAt(k)).w);
    ASSERT_EQ(words.size(), 4u);
    const auto noteWords = [&] {
        std::vector<std::uint32_t> now;
        for (int k : Notes())
            now.push_back(CellMainItemWord(&Cells().CellAt(k)).w);
        return now;
    };

    // A block from the second bar's note into the third bar.
    CaretTo(Notes()[1]);
    for (int i = 0; i < 8 && (!view->IsBlockSelected() || view->Selection().End().CellIndex() < Notes()[2]); ++i)
        Key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(view->IsBlockSelected());
    ASSERT_GE(view->Selection().End().CellIndex(), Notes()[2]);
    ASSERT_LT(view->Selection().End().CellIndex(), Notes()[3]);

    // No: nothing changes and nothing goes on the clipboard.
    QGuiApplication::clipboard()->clear();
    ASSERT_FALSE(ClipboardHoldsMusic());
    const std::string undoBefore = UndoLabel();
    messages.clear();
    boxAnswer = kAnswerNo;
    Key(Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Cut bars? Are you sure you wish to remove the selected bars and place them on the clipboard?");
    EXPECT_EQ(MainBarlines().size(), 4u);
    EXPECT_FALSE(ClipboardHoldsMusic());
    EXPECT_EQ(UndoLabel(), undoBefore);

    // Yes, from the menu entry: the two bars go, their music is on the clipboard.
    boxAnswer = kAnswerYes;
    Trigger(cmd::EditBarsCut);
    EXPECT_EQ(MainBarlines().size(), 2u);
    EXPECT_EQ(noteWords(), (std::vector<std::uint32_t> { words[0], words[3] }));
    EXPECT_FALSE(view->IsBlockSelected());
    EXPECT_TRUE(ClipboardHoldsMusic());
    EXPECT_NE(UndoLabel(), undoBefore);

    // Two empty bars where they were, and the clipboard pasted into them
    // gives the music back as it stood.
    CaretTo(Notes()[1]);
    insertBars.count = 2;
    insertBars.shownRests = false; // empty bars (the dialog keeps the last choice)
    Trigger(cmd::EditBarsInsert);
    ASSERT_EQ(MainBarlines().size(), 4u);
    CaretTo(MainBarlines()[0] + 1);
    messages.clear();
    Trigger(cmd::EditPaste);
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages.front());
    EXPECT_EQ(noteWords(), words);

    // Undo the paste and the insertion, then the cut in one step.
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(MainBarlines().size(), 2u);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(MainBarlines().size(), 4u);
    EXPECT_EQ(noteWords(), words);
    EXPECT_EQ(UndoLabel(), undoBefore);
}

} // namespace

// Compress bar (Ctrl+Del) on a bar that holds more space than its notes
// need: the space goes in every strand, the window shows the bar as it was
// before the space was put in, and Edit > Undo puts the space back. On a
// bar whose notes have less space than they need (a file written so) the
// command fails silently: no beep, no message, no undo step, nothing
// changed.
TEST_F(BarEditingStoryTests, CompressBarTakesOutExcessSpaceAndFailsOnACrampedBar)
{
    newStaves = 2;
    view = SizedNewScore(900, 500, false);
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 12; ++i)
        Key(Qt::Key_Space);
    ASSERT_EQ(MainBarlines().size(), 3u);
    ASSERT_GE(view->Caret().StrandCount(), 2) << "a score of several staves";
    const auto timeOf = [&](int cell) {
        int t = 0;
        for (int k = 0; k <= cell; ++k)
            t += CellStoredDuration(&Cells().CellAt(k));
        return t;
    };
    const auto barTimes = [&] {
        std::vector<int> t;
        for (int k : MainBarlines())
            t.push_back(timeOf(k));
        return t;
    };
    const std::vector<int> spaced = barTimes();
    const auto lowerBars = [this] {
        std::vector<int> t;
        int time = 0;
        for (const LNK& cell : Cells(1)) {
            time += CellStoredDuration(&cell);
            if (CellHasMainBarline(&cell))
                t.push_back(time);
        }
        return t;
    };
    const std::vector<int> lowerSpaced = lowerBars();
    ASSERT_FALSE(lowerSpaced.empty());
    const QImage plain = GrabView(view);

    // Space put in before a note of the second bar, in every strand.
    CaretTo(Notes()[6]);
    for (int i = 0; i < 4; ++i)
        Trigger(32785);
    const std::vector<int> widened = barTimes();
    ASSERT_EQ(widened[1], spaced[1] + 4);
    ASSERT_NE(GrabView(view), plain);
    const int beepsBefore = beeps;

    // The caret taken to another bar by the user and back: a new undo step.
    Key(Qt::Key_Home, Qt::ControlModifier);
    CaretTo(Notes()[6]);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(beeps, beepsBefore);
    EXPECT_EQ(barTimes(), spaced) << "the bar's excess space taken out";
    EXPECT_EQ(lowerBars(), lowerSpaced) << "in the other stave too";
    EXPECT_EQ(GrabView(view), plain) << "the window repainted what moved";

    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(barTimes(), widened) << "undone";

    // A cramped bar: each note stands one unit after the one before.
    const std::string path = WriteStrandScore("cramped.sx", [](testmusic::StrandBuilder& b) {
        b.Note(1, 3, 1).Note(2, 3, 1).Note(3, 3, 1).Note(4, 3, 1);
        Bar(b);
        b.Note(5, 1);
        Bar(b);
    });
    OpenScoreFile(path, 900, 500, true);
    ASSERT_EQ(Notes().size(), 5u);
    ASSERT_EQ(CellStoredDuration(&Cells().CellAt(Notes()[1])), 1);
    const std::vector<int> cramped = barTimes();
    const std::string cleanUndo = UndoLabel();
    const int beepsCramped = beeps;
    messages.clear();
    CaretTo(Notes()[2]);
    Key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(beeps, beepsCramped) << "a silent failure";
    EXPECT_TRUE(messages.empty()) << "without a message";
    EXPECT_EQ(barTimes(), cramped) << "nothing changed";
    EXPECT_EQ(UndoLabel(), cleanUndo) << "no undo step";
    EXPECT_FALSE(view->Document().IsModified());
}

// With an upbeat the upbeat is bar 0: Go to bar 1 goes to the first full bar
// (the dialog takes bar numbers from 1).
TEST_F(BarEditingStoryTests, GoToBarCountsTheUpbeatAsBarZero)
{
    view = SizedNewScore(900, 500, false);
    ASSERT_NE(view, nullptr);
    Key(Qt::Key_3);
    Key(Qt::Key_Space);
    Char('|'); // the crotchet closes as an upbeat
    Key(Qt::Key_1);
    Key(Qt::Key_Space);
    Key(Qt::Key_Space);
    ASSERT_EQ(MainBarlines().size(), 3u);
    ASSERT_NE(view->Drawer().LeadInTime(), 0) << "the score starts with an upbeat";
    const std::vector<int> bars = MainBarlines();
    struct Case {
        const char* typed;
        int bar;
        int cell;
    };
    for (const Case& c : { Case { "2", 2, bars[1] + 1 }, Case { "1", 1, bars[0] + 1 } }) {
        goToBar = c.typed;
        Trigger(cmd::MoveToBar);
        EXPECT_EQ(view->Caret().BarCounter(), c.bar) << c.typed;
        EXPECT_EQ(view->Caret().CellIndex(), c.cell) << c.typed;
        EXPECT_EQ(view->Caret().ShownBarNumber(), c.bar) << c.typed;
    }
}
