// Tie formatting and the two spacing passes over ranges.
#include "notation/formatting/score_passes.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/formatting/strand_alignment.h"
#include "notation/formatting/tie_formatting.h"
#include "notation/model/cell_tests.h"
#include "passes_fixtures.h"

#include <gtest/gtest.h>

using namespace passes;

namespace {

// Reads only the first item of the cell, which is enough because each note cell of these fixtures
// is built from a single note.
int TieSide(const Score& score, int s, int cell)
{
    return static_cast<int>(field::tdr.Get(score.StrandAt(s).CellAt(cell).item.word.w));
}

void SetTieSide(Score& score, int s, int cell, int side)
{
    // The side is packed into the note's word beside its other fields, so the word is taken by
    // reference and replaced in place, keeping the tie mark.
    std::uint32_t& w = score.StrandAt(s).CellAt(cell).item.word.w;
    w = field::tdr.Set(w, static_cast<std::uint32_t>(side));
}

NOTE Acciaccatura(NOTE w)
{
    // The inner call clears typ and the outer one sets ctg on that result. The word is passed by
    // value, so the caller's crotchet stays ordinary and can be reused for the tied note.
    w.w = field::ctg.Set(field::typ.Set(w.w, 0), kKindGrace);
    return w;
}

// A crotchet at cell 2, then (cell 3) either a tied crotchet or an
// acciaccatura followed (cell 4) by the tied crotchet, a bar line, a tied
// semibreve over the bar line and a final bar.
Strand TiedMusic(bool acciaccatura)
{
    const NOTE g5 = NoteWord(5, kCrotchet, 5);
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Cell({ StrandBuilder::Item(g5) });
    if (acciaccatura)
        b.Cell({ StrandBuilder::Item(Acciaccatura(g5)) }, 16);
    // With the acciaccatura, the tied crotchet moves from cell 3 to cell 4 and stands at step 0
    // from it; every later cell index also grows by one.
    b.Cell({ StrandBuilder::Item(Tied(g5)) }, acciaccatura ? 0 : -1).Rest(kMinim);
    b.Bar(kTreble, 0, Time(4, 4));
    b.Cell({ StrandBuilder::Item(Tied(NoteWord(5, 1, 5))) }).Bar(kTreble, 0, Time(4, 4)).End();
    return b.Build();
}

} // namespace

TEST(TieFormattingTests, SidesAreRecomputedUpToTheFirstNoteAfterTheRange)
{
    // Cells: 2 G5, 3 G5 tied, 4 minim rest, 5 bar, 6 semibreve tied, 7 bar.
    std::vector<int> sides;
    // Each round starts from the opposite side and adds two entries, cell 3 then cell 6. Entries 0
    // and 2 therefore describe one tie and 1 and 3 the other; a tie that was skipped would keep
    // its seed and differ.
    for (const int initial : { 0, 1 }) {
        auto score = MakeScore({ TiedMusic(false) }, { 0 });
        SetTieSide(*score, 0, 3, initial);
        SetTieSide(*score, 0, 6, initial);
        // FormatTies moves past this end by the smallest time step and seeks the next note or
        // rest, here cell 6, and its walk includes that cell. Stopping at cell 5 would leave the
        // second tie as seeded.
        BLOC range = Cells(*score, 0, 2, 5); // ends on the bar line before the tied semibreve

        FormatTies(range, 0);

        sides.push_back(TieSide(*score, 0, 3));
        sides.push_back(TieSide(*score, 0, 6));
        // The working cursor is borrowed to find where the walk ends, then rewound, so it has to
        // be back on the start cell.
        EXPECT_EQ(range.Working().CellIndex(), 2) << "the range's cursors are not walked";
    }
    EXPECT_EQ(sides[0], sides[2]) << "the tie inside the range gets one side whatever it had";
    EXPECT_EQ(sides[1], sides[3]) << "the tie into the note after the range is formatted too";
    auto score = MakeScore({ TiedMusic(false) }, { 0 });
    // A side is 0 or 1, so 1 minus it is the opposite one. This guarantees a real change to
    // report, since the result is true only when a tie changes.
    SetTieSide(*score, 0, 3, 1 - sides[0]);
    BLOC range = WholeScore(*score);
    EXPECT_TRUE(FormatTies(range, 0)) << "a changed side is reported";
}

TEST(TieFormattingTests, AcciaccaturaEndsAreLeftAloneUnlessForced)
{
    for (const int flags : { 0, kTiesForce }) {
        std::vector<int> sides;
        for (const int initial : { 0, 1 }) {
            auto score = MakeScore({ TiedMusic(true) }, { 0 });
            // The seed goes on the tied note, because a tie is stored on its second note; the
            // acciaccatura in cell 3 is merely its earlier end.
            SetTieSide(*score, 0, 4, initial);
            BLOC range = WholeScore(*score);
            FormatTies(range, flags);
            sides.push_back(TieSide(*score, 0, 4));
        }
        if (flags == kTiesForce)
            EXPECT_EQ(sides[0], sides[1]) << "forced: recomputed";
        else
            EXPECT_EQ(sides, (std::vector<int> { 0, 1 })) << "kept as they were";
    }
}

TEST(TieFormattingTests, VoicesSharingAStaveKeepTheirSidesWithTheStaveFlag)
{
    // The second list gives each strand's stave: strands 0 and 1 share stave 0, and strand 2 has
    // stave 1 to itself.
    auto score = MakeScore({ TiedMusic(false), TiedMusic(false), TiedMusic(false) }, { 0, 0, 1 });
    // A run without flags supplies the computed side, so the test needn't fix whether that is 0 or
    // 1.
    BLOC probe = WholeScore(*score);
    FormatTies(probe, 0);
    const int formatted = TieSide(*score, 0, 3);
    // All three ties are turned the wrong way, so a skipped strand shows 1 - formatted and a
    // visited one shows formatted. The true result below can then come only from strand 2.
    for (int s = 0; s < 3; ++s)
        SetTieSide(*score, s, 3, 1 - formatted);
    BLOC range = WholeScore(*score);

    EXPECT_TRUE(FormatTies(range, kTiesSingleStrandStaves));

    EXPECT_EQ(TieSide(*score, 0, 3), 1 - formatted);
    EXPECT_EQ(TieSide(*score, 1, 3), 1 - formatted);
    EXPECT_EQ(TieSide(*score, 2, 3), formatted) << "alone on its stave";
}

namespace {

// Two bars of crotchets; the first note of bar 2 (cell 7) has a stored
// step of 0, so it overlaps the bar line before it.
Strand OverlapAfterBarline()
{
    // The clef is cell 1, bar 1 fills cells 2 to 5 with its bar line in 6, and bar 2 fills cells 7
    // to 10 with its bar line in 11.
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kCrotchet, 16).Note(2, kCrotchet).Note(3, kCrotchet).Note(4, kCrotchet);
    b.Bar(kTreble, 0, Time(4, 4));
    b.Note(1, kCrotchet, 0).Note(2, kCrotchet).Note(3, kCrotchet).Note(4, kCrotchet);
    b.Bar(kTreble, 0, Time(4, 4)).End();
    return b.Build();
}

// One bar whose third crotchet is followed by a cell holding only a dynamic
// (cell 5) and a fourth crotchet 30 sixty-fourths later: a gap after the
// dynamic.
Strand GapAfterDynamic()
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kCrotchet, 16).Note(2, kCrotchet).Note(3, kCrotchet);
    b.Special(0xF00015F3u).Note(4, kCrotchet, 30).Bar(kTreble, 0, Time(4, 4));
    b.Note(1, kCrotchet).Note(2, kCrotchet).Bar(kTreble, 0, Time(4, 4)).End();
    return b.Build();
}

int Step(const Score& score, int cell)
{
    // A cell's stored duration is its distance from the cell before it, so a step changes when
    // either neighbour moves apart or closer.
    return CellStoredDuration(&score.StrandAt(0).CellAt(cell));
}

} // namespace

TEST(SpacingPassTests, EmptyRangesGiveNothingAndEndOnCellBoundaries)
{
    auto score = MakeScore({ OverlapAfterBarline() }, { 0 });
    // Both passes work on the same score, so an unwanted change by either one would still show in
    // the final check of cell 7.
    for (auto* pass : { SpacingPass1, SpacingPass2 }) {
        BLOC same = Cells(*score, 0, 8, 8);
        EXPECT_EQ(pass(same, true), 0);
        BLOC inside = Cells(*score, 0, 8, 8);
        // Start and end are both put 4 into cell 8, making an empty range that lies off a cell
        // boundary. Even with no work to do, a pass must bring both back to offset 0.
        inside.Start().MoveByTime(4, 0);
        inside.End() = inside.Start();
        EXPECT_EQ(pass(inside, true), 0);
        EXPECT_EQ(inside.Start().CellOffset(), 0);
        EXPECT_EQ(inside.End().CellOffset(), 0);
    }
    EXPECT_EQ(Step(*score, 7), 0) << "nothing changed";
}

TEST(SpacingPassTests, PassOneRemovesAnOverlapWithTheBarBeforeTheRange)
{
    auto score = MakeScore({ OverlapAfterBarline() }, { 0 });
    BLOC probe = Cells(*score, 0, 7, 12);
    // False measures and true applies. Both runs must return the same total, so the measured value
    // is kept for comparison with the applied one.
    const int found = SpacingPass1(probe, false);
    ASSERT_GT(found, 0) << "the first note of the range overlaps the bar line before it";
    EXPECT_EQ(Step(*score, 7), 0) << "measuring changes nothing";

    BLOC range = Cells(*score, 0, 7, 12);
    EXPECT_EQ(SpacingPass1(range, true), found);

    EXPECT_EQ(Step(*score, 7), 20) << "a note two note widths (20 positions) after the bar line";
    EXPECT_EQ(Step(*score, 8), 36) << "crotchets 16 apart get the 36 a head, its gap and its length need";
    // 20 after the bar line, 20 more for each of three crotchets, and 10
    // for the last one before the bar line (a head and its length: 26).
    EXPECT_EQ(found, 20 + 3 * 20 + 10);
    EXPECT_EQ(range.Start().CellIndex(), 7) << "the start is put back";
    EXPECT_EQ(range.End().CellIndex(), 12);
    EXPECT_EQ(range.Working().CellIndex(), 7) << "the working cursor at the first change";
    BLOC again = Cells(*score, 0, 7, 12);
    EXPECT_EQ(SpacingPass1(again, false), 0);
}

TEST(SpacingPassTests, PassTwoClosesAGapAndTheEndBoundFollows)
{
    auto score = MakeScore({ GapAfterDynamic() }, { 0 });
    BLOC probe = WholeScore(*score);
    // Measuring must leave the step at 30, or the applied run below would start from a narrower
    // gap and return a different total.
    const int found = SpacingPass2(probe, false);
    ASSERT_GT(found, 0);
    EXPECT_EQ(Step(*score, 6), 30);

    BLOC range = WholeScore(*score);
    // Closing the gap shifts positions but adds or removes no cells, so the end is compared by
    // cell index.
    const int endCell = range.End().CellIndex();
    EXPECT_EQ(SpacingPass2(range, true), found);

    EXPECT_EQ(Step(*score, 6), 30 - found);
    // The first change is marked at the dynamic's cell, where the gap begins, although the number
    // that shrinks is the step stored in cell 6.
    EXPECT_EQ(range.Working().CellIndex(), 5) << "the working cursor at the first change";
    EXPECT_EQ(range.End().CellIndex(), endCell);
    BLOC again = WholeScore(*score);
    EXPECT_EQ(SpacingPass2(again, false), 0);
}

namespace {

// The stored positions of every cell of a strand.
std::vector<int> PositionsOf(const Score& score, int strand)
{
    std::vector<int> positions;
    int at = 0;
    const Strand& s = score.StrandAt(strand);
    for (int k = 0; k < s.Count(); ++k) {
        // Cell 0 is the origin, so its own stored duration is left out. Steps of 16, 0 and 20
        // after it give positions 0, 16, 16 and 36.
        if (k > 0)
            at += CellStoredDuration(&s.CellAt(k));
        positions.push_back(at);
    }
    return positions;
}

// The positions of the cells of a strand that hold a bar line.
std::vector<int> BarlinePositions(const Score& score, int strand)
{
    std::vector<int> bars;
    const std::vector<int> at = PositionsOf(score, strand);
    for (int k = 0; k < score.StrandAt(strand).Count(); ++k)
        if (CellHasBarline(&score.StrandAt(strand).CellAt(k)))
            bars.push_back(at[static_cast<std::size_t>(k)]);
    return bars;
}

} // namespace

TEST(StrandAlignmentTests, OneStrandSpacedWiderPullsTheOthersAlongAndAnAlignedScoreStays)
{
    // Strand 0: crotchets 36 apart; strand 1: minims only 20 apart, so its
    // bar lines and its third beat stand left of strand 0's.
    StrandBuilder a(kTreble, 0, Time(4, 4));
    a.Clef(kClefTreble);
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    for (int bar = 0; bar < 2; ++bar) {
        a.Note(1, kCrotchet, bar == 0 ? 20 : 16)
            .Note(2, kCrotchet, 36)
            .Note(3, kCrotchet, 36)
            .Note(4, kCrotchet, 36);
        a.Bar(kTreble, 0, Time(4, 4));
        b.Note(1, kMinim, bar == 0 ? 20 : 16).Note(3, kMinim, 20);
        b.Bar(kTreble, 0, Time(4, 4));
    }
    a.End(kTreble, 0, Time(4, 4));
    b.End(kTreble, 0, Time(4, 4));
    auto score = MakeScore({ a.Build(), b.Build() }, { 0, 1 });
    // If the bar lines already agreed, the equalities after alignment would prove nothing.
    ASSERT_NE(BarlinePositions(*score, 0), BarlinePositions(*score, 1)) << "the fixture starts apart";
    const std::vector<int> upperBefore = PositionsOf(*score, 0);

    EXPECT_TRUE(AlignStrandTimes(*score));
    EXPECT_EQ(BarlinePositions(*score, 1), BarlinePositions(*score, 0));
    // The minims stand at the first and third crotchets of each bar.
    const std::vector<int> upper = PositionsOf(*score, 0);
    const std::vector<int> lower = PositionsOf(*score, 1);
    EXPECT_EQ(lower[2], upper[2]) << "first beat";
    // Cell 3 is the second minim below, cell 4 the third crotchet above. In bar 1 they start 20
    // and 36 + 36 = 72 after the first beat, so the minim has to move right by 52.
    EXPECT_EQ(lower[3], upper[4]) << "third beat";
    EXPECT_EQ(lower.back(), upper.back()) << "the ends of the parts";
    EXPECT_EQ(upper, upperBefore) << "the wider strand stays where it stood";

    const std::vector<int> before = PositionsOf(*score, 1);
    EXPECT_FALSE(AlignStrandTimes(*score)) << "an aligned score stays as it is";
    EXPECT_EQ(PositionsOf(*score, 1), before);
}

TEST(StrandAlignmentTests, SpacingPassOneLeavesNoStaveWithItsBarLinesApart)
{
    StrandBuilder a(kTreble, 0, Time(4, 4));
    a.Clef(kClefTreble)
        .Note(1, kCrotchet, 20)
        .Note(2, kCrotchet, 36)
        .Note(3, kCrotchet, 36)
        .Note(4, kCrotchet, 36);
    a.Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, 1, 20).Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    auto score = MakeScore({ a.Build(), b.Build() }, { 0, 1 });
    BLOC range = WholeScore(*score);
    // AlignStrandTimes isn't called here, so the pass itself must bring the semibreve's bar line
    // level with the one after four wider crotchets.
    SpacingPass1(range, true);
    EXPECT_EQ(BarlinePositions(*score, 1), BarlinePositions(*score, 0));
    EXPECT_EQ(PositionsOf(*score, 1).back(), PositionsOf(*score, 0).back());
}

TEST(SpacingPassTests, SpacingTheWholeScoreReachesEveryBar)
{
    auto spaced = MakeScore({ OverlapAfterBarline() }, { 0 });
    EXPECT_GT(SpaceAll(*spaced), 0);
    EXPECT_EQ(Step(*spaced, 7), 20) << "the first note of bar 2 no longer stands on its bar line";
    EXPECT_EQ(SpaceAll(*spaced), 0) << "a spaced score stays";

    // A fresh, unspaced score is needed: on the one above, cell 7 already has its 20 and the check
    // would pass without any spacing.
    auto withAccidentals = MakeScore({ OverlapAfterBarline() }, { 0 });
    AccidentalsAndSpaceAll(*withAccidentals);
    EXPECT_EQ(Step(*withAccidentals, 7), 20);
}
