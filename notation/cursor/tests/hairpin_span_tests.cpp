// Hairpins over a range, and the time-point spans across strands.
#include "notation/cursor/bloc.h"
#include "notation/cursor/hairpin_words.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_tests.h"
#include "notation/model/tests/test_clefs.h"
#include "score_builder.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {


// One half of a hairpin as a bare item: `end` 0 gives the start half, 1 the end half. The info
// words stay zero, so neither a height nor an object is set.
ITM Hairpin(int shape, int end, int level = 4, int middle = 4)
{
    NOTE w = ItemMakeHairpin(shape, end);
    w.w = hairpin::level.Set(w.w, static_cast<std::uint32_t>(level));
    w.w = hairpin::middle.Set(w.w, static_cast<std::uint32_t>(middle));
    return ITM { w, ItemInfo { 0, 0 } };
}

// Crotchets in 4/4 with hairpin cells where `marks` has a start (1) or an
// end (2) before the note of that index.
Strand WithHairpins(const std::vector<int>& marks)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    // A hairpin cell takes the gap of 16 in place of its note, which then follows at gap 0, so the
    // notes stay on multiples of 16 with or without marks. The clef is cell 1 and note 0 without a
    // mark is cell 2; each mark moves the cells after it on by one, which the fixed cell numbers
    // in the tests rely on.
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (marks[i] != 0)
            b.Cell({ Hairpin(0, marks[i] == 2 ? 1 : 0) }, i == 0 ? 0 : 16);
        b.Note(1, kCrotchet, marks[i] != 0 || i == 0 ? 0 : 16);
    }
    b.Bar(kTreble, 0, Time(4, 4)).End();
    return b.Build();
}

// Counts cells and not pairs: a complete hairpin gives 2, a lone half 1. Only strand 0 is looked
// at.
int HairpinHalves(const Score& score)
{
    int n = 0;
    for (const LNK& cell : score.StrandAt(0))
        n += CellHasHairpin(&cell) ? 1 : 0;
    return n;
}

} // namespace

TEST(HairpinWordTests, MadeWordsAndConsistentPairs)
{
    const NOTE crescendo = ItemMakeHairpin(0, 0);
    EXPECT_EQ(crescendo.w, 0xF0002044u);
    EXPECT_TRUE(ItemIsHairpin(&crescendo));
    const NOTE end = ItemMakeHairpin(1, 1);
    EXPECT_EQ(hairpin::shape.Get(end.w), 1u);
    EXPECT_EQ(hairpin::end.Get(end.w), 1u);
    EXPECT_EQ(hairpin::level.Get(end.w), 4u);

    // Shape 0 may not fall and shape 1 may not rise, with equal levels allowed. Shape 2 needs a
    // middle no lower than either end, so 6-3 around 5 fails on its start alone; shape 3 needs a
    // middle no higher than either end, so 1-6 around 2 fails too.
    const struct {
        int shape, a, b, ms, me;
        bool consistent;
    } cases[] = {
        { 0, 2, 5, 4, 4, true },
        { 0, 5, 2, 4, 4, false },
        { 0, 0, 0, 4, 4, true },
        { 1, 6, 0, 4, 4, true },
        { 1, 2, 5, 4, 4, false },
        { 2, 2, 3, 5, 5, true },
        { 2, 6, 3, 5, 5, false },
        { 2, 7, 7, 7, 7, true },
        { 3, 5, 6, 2, 2, true },
        { 3, 1, 6, 2, 2, false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            HairpinPairConsistent(Hairpin(c.shape, 0, c.a, c.ms).word, Hairpin(c.shape, 1, c.b, c.me).word),
            c.consistent)
            << "shape " << c.shape << " levels " << c.a << "-" << c.b;
    }
    EXPECT_FALSE(HairpinPairConsistent(ItemMakeHairpin(0, 0), ItemMakeHairpin(1, 1))) << "different shapes";
}

TEST(HairpinRangeTests, NormalisedLevelsFitTheShape)
{
    // Normalising is stricter than the pair check: equal levels are pulled apart. In shape 0, 2-2
    // becomes 2-3, but 7-7 has no room above and becomes 6-7. For shapes 2 and 3 the middle moves
    // first, one step past the outermost end, and an end gives way only when the middle has
    // reached 7 or 0: 7-5 around 4 gets middle 7 and then start 6.
    const struct {
        int shape, a, b, m;
        int wantA, wantB, wantM;
    } cases[] = {
        { 0, 7, 7, 4, 6, 7, 4 },
        { 0, 2, 2, 4, 2, 3, 4 },
        { 1, 3, 5, 4, 3, 2, 4 },
        { 1, 0, 0, 4, 1, 0, 4 },
        { 2, 7, 5, 4, 6, 5, 7 },
        { 2, 6, 7, 3, 6, 6, 7 }, // the middle stops at 7, the end below it
        { 2, 1, 2, 5, 1, 2, 5 }, // already above both
        { 3, 3, 2, 5, 3, 2, 1 },
        { 3, 0, 2, 4, 1, 2, 0 }, // the middle stops at 0, the start above it
        { 3, 2, 0, 1, 2, 1, 0 }, // and the end above it too
    };
    for (const auto& c : cases) {
        // The start half lands in cell 2, the note in cell 3 and the end half in cell 4. The
        // middle under test is passed to the start half only; the end half keeps the default 4.
        StrandBuilder b(kTreble, 0, Time(4, 4));
        b.Clef(kClefTreble)
            .Cell({ Hairpin(c.shape, 0, c.a, c.m) })
            .Note(1, 1, 0)
            .Cell({ Hairpin(c.shape, 1, c.b) });
        b.Bar(kTreble, 0, Time(4, 4)).End();
        auto score = MakeScore({ b.Build() }, { 0 });
        STATE s(score.get(), 0);
        s.MoveToCell(2, 0);
        BLOC range(s);
        range.End().MoveToCell(4, 0);

        ASSERT_TRUE(range.NormaliseHairpinLevels()) << "shape " << c.shape;
        const NOTE start = score->StrandAt(0).CellAt(2).item.word;
        const NOTE end = score->StrandAt(0).CellAt(4).item.word;
        EXPECT_EQ(static_cast<int>(hairpin::level.Get(start.w)), c.wantA) << "shape " << c.shape;
        EXPECT_EQ(static_cast<int>(hairpin::level.Get(end.w)), c.wantB) << "shape " << c.shape;
        EXPECT_EQ(static_cast<int>(hairpin::middle.Get(start.w)), c.wantM) << "shape " << c.shape;
        if (c.shape < 2) {
            EXPECT_TRUE(HairpinPairConsistent(start, end)) << "shape " << c.shape;
        }
    }
}

TEST(HairpinRangeTests, AnUnpairedEndGoesOnlyWhenNoStartIsOpenBefore)
{
    for (const bool openBefore : { true, false }) {
        // Note 0, [start], note 1, note 2, [end], note 3.
        auto score = MakeScore({ WithHairpins({ 0, openBefore ? 1 : 0, 0, 2, 0 }) }, { 0 });
        STATE s(score.get(), 0);
        // Without the start half the end sits one cell earlier. The range reaches just one cell to
        // either side of it, so an open start in cell 3 lies outside the range and has to be found
        // by looking back beyond it.
        const int endCell = openBefore ? 6 : 5;
        ASSERT_TRUE(CellHasHairpin(&score->StrandAt(0).CellAt(endCell)));
        s.MoveToCell(endCell - 1, 0);
        BLOC range(s);
        range.End().MoveToCell(endCell + 1, 0);
        const int halves = HairpinHalves(*score);

        EXPECT_EQ(range.RemoveUnpairedHairpins(), !openBefore);
        // Zombies are cleared before counting, so the number compared is what remains in the
        // strand: 2 halves with an open start, 0 without.
        score->RemoveZombies();
        EXPECT_EQ(HairpinHalves(*score), openBefore ? halves : halves - 1);
    }
}

TEST(HairpinRangeTests, CreatingAHairpinInsertsBothHalves)
{
    auto score = MakeScore({ WithHairpins({ 0, 0, 0, 0 }) }, { 0 });
    STATE s(score.get(), 0);
    // Cells 3 and 4 are the notes at 16 and 32. The range's ends must lie on the new hairpin cells
    // afterwards, not on these notes.
    s.MoveToCell(3, 0);
    BLOC range(s);
    range.End().MoveToCell(4, 0);

    EXPECT_TRUE(range.CreateHairpin(1, 6, 2, -5));
    EXPECT_TRUE(range.Start().HasHairpinStart());
    EXPECT_TRUE(range.End().HasHairpinEnd());
    EXPECT_TRUE(range.IsSingleHairpin());
    const ITM* start = CellFirstHairpinItem(range.Start().Cell());
    EXPECT_EQ(hairpin::level.Get(start->word.w), 6u);
    EXPECT_EQ(InfoHighHalf(&start->info), -5);
    EXPECT_TRUE(STATE::SamePosition(range.Working(), range.Start()));
    // Positions are worked out after the insertion, because the two new cells shift the indices.
    // Still reading 16 and 32 shows that the hairpin cells add no time of their own.
    const std::vector<int> positions = CellPositions(score->StrandAt(0));
    EXPECT_EQ(positions[static_cast<std::size_t>(range.Start().CellIndex())], 16) << "at the start's moment";
    EXPECT_EQ(positions[static_cast<std::size_t>(range.End().CellIndex())], 32) << "at the end's moment";
    EXPECT_TRUE(range.NormaliseHairpinLevels());
    int before = 0;
    int after = 0;
    range.DynamicLevels(&before, &after);
    EXPECT_EQ(before, 4) << "no dynamic before the range";
}

TEST(TimeSpanTests, SpansAtATimePointOfTheBar)
{
    StrandBuilder a(kTreble, 0, Time(4, 4));
    a.Clef(kClefTreble)
        .Note(1, kCrotchet)
        .Note(2, kCrotchet)
        .Note(3, kMinim)
        .Bar(kTreble, 0, Time(4, 4))
        .End();
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble)
        .Note(1, kCrotchet)
        .Note(2, kCrotchet, 20)
        .Note(3, kMinim, 12)
        .Bar(kTreble, 0, Time(4, 4))
        .End();
    // The second strand differs only in its middle note, at 20 instead of 16; the gap of 12 after
    // it brings the minim back to 32 in both strands.
    auto one = MakeScore({ a.Build() }, { 0 });
    auto two = MakeScore({ a.Build(), b.Build() }, { 0, 0 });
    STATE s(one.get(), 0);
    s.MoveToCell(2, 0);
    Span own;
    Span all;

    // A point that falls exactly on a note gives a span of that single moment, with low and high
    // equal.
    ASSERT_TRUE(s.SpanAtTimePoint(MusicTime(16), &own, 0));
    EXPECT_EQ(own, (Span { 16, 16 }));
    ASSERT_TRUE(s.SpanAtTimePoint(MusicTime(16), &all, kAllStrands));
    EXPECT_EQ(all, own) << "one strand";
    // The odd starting values show that a refused point leaves the caller's span as it was.
    Span untouched { -7, -7 };
    EXPECT_FALSE(s.SpanAtTimePoint(MusicTime(64), &untouched, kAllStrands)) << "the end of the bar";
    EXPECT_FALSE(s.SpanAtTimePoint(MusicTime(-1), &untouched, kAllStrands));
    EXPECT_EQ(untouched, (Span { -7, -7 }));

    STATE t(two.get(), 0);
    t.MoveToCell(2, 0);
    EXPECT_FALSE(t.SpanAtTimePoint(MusicTime(16), &all, kAllStrands)) << "16 in one strand, 20 in the other";
    // Moment 8 lies between the first and second notes of both strands, so a shared span exists.
    // Mode 1 then puts the cursor on its low bound.
    EXPECT_TRUE(t.SpanAtTimePoint(MusicTime(8), &all, kAllStrands));
    EXPECT_TRUE(t.MoveIntoSpan(MusicTime(8), 1));
    EXPECT_EQ(t.TimePosition(), all.low);
}

TEST(TimeSpanTests, CommonSpanOnOneStrandNeedsNoMove)
{
    StrandBuilder a(kTreble, 0, Time(4, 4));
    a.Clef(kClefTreble).Note(1, kCrotchet).Note(2, kMinim).Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ a.Build() }, { 0 });
    STATE s(score.get(), 0);
    // Cell 3 is the second note, so both ends of the range already stand on one moment and the
    // call succeeds without moving them.
    s.MoveToCell(3, 0);
    BLOC range(s);

    EXPECT_TRUE(range.MoveIntoCommonSpan(1));
    EXPECT_TRUE(STATE::SamePosition(range.Start(), s));
}

TEST(TimeSpanTests, MovingIntoTheSpanOfAMomentInsideANote)
{
    // Crotchets at 0 and 16, a minim at 32, the bar line at 64.
    StrandBuilder a(kTreble, 0, Time(4, 4));
    a.Clef(kClefTreble).Note(1, kCrotchet).Note(2, kCrotchet).Note(3, kMinim).Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ a.Build() }, { 0 });
    // A span inside a note starts one unit after the note's start and includes the next item's
    // moment: point 40 gives 33 to 64, point 20 gives 17 to 32. Mode 0 moves only a cursor outside
    // the span, so one at 32 stays for point 20. Mode 1 goes to the low bound and mode 2 one
    // further, even from inside.
    const struct {
        int from;
        int point;
        int mode;
        int position;
    } cases[] = {
        { 2, 40, 0, 33 }, // forward to the span's start
        { 2, 40, 1, 33 },
        { 2, 40, 2, 34 }, // one inside the start
        { 4, 20, 0, 32 }, // the minim's start is the span's end: no move
        { 4, 20, 1, 17 }, // back to the span's start
        { 4, 20, 2, 18 },
    };
    for (const auto& k : cases) {
        STATE s(score.get(), 0);
        s.MoveToCell(k.from, 0);
        Span span;
        ASSERT_TRUE(s.SpanAtTimePoint(MusicTime(k.point), &span, kAllStrands));
        EXPECT_EQ(span.high - span.low, k.point == 40 ? 31 : 15) << "the note's room after its start";

        EXPECT_TRUE(s.MoveIntoSpan(MusicTime(k.point), k.mode));
        EXPECT_EQ(s.TimePosition(), k.position) << "point " << k.point << " mode " << k.mode;
    }
}

TEST(HairpinRangeTests, PlacingAHairpinClearOfItsNotes)
{
    // Note 0, [start], note 1, note 2, [end], note 3; the notes are middle C.
    auto score = MakeScore({ WithHairpins({ 0, 1, 0, 2, 0 }) }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0);
    ASSERT_TRUE(s.HasHairpinStart());

    EXPECT_TRUE(s.PlaceHairpin(0, 0, 0, 0));
    // The height is kept in the high half of the info word of both hairpin cells, 3 and 6, so the
    // two must agree.
    const int below = InfoHighHalf(&score->StrandAt(0).CellAt(3).item.info);
    EXPECT_EQ(below, InfoHighHalf(&score->StrandAt(0).CellAt(6).item.info)) << "both ends level";
    EXPECT_EQ(below, 2 * 2 * -6) << "twice the lowest note's height";
    // Cell 4 is a note between the halves; the height has to be found from there as well, not just
    // on a hairpin cell.
    s.StepForward(0);
    EXPECT_EQ(s.HairpinEndHeight(), below) << "inside the hairpin";
    s.MoveToCell(2, 0);
    EXPECT_FALSE(s.PlaceHairpin(0, 0, 0, 0)) << "no hairpin in the cell";
}

TEST(HairpinRangeTests, HairpinHeightKeepsClearOfTheNotesAndTheGivenHeights)
{
    // Note 0, [start], note 1, note 2, [end], note 3; middle C is stave step -6.
    auto score = MakeScore({ WithHairpins({ 0, 1, 0, 2, 0 }) }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0);
    BLOC range(s);
    range.End().MoveToCell(6, 0);
    ASSERT_TRUE(range.End().HasHairpinEnd());
    // The heights expected below rest on this value: doubled, it gives the -24 that applies when
    // no other height takes over.
    ASSERT_EQ(range.ExtremeNoteHeight(1), -12);
    // A start height of 0 sets no limit, as the first row stays at -24. A non-zero one decides the
    // result in these rows: -20 and 10 as they are for direction 1, 40 negated to -40 for
    // direction 0. With start 0 and direction 0, an end of 20 becomes -20, which is above -24 and
    // wins, while 30 becomes -30 and loses.
    const struct {
        int start, end, direction, height;
    } cases[] = {
        { 0, 0, 1, -24 }, // twice the notes' extreme
        { 0, -30, 1, -30 }, // an end height below it
        { -20, -30, 1, -20 }, // but not below the start height
        { 10, 0, 1, 10 },
        { 0, 0, 0, -24 },
        { 0, 20, 0, -20 }, // below the notes: negated heights above the notes' extreme count
        { 0, 30, 0, -24 },
        { 40, 20, 0, -40 },
    };
    for (const auto& k : cases) {
        EXPECT_EQ(range.HairpinHeight(k.start, k.end, k.direction), k.height)
            << k.start << ", " << k.end << " direction " << k.direction;
    }
}

TEST(HairpinRangeTests, RangesTouchingAHairpin)
{
    auto score = MakeScore({ WithHairpins({ 0, 1, 0, 2, 0 }) }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0);
    BLOC single(s);
    single.End().MoveToCell(6, 0);

    EXPECT_TRUE(single.IsSingleHairpin());
    EXPECT_TRUE(single.TouchesHairpin(true, false)) << "starts on a hairpin start";
    // With both flags off, halves lying on the range's own bounds do not count.
    EXPECT_FALSE(single.TouchesHairpin(false, false));
    // Both halves now lie strictly between the bounds, cells 2 and 8. They count without flags,
    // but the range is no longer a single hairpin, since its ends are not on the halves.
    BLOC around(s);
    around.Start().MoveToCell(2, 0);
    around.End().MoveToCell(8, 0);
    EXPECT_TRUE(around.TouchesHairpin(false, false)) << "a hairpin inside";
    EXPECT_FALSE(around.IsSingleHairpin());
}
