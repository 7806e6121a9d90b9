/*
 * Exercises the commands that trim, pad, close and extend the end of a score on small scores built
 * in memory. StrandBuilder makes the strands, MakeScore joins them, and a cursor (STATE) or a
 * range (BLOC) is passed to the command. The result is then read back from the score, mostly
 * through cell positions, bar counts and item tests. Cell numbers are written out by hand: cell 0
 * comes before the clef, which is cell 1, so changing a builder chain shifts the indices the
 * checks use. Several tests also check that the caller's range or cursor ends where it should.
 */
#include "notation/commands/bar_operations.h"
#include "notation/commands/editing_passes.h"

#include "notation/cursor/move_flags.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/model/item_info.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/tests/test_clefs.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {


// One bar of two crotchets, then `tail` free units before the end of the part.
Strand BarWithTail(int tail)
{
    StrandBuilder b(kTreble, 0, Time(2, 4));
    b.Clef(kClefTreble).Note(1, kCrotchet).Note(2, kCrotchet).Bar(kTreble, 0, Time(2, 4));
    // Added as a plain cell instead of through End, so that its distance from the bar line can be
    // chosen.
    b.Cell({ ITM { NOTE(kEndOfPart), StrandBuilder::StoredContext(kTreble, 0, Time(2, 4)) } }, tail);
    return b.Build();
}

// Measures the gap between the last two cells, here bar line and end of part. The strand must have
// at least two cells, or the index wraps around.
int Tail(const Score& score, int strand)
{
    const std::vector<int> p = CellPositions(score.StrandAt(strand));
    return p.back() - p[p.size() - 2];
}

} // namespace

TEST(TrimFreeSpace, LeavesTheAllowanceAfterTheLastItem)
{
    // With 20 free units and an allowance of 2, 18 units must go. The range covers just the two
    // notes, in cells 2 and 3, so the trim has to reach the end of the part by itself and then
    // restore both the position and the scope flag.
    auto score = MakeScore({ BarWithTail(20) }, { 0 });
    BLOC range { STATE(score.get(), 0) };
    range.Start().MoveToCell(2, 0);
    range.End().MoveToCell(3, 0);
    range.SetFlagWord(BLOC::kScopeStrand);
    const CursorPosition start = range.Start().Position();

    EXPECT_EQ(TrimFreeSpace(range, 2), 1);
    EXPECT_EQ(Tail(*score, 0), 2);
    EXPECT_EQ(range.Start().Position(), start) << "the range is put back";
    EXPECT_EQ(range.Flags(), BLOC::kScopeStrand) << "the scope is put back";
    // Nothing beyond the allowance is left: a second trim does nothing.
    EXPECT_EQ(TrimFreeSpace(range, 2), 0);
    EXPECT_EQ(Tail(*score, 0), 2);
}

TEST(TrimFreeSpace, RemovesOnlyWhatEveryStrandCanGiveAndNegativeAllowanceIsZero)
{
    // The strands stay aligned, so the shorter tail sets the limit: min(20, 8) = 8 units go,
    // leaving 12 and 0. The allowance of -5 must count as 0; taken literally it would alter the
    // amount.
    auto score = MakeScore({ BarWithTail(20), BarWithTail(8) }, { 0, 1 });
    BLOC range { STATE(score.get(), 0) };
    range.SpanWholePart(0);
    EXPECT_EQ(TrimFreeSpace(range, -5), 1);
    EXPECT_EQ(Tail(*score, 0), 12);
    EXPECT_EQ(Tail(*score, 1), 0);
}

TEST(TrimFreeSpace, WithinTheAllowanceChangesNothing)
{
    // The boundary case: a tail exactly as long as the allowance has no surplus, so the result is
    // 0.
    auto score = MakeScore({ BarWithTail(2) }, { 0 });
    BLOC range { STATE(score.get(), 0) };
    range.SpanWholePart(0);
    EXPECT_EQ(TrimFreeSpace(range, 2), 0);
    EXPECT_EQ(Tail(*score, 0), 2);
}

TEST(CellItemIsStructural, StructuralItemsAndMissingItems)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    b.Cell({ StrandBuilder::Item(NoteWord(1, kCrotchet)), StrandBuilder::Item(NOTE(kKeyChangeZero + 1)) });
    b.Special(kTimeNumeratorZero - 1).Bar(kTreble, 0, Time(4, 4)).End(kTreble);
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE s(score.get(), 0);
    // Cell 2 holds two items, so index 1 is its last valid one; 2 and -1 probe just outside either
    // end and must give false instead of failing.
    const struct {
        int cell;
        int item;
        bool structural;
    } cases[] = {
        { 1, 0, true }, // clef
        { 2, 0, false }, // note
        { 2, 1, true }, // key change behind the note
        { 2, 2, false }, // no such item
        { 2, -1, false },
        { 3, 0, true }, // time change
        { 4, 0, true }, // bar line
        { 5, 0, false }, // end of part
    };
    for (const auto& c : cases) {
        s.MoveToCell(c.cell, 0);
        EXPECT_EQ(CellItemIsStructural(s, c.item), c.structural) << "cell " << c.cell << " item " << c.item;
    }
}

TEST(AppendClosingBarline, ClosesEveryStrandWithItsOwnContextAndCountsTheBar)
{
    // Different clefs make the strands' contexts differ, so a bar line that copied the cursor
    // strand's context into strand 1 would be caught.
    const CLEF bass = ClefFromCode(kClefBass);
    StrandBuilder a(kTreble, 1, Time(3, 4));
    a.Clef(kClefTreble).Note(1, kCrotchet).Note(2, kMinim).End(kTreble, 1, Time(3, 4));
    StrandBuilder b(bass, 1, Time(3, 4));
    b.Clef(kClefBass).Note(1, kCrotchet).Note(2, kMinim).End(bass, 1, Time(3, 4));
    auto score = MakeScore({ a.Build(), b.Build() }, { 0, 1 });
    const int bars = score->Bars().Count();
    // The last entry's first bar must move up by one, because the appended bar is counted ahead of
    // it.
    const int lastLineEntry = score->Lines().Count() - 1;
    const int firstBarOfEnd = score->Lines().FirstBar(lastLineEntry);

    STATE s(score.get(), 0);
    s.MoveToEnd(0);
    ASSERT_EQ(AppendClosingBarline(s), 1);
    EXPECT_EQ(score->Bars().Count(), bars + 1);
    EXPECT_EQ(score->Lines().FirstBar(lastLineEntry), firstBarOfEnd + 1);
    const CLEF clefs[] = { kTreble, bass };
    for (int strand = 0; strand < 2; ++strand) {
        const Strand& cells = score->StrandAt(strand);
        // Clef in cell 1, notes in 2 and 3, so the new bar line lands in 4 and pushes the end of
        // part to 5.
        ASSERT_EQ(cells.Count(), 6) << strand;
        const LNK& bar = cells.CellAt(4);
        EXPECT_EQ(bar.item.word.w, kNewBarlineWord) << strand;
        // Clef, key and time of the strand; no manual number.
        EXPECT_EQ(bar.item.info.w1, StrandBuilder::StoredContext(clefs[strand], 1, Time(3, 4)).w1) << strand;
        EXPECT_TRUE(ItemIsEndOfPart(&cells.CellAt(5).item.word)) << strand;
    }
}

namespace {

// 4/4: one full bar (a semibreve), then a second bar holding the given crotchets.
Strand OpenLastBar(int crotchets)
{
    // The bar line is cell 3 and the crotchets start at cell 4; with none, the end of part
    // directly follows the bar line.
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, 1).Bar(kTreble, 0, Time(4, 4));
    for (int k = 0; k < crotchets; ++k)
        b.Note(2, kCrotchet);
    b.End(kTreble, 0, Time(4, 4));
    return b.Build();
}

// Ghost rests are counted apart from ordinary ones, so a test can tell which kind the padding
// used.
struct LastBar {
    int length = 0;
    int rests = 0;
    int ghosts = 0;
};

// The time from the last main bar line to the end, and the rests after it.
LastBar LastBarOf(const Strand& strand)
{
    LastBar bar;
    const std::vector<int> p = CellPositions(strand);
    // Stays 0 if the strand has no main bar line, in which case the length is measured from the
    // first cell.
    int barCell = 0;
    for (int k = 0; k < strand.Count(); ++k)
        if (ItemIsMainBarline(&strand.CellAt(k).item.word))
            barCell = k;
    bar.length = p.back() - p[static_cast<std::size_t>(barCell)];
    for (int k = barCell + 1; k < strand.Count(); ++k) {
        const NOTE* w = &strand.CellAt(k).item.word;
        bar.ghosts += ItemIsGhostRest(w) ? 1 : 0;
        // The two counts must not overlap, so a ghost rest is excluded here even if ItemIsRest
        // accepts it too.
        bar.rests += ItemIsRest(w) && !ItemIsGhostRest(w) ? 1 : 0;
    }
    return bar;
}

} // namespace

TEST(PadLastBars, FillsShortLastBarsOnlyWithGhostOrOrdinaryRests)
{
    const NOTE crotchet = NoteWord(1, kCrotchet);
    // Four crotchets of 16 units make a bar of 64, so the strand with one crotchet lacks 48.
    const int bar = 4 * ItemDuration(&crotchet);
    for (bool ghost : { true, false }) {
        auto score = MakeScore({ OpenLastBar(1), OpenLastBar(4), OpenLastBar(0) }, { 0, 1, 2 });
        const int bars = score->Bars().Count();
        // The cursor starts on strand 1, which needs no padding, while the work happens in strand
        // 0. Afterwards it must be on strand 1 again, at the end of the part.
        STATE s(score.get(), 1);
        ASSERT_EQ(PadLastBars(s, bar, 0, ghost), 1) << "only the short bar: a full or empty one is left alone";
        const LastBar padded = LastBarOf(score->StrandAt(0));
        EXPECT_EQ(padded.length, bar);
        EXPECT_GT(ghost ? padded.ghosts : padded.rests, 0);
        EXPECT_EQ(ghost ? padded.rests : padded.ghosts, 0);
        EXPECT_EQ(LastBarOf(score->StrandAt(1)).length, bar);
        // Compared with a freshly built strand: an empty last bar must not gain a single cell.
        EXPECT_EQ(score->StrandAt(2).Count(), OpenLastBar(0).Count());
        EXPECT_EQ(score->Bars().Count(), bars);
        EXPECT_EQ(s.CurrentStrand(), 1);
        EXPECT_TRUE(s.AtEndOfPart());
    }
}

TEST(PadLastBars, StrandFilterLimitsThePadding)
{
    auto score = MakeScore({ OpenLastBar(1), OpenLastBar(2) }, { 0, 1 });
    const NOTE crotchet = NoteWord(1, kCrotchet);
    const int bar = 4 * ItemDuration(&crotchet);
    STATE s(score.get(), 1);
    // The cursor is on strand 1, so this flag confines the padding to it and strand 0 stays short.
    // The next call, with no flag, fills strand 0, and the third finds nothing short and returns
    // 0.
    EXPECT_EQ(PadLastBars(s, bar, MoveCurrentStrandOnly, true), 1);
    EXPECT_LT(LastBarOf(score->StrandAt(0)).length, bar);
    EXPECT_EQ(LastBarOf(score->StrandAt(1)).length, bar);
    EXPECT_EQ(PadLastBars(s, bar, 0, true), 1);
    EXPECT_EQ(LastBarOf(score->StrandAt(0)).length, bar);
    EXPECT_EQ(PadLastBars(s, bar, 0, true), 0);
}

TEST(CloseMusic, PadsEveryStrandAndAppendsOneClosingBarline)
{
    const NOTE crotchet = NoteWord(1, kCrotchet);
    const int bar = 4 * ItemDuration(&crotchet);
    // Kind 0 must leave ghost rests in the padded bars and kind 1 none, as the count at the end of
    // the loop checks.
    for (int kind : { 0, 1 }) {
        auto score = MakeScore({ OpenLastBar(1), OpenLastBar(3) }, { 0, 1 });
        const int bars = score->Bars().Count();
        BLOC range { STATE(score.get(), 0) };
        range.End().MoveToEnd(0);
        range.Start() = range.End();
        EXPECT_EQ(CloseMusic(range, kind), 1);
        for (int strand = 0; strand < 2; ++strand) {
            const Strand& cells = score->StrandAt(strand);
            ASSERT_GE(cells.Count(), 3);
            EXPECT_TRUE(ItemIsMainBarline(&cells.CellAt(cells.Count() - 2).item.word)) << strand;
            const LastBar closed = LastBarOf(cells);
            // Zero means that the last main bar line and the end of part share one position.
            EXPECT_EQ(closed.length, 0) << "the bar line closes the music";
            // The closed bar is spaced: it takes at least its time, and its
            // last cell stands clear of the closing bar line.
            const std::vector<int> p = CellPositions(cells);
            // Cell 3 is the bar line after the semibreve, so this difference is the width of the
            // closed bar.
            EXPECT_GE(p[cells.Count() - 2] - p[3], bar) << strand;
            EXPECT_GE(p[cells.Count() - 2] - p[cells.Count() - 3], NoteWidthTenths) << strand;
            for (int k = 4; k < cells.Count() - 1; ++k)
                EXPECT_GT(p[static_cast<std::size_t>(k)], p[static_cast<std::size_t>(k - 1)]) << strand << " cell " << k;
            int ghosts = 0;
            for (int k = 0; k < cells.Count(); ++k)
                ghosts += ItemIsGhostRest(&cells.CellAt(k).item.word) ? 1 : 0;
            EXPECT_EQ(ghosts > 0, kind == 0) << strand;
        }
        EXPECT_EQ(score->Bars().Count(), bars + 1);
        // Closing again adds nothing.
        EXPECT_EQ(CloseMusic(range, kind), 1);
        EXPECT_EQ(score->Bars().Count(), bars + 1);
    }
}

TEST(CloseMusicAndAppendBars, CountsTheClosedBarAndAddsEmptyBarsInEveryStrand)
{
    const NOTE crotchet = NoteWord(1, kCrotchet);
    const int bar = 4 * ItemDuration(&crotchet);
    // The closed bar counts towards n: 3 gives the closed bar and two empty ones, while 0 still
    // closes the music and gives 1.
    const struct {
        int n;
        int expected;
    } cases[] = { { 1, 1 }, { 0, 1 }, { 3, 3 } };
    for (const auto& c : cases) {
        auto score = MakeScore({ OpenLastBar(2), OpenLastBar(1) }, { 0, 1 });
        const int bars = score->Bars().Count();
        BLOC range { STATE(score.get(), 0) };
        // The range lies in strand 0 with strand scope, yet bars must be added to both strands,
        // and the range and scope must come back unchanged.
        range.Start().MoveToCell(2, 0);
        range.End().MoveToCell(3, 0);
        range.SetFlagWord(BLOC::kScopeStrand);
        ASSERT_EQ(CloseMusicAndAppendBars(range, c.n, 0), c.expected) << c.n;
        EXPECT_EQ(score->Bars().Count(), bars + c.expected) << c.n;
        EXPECT_EQ(range.Flags(), BLOC::kScopeStrand);
        EXPECT_EQ(range.Start().CellIndex(), 2);
        for (int strand = 0; strand < 2; ++strand) {
            const Strand& cells = score->StrandAt(strand);
            const std::vector<int> p = CellPositions(cells);
            int barlines = 0;
            int lastBar = 0;
            for (int k = 0; k < cells.Count(); ++k) {
                if (!ItemIsMainBarline(&cells.CellAt(k).item.word))
                    continue;
                ++barlines;
                // Every bar takes at least its time (the closed bar is
                // spaced, so it may take more).
                if (barlines > 1) {
                    // Skipped for the first bar line, as there is no earlier one to measure from.
                    EXPECT_GE(p[static_cast<std::size_t>(k)] - lastBar, bar) << "n " << c.n << " strand " << strand;
                }
                lastBar = p[static_cast<std::size_t>(k)];
            }
            // The extra one is the bar line after the semibreve, so n = 3 gives four in each
            // strand.
            EXPECT_EQ(barlines, 1 + c.expected) << "n " << c.n << " strand " << strand;
            EXPECT_EQ(p.back(), lastBar) << "the music ends on a bar line";
        }
    }
}

TEST(FinalBarline, TheLastBarLineOfEveryStrandBecomesFinal)
{
    // Strand 0 ends with a bar line, strand 1's music runs on to its end.
    StrandBuilder open(kTreble, 0, Time(2, 4));
    // The bar line is cell 4, as in BarWithTail, but a crotchet follows it, so it does not close
    // the music.
    open.Clef(kClefTreble).Note(1, kCrotchet).Note(2, kCrotchet).Bar(kTreble, 0, Time(2, 4)).Note(3, kCrotchet);
    open.Cell({ ITM { NOTE(kEndOfPart), StrandBuilder::StoredContext(kTreble, 0, Time(2, 4)) } }, 16);
    auto score = MakeScore({ BarWithTail(0), open.Build() }, { 0, 1 });
    BLOC range { STATE(score.get(), 0) };
    range.SpanWholePart(0);
    EditingPasses passes;

    EXPECT_TRUE(passes.MakeFinalBarline(range));

    // Checks that the cell holds a bar line before reading the style field, so a shifted index
    // shows up as a failure of its own.
    const auto styleOf = [&](int strand, int cell) {
        const NOTE& w = score->StrandAt(strand).CellAt(cell).item.word;
        EXPECT_TRUE(ItemIsBarline(&w));
        return field::sty.Get(w.w);
    };
    EXPECT_EQ(styleOf(0, 4), 3u) << "the closing bar line is final";
    EXPECT_EQ(styleOf(1, 4), 0u) << "a bar line with music after it stays";
    EXPECT_FALSE(passes.MakeFinalBarline(range)) << "already final";
}
