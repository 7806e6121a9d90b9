// Clef items rewritten at a moment of a stave and over a range.
#include "notation/formatting/clef_changes.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_tests.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {

const CLEF kTreble = ClefFromCode(kClefTreble);

// Treble; bar 1 two minims | bass change (cell 5), two minims | treble change
// (cell 9), two minims | end.
Strand WithChanges()
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kMinim).Note(2, kMinim).Bar(kTreble, 0, Time(4, 4));
    b.Special(kClefChangeBass).Note(3, kMinim, 0).Note(4, kMinim).Bar(ClefFromCode(kClefBass), 0, Time(4, 4));
    b.Special(kClefChangeTreble).Note(5, kMinim, 0).Note(6, kMinim).Bar(kTreble, 0, Time(4, 4));
    b.End(kTreble, 0, Time(4, 4));
    return b.Build();
}

constexpr int kBassChange = 5;
constexpr int kTrebleChange = 9;

BLOC Between(Score& score, int from, int to)
{
    STATE start(&score, 0);
    start.MoveToCell(from, 0);
    BLOC range(start);
    range.End().MoveToCell(to, 0);
    return range;
}

// The clef code of the cell's clef or clef-change item (0 when none).
int ClefCodeAt(const Score& score, int strand, int cell)
{
    const NOTE word = CellClefWord(&score.StrandAt(strand).CellAt(cell));
    return ItemClef(&word);
}

} // namespace

TEST(ClefChangesTests, ChangeIsRewrittenAndTheRestoringChangeKept)
{
    auto score = MakeScore({ WithChanges(), WithChanges() }, { 0, 0 });
    BLOC range = Between(*score, kBassChange, kTrebleChange);

    EXPECT_TRUE(ApplyClefToRange(range, ClefFromCode(kClefAlto)));

    for (int strand = 0; strand < 2; ++strand) {
        EXPECT_EQ(ClefCodeAt(*score, strand, kBassChange), kClefAlto) << strand;
        EXPECT_EQ(ClefCodeAt(*score, strand, kTrebleChange), kClefTreble) << strand;
    }
    STATE inside(score.get(), 0);
    inside.MoveToCell(kBassChange + 1, 0);
    EXPECT_EQ(inside.ClefAt(MoveBackward).code, kClefAlto) << "the music reads in the new clef";
}

TEST(ClefChangesTests, ChangesToTheClefAlreadyInForceGo)
{
    auto score = MakeScore({ WithChanges() }, { 0 });
    BLOC range = Between(*score, kBassChange, kTrebleChange);

    EXPECT_TRUE(ApplyClefToRange(range, kTreble));

    const Strand& s = score->StrandAt(0);
    EXPECT_FALSE(CellHasClefChange(&s.CellAt(kBassChange))) << "treble was in force before";
    EXPECT_FALSE(CellHasClefChange(&s.CellAt(kTrebleChange))) << "treble stays in force after";
}

TEST(ClefChangesTests, RangeWithoutAClefAtItsStartIsRefused)
{
    auto score = MakeScore({ WithChanges() }, { 0 });
    BLOC range = Between(*score, kBassChange + 1, kTrebleChange);

    EXPECT_FALSE(ApplyClefToRange(range, ClefFromCode(kClefAlto)));
    EXPECT_EQ(ClefCodeAt(*score, 0, kBassChange), kClefBass);
}

TEST(ClefChangesTests, PreparedChangeStretchesToTheNextClefChange)
{
    auto score = MakeScore({ WithChanges() }, { 0 });
    BLOC caret = Between(*score, 3, 3); // the second minim of bar 1

    EXPECT_TRUE(PrepareClefChange(caret).IsOk());

    EXPECT_EQ(caret.End().CellIndex(), kBassChange) << "up to the next clef change";
    EXPECT_EQ(caret.Start().CellIndex(), 3) << "a note in the first bar keeps its place";

    BLOC inBar2 = Between(*score, kBassChange + 2, kBassChange + 2);
    EXPECT_TRUE(PrepareClefChange(inBar2).IsOk());
    EXPECT_EQ(inBar2.Start().CellIndex(), kBassChange) << "the bar's clef change is where it goes";
    EXPECT_EQ(inBar2.End().CellIndex(), kTrebleChange);
}
