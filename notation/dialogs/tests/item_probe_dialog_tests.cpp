// The item inspector: walking the chain of a cell and from cell to cell on
// its own cursor copy, the button states and the broken-chain mark.
#include "notation/dialogs/item_probe_dialog.h"

#include "notation/cursor/tests/score_builder.h"
#include "platform/ui/control_id.h"
#include "platform/ui/testing/qt_test_app.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace testmusic;

namespace {

// Clef, a chord of C and E, a crotchet G, a bar line, the end.
std::unique_ptr<Score> ChordScore()
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder b(treble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    b.Cell({ StrandBuilder::Item(NoteWord(1, kCrotchet)), StrandBuilder::Item(NoteWord(3, kCrotchet)) });
    // The chord and the G take a quarter each and the rest a half, which fills the 4/4 bar exactly
    // before the bar line.
    b.Note(5, kCrotchet).Rest(kMinim).Bar(treble, 0, Time(4, 4)).End();
    return MakeScore({ b.Build() }, { 0 });
}

// Returns the first cell whose chain has a second item, or -1 if there is none. Searching keeps
// the tests independent of how many cells the builder puts before the chord.
int ChordCellIndex(const Score& score)
{
    const Strand& strand = score.StrandAt(0);
    for (int i = 0; i < strand.Count(); ++i)
        if (strand.CellAt(i).next != nullptr)
            return i;
    return -1;
}

// The result of the search is used without a check, so the id must belong to a label of this
// dialog.
QString InspectorLabel(QWidget* dialog, int id)
{
    return FindControlAs<QLabel>(dialog, id)->text();
}

bool InspectorEnabled(QWidget* dialog, int id)
{
    return FindControlAs<QPushButton>(dialog, id)->isEnabled();
}

} // namespace

TEST(ItemInspectorTests, UpAndDownWalkTheChainAndTheCellButtonsMoveOnlyTheCopy)
{
    // Qt needs its application object before any widget is created, so this comes first.
    QtTestApp();
    std::unique_ptr<Score> score = ChordScore();
    const int chord = ChordCellIndex(*score);
    // Rules out -1 and also guarantees a cell before the chord, which the two steps back at the
    // end rely on.
    ASSERT_GT(chord, 0);
    STATE cursor(score.get(), 0);
    cursor.MoveToStart(0);
    cursor.MoveToCell(chord, 0);
    ASSERT_EQ(cursor.CellIndex(), chord);

    // The last argument picks the item within the cell's chain: 0 is the head, here the note with
    // scl 1.
    CItemInspectorDlg dialog(cursor, 0, 0);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Item"));
    EXPECT_EQ(InspectorLabel(&dialog, CItemInspectorDlg::kCellIndex).toInt(), chord);
    EXPECT_EQ(InspectorLabel(&dialog, CItemInspectorDlg::kBar), QStringLiteral("1"));
    EXPECT_FALSE(InspectorEnabled(&dialog, CItemInspectorDlg::kUp)) << "the head of the chain";
    EXPECT_TRUE(InspectorEnabled(&dialog, CItemInspectorDlg::kDown));
    auto* words = FindControlAs<QListWidget>(&dialog, CItemInspectorDlg::kWordList);
    EXPECT_EQ(words->item(0)->text(), QStringLiteral("Note"));
    // Row 3 of the word list is used throughout to tell the notes apart: 1 and 3 in the chord, 5
    // in the cell after it.
    EXPECT_EQ(words->item(3)->text(), QStringLiteral("scl \t= 1"));

    FindControlAs<QPushButton>(&dialog, CItemInspectorDlg::kDown)->click();
    EXPECT_EQ(words->item(3)->text(), QStringLiteral("scl \t= 3")) << "the chord's second note";
    EXPECT_TRUE(InspectorEnabled(&dialog, CItemInspectorDlg::kUp));
    EXPECT_FALSE(InspectorEnabled(&dialog, CItemInspectorDlg::kDown)) << "the end of the chain";
    // The button is disabled by now, and Qt ignores click() on a disabled button, so the second
    // note stays on show.
    FindControlAs<QPushButton>(&dialog, CItemInspectorDlg::kDown)->click();
    EXPECT_EQ(words->item(3)->text(), QStringLiteral("scl \t= 3")) << "at the end it stays";

    // Moving to another cell starts again at the head of its chain, although the dialog was on the
    // second item of the chord.
    FindControlAs<QPushButton>(&dialog, CItemInspectorDlg::kNextCell)->click();
    EXPECT_EQ(InspectorLabel(&dialog, CItemInspectorDlg::kCellIndex).toInt(), chord + 1);
    EXPECT_EQ(words->item(3)->text(), QStringLiteral("scl \t= 5")) << "the next cell's item";
    // Two clicks go from chord + 1 over the chord to chord - 1. The dialog walks its own copy, so
    // the caller's cursor still stands on the chord.
    FindControlAs<QPushButton>(&dialog, CItemInspectorDlg::kPrevCell)->click();
    FindControlAs<QPushButton>(&dialog, CItemInspectorDlg::kPrevCell)->click();
    EXPECT_EQ(InspectorLabel(&dialog, CItemInspectorDlg::kCellIndex).toInt(), chord - 1);
    EXPECT_EQ(cursor.CellIndex(), chord) << "the caller's cursor does not move";
}

TEST(ItemInspectorTests, TheItemIndexTitleAndBrokenChainMarkAreShown)
{
    QtTestApp();
    std::unique_ptr<Score> score = ChordScore();
    const int chord = ChordCellIndex(*score);
    STATE cursor(score.get(), 0);
    cursor.MoveToStart(0);
    cursor.MoveToCell(chord, 0);

    // Opens directly on item 1, the chord's second note, with a title of its own in place of the
    // standard "Item".
    CItemInspectorDlg dialog(cursor, 0, 1, "Probe");
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Probe"));
    auto* words = FindControlAs<QListWidget>(&dialog, CItemInspectorDlg::kWordList);
    EXPECT_EQ(words->item(3)->text(), QStringLiteral("scl \t= 3")) << "item 1 of the chain";
    auto* group = FindControlAs<QGroupBox>(&dialog, CItemInspectorDlg::kChainGroup);
    EXPECT_TRUE(group->title().isEmpty());

    // A reference into the score itself: the dialog looks at the same cell, so damage done here
    // shows after a Refresh.
    LNK& cell = score->StrandAt(0).CellAt(chord);
    CPT* second = cell.next;
    // Each item must point back to the one before it, and the first appended item points back to
    // the cell. Only the back link is cut, so the item can still be reached forwards while the
    // chain counts as broken.
    second->prev = nullptr; // the chain's back link is lost
    dialog.Refresh();
    EXPECT_EQ(group->title(), QStringLiteral("X"));
    // Repairs the chain before the score is destroyed and shows that the mark is worked out anew
    // at each Refresh.
    second->prev = &cell;
    dialog.Refresh();
    EXPECT_TRUE(group->title().isEmpty());
}
