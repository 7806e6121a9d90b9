// The instrument list control.
#include "notation/dialogs/instrument_list_ctrl.h"

#include "dialog_test_support.h"

#include <filesystem>
#include <fstream>

namespace {

// Fills the list control from a small file, then checks the column texts and the search for a row
// that matches a record. Row 0 is the default record, so the file's lines start at row 1, and a
// search that fails leaves the selection where it was.
class InstrumentListTests : public DialogTest { };

TEST_F(InstrumentListTests, RowsShowTranspositionAndClef)
{
    const std::filesystem::path file = std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "instruments-test.txt";
    std::ofstream(file) << "Flute, 0, 0, Treble\nClarinet in Bb, -2, 0, Treble\nCello, 0, 0, Bass\n";
    InstrumentListCtrl list;
    // Three lines in the file and the default record make four rows.
    EXPECT_EQ(list.Fill(file.string()), 4);
    ASSERT_EQ(list.topLevelItemCount(), 4);
    // The default record heads the list with empty columns.
    EXPECT_EQ(list.topLevelItem(0)->text(0), "");
    EXPECT_EQ(list.topLevelItem(0)->text(2), "");
    EXPECT_EQ(list.topLevelItem(1)->text(1), "");
    EXPECT_EQ(list.topLevelItem(2)->text(1), "in B-flat");
    EXPECT_EQ(list.topLevelItem(3)->text(2), "bass");
    EXPECT_EQ(list.currentItem(), list.topLevelItem(0));

    InstrumentRecord cello = list.At(3);
    // The name differs from the row's only in case and still matches. The clef has to agree as
    // well, so changing it below makes the search fail.
    cello.SetName("CELLO");
    EXPECT_TRUE(list.SelectMatching(cello));
    EXPECT_EQ(list.currentItem(), list.topLevelItem(3));
    cello.SetClef(ClefFromCode(kClefTreble));
    EXPECT_FALSE(list.SelectMatching(cello));
    EXPECT_EQ(list.currentItem(), list.topLevelItem(3));
    std::filesystem::remove(file);
}

} // namespace
