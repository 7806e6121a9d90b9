// The time-entry list: events of all strands keyed by their exact time and
// position kind, and the strands moved so that simultaneous events stand at
// one position.
#include "notation/cursor/state.h"
#include "notation/cursor/timed_entry_list.h"
#include "notation/model/tests/test_clefs.h"
#include "score_builder.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {

// A crotchet is 16 position units, so expected keys are written as units times kTick to compare
// with Ticks().
constexpr std::int64_t kTick = kTicksPerUnit;

TimedEntry Entry(int whole, int kind, int position)
{
    // The second member of PositionKind stays 0, so keys made here differ by time and kind alone.
    return TimedEntry { MusicTime(whole), PositionKind { static_cast<std::uint16_t>(kind), 0 }, position };
}

// One 2/4 bar of the given note values and a bar line.
Strand TwoFour(std::initializer_list<int> values)
{
    // Cells come out as 0 start, 1 clef, 2 opening bar line, notes from 3, then the closing bar
    // line and the end. The tests address cells by these indices.
    StrandBuilder b(kTreble, 0, Time(2, 4));
    b.Clef(kClefTreble).Bar(kTreble, 0, Time(2, 4));
    for (int v : values)
        b.Note(1, v);
    // The bar line's step is the last note's duration, so the values must add up to 32 for it to
    // stand at 32. Nothing here checks that sum.
    b.Bar(kTreble, 0, Time(2, 4)).End(kTreble, 0, Time(2, 4));
    return b.Build();
}

// Positions are left out, so a comparison of keys says nothing about where the entries stand.
std::vector<std::pair<std::int64_t, int>> Keys(const TimedEntryList& list)
{
    std::vector<std::pair<std::int64_t, int>> keys;
    for (int i = 0; i < list.Count(); ++i)
        keys.emplace_back(list.TimeAt(i).Ticks(), list.KindAt(i).kind);
    return keys;
}

} // namespace

TEST(TimedEntryListTests, InsertKeepsOrderAndOneEntryPerKey)
{
    TimedEntryList list;
    EXPECT_EQ(list.Insert(Entry(16, PositionKind::kTimed, 5)), 0);
    EXPECT_EQ(list.Insert(Entry(0, PositionKind::kTimed, 1)), 0);
    EXPECT_EQ(list.Insert(Entry(16, PositionKind::kBarline, 2)), 0);
    // The entries went in as 16, 0, 16 and come out sorted by time, then by kind: the bar line (3)
    // stands before the timed event (5) of the same moment.
    EXPECT_EQ(Keys(list),
        (std::vector<std::pair<std::int64_t, int>> { { 0, 5 }, { 16 * kTick, 3 }, { 16 * kTick, 5 } }));

    // A key already present with another position is refused and keeps its old position 5. The
    // same key with the same position succeeds without adding an entry, so the count stays 3.
    EXPECT_EQ(list.Insert(Entry(16, PositionKind::kTimed, 9)), TimedEntryList::kInsertPositionDiffers);
    EXPECT_EQ(list.Insert(Entry(16, PositionKind::kTimed, 5)), 0);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.PositionOf(MusicTime(16), PositionKind { PositionKind::kTimed, 0 }), 5);
    EXPECT_EQ(list.FindEntry(MusicTime(8), PositionKind { PositionKind::kTimed, 0 }, true), -1);
    // Without an exact match the search gives the next later entry, here the bar line at 16,
    // although a timed kind was asked for.
    EXPECT_EQ(list.FindEntry(MusicTime(8), PositionKind { PositionKind::kTimed, 0 }, false), 1);
    EXPECT_EQ(list.FindEntry(MusicTime(8), PositionKind {}, false), -1) << "kind 0";
}

TEST(TimedEntryListTests, GapsBetweenEntries)
{
    TimedEntryList list;
    list.Insert(Entry(0, PositionKind::kTimed, 0));
    list.Insert(Entry(8, PositionKind::kTimed, 1));
    list.Insert(Entry(16, PositionKind::kTimed, 2));
    const PositionKind timed { PositionKind::kTimed, 0 };

    EXPECT_EQ(list.EnsureGap(4, MusicTime(16), timed, MusicTime(0), timed, false), 0) << "wrong order";
    EXPECT_EQ(list.PositionAt(2), 2);
    // The two entries stand 1 apart and need 4, so the later one moves by 3, which is the value
    // returned.
    EXPECT_EQ(list.EnsureGap(4, MusicTime(0), timed, MusicTime(8), timed, false), 3);
    EXPECT_EQ(list.PositionAt(1), 4);
    EXPECT_EQ(list.PositionAt(2), 2) << "the rest stays without shiftRest";
    // Entry 2 was left at 2, behind entry 1 at 4. A later time must stand at least 2 further on,
    // so it goes to 6; the second call finds nothing to move.
    EXPECT_TRUE(list.EnforceMinimumGaps());
    EXPECT_EQ(list.PositionAt(2), 6);
    EXPECT_FALSE(list.EnforceMinimumGaps());
    EXPECT_EQ(list.PositionSpan(), 6);
    EXPECT_TRUE(list.RaiseLastPosition(10));
    // The last position is 10 by now, and a lower value never pulls it back.
    EXPECT_FALSE(list.RaiseLastPosition(3));
    EXPECT_EQ(list.PositionDistance(0, 9), 0) << "an invalid index";
    EXPECT_FALSE(list.AddEntries(nullptr, -1));
}

TEST(TimedEntryListTests, ABarOfTwoStrandsMerged)
{
    auto score = MakeScore({ TwoFour({ kCrotchet, kQuaver, kQuaver }), TwoFour({ kMinim }) }, { 0, 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0); // the bar line that starts the bar

    const TimedEntryList list(s, kAllStrands, false);
    // The crotchet and the minim both start at 0 and share one entry, as do the bar lines of the
    // two strands. Seven events therefore give five entries.
    EXPECT_EQ(Keys(list),
        (std::vector<std::pair<std::int64_t, int>> {
            { 0, 3 }, { 0, 5 }, { 16 * kTick, 5 }, { 24 * kTick, 5 }, { 32 * kTick, 3 } }));
    // Entries of different times need a gap of 2, while those of one moment, such as the opening
    // bar line and the first notes, may share a position.
    for (int i = 1; i < list.Count(); ++i)
        EXPECT_GE(list.PositionAt(i),
            list.PositionAt(i - 1) + (list.TimeAt(i).Ticks() > list.TimeAt(i - 1).Ticks() ? 2 : 0));
    const TimedEntryList one(s, 0, false);
    // Strand 0 has three notes between its bar lines and would give five entries, so a count of 3
    // tells the two strands apart.
    EXPECT_EQ(one.Count(), 3) << "strand 1 alone: bar line, minim, bar line";
}

TEST(TimedEntryListTests, ATripletAgainstAQuaverPair)
{
    StrandBuilder t(kTreble, 0, Time(2, 4));
    t.Clef(kClefTreble).Bar(kTreble, 0, Time(2, 4)).MultipletStart(3, 2, kQuaver).Note(1, kQuaver, 0);
    // The steps 0, 5, 5 and 6 add up to the 16 units the triplet lasts. They are rounded to whole
    // units, so exact times cannot be taken from them.
    t.Note(2, kQuaver, 5).Note(3, kQuaver, 5).MultipletEnd(3, 2, kQuaver, 6).Note(4, kCrotchet);
    t.Bar(kTreble, 0, Time(2, 4)).End(kTreble, 0, Time(2, 4));
    auto score = MakeScore({ t.Build(), TwoFour({ kQuaver, kQuaver, kCrotchet }) }, { 0, 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);

    const TimedEntryList list(s, kAllStrands, false);
    // A written quaver of 8 units lasts 8 * 2 / 3, or five and a third units, in the triplet.
    // Multiplying before dividing keeps the integer result exact.
    const std::int64_t third = 8 * kTick * 2 / 3;
    MusicTime secondOfTriplet;
    // One written quaver (8) has passed inside the triplet, and multiplier over denominator scales
    // it by 2/3.
    secondOfTriplet.numerator = 8;
    secondOfTriplet.denominator = 3;
    secondOfTriplet.multiplier = 2;
    secondOfTriplet.beatValue = kQuaver;
    const int a = list.FindEntry(secondOfTriplet, PositionKind { PositionKind::kTimed, 0 }, true);
    const int b = list.FindEntry(MusicTime(8), PositionKind { PositionKind::kTimed, 0 }, true);
    // A failed search gives -1, which must not reach TimeAt or PositionAt as an index.
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(list.TimeAt(a).Ticks(), third);
    EXPECT_LT(a, b);
    EXPECT_LT(list.PositionAt(a), list.PositionAt(b));
}

TEST(TimedEntryListTests, ResyncPutsSimultaneousEventsAtOnePosition)
{
    // Strand 1's second crotchet stands 6 positions later than strand 0's.
    StrandBuilder a(kTreble, 0, Time(2, 4));
    a.Clef(kClefTreble).Bar(kTreble, 0, Time(2, 4)).Note(1, kCrotchet).Note(2, kCrotchet);
    a.Bar(kTreble, 0, Time(2, 4)).End(kTreble, 0, Time(2, 4));
    StrandBuilder b(kTreble, 0, Time(2, 4));
    b.Clef(kClefTreble).Bar(kTreble, 0, Time(2, 4)).Note(1, kCrotchet).Note(2, kCrotchet, 22);
    b.Bar(kTreble, 0, Time(2, 4), 0).End(kTreble, 0, Time(2, 4));
    Strand second = b.Build();
    // The second crotchet stands at 22 instead of 16. Cutting the next step from 16 to 10 brings
    // the bar line back to 32, so the crotchet is the one moment in dispute.
    second.CellAt(5).SetDuration(10);
    auto score = MakeScore({ a.Build(), second }, { 0, 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);
    const TimedEntryList disagreeing(s, kAllStrands, true);
    EXPECT_FALSE(disagreeing.Flags() & TimedEntryList::kPositionsRead) << "one moment at two positions";

    EXPECT_TRUE(s.ResyncHere());
    const std::vector<int> first = CellPositions(score->StrandAt(0));
    const std::vector<int> other = CellPositions(score->StrandAt(1));
    EXPECT_EQ(first[4], other[4]) << "the second crotchets";
    EXPECT_EQ(first[5], other[5]) << "the bar lines";
    EXPECT_GE(first[4] - first[3], 2);
    // A fresh STATE on the same bar line reads the positions the resync stored in the score.
    STATE again(score.get(), 0);
    again.MoveToCell(2, 0);
    const TimedEntryList check(again, kAllStrands, true);
    EXPECT_TRUE(check.Flags() & TimedEntryList::kPositionsRead) << "the score's positions now agree";
}

TEST(TimedEntryListTests, ACrampedBarIsWidenedAndTheBarIndexFollows)
{
    // Two crotchets one position apart and the bar line one after them.
    StrandBuilder a(kTreble, 0, Time(2, 4));
    a.Clef(kClefTreble).Bar(kTreble, 0, Time(2, 4)).Note(1, kCrotchet, 4).Note(2, kCrotchet, 1);
    a.Bar(kTreble, 0, Time(2, 4)).End(kTreble, 0, Time(2, 4));
    Strand cramped = a.Build();
    // The notes now stand at 4 and 5 and the bar line at 6, although their times are 0, 16 and 32.
    // Both gaps of 1 are below the minimum of 2.
    cramped.CellAt(5).SetDuration(1);
    auto score = MakeScore({ cramped }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0);
    const TimedEntryList before(s, kAllStrands, true);
    ASSERT_TRUE(before.Flags() & TimedEntryList::kPositionsRead) << "one strand always agrees with itself";

    EXPECT_TRUE(s.ResyncHere());
    const std::vector<int> p = CellPositions(score->StrandAt(0));
    EXPECT_GE(p[4] - p[3], 2) << "the crotchets";
    EXPECT_GE(p[5] - p[4], 2) << "the second crotchet and the bar line";
    // The end cell has a step of 0, so it moves along with the bar line before it.
    EXPECT_EQ(p[6], p[5]) << "the end follows the bar line";
    EXPECT_EQ(score->Bars().At(2), p[5]) << "the bar index holds the bar line's new position";
}

TEST(TimedEntryListTests, ALooseStrandTakesTheListsPositions)
{
    Strand loose = TwoFour({ kQuaver, kQuaver, kCrotchet });
    TimedEntryList list;
    ASSERT_TRUE(list.FromLooseStrand(loose, '5', 0, 100, MusicTime(0), 32));
    ASSERT_GE(list.Count(), 2);
    const int last = list.Count() - 1;
    // Moving the last entry makes the list differ from the strand, which gives the first
    // ApplyToLooseStrand call something to change.
    list.SetPositionAt(last, list.PositionAt(last) + 5);

    // The same 100 and zero time as in FromLooseStrand are passed, so the positions are applied on
    // the basis they were read from.
    EXPECT_TRUE(list.ApplyToLooseStrand(loose, 100, MusicTime(0)));
    EXPECT_FALSE(list.ApplyToLooseStrand(loose, 100, MusicTime(0))) << "already in place";
    TimedEntryList empty;
    EXPECT_FALSE(empty.ApplyToLooseStrand(loose, 0, MusicTime(0)));
}

TEST(TimedEntryListTests, TheWalkResyncsEveryBar)
{
    // Two bars; strand 1's notes stand later than strand 0's in both.
    StrandBuilder a(kTreble, 0, Time(2, 4));
    a.Clef(kClefTreble).Bar(kTreble, 0, Time(2, 4));
    for (int bar = 0; bar < 2; ++bar)
        a.Note(1, kCrotchet).Note(2, kCrotchet).Bar(kTreble, 0, Time(2, 4));
    a.End(kTreble, 0, Time(2, 4));
    // Build returns a copy, so the steps changed below leave the builder's own strand as it was
    // for a.Build() later.
    Strand late = a.Build();
    for (const int k : { 4, 7 }) {
        // In each bar 22 + 10 equals the plain 16 + 16, so the bar lines still agree at 32 and 64.
        // The second crotchets stand at 22 against 16 and at 54 against 48.
        late.CellAt(k).SetDuration(22);
        late.CellAt(k + 1).SetDuration(10);
    }
    auto score = MakeScore({ a.Build(), late }, { 0, 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);
    // Starting from -1 shows that the walk itself writes the 0 checked below.
    int cancelled = -1;

    EXPECT_TRUE(s.WalkWithProgress(0, &cancelled));
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(CellPositions(score->StrandAt(0)), CellPositions(score->StrandAt(1)));
}

TEST(TimedEntryListTests, BarLevelItemsOfAllStrandsLineUp)
{
    StrandBuilder a(kTreble, 0, Time(2, 4));
    a.Clef(kClefTreble)
        .Note(1, kMinim)
        .Bar(kTreble, 0, Time(2, 4))
        .Note(1, kMinim)
        .Bar(kTreble, 0, Time(2, 4))
        .End();
    Strand shorter = a.Build();
    // Steps are relative, so the cells after it come early as well: the second bar line stands at
    // 60 against 64.
    shorter.CellAt(3).SetDuration(28); // the first bar line 4 early
    auto score = MakeScore({ a.Build(), shorter }, { 0, 0 });
    STATE s(score.get(), 0);

    EXPECT_TRUE(s.AlignBarLevelItems(0));
    EXPECT_EQ(CellPositions(score->StrandAt(0))[3], CellPositions(score->StrandAt(1))[3]);
    EXPECT_FALSE(STATE(score.get(), 0).AlignBarLevelItems(0)) << "nothing left to align";
}

// A time is found by halving while the entries stand in time order and by
// a walk from the start once a change put them out of it: the first entry
// not earlier than the time either way.
TEST(TimedEntryListTests, FindTimeGivesTheFirstEntryNotEarlier)
{
    TimedEntryList list;
    // Entries come in pairs of kinds 1 and 2 at 0, 3, 6 and so on up to 72, so a search must also
    // pick the first of two equal times.
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(list.AddEvent(MusicTime(3 * (i / 2)), PositionKind { static_cast<std::uint16_t>(1 + i % 2), 0 }), 0);
    // The list is captured by reference and scanned anew on each call, so the same check serves
    // after the list is changed.
    const auto firstNotEarlier = [&list](int whole) {
        int i = 0;
        while (i < list.Count() && list.TimeAt(i).Ticks() < MusicTime(whole).Ticks())
            ++i;
        return i;
    };
    for (int whole = -1; whole < 80; ++whole) {
        // For 4 the answer is entry 4, at time 6. Past 72 no entry qualifies and the result is the
        // count, 50, not -1.
        EXPECT_EQ(list.FindTime(MusicTime(whole), false), firstNotEarlier(whole)) << whole;
        EXPECT_EQ(list.FindTime(MusicTime(whole), true), whole % 3 == 0 && whole >= 0 && whole < 75 ? firstNotEarlier(whole) : -1)
            << whole;
    }
    // Out of order: entry 10 moved far ahead.
    list.SetAt(10, Entry(70, 1, 0));
    for (int whole = 0; whole < 80; ++whole)
        EXPECT_EQ(list.FindTime(MusicTime(whole), false), firstNotEarlier(whole)) << "out of order, " << whole;
}
