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

TEST_F(ChordListsTests, RowsOrderByRootAlterationQualityAndExtensions)
{
    // Text order would put Bb after B7 and C# before C7.
    const NOTE words[] = {
        ChordWordMake(1, 1, 0, 1, 0, 0, 0, 0, 0), // C#
        ChordWordMake(7, 0, 1, 1, 0, 0, 0, 0, 0), // Bm
        ChordWordMake(1, 0, 0, 1, 1, 0, 0, 0, 0), // C7
        ChordWordMake(7, 2, 0, 1, 0, 0, 0, 0, 0), // Bb
        ChordWordMake(7, 0, 0, 1, 1, 0, 0, 0, 0), // B7
        ChordWordMake(7, 0, 0, 1, 0, 0, 0, 0, 0), // B
    };
    ChordSymbolList list;
    for (const NOTE& w : words)
        list.push_back(ChordSymbolListEntry { w.w, ChordRecordInit(w, 0) });
    auto rows = [](const ChordSymbolListBox& box) {
        std::vector<std::string> names;
        for (int i = 0; i < box.count(); ++i)
            names.push_back(box.item(i)->text().toStdString());
        return names;
    };
    ChordSymbolListBox box;
    box.Fill(list);
    EXPECT_EQ(rows(box), (std::vector<std::string> { "Bb", "B", "B7", "Bm", "C7", "C#" }));

    // Transposed, the rows are named and ordered as drawn: two fifths down
    // reads each degree in B flat major (B becomes A, C becomes B flat).
    ChordSymbolListBox transposed;
    transposed.transposition = 2;
    transposed.Fill(list);
    EXPECT_EQ(rows(transposed), (std::vector<std::string> { "Ab", "A", "A7", "Am", "Bb7", "B" }));
    for (int i = 0; i < transposed.count(); ++i)
        EXPECT_EQ(rows(transposed)[static_cast<std::size_t>(i)],
            ChordRecordText(ChordRecordInKey(*transposed.RecordAt(i), 2), transposed.style));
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
