// The caret in a stave that holds nothing yet, on the real main window: End,
// Ctrl+End, Home and Ctrl+Home in the empty lower stave of a new score put
// the caret where its music begins (its first placeholder rest), never past
// the other staves' music; Ctrl+Up and Ctrl+Down keep the time. And a
// freshly started program draws the first note at once, without a refresh.
#include "notation/cursor/state.h"
#include "notation/score/caret_position.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/score/score.h"
#include "notation/model/cell_tests.h"
#include "notation/model/lnk.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_view.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMdiArea>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class CaretStaveStoryTests : public StoryFixture {
protected:
    CaretStaveStoryTests()
        : StoryFixture("caret-stave")
    {
    }
    // `n` crotchets typed at the caret.
    void Crotchets(int n)
    {
        Key(Qt::Key_3);
        for (int i = 0; i < n; ++i)
            Key(Qt::Key_Space);
    }

    // The cell index of the first placeholder rest of a strand, or -1.
    int FirstPlaceholder(int strand) const
    {
        const Strand& cells = view->GetScore()->StrandAt(strand);
        for (int k = 0; k < cells.Count(); ++k)
            if (CellHasGhostRest(&cells.CellAt(k)))
                return k;
        return -1;
    }

    // Where the caret stands, for messages.
    std::string At() const
    {
        const CR& c = view->Caret();
        std::ostringstream out;
        out << "strand " << c.CurrentStrand() << " cell " << c.CellIndex() << " offset " << c.CellOffset()
            << " time " << c.TimePosition() << " bar " << c.BarCounter() << " line " << c.LineCounter();
        return out.str();
    }

};

// A program started as on a fresh install: the tip of the day shown first.
class FreshStartPaintTests : public CaretStaveStoryTests {
protected:
    CMainFrame* StartApplication() override
    {
        std::filesystem::create_directories(root / "share");
        std::ofstream(root / "share" / "tips.txt") << "Press Space to enter a note at the caret.\n";
        return CaretStaveStoryTests::StartApplication();
    }

    // What the window shows of the view now, as it was last painted (the
    // screen's copy of the window; nothing is painted afresh for it).
    QImage Shown() const
    {
        QWidget* surface = view->viewport();
        const QPoint at = surface->mapTo(frame, QPoint(0, 0));
        const QImage window = frame->windowHandle()->screen()->grabWindow(frame->winId()).toImage();
        return window.copy(QRect(at, surface->size())).convertToFormat(QImage::Format_RGB32);
    }
};

// Tip closed, Ctrl+N, Enter, Space: the note is on the screen after the
// paint the keys asked for, the same picture that a refresh (F5) paints.
TEST_F(FreshStartPaintTests, TheFirstNoteOfANewScoreIsDrawnWithoutARefresh)
{
    ASSERT_GE(modalDialogs, 1) << "the tip of the day at start";
    frame->activateWindow();
    QApplication::setActiveWindow(frame);
    acceptNewScore = true; // Enter: the dialog's OK
    QTest::keyClick(frame, Qt::Key_N, Qt::ControlModifier);
    PumpPosted();
    view = ActiveView();
    ASSERT_NE(view, nullptr) << "Ctrl+N opens a new score";
    ASSERT_EQ(modalDialogs, 2) << "the New Score dialog, accepted";
    ASSERT_TRUE(view->hasFocus());
    const int paintsBefore = view->FullPaintCount();
    const QImage before = Shown();

    QTest::keyClick(view, Qt::Key_Space);
    PumpPosted();
    int notes = 0;
    for (const LNK& cell : view->GetScore()->StrandAt(0))
        notes += CellHasNote(&cell) ? 1 : 0;
    ASSERT_EQ(notes, 1) << "Space entered the note";
    EXPECT_GT(view->FullPaintCount(), paintsBefore) << "the edit painted the view";
    const QImage after = Shown();
    EXPECT_NE(after, before) << "the note is drawn";

    Key(Qt::Key_F5);
    EXPECT_EQ(Shown(), after) << "a refresh adds nothing";
    view->Document().SetModifiedFlag(false);
}

// In the lower stave of a new two-stave score: End, Ctrl+End, Home and
// Ctrl+Home stop where its first note goes, on one line and when
// the upper stave's music runs over three lines; a note typed there lands in
// bar 1 under the upper stave's first note.
TEST_F(CaretStaveStoryTests, EndAndHomeInTheEmptyLowerStaveGoWhereItsMusicBegins)
{
    NewScore(2);
    struct Case {
        int more; // crotchets added at the end of the upper stave
        int lines; // the score's lines then
    };
    for (const Case c : { Case { 8, 1 }, Case { 40, 3 } }) {
        SCOPED_TRACE(c.more);
        Key(Qt::Key_Home, Qt::ControlModifier);
        if (view->Caret().CurrentStrand() != 0)
            Key(Qt::Key_Up, Qt::ControlModifier);
        Key(Qt::Key_End, Qt::ControlModifier);
        Crotchets(c.more);
        ASSERT_EQ(view->GetScore()->LineCount(), c.lines);
        const int upperEnd = view->Caret().TimePosition();

        // Ctrl+Down keeps the time: the end of the upper stave's music.
        Key(Qt::Key_Down, Qt::ControlModifier);
        ASSERT_EQ(view->Caret().CurrentStrand(), 1);
        EXPECT_EQ(view->Caret().TimePosition(), upperEnd) << At();
        const int first = FirstPlaceholder(1);
        ASSERT_GT(first, 0);

        struct Move {
            const char* name;
            Qt::Key key;
            Qt::KeyboardModifiers mods;
        };
        for (const Move m : { Move { "End", Qt::Key_End, Qt::NoModifier },
                 Move { "Ctrl+End", Qt::Key_End, Qt::ControlModifier },
                 Move { "Ctrl+Home", Qt::Key_Home, Qt::ControlModifier },
                 Move { "Home", Qt::Key_Home, Qt::NoModifier } }) {
            SCOPED_TRACE(m.name);
            // From the end of the part; Home from the second placeholder
            // (on the first line).
            const bool home = m.key == Qt::Key_Home && m.mods == Qt::NoModifier;
            view->CaretGoTo(CaretPosition { 1, home ? first + 1 : view->GetScore()->StrandAt(1).Count() - 1, 0, 0 });
            Key(m.key, m.mods);
            EXPECT_EQ(view->Caret().CurrentStrand(), 1);
            EXPECT_EQ(view->Caret().CellIndex(), first) << At();
            EXPECT_EQ(view->Caret().CellOffset(), 0) << At();
            EXPECT_EQ(view->Caret().BarCounter(), 0) << At();
        }
    }
    // A note typed after End goes into bar 1 of the lower stave, at the time
    // of the upper stave's first note.
    Key(Qt::Key_End);
    const int before = view->GetScore()->StrandAt(1).Count();
    Crotchets(1);
    const Strand& lower = view->GetScore()->StrandAt(1);
    int noteCell = -1;
    for (int k = 0; k < lower.Count() && noteCell < 0; ++k)
        if (CellHasNote(&lower.CellAt(k)))
            noteCell = k;
    ASSERT_EQ(noteCell, 1) << "the first cell after the start of the part; cells before " << before;
    STATE upper(view->GetScore(), 0);
    upper.MoveToCell(1, 0);
    STATE note(view->GetScore(), 1);
    note.MoveToCell(1, 0);
    EXPECT_EQ(note.TimePosition(), upper.TimePosition());
    EXPECT_EQ(note.BarCounter(), 0);
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(messages.empty());
    view->Document().SetModifiedFlag(false);
}

// Ctrl+Home in a stave that holds notes goes to the start of its music,
// before the first note, where nothing is squeezed in: Space there enters
// nothing and says why (and where notes go); after Ctrl+End the same key
// enters the note.
TEST_F(CaretStaveStoryTests, SpaceBeforeTheFirstNoteSaysWhyNothingIsEntered)
{
    NewScore(2);
    Crotchets(4);
    const auto notes = [this] {
        int n = 0;
        for (const LNK& cell : view->GetScore()->StrandAt(0))
            n += CellHasNote(&cell) ? 1 : 0;
        return n;
    };
    ASSERT_EQ(notes(), 4);
    const std::string undo = UndoLabel();
    Key(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_TRUE(messages.empty());
    Key(Qt::Key_Space);
    EXPECT_EQ(notes(), 4);
    EXPECT_EQ(UndoLabel(), undo) << "no step";
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Nothing can be entered here."), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("Insert beat"), std::string::npos) << messages[0];

    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_Space);
    EXPECT_EQ(notes(), 5);
    EXPECT_EQ(messages.size(), 1u);
    view->Document().SetModifiedFlag(false);
}

} // namespace
