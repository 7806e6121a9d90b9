// The chord symbol list box and the recent-chords pick list.
#include "notation/dialogs/chord_symbol_list.h"
#include "notation/model/chord_word.h"

#include "dialog_test_support.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>

namespace {

ChordSymbolList Chords(int n)
{
    ChordSymbolList list;
    for (int i = 0; i < n; ++i) {
        ChordSymbolListEntry entry;
        entry.record.key = (i % 12) - 5; // the same degree read in different keys
        list.push_back(entry);
    }
    return list;
}

class ChordListsTests : public DialogTest { };

TEST_F(ChordListsTests, ListKeepsARecordPerRowSortedByName)
{
    ChordSymbolListBox box;
    box.Fill(Chords(3));
    ASSERT_EQ(box.count(), 3);
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(box.RecordAt(i), nullptr);
        EXPECT_EQ(box.item(i)->text().toStdString(), ChordRecordText(*box.RecordAt(i), box.style));
        names.push_back(box.item(i)->text().toStdString());
    }
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    box.addItem(QStringLiteral("typed"));
    EXPECT_EQ(box.RecordAt(box.row(box.findItems("typed", Qt::MatchExactly).front())), nullptr);
    box.ReleaseRecords();
    EXPECT_EQ(box.RecordAt(0), nullptr);
    // Painting rows with and without records draws without failing.
    box.resize(120, 100);
    EXPECT_FALSE(box.grab().isNull());
}

TEST_F(ChordListsTests, PickListShowsAtMostEightRowsAndChooses)
{
    std::vector<ChordRecord> chosen;
    std::vector<std::uint32_t> commands;
    int closes = 0;
    CRecentChordsDlg::Owner owner { [&](const ChordRecord& r) { chosen.push_back(r); },
        [&](std::uint32_t c) { commands.push_back(c); }, [&] { ++closes; } };
    CRecentChordsDlg many(Chords(12), QPoint(10, 20), 0x1101010, 0, owner);
    EXPECT_EQ(many.VisibleRows(), 8);
    EXPECT_EQ(many.List()->count(), 12);
    EXPECT_EQ(many.List()->currentRow(), 0);
    CRecentChordsDlg none(ChordSymbolList {}, QPoint(10, 20), 0x1101010, 0, owner);
    EXPECT_EQ(none.VisibleRows(), 1);

    // Return chooses the selection; with nothing to choose the chord is
    // still entered and the popup closed.
    many.List()->setCurrentRow(2);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&many, &enter);
    none.Choose();
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], *many.List()->RecordAt(2));
    EXPECT_EQ(commands, (std::vector<std::uint32_t> { 33114, 33114 }));
    EXPECT_EQ(closes, 2);
}

} // namespace
