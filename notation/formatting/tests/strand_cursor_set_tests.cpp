// Bar checks of the strand cursor set and the list of corrected bars.
#include "notation/formatting/strand_cursor_set.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_tests.h"

#include "ghost_rests.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {

// A strand of bars of cells (item words); every bar but the last one closes
// with a main bar line unless `closeLast` is set.
Strand Bars(const std::vector<std::vector<NOTE>>& bars, bool closeLast = true, TIMESIG ts = Time(4, 4))
{
    StrandBuilder b(kTreble, 0, ts);
    b.Clef(kClefTreble);
    for (std::size_t i = 0; i < bars.size(); ++i) {
        for (const NOTE& w : bars[i])
            b.Cell({ StrandBuilder::Item(w) });
        if (i + 1 < bars.size() || closeLast)
            b.Bar(kTreble, 0, ts);
    }
    b.End(kTreble, 0, ts);
    return b.Build();
}

// The time of every main bar line of a strand.
std::vector<int> BarlineTimes(const Strand& s)
{
    std::vector<int> times;
    const std::vector<int> positions = CellPositions(s);
    for (int i = 0; i < s.Count(); ++i) {
        if (CellHasMainBarline(&s.CellAt(i)))
            times.push_back(positions[static_cast<std::size_t>(i)]);
    }
    return times;
}

int CountCells(const Strand& s, CellTest test)
{
    int n = 0;
    for (const LNK& c : s)
        n += test(&c) ? 1 : 0;
    return n;
}

} // namespace

TEST(StrandCursorSetTests, BarNumberListEndsWithDotsWhenFull)
{
    std::string text;
    for (int bar = 1; bar <= 5; ++bar)
        ASSERT_TRUE(AppendBarNumber(&text, 16, bar)) << bar;
    EXPECT_EQ(text, "1, 2, 3, 4, 5");

    EXPECT_FALSE(AppendBarNumber(&text, 16, 6));
    EXPECT_EQ(text, "1, 2, 3, 4...") << "the last number before the cut is dropped";
    EXPECT_LT(static_cast<int>(text.size()), 16);
}

TEST(StrandCursorSetTests, BarTooLongLosesTheGhostRestOfTheExcess)
{
    const NOTE c = NoteWord(1, kCrotchet);
    auto score = MakeScore({ Bars({ { c, c, c, c, Ghost(8) }, { NoteWord(2, 1) } }) }, { 0 });
    const Strand& s = score->StrandAt(0);
    const int cells = s.Count();

    EXPECT_TRUE(FitBarLength(ItemCursor(&score->StrandAt(0), 0), 64));

    EXPECT_EQ(s.Count(), cells - 1);
    EXPECT_EQ(CountCells(s, CellHasGhostRest), 0);
    EXPECT_EQ(CountCells(s, CellHasNote), 5) << "every note stays";
    EXPECT_EQ(BarlineTimes(s), (std::vector<int> { 64, 128 }));
}

TEST(StrandCursorSetTests, BarTooShortGetsEmptyTimeBeforeItsBarLine)
{
    const NOTE c = NoteWord(1, kCrotchet);
    auto score = MakeScore({ Bars({ { c, c, c }, { NoteWord(2, 1) } }) }, { 0 });
    const Strand& s = score->StrandAt(0);

    EXPECT_TRUE(FitBarLength(ItemCursor(&score->StrandAt(0), 0), 64));

    // The empty place stands for the missing crotchet without taking room on
    // the layout axis: the bar line keeps its distance from the last note.
    EXPECT_EQ(BarlineTimes(s), (std::vector<int> { 48, 112 }));
    EXPECT_TRUE(ItemIsNullItem(&s.CellAt(5).item.word)) << "an empty cell after the third crotchet";
    EXPECT_EQ(CellStoredDuration(&s.CellAt(5)), 0);
    EXPECT_TRUE(CellHasMainBarline(&s.CellAt(6)));
    const int cells = s.Count();
    EXPECT_FALSE(FitBarLength(ItemCursor(&score->StrandAt(0), 0), 64)) << "a fitting bar is left alone";
    EXPECT_EQ(s.Count(), cells) << "the bar is not filled twice";
}

TEST(StrandCursorSetTests, SpacingRoomInTheStepsDoesNotMakeABarLong)
{
    // A full bar of crotchets whose steps were widened by spacing (4/4 adds
    // up to 80 on the layout axis): the bar is measured in musical time.
    const NOTE c = NoteWord(1, kCrotchet);
    Strand spaced = Bars({ { c, c, c, c }, { NoteWord(2, 1) } });
    for (int k = 3; k <= 6; ++k)
        spaced.CellAt(k).SetDuration(CellStoredDuration(&spaced.CellAt(k)) + 4);
    ASSERT_TRUE(CellHasMainBarline(&spaced.CellAt(6)));
    auto score = MakeScore({ spaced }, { 0 });
    const Strand& s = score->StrandAt(0);
    const int cells = s.Count();

    EXPECT_TRUE(BarTimeChangesConsistent(ItemCursor(&score->StrandAt(0), 0)));
    EXPECT_FALSE(FitBarLength(ItemCursor(&score->StrandAt(0), 0), 64));
    EXPECT_EQ(s.Count(), cells);
    EXPECT_EQ(CountCells(s, CellHasNote), 5) << "every note is kept";
}

TEST(StrandCursorSetTests, BarWithoutACellOfTheExcessBecomesEmptyTime)
{
    const NOTE m = NoteWord(1, kMinim);
    const NOTE q = NoteWord(2, kQuaver);
    auto score = MakeScore({ Bars({ { m, m, q, q }, { NoteWord(2, 1) } }) }, { 0 });
    const Strand& s = score->StrandAt(0);

    EXPECT_TRUE(FitBarLength(ItemCursor(&score->StrandAt(0), 0), 64));

    EXPECT_EQ(BarlineTimes(s), (std::vector<int> { 64, 128 }));
    EXPECT_EQ(CountCells(s, CellHasNote), 1) << "only the next bar's note is left";
}

TEST(StrandCursorSetTests, BeatsCheckListsCorrectedBarsAndLeavesTheLastBar)
{
    const NOTE c = NoteWord(1, kCrotchet);
    // bar 1 a quaver too long, bar 2 right, bar 3 short, bar 4 (open) short
    auto score = MakeScore({ Bars({ { c, c, c, c, Ghost(8) }, { c, c, c, c }, { c, c }, { c } }, false) }, { 0 });
    StrandCursorSet set(*score);
    std::string text;

    EXPECT_TRUE(set.CheckBeatsInBars(&text, 40));

    EXPECT_EQ(text, "1, 3");
    // Bar 3's missing half is empty time, which takes no room.
    EXPECT_EQ(BarlineTimes(score->StrandAt(0)), (std::vector<int> { 64, 128, 160 }));
    EXPECT_EQ(CellPositions(score->StrandAt(0)).back(), 176) << "the open last bar keeps its crotchet";
    std::string none;
    StrandCursorSet again(*score);
    EXPECT_FALSE(again.CheckBeatsInBars(&none, 40)) << "a second check finds every bar full";
    EXPECT_EQ(none, "");

    std::string small;
    auto other = MakeScore({ Bars({ { c, c, c }, { c } }) }, { 0 });
    StrandCursorSet second(*other);
    EXPECT_TRUE(second.CheckBeatsInBars(&small, 12));
    EXPECT_EQ(small, "") << "no list with a room of 12 or less";
}

TEST(StrandCursorSetTests, BarWithWellFormedTimeChangesIsTheReference)
{
    // 2/4 at the start: a crotchet (half a 2/4 bar), then a change to 3/8 and a
    // quaver and a semiquaver (half a 3/8 bar); the other strand a plain minim.
    const TIMESIG t24 = Time(2, 4);
    const TIMESIG t38 = Time(3, 8);
    StrandBuilder a(kTreble, 0, t24);
    a.Clef(kClefTreble).Note(1, kCrotchet);
    a.Cell({ StrandBuilder::Item(ItemMakeTimeNumeratorChange(t38, t24)),
        StrandBuilder::Item(ItemMakeTimeDenominatorChange(t38, t24)) });
    a.Note(2, kQuaver).Note(3, 5).Bar(kTreble, 0, t38).Note(1, kQuaver).End(kTreble, 0, t38);
    StrandBuilder b(kTreble, 0, t24);
    b.Clef(kClefTreble).Note(4, kMinim).Bar(kTreble, 0, t24).Note(1, kQuaver).End(kTreble, 0, t24);
    auto score = MakeScore({ a.Build(), b.Build() }, { 0, 1 });

    EXPECT_TRUE(BarTimeChangesConsistent(ItemCursor(&score->StrandAt(0), 0)));
    EXPECT_TRUE(BarTimeChangesConsistent(ItemCursor(&score->StrandAt(1), 0))) << "a full bar without changes";
    EXPECT_TRUE(BarTimeChangesConsistent(ItemCursor(&score->StrandAt(1), 3))) << "no bar line follows";

    StrandCursorSet set(*score);
    EXPECT_TRUE(set.FitBar());
    EXPECT_EQ(BarlineTimes(score->StrandAt(1)), BarlineTimes(score->StrandAt(0)));
}

TEST(StrandCursorSetTests, BarLinesAreAlignedToTheLatest)
{
    const NOTE c = NoteWord(1, kCrotchet);
    auto score = MakeScore({ Bars({ { c, c, c, c }, { c } }), Bars({ { c, c, c }, { c } }) }, { 0, 1 });
    StrandCursorSet set(*score);

    EXPECT_TRUE(set.AlignBarlines(0));

    EXPECT_EQ(BarlineTimes(score->StrandAt(1)), BarlineTimes(score->StrandAt(0)));
    StrandCursorSet again(*score);
    EXPECT_FALSE(again.AlignBarlines(0));
}

TEST(StrandCursorSetTests, TempoChangeOfSomeStrandsOnlyGoes)
{
    const NOTE c = NoteWord(1, kCrotchet);
    Strand first = Bars({ { c, c, c, c }, { c, c, c, c } });
    Strand second = Bars({ { c, c, c, c }, { c, c, c, c } });
    const int barline = 6;
    ASSERT_TRUE(CellHasMainBarline(&first.CellAt(barline)));
    first.CellAt(barline).AppendItem(ITM { NOTE(kTempoChange), ItemInfo {} });
    auto score = MakeScore({ first, second }, { 0, 1 });
    StrandCursorSet set(*score);

    EXPECT_TRUE(set.AlignSignatureItems());

    EXPECT_FALSE(CellHasTempoChange(&score->StrandAt(0).CellAt(barline)));
    StrandCursorSet again(*score);
    EXPECT_FALSE(again.AlignSignatureItems());
}

TEST(StrandCursorSetTests, BrokenMultipletsAreRepairedBeforeTheBarIsFitted)
{
    // A triplet whose third quaver is missing, then a minim and a crotchet:
    // merged into one crotchet, the bar then adds up.
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).MultipletStart(3, 2, kQuaver).Note(5, kQuaver, 0).Note(6, kQuaver, 5);
    b.MultipletEnd(3, 2, kQuaver, 11).Note(1, kMinim).Note(2, kCrotchet).Bar(kTreble, 0, Time(4, 4));
    b.Note(1, 1).End(kTreble, 0, Time(4, 4));
    auto score = MakeScore({ b.Build() }, { 0 });

    EXPECT_TRUE(FixMultipletAt(ItemCursor(&score->StrandAt(0), 2)));
    const LNK& merged = score->StrandAt(0).CellAt(3);
    EXPECT_EQ(CellDuration(&merged), 16) << "one crotchet for the multiplet";
    EXPECT_FALSE(FixMultipletAt(ItemCursor(&score->StrandAt(0), 3)));

    // An end marker without its start loses the marker.
    StrandBuilder lone(kTreble, 0, Time(4, 4));
    lone.Clef(kClefTreble).Note(1, kMinim).MultipletEnd(3, 2, kQuaver, 32).Note(2, kMinim, 0);
    lone.Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    auto other = MakeScore({ lone.Build() }, { 0 });
    EXPECT_TRUE(FixMultipletAt(ItemCursor(&other->StrandAt(0), 3)));
    EXPECT_FALSE(CellHasMultipletEnd(&other->StrandAt(0).CellAt(3)));
}
