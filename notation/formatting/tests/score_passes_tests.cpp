// The score's numbering settings, the numbering interval read back from the
// bar lines, and the text placement record.
#include "notation/formatting/score_passes.h"

#include "notation/cursor/tests/score_builder.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"

#include <gtest/gtest.h>

using namespace testmusic;

TEST(ScorePassesTests, ManualNumberingAndTheIntervalExcludeEachOther)
{
    Score score;
    SetBarNumberInterval(score, 5);
    SetManualBarNumbering(score, true);
    EXPECT_TRUE(ManualBarNumbering(score));
    EXPECT_EQ(score.BarNumberInterval(), 0) << "manual numbering has no interval";

    SetBarNumberInterval(score, 4);
    EXPECT_FALSE(ManualBarNumbering(score)) << "an interval ends manual numbering";
    EXPECT_EQ(score.BarNumberInterval(), 4);

    // The flag is switched on again first, because the interval of 4 cleared it and the next check
    // needs it set.
    SetManualBarNumbering(score, true);
    // A negative interval reads back as 0 and, unlike the 4 above, does not end manual numbering.
    SetBarNumberInterval(score, -3);
    EXPECT_EQ(score.BarNumberInterval(), 0);
    EXPECT_TRUE(ManualBarNumbering(score)) << "no interval leaves the flag alone";

    SetClefStyleFlag(score, true);
    EXPECT_TRUE(ClefStyleFlag(score));
    EXPECT_TRUE(ManualBarNumbering(score)) << "the flags are separate bits";
    SetClefStyleFlag(score, false);
    EXPECT_FALSE(ClefStyleFlag(score));

    // Three different values, read back only after all are set, would show one setter overwriting
    // another's field.
    SetFirstBarNumber(score, 7);
    SetFirstRehearsalMark(score, 2);
    SetPageNumberOffset(score, 3);
    EXPECT_EQ(FirstBarNumber(score), 7);
    EXPECT_EQ(FirstRehearsalMark(score), 2);
    EXPECT_EQ(PageNumberOffset(score), 3);
}

TEST(ScorePassesTests, IntervalComesFromTheFirstTwoNumberedBarLines)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder b(treble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    for (int bar = 0; bar < 8; ++bar)
        b.Note(1, kMinim).Note(2, kMinim).Bar(treble, 0, Time(4, 4));
    b.End(treble, 0, Time(4, 4));
    auto score = MakeScore({ b.Build() }, { 0 });

    EXPECT_EQ(DeriveBarNumberInterval(*score), 0) << "no numbered bar line";

    Strand& strand = score->StrandAt(0);
    int bar = 0;
    for (int i = 0; i < strand.Count(); ++i) {
        // The increment stands first in the chain, so it runs once per main bar line found and the
        // later comparisons see the new count; cells without one leave it alone.
        ITM* barline = CellFindItem(&strand.CellAt(i), ItemIsMainBarline);
        if (barline != nullptr && (++bar == 2 || bar == 5 || bar == 6))
            BarInfoSetNumberedOn(&barline->info);
    }
    EXPECT_EQ(DeriveBarNumberInterval(*score), 3);
    EXPECT_EQ(score->BarNumberInterval(), 3);
}

TEST(ScorePassesTests, TextPlacementSettersKeepTheOtherFields)
{
    TextPlacement p;
    // The high half is filled beforehand so that a setter overwriting it would show.
    p.second = 0xABCD0000u;
    // The third argument lands above the first in one word (0x789A, 0x1234), the fourth above the
    // second in the other's low half (0xBC, 0x56).
    p.Set(0x1234, 0x56, 0x789A, 0xBC);
    EXPECT_EQ(p.first, 0x789A1234u);
    EXPECT_EQ(p.second, 0xABCDBC56u) << "the high half of the second word is kept";
    p.SetByte(0x11);
    EXPECT_EQ(p.second, 0xABCDBC11u);
    // Only the upper half of the first word changes, from 0x789A to 2, so the offset stays 0x1234.
    p.SetHigh(0x0002);
    EXPECT_EQ(p.Offset(), 0x1234);
    EXPECT_EQ(p.Length(), 2);
    p.SetFirstWord(0x00050006u);
    EXPECT_EQ(p.Offset(), 6);
    EXPECT_EQ(p.Length(), 5);
}
