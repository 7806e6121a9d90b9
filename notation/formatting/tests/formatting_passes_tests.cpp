// Chord formatting, beaming and stem directions over ranges.
#include "notation/formatting/beaming.h"
#include "notation/formatting/chord_formatting.h"
#include "notation/formatting/range_context.h"
#include "notation/formatting/stem_directions.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_info.h"
#include "notation/model/pitch.h"
#include "ghost_rests.h"
#include "passes_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace passes;

namespace {

// Builds small scores in memory, runs one formatting pass over a range of cells and reads the
// result back from the item words. The passes are chord layout with its accidental columns,
// beaming, joining and breaking tails by hand, and stem directions. Several take a write flag:
// with false they leave the cells alone and report through the return value whether something
// would change. A test call, a writing call and a second test call therefore make a natural
// sequence. The first cell after the clef has index 2, which is where most of the checks begin.
const NOTE q = NoteWord(1, kQuaver);
const NOTE c = NoteWord(1, kCrotchet);
// Duration code 5 is the semiquaver: sixteen of these fill the 4/4 bar in the beaming table.
const NOTE s16 = NoteWord(1, 5);

// Flattens a cell into three words per item, following the chord from the cell's own item through
// the next links. Two snapshots are equal just when the items match in number, order, note word
// and both info words, so one comparison catches a removed, moved or restyled note.
std::vector<std::uint32_t> CellWords(const LNK& cell)
{
    std::vector<std::uint32_t> words;
    for (const CPT* node = &cell; node != nullptr; node = node->next) {
        words.push_back(node->item.word.w);
        words.push_back(node->item.info.w1);
        words.push_back(node->item.info.w2);
    }
    return words;
}

// Takes the word by value and hands back the changed copy, so the shared constants above stay as
// they are. Dotted and Grace work the same way.
NOTE Sharp(NOTE w)
{
    w.w = field::acc.Set(w.w, 1u);
    return w;
}

NOTE Dotted(NOTE w)
{
    w.w = field::dot.Set(w.w, 1u);
    return w;
}

// Replaces the kind field, so the result is a grace note whatever kind the word had before.
NOTE Grace(NOTE w)
{
    w.w = field::ctg.Set(w.w, kKindGrace);
    return w;
}

// Stem up (tDrn clear) of every note of strand s's cells first..last.
std::vector<int> StemsUp(const Score& score, int s, int first, int last)
{
    // Both ends are included. The direction is read from the first item of each cell, so a chord
    // counts once, and the bit is turned round: tDrn 0 gives 1, tDrn 1 gives 0.
    std::vector<int> up;
    for (int k = first; k <= last; ++k)
        up.push_back(infofield::tDrn.Get(score.StrandAt(s).CellAt(k).item.info.w1) == 0 ? 1 : 0);
    return up;
}

} // namespace

// Each of the three cells in the range shows a different outcome: the single note is passed over,
// the chord in cell 3 loses its doubled step, and the identical chord in cell 4 survives because
// the walk stops before the end cursor's cell.
TEST(ChordFormattingTests, UnisonsGoAndSingleNotesAndTheEndCellStayUntouched)
{
    // Cells: 2 a single sharpened note (a stray accidental), 3 a chord with a
    // doubled step, 4 the same chord again (the end cell of the first run).
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(3, kCrotchet);
    // Only the note word is replaced in the finished cell; the item info keeps what the builder
    // gave it. The snapshot below is taken after this step, so it already contains the sharp.
    b.Ref().CellAt(2).item.word = Sharp(NoteWord(3, kCrotchet));
    for (int k = 0; k < 2; ++k)
        b.Cell(
            { StrandBuilder::Item(NoteWord(3, kCrotchet)), StrandBuilder::Item(Sharp(NoteWord(3, kCrotchet))),
                StrandBuilder::Item(NoteWord(5, kCrotchet)) });
    b.Note(1, kMinim).Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    const std::vector<std::uint32_t> single = CellWords(score->StrandAt(0).CellAt(2));

    BLOC range = Cells(*score, 0, 2, 4);
    EXPECT_TRUE(FormatChords(range));

    EXPECT_EQ(CellWords(score->StrandAt(0).CellAt(2)), single) << "a single note is never a chord";
    // The two notes on step 3 differ in their accidental, one plain and one sharp, yet 3 items
    // become 2: the step decides what counts as doubled, not the accidental.
    EXPECT_EQ(CellItemCount(&score->StrandAt(0).CellAt(3)), 2) << "the later note on the same step went";
    EXPECT_EQ(CellItemCount(&score->StrandAt(0).CellAt(4)), 3) << "the end cursor's cell is not visited";
    EXPECT_FALSE(range.IsAborted());
    EXPECT_EQ(range.CurrentStrand(), 0);
    EXPECT_FALSE(range.TestFlags(BLOC::kScopeStrand)) << "the scope is restored";
}

// The return value says whether the arrangement differed from the wanted one, with or without
// writing. The expected sequence is true with nothing written, true with the columns written, then
// false. A pass that reported a change merely for having visited a chord would fail at the last
// call.
TEST(ChordFormattingTests, AccidentalTestModeStopsAtTheFirstChordAndWritesNothing)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    // Two sharps on neighbouring steps cannot share a column (the chord table at the end expects 1
    // and 3 for such a pair), so both chords need arranging.
    for (int k = 0; k < 2; ++k)
        b.Cell({ StrandBuilder::Item(Sharp(NoteWord(3, kCrotchet))),
            StrandBuilder::Item(Sharp(NoteWord(4, kCrotchet))) });
    b.Note(1, kMinim).Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    const std::vector<std::uint32_t> before = CellWords(score->StrandAt(0).CellAt(2));
    // The second chord is recorded too, so that the writing call can be shown to go on past the
    // first one.
    const std::vector<std::uint32_t> second = CellWords(score->StrandAt(0).CellAt(3));

    BLOC range = WholeScore(*score);
    ASSERT_TRUE(FormatChordAccidentals(range, false)) << "the accidental columns are not arranged yet";
    EXPECT_EQ(CellWords(score->StrandAt(0).CellAt(2)), before);

    EXPECT_TRUE(FormatChordAccidentals(range, true));
    EXPECT_NE(CellWords(score->StrandAt(0).CellAt(2)), before);
    EXPECT_NE(CellWords(score->StrandAt(0).CellAt(3)), second) << "every chord of the range is arranged";
    EXPECT_FALSE(FormatChordAccidentals(range, false)) << "nothing left to change";
}

// Each row becomes a bar of its own, beamed and compared join by join. A 1 joins a cell to the
// next and a 0 ends a group, so 1, 1, 1, 0 is a beam of four. In 7/8 seven quavers give 1, 0, 1,
// 0, 1, 1, 0, groups of two, two and three; a crotchet in front uses up the first group and leaves
// two and three.
TEST(BeamingTests, DefaultPatternsFollowTheTimeSignature)
{
    const NOTE rest = RestWord(kQuaver);
    // With option 1 a beam may run over a short rest between notes: q, q, rest, q gives 1, 1, 1, 0
    // instead of 1, 0, 0, 0, and the rest itself carries a 1. A rest behind the last note is not
    // taken in: q, q, q, rest gives 1, 1, 0, 0.
    const struct {
        TIMESIG time;
        std::vector<NOTE> bar;
        int option;
        std::vector<int> joins;
    } cases[] = {
        { Time(4, 4), { q, q, q, q, q, q, q, q }, 0, { 1, 1, 1, 0, 1, 1, 1, 0 } },
        { Time(4, 4), std::vector<NOTE>(16, s16), 0, { 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 0 } },
        { Time(3, 4), { q, q, q, q, q, q }, 0, { 1, 1, 1, 1, 1, 0 } },
        { Time(6, 8), { q, q, q, q, q, q }, 0, { 1, 1, 0, 1, 1, 0 } },
        { Time(7, 8), { q, q, q, q, q, q, q }, 0, { 1, 0, 1, 0, 1, 1, 0 } },
        { Time(7, 8), { q, q, q, q, q, q, c }, 0, { 1, 0, 1, 0, 1, 0, 0 } },
        { Time(7, 8), { c, q, q, q, q, q }, 0, { 0, 1, 0, 1, 1, 0 } },
        { Time(7, 16), std::vector<NOTE>(7, s16), 0, { 1, 0, 1, 0, 1, 1, 0 } },
        { Time(4, 4), { q, q, c, q, q, c }, 0, { 1, 0, 0, 1, 0, 0 } },
        { Time(4, 4), { q, q, rest, q, c, c }, 0, { 1, 0, 0, 0, 0, 0 } },
        { Time(4, 4), { q, q, rest, q, c, c }, 1, { 1, 1, 1, 0, 0, 0 } },
        { Time(4, 4), { q, q, q, rest, q, q, q, q }, 1, { 1, 1, 0, 0, 1, 1, 1, 0 } },
        // rests inside: a silence no longer than the note before it stays
        // under the beam, a longer one ends the group
        { Time(4, 4), { s16, RestWord(5), s16, s16, c, c, c }, 1, { 1, 1, 1, 0, 0, 0, 0 } },
        { Time(4, 4), { s16, rest, s16, c, c, c }, 1, { 0, 0, 0, 0, 0, 0 } },
        { Time(4, 4), { s16, RestWord(5), RestWord(5), s16, c, c, c }, 1, { 0, 0, 0, 0, 0, 0, 0 } },
    };
    for (const auto& k : cases) {
        StrandBuilder b(kTreble, 0, k.time);
        b.Clef(kClefTreble);
        for (NOTE w : k.bar)
            b.Cell({ StrandBuilder::Item(w) });
        b.Bar(kTreble, 0, k.time).End(kTreble, 0, k.time);
        auto score = MakeScore({ b.Build() }, { 0 });
        // The time signature is set in the score's settings as well as in the strand's own cells,
        // so both agree on the row being tested.
        score->TuneSettings().SetTimeSig(k.time);
        BLOC range = WholeScore(*score);

        FormatBeams(range, true, k.option);

        // The bar's first note is in cell 2, so eight quavers end at 2 + 8 - 1 = 9.
        const int last = 2 + static_cast<int>(k.bar.size()) - 1;
        // k is a reference into the table, so the pointer difference gives the row's index for the
        // failure message.
        EXPECT_EQ(TailJoins(*score, 0, 2, last), k.joins)
            << "case " << (&k - cases) << " option " << k.option;
    }
}

// Beaming just the selected cells could join 4 to 5 and would leave the rest of the bar bare. The
// pass reaches out to the limits of the bar instead and stops at the bar line in cell 10.
TEST(BeamingTests, ARangeInsideABarIsBeamedOverTheWholeBar)
{
    auto score = MakeScore({ Bars({ { q, q, q, q, q, q, q, q }, { q, q, q, q, q, q, q, q } }) }, { 0 });
    // Cells 4..5 lie inside bar 1 (cells 2..9; bar line 10; bar 2 cells 11..18).
    BLOC range = Cells(*score, 0, 4, 5);
    range.ScopeCurrentStrandOnly();

    EXPECT_TRUE(FormatBeams(range, true, 0));

    EXPECT_EQ(TailJoins(*score, 0, 2, 9), (std::vector<int> { 1, 1, 1, 0, 1, 1, 1, 0 }));
    EXPECT_EQ(TailJoins(*score, 0, 11, 18), std::vector<int>(8, 0)) << "the next bar lies outside";
}

TEST(BeamingTests, AnEmptyRangeTakesTheBarBeforeAsWell)
{
    auto score = MakeScore({ Bars({ { q, q, q, q, q, q, q, q }, { q, q, q, q, q, q, q, q } }) }, { 0 });
    // Start and end are the same position, so no note lies between them. The quavers checked,
    // cells 2 to 9, come before that position; a pass that looked only forward would leave them
    // unjoined.
    BLOC range = Cells(*score, 0, 10, 10); // on the bar line between the bars
    range.ScopeCurrentStrandOnly();

    FormatBeams(range, true, 0);

    EXPECT_EQ(TailJoins(*score, 0, 2, 9), (std::vector<int> { 1, 1, 1, 0, 1, 1, 1, 0 }));
}

TEST(BeamingTests, TestModeWritesNothingAndStopsAtTheFirstDifference)
{
    const std::vector<int> none(8, 0);
    auto score
        = MakeScore({ Bars({ { q, q, q, q, q, q, q, q } }), Bars({ { q, q, q, q, q, q, q, q } }) }, { 0, 1 });
    // The stem bit tDrn sits in this word, so comparing the whole word also reveals a stem changed
    // by a test call.
    const std::uint32_t stemWord = score->StrandAt(0).CellAt(2).item.info.w1;
    BLOC range = WholeScore(*score);

    EXPECT_TRUE(FormatBeams(range, false, 0));

    EXPECT_EQ(TailJoins(*score, 0, 2, 9), none);
    EXPECT_EQ(TailJoins(*score, 1, 2, 9), none);
    EXPECT_EQ(score->StrandAt(0).CellAt(2).item.info.w1, stemWord) << "no stem pass in test mode";
    // Each call gets its own range over the whole score, so cursor positions left by one cannot
    // influence the next. The last call must return false, which shows that the test and the
    // writing call agree on the wanted pattern.
    BLOC again = WholeScore(*score);
    EXPECT_TRUE(FormatBeams(again, true, 0));
    BLOC check = WholeScore(*score);
    EXPECT_FALSE(FormatBeams(check, false, 0)) << "the default pattern is in place";
}

// The pass beams the groups after the first of a run from what the first
// one's walk found (so a long run costs one walk, not one per group): the
// tail joins come out as when every group walks the run on its own, over
// long bars of quavers and semiquavers with rests shown and hidden, dotted
// notes, crotchets, a triplet and a time change, with rests inside groups
// and without.
TEST(BeamingTests, GroupsCutFromTheirRunsFirstWalkBeamAsByTheirOwnWalks)
{
    const NOTE rest = RestWord(kQuaver);
    const NOTE dotted = Dotted(q);
    const NOTE ghost = Ghost(8);
    // Forty notes with no bar line among them: semiquavers at 3, 10, 17, 24, 31 and 38, quavers
    // elsewhere. With a quaver of 8 units that makes 34 * 8 + 6 * 4 = 296 units, more than three
    // bars of 12/8 at 96 each, so the run holds many groups in each time signature tried. Each
    // semiquaver shifts the notes behind it by half a quaver.
    std::vector<NOTE> run;
    for (int i = 0; i < 40; ++i)
        run.push_back(i % 7 == 3 ? s16 : q);
    // Sets the things that interrupt a run close together: one rest and two in a row, a ghost
    // rest, a crotchet and a closing rest, with a dotted quaver to upset the even spacing.
    std::vector<NOTE> mixed { q, q, rest, q, q, q, rest, rest, q, s16, s16, dotted, s16, q, c, q, q, ghost, q, q,
        rest, q, s16, s16, s16, s16, q, q, q, rest };
    // Lays out the run, a bar line, the mixed passage, the triplet and the run again. The same
    // time yields the same strand on each call, which is what makes the two scores below
    // comparable.
    const auto strand = [&](TIMESIG time) {
        StrandBuilder b(kTreble, 0, time);
        b.Clef(kClefTreble);
        for (NOTE w : run)
            b.Cell({ StrandBuilder::Item(w) });
        b.Bar(kTreble, 0, time);
        for (NOTE w : mixed)
            b.Cell({ StrandBuilder::Item(w) });
        // The first note follows the start cell with time 0 and the others come 5 units apart; the
        // closing 6 brings the total to 5 + 5 + 6 = 16, the time of two quavers of 8. Sixteen does
        // not divide by three, hence the uneven last step.
        b.MultipletStart(3, 2, kQuaver).Note(2, kQuaver, 0).Note(3, kQuaver, 5).Note(4, kQuaver, 5);
        b.MultipletEnd(3, 2, kQuaver, 6);
        for (NOTE w : run)
            b.Cell({ StrandBuilder::Item(w) });
        b.Bar(kTreble, 0, time).End(kTreble, 0, time);
        return b.Build();
    };
    for (const TIMESIG time : { Time(4, 4), Time(12, 8), Time(3, 4) }) {
        for (const int option : { 0, 1 }) {
            // Two equal but separate scores are needed, because both ways of beaming write into
            // their cells.
            auto byPass = MakeScore({ strand(time) }, { 0 });
            byPass->TuneSettings().SetTimeSig(time);
            auto byGroup = MakeScore({ strand(time) }, { 0 });
            byGroup->TuneSettings().SetTimeSig(time);

            BLOC pass = WholeScore(*byPass);
            FormatBeams(pass, true, option);
            // The pass's walk, each group walking to its run's end itself.
            BLOC walk = WholeScore(*byGroup);
            walk.Widen(1, 1);
            walk.RewindWorking();
            StepUnlessEmpty(walk, MoveCurrentStrandOnly);
            while (!walk.WalkDone()) {
                // Called at each step, this makes every group look ahead on its own: the slow way
                // whose joins the pass has to reproduce. The numeric option becomes a bool here.
                walk.Working().BeamFromHere(true, option != 0);
                // Must be read before the step. A step that returns 0 and leaves the cursor in the
                // same cell has made no headway, and without the exit below the loop would spin
                // for as long as WalkDone stayed false.
                const int index = walk.Working().CellIndex();
                if (StepUnlessEmpty(walk, MoveCurrentStrandOnly) == 0 && walk.Working().CellIndex() == index)
                    break;
            }

            const int last = byPass->StrandAt(0).Count() - 1;
            const std::vector<int> joins = TailJoins(*byPass, 0, 0, last);
            EXPECT_EQ(joins, TailJoins(*byGroup, 0, 0, last)) << time.numerator << "/" << time.denominator
                                                              << " option " << option;
            // Two scores without a single beam would also compare equal, so a minimum number of
            // joins is required for the comparison to mean anything.
            EXPECT_GT(std::count(joins.begin(), joins.end(), 1), 30) << "the runs are beamed";
        }
    }
}

TEST(BeamingTests, ScopesChooseTheStrandsBeamed)
{
    const auto strand = [] { return Bars({ { q, q, q, q, q, q, q, q } }); };
    const std::vector<int> grouped { 1, 1, 1, 0, 1, 1, 1, 0 };
    const std::vector<int> none(8, 0);
    // Strands 0 and 2 lie on stave 0, strand 1 on stave 1.
    for (const std::uint32_t scope : { BLOC::kScopeStrand | BLOC::kScopeStave, BLOC::kScopeStave }) {
        auto score = MakeScore({ strand(), strand(), strand() }, { 0, 1, 0 });
        BLOC range = WholeScore(*score);
        range.SetFlags(scope);

        FormatBeams(range, true, 0);

        EXPECT_EQ(TailJoins(*score, 0, 2, 9), grouped);
        EXPECT_EQ(TailJoins(*score, 1, 2, 9), none) << "another stave";
        // Strand 2 shares stave 0 with strand 0. The stave flag alone takes it in; adding
        // kScopeStrand narrows the pass to strand 0.
        EXPECT_EQ(TailJoins(*score, 2, 2, 9), scope == BLOC::kScopeStave ? grouped : none) << scope;
    }
}

TEST(BeamingTests, JoinTailsAndBreakTailJoin)
{
    auto score = MakeScore({ Bars({ { q, q, q, q, c, c } }) }, { 0 });
    BLOC empty = Cells(*score, 0, 3, 3);
    EXPECT_FALSE(JoinTails(empty));
    EXPECT_EQ(TailJoins(*score, 0, 2, 7), std::vector<int>(6, 0));

    // Joining by hand takes the cells as given, with no grouping by time signature. The last note
    // of the range has nothing to join on to, so four quavers carry 1, 1, 1, 0.
    BLOC range = Cells(*score, 0, 2, 5);
    EXPECT_TRUE(JoinTails(range));
    EXPECT_EQ(TailJoins(*score, 0, 2, 7), (std::vector<int> { 1, 1, 1, 0, 0, 0 }));

    // Break the beam between the second and third quaver.
    BLOC at = Cells(*score, 0, 2, 6);
    // Cell 4 is the third of the four joined quavers, tied into the beam on both sides; the state
    // read there is 3. On a note like this there is no single join to cut, so the break is
    // refused.
    at.Working().MoveToCell(4, 0);
    at.Working().RefreshTailContext(MoveCurrentStrandOnly);
    ASSERT_EQ(at.Working().TailJoinState(), 3);
    EXPECT_FALSE(BreakTailJoin(at)) << "nothing joins across a note inside a group";
    at.Working().MoveToCell(3, 0);
    // A quaver lasts 8 units, so moving 4 on from cell 3 puts the cursor halfway between the
    // second and third quaver. The offset above 0 confirms it stands between notes, and the break
    // then clears the join of cell 3 alone: 1, 1, 1, 0 becomes 1, 0, 1, 0.
    at.Working().MoveByTime(4, MoveCurrentStrandOnly);
    ASSERT_GT(at.Working().CellOffset(), 0);
    EXPECT_TRUE(BreakTailJoin(at));
    EXPECT_EQ(TailJoins(*score, 0, 2, 5), (std::vector<int> { 1, 0, 1, 0 }));
}

TEST(StemDirectionTests, RuleValuesMapToTheInternalCodes)
{
    // Indexed by the rule value. Values 1 to 5 and 8 have codes of their own, not always equal to
    // the value (2 gives 0, 5 gives 17); 0, 6, 7 and 9 to 15 share code 16. The 0x80 bit is set in
    // each call and must not disturb the result.
    const int expected[16] = { 16, 1, 0, 3, 4, 17, 16, 16, 18, 16, 16, 16, 16, 16, 16, 16 };
    for (int rule = 0; rule < 16; ++rule)
        EXPECT_EQ(StemRuleCode(rule | 0x80), expected[rule]) << rule;
}

TEST(StemDirectionTests, DefaultDirectionsUnderTheCentreRule)
{
    const NOTE b4 = NoteWord(7, kCrotchet, 4);
    const NOTE a4 = NoteWord(6, kCrotchet, 4);
    const NOTE c5 = NoteWord(1, kQuaver, 5);
    const ValuePair noKey;
    // The expectations below rest on these staff positions, so they are asserted first: a wrong
    // step would otherwise look like a fault in the stem rule.
    ASSERT_EQ(ItemStaveStep(&b4, kTreble, noKey), 0) << "B4 lies on the middle line";
    ASSERT_EQ(ItemStaveStep(&a4, kTreble, noKey), -1);
    ASSERT_EQ(ItemStaveStep(&c5, kTreble, noKey), 1);
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Cell({ StrandBuilder::Item(b4) }).Cell({ StrandBuilder::Item(a4) });
    // C6 lies seven steps above C5, that is 8 above the middle line, and by position alone its
    // stem would point down. The grace note in the same cell overrides that and turns it up.
    b.Cell({ StrandBuilder::Item(Grace(NoteWord(1, kQuaver, 6))),
        StrandBuilder::Item(NoteWord(1, kCrotchet, 6)) });
    // The joined pair is judged as a whole: C5 counts 1 and A4 counts -1, the sum is 0, and 0 is
    // treated like the middle line, so both stems point down. Standing alone, A4 points up, as
    // cell 3 shows.
    b.Cell({ StrandBuilder::Item(Joined(c5, true)) }).Cell({ StrandBuilder::Item(NoteWord(6, kQuaver, 4)) });
    b.Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    ASSERT_EQ(score->Parts().Flags(0) & kPartStemMask, 3u) << "parts default to the centre rule";
    for (int k = 2; k <= 6; ++k) {
        std::uint32_t& w1 = score->StrandAt(0).CellAt(k).item.info.w1;
        // Cells 2 to 5 start with the stem opposite to the one expected, so a pass that skipped
        // any of them would be noticed; cell 6 already points down.
        w1 = infofield::tDrn.Set(w1, k == 2 || k == 5 ? 0u : 1u);
    }
    BLOC range = WholeScore(*score);

    EXPECT_TRUE(SetStemDirections(range, kStemRuleDefault, true));

    EXPECT_EQ(StemsUp(*score, 0, 2, 6), (std::vector<int> { 0, 1, 1, 0, 0 }))
        << "middle line down, one below up, a cell with a grace note up, a group summing to 0 down";
}

TEST(StemDirectionTests, InvertTestModeAndSharedStaves)
{
    // Three joined quavers followed by one that does not join onwards make cells 2 to 5 a single
    // group of four.
    const NOTE low = Joined(NoteWord(1, kQuaver), true);
    auto make = [&] { return Bars({ { low, low, low, NoteWord(1, kQuaver), c, c } }); };
    auto score = MakeScore({ make(), make(), make() }, { 0, 1, 1 });
    for (int s = 0; s < 3; ++s) {
        // A mixed group: the second quaver's stem up, the others down.
        for (int k = 2; k <= 5; ++k) {
            std::uint32_t& w1 = score->StrandAt(s).CellAt(k).item.info.w1;
            w1 = infofield::tDrn.Set(w1, k == 3 ? 0u : 1u);
        }
    }
    const std::vector<int> mixed { 0, 1, 0, 0 };
    BLOC test = WholeScore(*score);
    EXPECT_TRUE(SetStemDirections(test, kStemRuleInvert, false));
    EXPECT_EQ(StemsUp(*score, 0, 2, 5), mixed) << "test mode writes nothing";

    BLOC range = WholeScore(*score);
    // The extra flag is combined with the rule in one argument. Strand 0 has stave 0 to itself and
    // is inverted; strands 1 and 2 share stave 1 and are passed over.
    EXPECT_TRUE(SetStemDirections(range, kStemRuleInvert | kStemSingleStrandStaves, true));

    // Inverting note by note would turn 0, 1, 0, 0 into 1, 0, 1, 1. A beamed group gets one
    // direction for all its notes instead.
    EXPECT_EQ(StemsUp(*score, 0, 2, 5), (std::vector<int> { 1, 1, 1, 1 })) << "a mixed group inverts up";
    EXPECT_EQ(StemsUp(*score, 1, 2, 5), mixed) << "voices sharing a stave keep their stems";
    EXPECT_EQ(StemsUp(*score, 2, 2, 5), mixed);
}

TEST(StemDirectionTests, ARangeStartingInsideAGroupSetsTheWholeGroupUnlessAsked)
{
    const NOTE j = Joined(NoteWord(1, kQuaver), true);
    for (const bool keepStart : { false, true }) {
        auto score = MakeScore({ Bars({ { j, j, j, NoteWord(1, kQuaver), c, c } }) }, { 0 });
        for (int k = 2; k <= 5; ++k) {
            std::uint32_t& w1 = score->StrandAt(0).CellAt(k).item.info.w1;
            w1 = infofield::tDrn.Set(w1, 1u);
        }
        // The range begins at the third note of the group in cells 2 to 5, so two of its notes lie
        // before the start.
        BLOC range = Cells(*score, 0, 4, 7);
        range.ScopeCurrentStrandOnly();

        // Rule 1 points stems up. The four start pointing down, so each 1 read back is a stem the
        // pass has set.
        SetStemDirections(range, 1 | (keepStart ? kStemKeepGroupStart : 0), true);

        const std::vector<int> expected
            = keepStart ? std::vector<int> { 0, 0, 0, 1 } : std::vector<int> { 1, 1, 1, 1 };
        // Kept: the group's cells before the range stay, a middle cell is left to
        // its group, the last note is set alone.
        EXPECT_EQ(StemsUp(*score, 0, 2, 5), expected) << "keep start " << keepStart;
    }
}

TEST(StemDirectionTests, AMultipletRunningPastTheRangeIsPlacedAtItsEndButNeverInTestMode)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).MultipletStart(3, 2, kQuaver);
    b.Note(1, kQuaver, 0).Note(3, kQuaver, 5).Note(5, kQuaver, 5);
    b.MultipletEnd(3, 2, kQuaver, 6).Note(5, kMinim).Note(1, kCrotchet).Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    // Cells: 2 multiplet start, 3-5 its notes, 6 its end.
    const auto scramble = [&] {
        // Puts the same offset into both bracket cells, giving a known state to compare with. It
        // must run before the brackets are recorded.
        for (const int k : { 2, 6 })
            MpltSetOffsetMagnitude(&score->StrandAt(0).CellAt(k).item.info, 40);
    };
    const auto brackets = [&] {
        // The start and end cells are compared as a pair, so a change to either one counts.
        return std::make_pair(score->StrandAt(0).CellAt(2).item.info.w2, score->StrandAt(0).CellAt(6).item.info.w2);
    };
    scramble();
    const auto scrambled = brackets();

    BLOC test = Cells(*score, 0, 3, 4);
    test.ScopeCurrentStrandOnly();
    SetStemDirections(test, kStemRuleKeep, false);
    EXPECT_EQ(brackets(), scrambled) << "a test changes nothing";

    // The range ends at cell 4 while the multiplet closes at cell 6, so the bracket changes only
    // if the pass follows the multiplet beyond its own range. Under the keep rule the stems give
    // no reason to write.
    BLOC range = Cells(*score, 0, 3, 4);
    range.ScopeCurrentStrandOnly();
    SetStemDirections(range, kStemRuleKeep, true);
    EXPECT_NE(brackets(), scrambled) << "the bracket is placed for the stems at the multiplet's end";
}

TEST(StemDirectionTests, TheEndCursorsCellIsProcessed)
{
    auto score = MakeScore({ Bars({ { c, c, c, c } }) }, { 0 });
    for (int k = 2; k <= 5; ++k) {
        std::uint32_t& w1 = score->StrandAt(0).CellAt(k).item.info.w1;
        w1 = infofield::tDrn.Set(w1, 1u);
    }
    // Both cell 3 and cell 4 must turn up while their neighbours stay down. FormatChords treats
    // its range differently and leaves the end cursor's cell alone.
    BLOC range = Cells(*score, 0, 3, 4);
    range.ScopeCurrentStrandOnly();

    EXPECT_TRUE(SetStemDirections(range, 1, true));

    EXPECT_EQ(StemsUp(*score, 0, 2, 5), (std::vector<int> { 0, 1, 1, 0 }));
}

// The heads and accidental columns a chord gets, on a table of chords as
// published music sets them: of two notes a second apart one head goes to
// the other side of the stem (stem up the upper one to the right, stem down
// the lower one to the left; runs of seconds alternate, starting at the
// stem's end of the chord); the top accidental stands nearest the heads and
// accidentals a seventh or less apart take different columns, an octave
// apart they share one.
TEST(ChordFormattingTests, SecondsGoToBothSidesAndAccidentalsStandInColumns)
{
    struct Pitch {
        int scl;
        int oct;
        int acc; // 0 none shown, 1 sharp, 2 flat
    };
    // Heads: four notes with stem up alternate from the bottom as 0, 1, 0, 1, listed highest first
    // as 1, 0, 1, 0. Columns: 0 means no accidental, 1 is the one nearest the heads and larger
    // numbers lie further out. In the triad the top note gets 1, the lowest 3 and the middle one
    // 5, so columns do not simply grow downwards.
    const struct {
        const char* name;
        bool stemDown;
        std::vector<Pitch> notes; // in any order
        std::vector<int> flipped; // highest first
        std::vector<int> columns; // highest first
    } cases[] = {
        { "a second, stem up", false, { { 1, 5, 0 }, { 2, 5, 0 } }, { 1, 0 }, { 0, 0 } },
        { "a second, stem down", true, { { 2, 5, 0 }, { 1, 5, 0 } }, { 0, 1 }, { 0, 0 } },
        { "a cluster of three, stem up", false, { { 3, 5, 0 }, { 1, 5, 0 }, { 2, 5, 0 } }, { 0, 1, 0 }, { 0, 0, 0 } },
        { "a cluster of three, stem down", true, { { 1, 5, 0 }, { 2, 5, 0 }, { 3, 5, 0 } }, { 0, 1, 0 },
            { 0, 0, 0 } },
        { "a cluster of four, stem up", false, { { 1, 5, 0 }, { 2, 5, 0 }, { 3, 5, 0 }, { 4, 5, 0 } },
            { 1, 0, 1, 0 }, { 0, 0, 0, 0 } },
        { "a cluster of four, stem down", true, { { 1, 5, 0 }, { 2, 5, 0 }, { 3, 5, 0 }, { 4, 5, 0 } },
            { 0, 1, 0, 1 }, { 0, 0, 0, 0 } },
        { "a second with a third below, stem up", false, { { 5, 4, 0 }, { 1, 5, 0 }, { 2, 5, 0 } }, { 1, 0, 0 },
            { 0, 0, 0 } },
        { "sharps on a second, stem up", false, { { 1, 5, 1 }, { 2, 5, 1 } }, { 1, 0 }, { 1, 3 } },
        { "flats on a second, stem down", true, { { 3, 5, 2 }, { 2, 5, 2 } }, { 0, 1 }, { 3, 5 } },
        { "sharps a seventh apart", false, { { 1, 5, 1 }, { 7, 5, 1 } }, { 0, 0 }, { 1, 3 } },
        { "sharps an octave apart share a column", false, { { 1, 5, 1 }, { 1, 6, 1 } }, { 0, 0 }, { 1, 1 } },
        { "a triad with three sharps", false, { { 4, 4, 1 }, { 6, 4, 1 }, { 1, 5, 1 } }, { 0, 0, 0 }, { 1, 5, 3 } },
    };
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    // The loop variable c is the table row and hides the crotchet constant of the same name.
    for (const auto& c : cases) {
        LNK cell;
        bool first = true;
        for (const Pitch& p : c.notes) {
            // All notes are crotchets, so the time since the preceding chord can be taken from
            // this chord's own first note further down.
            NOTE w = NoteWord(p.scl, kCrotchet, p.oct);
            w.w = field::acc.Set(w.w, static_cast<std::uint32_t>(p.acc));
            ItemInfo info {};
            info.w1 = infofield::tDrn.Set(info.w1, c.stemDown ? 1u : 0u);
            // Accidentals in a chord all start in column 1, so the other values expected in the
            // table can only come from the pass.
            ItemInfoSetDrAc(&info, p.acc != 0 ? 1 : 0);
            // The first note becomes the cell's own item and the others are appended in the row's
            // order, which is often not highest first; sorting them is left to the pass.
            if (first)
                cell.item = ITM { w, info };
            else
                cell.AppendItem(ITM { w, info });
            first = false;
        }
        // A cell's stored duration is the time from the cell before it.
        cell.SetDuration(&c == &cases[0] ? 0 : ItemDuration(&cell.item.word));
        b.Ref().AppendCell(std::move(cell));
    }
    b.Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    BLOC range = WholeScore(*score);
    EXPECT_TRUE(FormatChords(range));
    int k = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LNK& cell = score->StrandAt(0).CellAt(k++);
        std::vector<int> flipped;
        std::vector<int> columns;
        std::vector<int> keys;
        for (const CPT* node = &cell; node != nullptr; node = node->next) {
            flipped.push_back(static_cast<int>(infofield::flip.Get(node->item.info.w1)));
            columns.push_back(ItemInfoDrAc(&node->item.info));
            keys.push_back(ItemMidiKey(&node->item.word, kTreble, 0));
        }
        // Reading the keys from back to front must give a rising order, so from front to back they
        // fall; equal keys would be accepted.
        EXPECT_TRUE(std::is_sorted(keys.rbegin(), keys.rend())) << "highest note first";
        EXPECT_EQ(flipped, c.flipped);
        EXPECT_EQ(columns, c.columns);
    }
}
