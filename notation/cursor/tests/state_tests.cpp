/*
 * Checks the score cursor STATE on small hand-built scores: how it steps, seeks and jumps, and
 * whether its running record of bar, line, time, key and time signature stays right on the way.
 * The fixture holds three strands on staves 0, 1 and 0, together with a table of the time of each
 * cell. A move leads on the current strand and brings the others to the same time unless a flag
 * holds them back. The fixture's helpers check both sides of this: the strands against the table,
 * and the record against a fresh scan from the context stored in the bar lines.
 */
#include "notation/cursor/state.h"
#include "notation/model/cell_tests.h"
#include "score_builder.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {

// Take fills these fields by position, so their order must match its list; two swapped ints would
// still compile.
struct Bookkeeping {
    int cell, offset, bars, lines, time;
    KEY key;
    TIMESIG ts;
    bool operator==(const Bookkeeping&) const = default;
};

Bookkeeping Take(const STATE& s)
{
    return { s.CellIndex(), s.CellOffset(), s.BarCounter(), s.LineCounter(), s.TimePosition(), s.StoredKey(),
        s.TimeSignature() };
}

} // namespace

class StateTests : public ::testing::Test {
protected:
    // Has to stay the first member: the score and the position table are built from it, and
    // members are initialised in the order of declaration.
    std::vector<Strand> music = ThreePartMusic();
    std::unique_ptr<Score> score = MakeScore(music, { 0, 1, 0 });
    // The cell times as built, so they hold only while a test inserts or removes no time.
    std::vector<std::vector<int>> positions { CellPositions(music[0]), CellPositions(music[1]),
        CellPositions(music[2]) };

    // What the cursor keeps agrees with a scan from the nearest bar line's
    // stored context, on every strand.
    void ExpectContextAgreesWithTheBarlines(const STATE& s)
    {
        CLEF clef;
        // No real key has this value, so a scan that leaves the key unwritten fails the
        // comparison.
        KEY key = 99;
        TIMESIG ts;
        ASSERT_TRUE(s.CurrentItemCursor().ContextAt(&clef, &key, &ts));
        EXPECT_EQ(key, s.StoredKey()) << "cell " << s.CellIndex();
        EXPECT_EQ(ts, s.TimeSignature()) << "cell " << s.CellIndex();
        EXPECT_EQ(s.BarCounter(), s.CurrentItemCursor().BarIndex(MoveBackward)) << "cell " << s.CellIndex();
        // RecountLines corrects the counter it checks, so it runs on a copy; false means that the
        // count was right already.
        STATE recount = s;
        EXPECT_FALSE(recount.RecountLines()) << "cell " << s.CellIndex();
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(s.StrandItemCursor(i).ContextAt(&clef, nullptr, nullptr));
            EXPECT_EQ(clef.code, s.StrandClefAt(MoveBackward, i).code) << "strand " << i;
        }
    }

    // Every strand stands at the score cursor's time position.
    void ExpectStrandsInStep(const STATE& s)
    {
        for (int i = 0; i < 3; ++i) {
            // Several cells can share one time, so strands may stand on different cells of a
            // moment and still be in step.
            const int at
                = positions[static_cast<std::size_t>(i)][static_cast<std::size_t>(s.StrandCellIndex(i))]
                + s.StrandCellOffset(i);
            EXPECT_EQ(at, s.TimePosition()) << "strand " << i << " cell " << s.StrandCellIndex(i);
        }
    }
};

TEST_F(StateTests, ConstructionStartsAtTheStartOfAStrand)
{
    // Strand numbers outside 0 to 2 fall back to strand 0, while the valid 1 is kept.
    for (int strand : { -1, 3, 1 }) {
        const STATE s(score.get(), strand);
        EXPECT_EQ(s.CurrentStrand(), strand == 1 ? 1 : 0);
        EXPECT_EQ(s.CellIndex(), 0);
        EXPECT_EQ(s.TimePosition(), 0);
        EXPECT_EQ(s.StaveIndex(), strand == 1 ? 1 : 0);
        EXPECT_EQ(s.TimeSignature(), Time(4, 4));
    }
    EXPECT_EQ(STATE(score.get(), 0).StrandCount(), 3);
}

TEST_F(StateTests, WalkingForwardKeepsEveryStrandInStepAndCountsBars)
{
    STATE s(score.get(), 0);
    // A step moves by one cell, so seen[i] is the record at cell i. The checks by number and the
    // walk back both rely on that.
    std::vector<Bookkeeping> seen { Take(s) };
    while (!s.AtEndOfPart()) {
        const int before = s.TimePosition();
        const int t = s.StepForward(0);
        EXPECT_EQ(s.TimePosition(), before + t);
        ExpectStrandsInStep(s);
        ExpectContextAgreesWithTheBarlines(s);
        seen.push_back(Take(s));
    }
    // On the key change after bar 1 the bar is counted, the key not yet.
    EXPECT_EQ(seen[7].bars, 1);
    EXPECT_EQ(seen[7].key, 0);
    // On the minim of bar 2 both changes are in force.
    EXPECT_EQ(seen[9].key, 1);
    EXPECT_EQ(seen[9].ts, Time(3, 4));
    // After the line-breaking bar line: bar 2 and line 1.
    EXPECT_EQ(seen[12].bars, 2);
    EXPECT_EQ(seen[12].lines, 1);
    EXPECT_EQ(seen.back().time, 160);
    EXPECT_EQ(s.StepForward(0), 0) << "nothing beyond the end of the part";
    EXPECT_EQ(Take(s), seen.back());

    // Walking back retraces every state.
    for (int i = static_cast<int>(seen.size()) - 2; i >= 0; --i) {
        // A step back has to undo what the step forward over the same cell did to the counters,
        // the key and the time signature.
        s.StepBack(0);
        EXPECT_EQ(Take(s), seen[static_cast<std::size_t>(i)]) << "back at cell " << i;
        ExpectStrandsInStep(s);
    }
    EXPECT_EQ(s.StepBack(0), 0);
    EXPECT_EQ(Take(s), seen.front());
}

TEST_F(StateTests, AnotherCurrentStrandLeadsTheOthers)
{
    STATE s(score.get(), 1);
    // The semibreve rest of strand 1 spans the whole first bar.
    s.StepForward(0);
    s.StepForward(0);
    EXPECT_EQ(s.CellIndex(), 2);
    // Strand 1 goes from its rest in cell 2 straight to its bar line in cell 3. Strand 0 covers
    // the same 64 and runs on over the zero steps to cell 9.
    EXPECT_EQ(s.StepForward(0), 64);
    EXPECT_TRUE(s.AtMainBarline());
    ExpectStrandsInStep(s);
    EXPECT_EQ(s.BarCounter(), 0) << "the bar line is not passed yet";
    EXPECT_EQ(s.StrandCellIndex(0), 9) << "a followed strand ends on the last cell of the moment";
    EXPECT_TRUE(s.AlignStrands());
    EXPECT_EQ(s.StrandCellIndex(0), 6) << "aligned on its own bar line";
    EXPECT_EQ(s.StrandCellIndex(2), 4);
}

TEST_F(StateTests, OneStrandFlagsLeaveTheOthers)
{
    STATE s(score.get(), 0);
    // Strand 2 shares stave 0 with the strand that moves, yet its offset too has to stay 0 under
    // both flags.
    for (int flags : { MoveCurrentStrandOnly, MoveFilteredStrands }) {
        STATE c = s;
        c.StepForward(flags);
        c.StepForward(flags);
        c.StepForward(flags);
        EXPECT_EQ(c.TimePosition(), 16);
        EXPECT_EQ(c.StrandCellIndex(1), 0);
        EXPECT_EQ(c.StrandCellOffset(2), 0);
    }
}

TEST_F(StateTests, KeyWrapsAcrossTheSevenSharpLimit)
{
    StrandBuilder b;
    b.Note(1, kCrotchet).Bar(CLEF {}, 6, Time(4, 4)).Special(kKeyChangeZero + 3).Note(2, kCrotchet).End();
    auto one = MakeScore({ b.Build() }, { 0 });
    one->TuneSettings().SetKey(6);
    STATE s(one.get(), 0);
    ASSERT_EQ(s.StoredKey(), 6);
    s.MoveToCell(4, 0);
    // 6 + 3 = 9 lies beyond seven sharps, so 12 fifths come off, giving -3. Stepping back onto the
    // change takes its 3 off again and gives -6, the flat spelling of 6 sharps; adding the 3 from
    // there leads to -3 once more.
    EXPECT_EQ(s.StoredKey(), -3) << "6 sharps + 3 fifths wraps to 3 flats";
    EXPECT_EQ(s.KeyAt(MoveForward), -3);
    s.StepBack(0);
    EXPECT_EQ(s.KeyAt(MoveForward), -3) << "looking forward applies the cell's change";
    EXPECT_EQ(s.StoredKey(), -6) << "undoing the change does not wrap back";
}

TEST_F(StateTests, MovesByTime)
{
    STATE s(score.get(), 0);
    // By the exact time to a bar line: the last zero-step cell of that moment,
    // or the first with the stop-early form.
    STATE early = s;
    // Cells 6 to 9 all stand at 64. The plain form runs on through the zero steps to the last of
    // them, the other stops at the first.
    EXPECT_EQ(s.MoveByTime(64, 0), 64);
    EXPECT_EQ(s.CellIndex(), 9);
    EXPECT_EQ(early.MoveByTimeStopEarly(64, 0), 64);
    EXPECT_EQ(early.CellIndex(), 6);
    ExpectStrandsInStep(s);
    ExpectStrandsInStep(early);

    // Inside a span, then back by less than the offset.
    EXPECT_EQ(s.MoveByTime(10, 0), 10);
    EXPECT_EQ(s.CellOffset(), 10);
    EXPECT_EQ(s.MoveByTime(-4, 0), -4);
    EXPECT_EQ(s.CellIndex(), 9);
    EXPECT_EQ(s.CellOffset(), 6);
    ExpectStrandsInStep(s);

    // Beyond the end: only the time up to the end cell.
    EXPECT_EQ(s.MoveByTime(1000, 0), 160 - 70);
    EXPECT_TRUE(s.AtEndOfPart());
    EXPECT_EQ(s.MoveToTime(40, 0), 40);
    ExpectStrandsInStep(s);
}

TEST_F(StateTests, SetCellOffsetIgnoresOffsetsOutsideTheSpan)
{
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);
    // The step to cell 3 is 16, so offsets 0 to 15 lie within the span of cell 2. A refused offset
    // leaves the cursor where it was.
    EXPECT_EQ(s.SetCellOffset(16, 0), 0) << "equal to the next cell's step";
    EXPECT_EQ(s.SetCellOffset(-1, 0), 0);
    EXPECT_EQ(s.SetCellOffset(5, 0), 5);
    EXPECT_EQ(s.TimePosition(), 5);
    EXPECT_EQ(s.SetCellOffset(0, 0), 0);
    EXPECT_EQ(s.TimePosition(), 0);
}

TEST_F(StateTests, MoveToCellGoToAndAlignment)
{
    STATE s(score.get(), 0);
    // Cell numbers are held to the strand's range, 0 to 19, and the result is the cell reached.
    EXPECT_EQ(s.MoveToCell(99, 0), 19);
    EXPECT_EQ(s.MoveToCell(-5, 0), 0);

    // On strand 0's bar line the others are aligned on their bar lines.
    s.MoveToCell(6, 0);
    EXPECT_EQ(s.StrandCellIndex(1), 3);
    EXPECT_EQ(s.StrandCellIndex(2), 4);

    // A saved position comes back.
    s.MoveToCell(14, 0);
    s.MoveByTime(2, 0);
    const CursorPosition saved = s.Position();
    // Built on another strand to show that a saved position carries its strand as well as its cell
    // and offset.
    STATE other(score.get(), 1);
    other.GoTo(saved);
    EXPECT_EQ(other.CurrentStrand(), 0);
    EXPECT_EQ(other.CellIndex(), 14);
    EXPECT_EQ(other.CellOffset(), 2);
    EXPECT_TRUE(STATE::SamePosition(s, other));
    EXPECT_EQ(STATE::ComparePosition(STATE(score.get(), 0), s), -1);
    EXPECT_EQ(Take(other), Take(s));
}

TEST_F(StateTests, MoveToBarAndEnd)
{
    STATE s(score.get(), 0);
    // False means that the bar was reached. The cursor stops on the bar line that opens it without
    // passing it, so the counter reads one less than the number asked for.
    EXPECT_FALSE(s.MoveToBar(2, 0, 0));
    EXPECT_EQ(s.CellIndex(), 11);
    EXPECT_EQ(s.BarCounter(), 1) << "on the bar line whose passing makes the counter 2";
    ExpectStrandsInStep(s);
    EXPECT_FALSE(s.MoveToBar(1, 0, 0));
    EXPECT_EQ(s.CellIndex(), 6);
    EXPECT_TRUE(s.MoveToBar(9, 0, 0)) << "the end of the part stops it early";
    ExpectStrandsInStep(s);
    s.MoveToBar(2, 0, 0);

    EXPECT_EQ(s.MoveToEnd(0), 160 - 112);
    EXPECT_EQ(s.CellIndex(), 19);
    EXPECT_EQ(s.BarCounter(), score->Bars().Count() - 2);
    EXPECT_EQ(s.StoredKey(), 1);
    EXPECT_EQ(s.TimeSignature(), Time(3, 4));
    EXPECT_EQ(s.StrandCellIndex(1), 12);
}

TEST_F(StateTests, SeeksStopAtTestsClassesAndSteps)
{
    STATE s(score.get(), 0);
    EXPECT_EQ(s.SeekClass(MoveForward | MoveInclusive), 64);
    EXPECT_EQ(s.CellIndex(), 6);
    EXPECT_EQ(s.SeekClass(MoveForward | MoveInclusive), 0) << "a matching cell without step-first stays";
    EXPECT_EQ(s.SeekClass(MoveForward | MoveStepFirst), 48);
    EXPECT_EQ(s.CellIndex(), 11);
    // The time covered comes back as a positive number although the seek goes backward.
    EXPECT_EQ(s.SeekLineBreak(MoveBackward | MoveStepFirst), 112) << "no earlier line break: the start";
    EXPECT_EQ(s.CellIndex(), 0);

    // Inside a span a seek with 0x800 does not move.
    s.MoveByTime(5, 0);
    EXPECT_EQ(s.SeekTimed(MoveForward | MoveStopAtTimeStep), 0);
    EXPECT_EQ(s.CellOffset(), 5);
    // A pending offset is completed first.
    EXPECT_EQ(s.SeekTimed(MoveForward | MoveInclusive), 11);
    EXPECT_EQ(s.CellIndex(), 3);
    // No direction: no move.
    EXPECT_EQ(s.SeekTimed(0), 0);
    EXPECT_EQ(s.CellIndex(), 3);

    // A seek on strand 1 brings the others along.
    STATE t(score.get(), 1);
    EXPECT_EQ(t.SeekCode(kKeyChangeZero + 1, MoveForward | MoveInclusive), 64);
    EXPECT_EQ(t.CellIndex(), 4);
    EXPECT_EQ(t.StrandCellIndex(0), 8) << "aligned back onto the nearest bar-level cell of that moment";
    ExpectStrandsInStep(t);
}

TEST_F(StateTests, SelectStrandTakesTheBarlineOfTheNewStrand)
{
    STATE s(score.get(), 0);
    // Strand 0 goes on alone to cell 9, in bar 1 with key 1 and 3/4. Strand 1, set by hand on its
    // bar line at 64, has not passed it, so selecting that strand has to bring back bar 0, key 0
    // and 4/4.
    s.MoveToCell(9, MoveCurrentStrandOnly);
    EXPECT_FALSE(s.SelectStrand(3)) << "outside the part count";
    EXPECT_EQ(s.CurrentStrand(), 0);
    // Strand 1 still stands before its bar line (moved with 0x2000 from the start).
    s.StrandCursor(1).MoveToIndex(3);
    ASSERT_TRUE(s.SelectStrand(1));
    EXPECT_EQ(s.BarCounter(), 0);
    EXPECT_EQ(s.StoredKey(), 0);
    EXPECT_EQ(s.TimeSignature(), Time(4, 4));
    EXPECT_EQ(s.TimePosition(), 64) << "never changed by selecting";

    STATE r(score.get(), 1);
    EXPECT_FALSE(r.SelectStrandByRule(18)) << "the highest strand of stave 1 is itself: no change";
    EXPECT_EQ(r.CurrentStrand(), 1);
    STATE q(score.get(), 0);
    EXPECT_TRUE(q.SelectStrandByRule(18));
    EXPECT_EQ(q.CurrentStrand(), 2);
    EXPECT_TRUE(q.SelectStrandByRule(17));
    EXPECT_EQ(q.CurrentStrand(), 0);
}

TEST_F(StateTests, KeyTimeAndClefAtThePosition)
{
    STATE s(score.get(), 0);
    s.MoveToCell(7, 0);
    EXPECT_EQ(s.StoredKey(), 0);
    // The stored key leaves out a change in the current cell; looking forward applies it, looking
    // back does not.
    EXPECT_EQ(s.KeyAt(MoveForward), 1);
    EXPECT_EQ(s.KeyAt(MoveBackward), 0);
    s.StepForward(0);
    EXPECT_EQ(s.TimeSignatureAt(MoveBackward), Time(4, 4)) << "looking back ignores the current cell";
    EXPECT_EQ(s.TimeSignatureAt(MoveForward), Time(3, 4));
    EXPECT_EQ(s.ClefBeforeCell().code, kClefTreble);
    EXPECT_EQ(s.StrandClefAt(MoveBackward, 1).code, kClefBass);

    // At written pitch a part transposed by -2 fifths shows +2 in concert C.
    score->Parts().SetTransposition(0, ValuePair { -2, 0 });
    score->EditModeSet(ScoreMusic::kEditWrittenPitch);
    STATE w(score.get(), 0);
    EXPECT_EQ(w.Key(), 2);
    EXPECT_EQ(w.KeyValue().key, 2);
    EXPECT_EQ(w.KeyValue().shift, 0) << "D comes after C in the letter order from B";
    // Up two fifths the written key is B flat, whose letter comes before C: an octave lower.
    score->Parts().SetTransposition(0, ValuePair { 2, 0 });
    EXPECT_EQ(STATE(score.get(), 0).KeyValue(), (ValuePair { -2, -1 }));
    score->EditModeClear(ScoreMusic::kEditWrittenPitch);
    EXPECT_EQ(STATE(score.get(), 0).Key(), 0);
}

TEST(StatePercussionTests, PercussionClefHidesTheKey)
{
    StrandBuilder b;
    b.Clef(kClefPercussion).Note(1, kCrotchet).Bar(ClefFromCode(kClefPercussion), 3, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    // Set to match the 3 stored in the bar line. The percussion clef hides the key from Key,
    // KeyFor and KeyValue, while StoredKey still gives it.
    score->TuneSettings().SetKey(3);
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);
    EXPECT_EQ(s.StoredKey(), 3);
    EXPECT_EQ(s.Key(), 0);
    EXPECT_EQ(s.KeyFor(MoveForward), 0);
    EXPECT_EQ(s.KeyValue(), ValuePair {});
}

TEST_F(StateTests, FirstFlaggedBarFindsStaleContext)
{
    STATE s(score.get(), 0);
    EXPECT_EQ(s.FirstFlaggedBar(), -1) << "the hand-built bar lines store the right context";
    // Spoil the key stored in strand 2's last bar line.
    BarInfoSetKey(&score->StrandAt(2).CellAt(11).item.info, 5);
    // The result is the number of the first bar whose stored context differs from the one reached
    // by walking, or -1 if there is none. The walk also mends what it finds, so the call changes
    // the score.
    EXPECT_EQ(s.FirstFlaggedBar(), 2);
    EXPECT_EQ(s.FirstFlaggedBar(), -1) << "the walk stored the context again";
}

TEST_F(StateTests, LinesAndTimeInBar)
{
    STATE s(score.get(), 0);
    s.MoveToCell(11, 0);
    EXPECT_EQ(s.LineCounter(), 0);
    EXPECT_EQ(s.LineIndex(MoveForward), 1);
    EXPECT_EQ(s.LineIndex(MoveBackward), 0);
    s.MoveToCell(13, 0);
    EXPECT_EQ(s.LineIndex(MoveForward), 1);
    EXPECT_FALSE(s.RecountLines());
    s.StrandCursor(0).MoveToIndex(3); // moved behind the score cursor's back
    EXPECT_TRUE(s.RecountLines());
    EXPECT_EQ(s.LineCounter(), 0);

    STATE bar(score.get(), 0);
    bar.MoveToCell(10, 0);
    // Cell 10 runs from 96 to 112 in a bar that began at 64. Looking back gives its start, 96 - 64
    // = 32, and looking forward its end, 112 - 64 = 48; an offset within the cell changes neither.
    EXPECT_EQ(bar.TimeInBarFor(MoveBackward), 32);
    EXPECT_EQ(bar.TimeInBarFor(MoveForward), 48);
    bar.MoveByTime(5, 0);
    EXPECT_EQ(bar.TimeInBarFor(MoveBackward), 32);
    EXPECT_EQ(bar.TimeInBarFor(MoveForward), 48);
    EXPECT_EQ(bar.CellSpanFor(MoveForward, 1), 48)
        << "strand 1's next cell: the bar line after its dotted minim";
    bar.MoveToEnd(0);
    EXPECT_EQ(bar.CellSpanFor(MoveForward, 1), 0) << "nothing after the end cell";
}

TEST_F(StateTests, CurrentCellTests)
{
    STATE s(score.get(), 0);
    s.MoveToCell(6, 0);
    EXPECT_TRUE(s.HasBarlineClass(MoveStopMainBarline));
    EXPECT_FALSE(s.HasBarlineClass(MoveStopExtraBarline));
    EXPECT_TRUE(s.HasBarlineClass(MoveBarlineClasses));
    EXPECT_FALSE(s.HasMarkedBarline());
    EXPECT_TRUE(s.AnyStrandAtSignatureChange() == false);
    s.StepForward(0);
    EXPECT_TRUE(s.AnyStrandAtSignatureChange());
    s.MoveToEnd(0);
    EXPECT_TRUE(s.AtEndOfPart());
    EXPECT_FALSE(s.AtMainBarline());

    // A strand whose last cell is not the end-of-part item.
    StrandBuilder b;
    b.Note(1, kCrotchet).Note(2, kCrotchet);
    auto open = MakeScore({ b.Build() }, { 0 });
    STATE o(open.get(), 0);
    o.MoveToCell(2, 0);
    // The end of the part is known by its item, not by being the last cell, so a strand built
    // without that item does not report it.
    EXPECT_FALSE(o.AtEndOfPart());
    EXPECT_TRUE(o.HasPitchedNote());
    o.StrandCursor(0).SetIndex(7);
    EXPECT_FALSE(o.HasPitchedNote()) << "an index outside the strand answers false";
}

TEST_F(StateTests, LongestAndShortestTimeInBarAmongTheStrands)
{
    // At cell 3 of strand 0 the strands stand 16, 64 and 32 into the bar
    // looking back, and 32, 64 and 32 looking forward.
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0);
    struct Case {
        int flags, longest, longestStrand, shortest, shortestStrand;
    };
    const Case cases[] = {
        { MoveBackward, 64, 1, 16, 0 },
        { MoveBackward | MoveFilteredStrands, 32, 2, 16, 0 }, // strand 1 is on another stave
        { MoveBackward | MoveCurrentStrandOnly, 16, 0, 16, 0 },
        { MoveForward, 64, 1, 32, 0 }, // a tie keeps the current strand
    };
    for (const Case& c : cases) {
        // -1 is no strand number, so a result left unwritten fails the check.
        int longest = -1;
        int shortest = -1;
        EXPECT_EQ(s.MaxTimeInBarStrand(c.flags, &longest), c.longest) << c.flags;
        EXPECT_EQ(longest, c.longestStrand) << c.flags;
        EXPECT_EQ(s.MinTimeInBarStrand(c.flags, &shortest), c.shortest) << c.flags;
        EXPECT_EQ(shortest, c.shortestStrand) << c.flags;
    }
    ASSERT_TRUE(s.SelectStrand(1));
    int shortest = -1;
    EXPECT_EQ(s.MinTimeInBarStrand(MoveBackward, &shortest), 16);
    EXPECT_EQ(shortest, 0) << "another strand than the current one";
    // The pointer may be null when the strand itself is not wanted.
    EXPECT_EQ(s.MaxTimeInBarStrand(MoveBackward, nullptr), 64);
}

TEST(StateCodaTests, PassingACodaBarlineTakesTheContextOfTheJump)
{
    // start | treble | note | bar "To Coda" | bass clef change, key +2 | note |
    // bar "Coda" | note | end
    const CLEF treble = ClefFromCode(kClefTreble);
    const CLEF bass = ClefFromCode(kClefBass);
    NOTE toBass;
    ItemMakeClefChange(&toBass, bass);
    StrandBuilder b;
    b.Clef(kClefTreble).Note(1, kCrotchet).Bar(treble, 0, Time(1, 4), 2u << 8);
    b.Cell({ StrandBuilder::Item(toBass), StrandBuilder::Item(NOTE(kKeyChangeZero + 2)) }).Note(2, kCrotchet);
    // The end cell stores treble and key 0, the context that holds after the jump, not the bass
    // and key 2 in force just before the Coda.
    b.Bar(bass, 2, Time(1, 4), 1u << 8).Note(3, kCrotchet).End(treble, 0, Time(1, 4));
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE s(score.get(), 0);

    s.MoveToCell(6, 0);
    EXPECT_EQ(s.StoredKey(), 2);
    EXPECT_EQ(s.ClefBeforeCell().code, kClefBass);
    // The note after the Coda is reached from the "To Coda" bar line in cell 3, so the clef and
    // key changes of cell 4 do not apply to it. Stepping back has to bring them into force again.
    s.StepForward(0);
    EXPECT_EQ(s.StoredKey(), 0) << "after the Coda the key of the To Coda jump";
    EXPECT_EQ(s.ClefBeforeCell().code, kClefTreble);
    EXPECT_EQ(s.BarCounter(), 2);
    s.StepBack(0);
    EXPECT_EQ(s.StoredKey(), 2) << "before it the key reached reading in order";
    EXPECT_EQ(s.ClefBeforeCell().code, kClefBass);
    EXPECT_EQ(s.BarCounter(), 1);

    // The context at the "To Coda" jump, read from a cursor past it (in the
    // bass clef and key +2); the cursor itself stays.
    STATE late(score.get(), 0);
    // Cell 5 lies after the clef and key change, so an answer taken from the cursor's own context
    // would give bass and 2 instead of treble and 0.
    late.MoveToCell(5, 0);
    for (const bool displayed : { false, true }) {
        CLEF atJump;
        KEY keyAtJump = 9;
        TIMESIG timeAtJump;
        const int moved = displayed ? late.CodaDisplayContext(&atJump, &keyAtJump, &timeAtJump)
                                    : late.CodaContext(&atJump, &keyAtJump, &timeAtJump);
        EXPECT_EQ(moved, 1);
        EXPECT_EQ(atJump.code, kClefTreble);
        EXPECT_EQ(keyAtJump, 0);
        EXPECT_EQ(timeAtJump, Time(4, 4)) << "the time the part starts with";
        EXPECT_EQ(late.CellIndex(), 5);
        EXPECT_EQ(late.StoredKey(), 2);
    }

    // The item cursor's context scan follows the same rule.
    KEY key = 9;
    CLEF clef;
    // Cell 7 is the note after the Coda. This cursor is made directly on the cell, without walking
    // there, so its scan has to follow the jump by itself.
    ASSERT_TRUE(ItemCursor(&score->StrandAt(0), 7).ContextAt(&clef, &key, nullptr));
    EXPECT_EQ(key, 0);
    EXPECT_EQ(clef.code, kClefTreble);
}

TEST_F(StateTests, SeekingAtTheSameMomentKeepsTheBookkeeping)
{
    // From the key change after bar 1 back onto that bar line, at the same moment.
    STATE s(score.get(), 0);
    s.MoveToCell(7, 0);
    ASSERT_EQ(s.BarCounter(), 1);
    const int time = s.TimePosition();

    // Cells 6 and 7 both stand at 64, so the move takes no time, yet it goes back over a bar line
    // and the bar counter has to drop from 1 to 0.
    ASSERT_TRUE(s.SeekAtSameTime(CellHasMainBarline));

    EXPECT_EQ(s.CellIndex(), 6);
    EXPECT_EQ(s.TimePosition(), time);
    EXPECT_EQ(s.BarCounter(), 0) << "the bar line is not yet passed";
    ExpectContextAgreesWithTheBarlines(s);
}
