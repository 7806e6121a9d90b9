// Beam groups (tail joins), stem directions of a group and the fitting of
// its beam.
#include "notation/cursor/beam_line.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/state.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/item_classes.h"
#include "notation/model/item_fields.h"
#include "notation/model/tests/test_clefs.h"
#include "score_builder.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {


// The tail join bit says that the note is beamed to the next one, so the last note of a group has
// it clear. The word is taken by value, and the shared constants below stay unjoined.
NOTE Joined(NOTE w, bool join)
{
    w.w = field::tjn.Set(w.w, join ? 1u : 0u);
    return w;
}

// One bar of the given cells; rests are the words with scale step 0.
Strand OneBar(std::initializer_list<NOTE> cells, TIMESIG time = Time(4, 4))
{
    // Cell 0 is the start and cell 1 the clef, so the first given note is cell 2; the bar line and
    // the end are the last two cells.
    StrandBuilder b(kTreble, 0, time);
    b.Clef(kClefTreble);
    for (NOTE w : cells)
        b.Cell({ StrandBuilder::Item(w) });
    b.Bar(kTreble, 0, time).End(kTreble, 0, time);
    return b.Build();
}

std::vector<int> TailJoins(const Score& score)
{
    std::vector<int> bits;
    const Strand& s = score.StrandAt(0);
    // Skips the start and clef in front and the bar line and end behind, so entry 0 is the first
    // given note. A strand of another shape would need other limits.
    for (int k = 2; k < s.Count() - 2; ++k)
        bits.push_back(CellTjn(&s.CellAt(k)));
    return bits;
}

// Runs the group worker over every cell of strand 0, as the beaming pass does.
bool BeamBar(Score& score, bool apply, bool restsInside)
{
    STATE s(&score, 0);
    s.MoveToCell(2, 0);
    bool changed = false;
    while (!s.AtBarline()) {
        changed |= s.BeamFromHere(apply, restsInside);
        const int index = s.CellIndex();
        s.StepForward(0);
        // A step that does not move the cursor would repeat the same cell for ever.
        if (s.CellIndex() == index)
            break;
    }
    return changed;
}

// Stem lengths of a group: the free stem length of each cell of strand 0.
int FreeStem(const Score& score, int cell)
{
    return ItemRef::OfCell(&score.StrandAt(0).CellAt(cell)).FreeStemLength();
}

const NOTE q = NoteWord(1, kQuaver);
const NOTE c = NoteWord(1, kCrotchet);

} // namespace

TEST(StateBeamTests, ALoneQuaverBetweenCrotchetsIsNotJoined)
{
    auto score = MakeScore({ OneBar({ c, Joined(q, true), c, c, NoteWord(1, kQuaver) }) }, { 0 });

    EXPECT_TRUE(BeamBar(*score, false, false)) << "the wrong bit would change";
    EXPECT_EQ(TailJoins(*score)[1], 1) << "nothing written without apply";
    EXPECT_TRUE(BeamBar(*score, true, false));
    EXPECT_EQ(TailJoins(*score), (std::vector<int> { 0, 0, 0, 0, 0 }));
    EXPECT_FALSE(BeamBar(*score, true, false)) << "nothing left to change";
}

TEST(StateBeamTests, EightQuaversFormGroupsOfOneBeamUnit)
{
    auto score = MakeScore({ OneBar({ q, q, q, q, q, q, q, q }) }, { 0 });
    int count = 0;
    ASSERT_EQ(TimeSigGroupLength(Time(4, 4), &count), 32);
    ASSERT_EQ(count, 4);

    EXPECT_TRUE(BeamBar(*score, true, false));
    // 32 units hold four quavers of 8, so the bit is clear on the fourth and the eighth quaver.
    EXPECT_EQ(TailJoins(*score), (std::vector<int> { 1, 1, 1, 0, 1, 1, 1, 0 }));
}

TEST(StateBeamTests, RestsEndAGroupUnlessTheyMayStandInside)
{
    const NOTE rest = RestWord(kQuaver);
    for (const bool restsInside : { false, true }) {
        auto score = MakeScore({ OneBar({ q, q, rest, q, c, c }) }, { 0 });
        BeamBar(*score, true, restsInside);
        // When rests may stand inside, the rest carries a join bit of its own and the group runs
        // over it to the quaver behind. Otherwise the group ends before the rest, and the quaver
        // after it is left alone.
        const std::vector<int> expected
            = restsInside ? std::vector<int> { 1, 1, 1, 0, 0, 0 } : std::vector<int> { 1, 0, 0, 0, 0, 0 };
        EXPECT_EQ(TailJoins(*score), expected) << "rests inside " << restsInside;
    }
}

TEST(StateBeamTests, TheNotesOfAMultipletAreJoinedInsideIt)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).MultipletStart(3, 2, kQuaver);
    // Cell 2 is the multiplet's start and its notes are cells 3 to 5. The third note begins with a
    // wrong join bit, so the pass has one bit to clear as well as two to set.
    b.Note(1, kQuaver, 0).Note(3, kQuaver, 5).Cell({ StrandBuilder::Item(Joined(NoteWord(1, kQuaver), true)) }, 5);
    b.MultipletEnd(3, 2, kQuaver, 6).Note(5, kMinim).Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    const auto bits = [&] {
        std::vector<int> v;
        for (int k = 3; k <= 5; ++k)
            v.push_back(CellTjn(&score->StrandAt(0).CellAt(k)));
        return v;
    };
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);

    EXPECT_TRUE(s.BeamFromHere(false, false)) << "the start cell hands over to the multiplet worker";
    EXPECT_EQ(bits(), (std::vector<int> { 0, 0, 1 })) << "nothing written without apply";
    // The worker takes the cursor on to the multiplet's end, so each call has to start again from
    // cell 2.
    s.MoveToCell(2, 0);
    EXPECT_TRUE(s.BeamMultiplet(true));
    EXPECT_EQ(bits(), (std::vector<int> { 1, 1, 0 })) << "the last note before the minim ends the group";
    EXPECT_TRUE(s.AtMultipletEnd());
    s.MoveToCell(2, 0);
    EXPECT_FALSE(s.BeamMultiplet(true)) << "nothing left to change";
}

TEST(StateBeamTests, RefreshingTheTailContextFollowsTheBits)
{
    auto score = MakeScore({ OneBar({ Joined(q, true), Joined(q, true), q, c, c, c }) }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0);
    EXPECT_EQ(s.TailJoinState(), 3);
    // The bits are changed in the strand itself, past the cursor, which has gathered its joins
    // already (3 means joined on both sides). The refresh makes it read them again.
    CellSetTjn(&score->StrandAt(0).CellAt(2), 0);
    CellSetTjn(&score->StrandAt(0).CellAt(3), 0);

    s.RefreshTailContext(MoveCurrentStrandOnly);
    EXPECT_EQ(s.TailJoinState(), 0);
}

TEST(StateStemTests, GroupRulesChooseOneDirection)
{
    auto score = MakeScore({ OneBar({ Joined(q, true), Joined(q, true), q, c, c, c }) }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);
    ASSERT_TRUE(s.ApplyGroupDirection(1, MoveCurrentStrandOnly, true));
    STATE start(score.get(), 0);
    start.MoveToCell(2, 0);
    EXPECT_EQ(start.GroupStemValue(), 1);

    EXPECT_TRUE(start.SetGroupStems(17, true));
    EXPECT_EQ(start.GroupStemValue(), 0) << "rule 17 reverses";
    STATE again(score.get(), 0);
    again.MoveToCell(2, 0);
    EXPECT_FALSE(again.SetGroupStems(18, false)) << "rule 18 keeps";
    again.MoveToCell(3, 0);
    // Only the middle note is turned up while its neighbours stay down, which is what makes the
    // group mixed.
    ASSERT_TRUE(again.SetStemDirection(1));
    again.MoveToCell(2, 0);
    EXPECT_EQ(again.GroupStemValue(), 2) << "mixed";
    EXPECT_TRUE(again.SetGroupStems(17, true));
    EXPECT_EQ(again.GroupStemValue(), 1) << "a mixed group under rule 17 goes up";
    // The notes of the group lie below the middle line: the step rules.
    again.MoveToCell(2, 0);
    EXPECT_EQ(again.GroupStepRuleUp(0), 1);
    EXPECT_EQ(again.GroupStepRuleDown(1), 0);
}

TEST(StateStemTests, EndStemsOfAFlatGroupTakeTheNeedOfTheirNotes)
{
    // Notes on the middle line (B in the treble clef), stems up.
    const struct {
        int value;
        int stem;
    } cases[] = { { kQuaver, 7 }, { 5, 7 }, { 6, 8 } };
    // The shorter value 6 needs stems of 8 steps where quavers and semiquavers get by with 7. All
    // heads of the group are on one line, so the two end stems come out equal and the beam is
    // flat.
    for (const auto& k : cases) {
        const NOTE b = NoteWord(7, k.value);
        auto score = MakeScore({ OneBar({ Joined(b, true), Joined(b, true), b, c }) }, { 0 });
        STATE s(score.get(), 0);
        s.MoveToCell(2, 0);

        s.FitBeam(1, true);
        EXPECT_EQ(FreeStem(*score, 2), k.stem) << "value " << k.value;
        EXPECT_EQ(FreeStem(*score, 4), k.stem) << "value " << k.value;
        STATE from(score.get(), 0);
        from.MoveToCell(2, 0);
        EXPECT_EQ(BeamLine(from, true).rise, 0) << "a flat beam";
    }
}

TEST(StateStemTests, ABeamIsNeverSteeperThanItsGroupIsLong)
{
    // Two semiquavers a seventh apart, above the middle line.
    auto score
        = MakeScore({ OneBar({ Joined(NoteWord(2, 5, 5), true), NoteWord(2, 5, 6), c, c, c }) }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);

    s.FitBeam(1, true);
    STATE from(score.get(), 0);
    from.MoveToCell(2, 0);
    const BeamLine line(from, true);
    // The heads are 7 steps apart but the notes only 4 units, and the rise is held to the 4. With
    // stems up the rise is 7 plus the end stem less the start stem, so the start stem has to be 3
    // longer than the end stem.
    EXPECT_EQ(line.span, 4);
    EXPECT_EQ(line.rise, 4);
    EXPECT_GE(FreeStem(*score, 2), 7);
    EXPECT_GE(FreeStem(*score, 3), 7) << "no stem shorter than its need";
}

TEST(StateStemTests, AnInnerNoteNearTheBeamMakesItFlatByLengtheningStems)
{
    // Quavers E4, C5, G4 with stems up: the C5 in the middle stands near the
    // sloping beam (a quaver needs 5 steps). Clearance lengthens both ends from
    // 7 to 9, flattening raises the start to 11, and the shortening takes the
    // spare step off both ends.
    auto score = MakeScore({ OneBar({ Joined(NoteWord(3, kQuaver), true), Joined(NoteWord(1, kQuaver, 5), true),
                               NoteWord(5, kQuaver), c, c }) },
        { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);

    EXPECT_TRUE(s.FitBeam(1, true)) << "the stems went up";
    EXPECT_EQ(s.CellIndex(), 4) << "the cursor ends on the group's last note";
    STATE from(score.get(), 0);
    from.MoveToCell(2, 0);
    const BeamLine line(from, true);
    EXPECT_EQ(line.rise, 0) << "a flat beam";
    // The need reads the information record behind the word: a whole item.
    const ITM inner { NoteWord(1, kQuaver, 5), ItemInfo {} };
    ASSERT_EQ(ItemValueClass(&inner.word, 1), 5);
    // Seen from E4, C5 is 5 steps up and G4 is 2. The start stem of 10 and the end stem of 8 both
    // reach step 10, so the beam is flat and lies 5 above the C5.
    EXPECT_EQ(FreeStem(*score, 2), 10);
    EXPECT_EQ(FreeStem(*score, 4), 8);
    EXPECT_EQ(line.Distance(8, 5, 0, 1), 5) << "the inner note keeps exactly its need from the beam";
}

TEST(StateStemTests, AGraceRunIsFittedBetweenItsFirstAndLastGrace)
{
    // Grace quavers E4, C5, G4 (three units apart) before a crotchet; the
    // middle grace stands high, so the beam must be lifted clear of it.
    const auto grace = [](NOTE w, bool join) {
        w.w = field::ctg.Set(w.w, kKindGrace);
        return StrandBuilder::Item(Joined(w, join));
    };
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Cell({ grace(NoteWord(3, kQuaver), true) }, 0);
    b.Cell({ grace(NoteWord(1, kQuaver, 5), true) }, 3).Cell({ grace(NoteWord(5, kQuaver), false) }, 3);
    b.Note(1, kCrotchet, 3).Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(4, 0); // the last grace, as the stem pass visits a run
    // The crotchet after the run is set stem down first, opposite to the rule applied below, so
    // that the last check can show the fitting stopped at the run.
    ItemRef after = ItemRef::OfCell(&score->StrandAt(0).CellAt(5));
    ASSERT_TRUE(after.SetStemDirection(0));

    EXPECT_TRUE(s.SetGroupStems(1, true));
    EXPECT_EQ(s.CellIndex(), 4) << "the cursor ends on the run's last grace";
    for (int k = 2; k <= 4; ++k)
        EXPECT_EQ(ItemRef::OfCell(&score->StrandAt(0).CellAt(k)).StemUp(), 1) << "grace " << k;
    STATE first(score.get(), 0);
    first.MoveToCell(2, 0);
    STATE last(score.get(), 0);
    last.MoveToCell(4, 0);
    const BeamLine line(first, last, true);
    ASSERT_EQ(line.graceBeam, 1);
    EXPECT_GE(FreeStem(*score, 2), 5);
    EXPECT_GE(FreeStem(*score, 4), 5);
    // The copy is marked as a grace note so that the need asked for is that of the note in the
    // run. It stands 3 units after the first grace and 5 steps above it, hence the arguments 3 and
    // 5.
    ITM inner { NoteWord(1, kQuaver, 5), ItemInfo {} };
    inner.word.w = field::ctg.Set(inner.word.w, kKindGrace);
    EXPECT_GE(line.Distance(3, 5, 0, 1), ItemValueClass(&inner.word, 1)) << "the inner grace is cleared";
    EXPECT_EQ(ItemRef::OfCell(&score->StrandAt(0).CellAt(5)).StemUp(), 0) << "the note after the run is not touched";
}

TEST(StateStemTests, AnUnjoinedGraceBeforeOursIsAGroupOfItsOwn)
{
    // Two grace quavers with no join between them before a crotchet: the stem
    // pass visits each; fitting the second must not send the cursor back to
    // the first (the pass would visit the second again for ever).
    const auto grace = [](int scl) {
        NOTE w = NoteWord(scl, kQuaver);
        w.w = field::ctg.Set(w.w, kKindGrace);
        return StrandBuilder::Item(Joined(w, false));
    };
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Cell({ grace(3) }, 0).Cell({ grace(5) }, 0);
    b.Note(1, kCrotchet, 0).Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    // The three rounds share one score, so their order counts: rule 0 turns the stem down, rule 1
    // turns it up, and rule 18, which keeps what it finds, meets the upward stem left by the round
    // before.
    for (const int rule : { 0, 1, 18 }) {
        SCOPED_TRACE(rule);
        STATE s(score.get(), 0);
        s.MoveToCell(3, 0);
        s.SetGroupStems(rule, true);
        EXPECT_EQ(s.CellIndex(), 3) << "the cursor stays on its own grace";
        EXPECT_EQ(ItemRef::OfCell(&score->StrandAt(0).CellAt(3)).StemUp(), rule == 0 ? 0 : 1);
    }
}

TEST(StateStemTests, FitBeamWithoutApplyOnlyReports)
{
    auto score = MakeScore({ OneBar({ Joined(q, true), q, c, c, c }) }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);
    ASSERT_TRUE(s.ApplyGroupDirection(1, MoveCurrentStrandOnly, true));
    const int before = FreeStem(*score, 2);

    // The stems are already up, so asking for up reports no change; asking for down reports one,
    // but without apply the stems and their lengths stay as they were.
    EXPECT_FALSE(s.FitBeam(1, false));
    STATE t(score.get(), 0);
    t.MoveToCell(2, 0);
    EXPECT_TRUE(t.FitBeam(0, false));
    EXPECT_EQ(t.StemUp(), 1) << "nothing written";
    EXPECT_EQ(FreeStem(*score, 2), before);
}

TEST(StateStemTests, BeamLineNeedsTwoEndsOfOneClassInOrder)
{
    NOTE grace = NoteWord(2, kQuaver);
    grace.w = field::ctg.Set(grace.w, kKindGrace);
    auto score = MakeScore({ OneBar({ Joined(q, true), grace, c, c, c }) }, { 0 });
    STATE a(score.get(), 0);
    a.MoveToCell(2, 0);
    STATE b(score.get(), 0);
    b.MoveToCell(3, 0);
    // The grace note comes later in time than the quaver, so the refusal below is due to the
    // differing classes and not to the order of the ends.
    ASSERT_GT(b.TimePosition(), a.TimePosition());
    STATE n(score.get(), 0);
    n.MoveToCell(4, 0);

    EXPECT_FALSE(BeamLine(a, b, true).Build(a, b, true)) << "a note and a grace note";
    EXPECT_EQ(BeamLine(a, b, true).span, 0);
    EXPECT_EQ(BeamLine(n, a, true).span, 0) << "the end before the start";
    BeamLine line(a, n, true);
    EXPECT_GT(line.span, 0);
    const BeamLine kept = line;
    // The ends are handed over swapped to make the fill fail. Init clears the record when it
    // fails, but Fill has to leave an existing line as it was.
    EXPECT_FALSE(line.Fill(n.MakeStateFromScore(), a.MakeStateFromScore(), true));
    EXPECT_EQ(line.span, kept.span) << "a failed fill leaves the record";
}

TEST(StateStemTests, SettingTheRiseOnlyLengthensStems)
{
    auto score = MakeScore(
        { OneBar({ Joined(NoteWord(1, kQuaver, 5), true), NoteWord(5, kQuaver, 5), c, c, c }) }, { 0 });
    STATE a(score.get(), 0);
    a.MoveToCell(2, 0);
    a.ApplyGroupDirection(1, MoveCurrentStrandOnly, true);
    STATE start(score.get(), 0);
    start.MoveToCell(2, 0);
    STATE end(score.get(), 0);
    end.MoveToCell(3, 0);
    // With equal stems the line rises as the heads do, 4 steps from C5 to G5. To make it flat
    // either the start stem must grow or the end stem shrink, and the test demands the first.
    start.SetFreeStemLength(7);
    end.SetFreeStemLength(7);
    BeamLine line(start, end, true);
    const int before[] = { FreeStem(*score, 2), FreeStem(*score, 3) };
    ASSERT_GT(line.rise, 0);

    line.SetRise(0, start, end);
    EXPECT_EQ(line.rise, 0);
    EXPECT_GT(FreeStem(*score, 2), before[0]) << "the start stem grows";
    EXPECT_EQ(FreeStem(*score, 3), before[1]);
}

TEST(StateStemTests, ARestStandsInForANoteOfItsNeighboursValue)
{
    const struct {
        int before, after;
        int value;
    } cases[] = {
        { 5, 5, 5 }, // between semiquavers: a semiquaver
        { 4, 5, 4 }, // the longer neighbour decides
        { 3, 3, 4 }, // never longer than a quaver
    };
    for (const auto& k : cases) {
        // The rest has the value of the note behind it, and the note in front differs from it only
        // in the second row. A smaller code is a longer note: 4 and 5 give 4, while two notes of
        // code 3 are held at the quaver, 4.
        auto score = MakeScore({ OneBar({ NoteWord(1, k.before), RestWord(k.after), NoteWord(1, k.after), c }) }, { 0 });
        STATE s(score.get(), 0);
        s.MoveToCell(3, 0);
        ASSERT_TRUE(s.HasRest());

        const ITM proxy { s.RestProxyNote(s.Cell()->item.word), ItemInfo {} };
        EXPECT_TRUE(ItemIsNote(&proxy.word));
        EXPECT_EQ(static_cast<int>(field::typ.Get(proxy.word.w)), k.value) << k.before << " and " << k.after;
    }
}

namespace {

// Ends 5 tenths right of their heads, two positions apart (width 20), the
// line rising 4 steps from 10 steps above the start head.
BeamLine SampleBeamLine()
{
    BeamLine line;
    // Set by hand, without a score. One position is ten tenths wide, so the span of 2 gives the
    // width 20, measured between ends that both stand 5 right of their heads.
    line.span = 2;
    line.startOffset = 5;
    line.endOffset = 5;
    line.rise = 4;
    line.startLength = 10;
    line.startTime = 100;
    line.startStep = 3;
    return line;
}

} // namespace

TEST(BeamLineStemTests, StemContextsMeasureToTheLine)
{
    const BeamLine line = SampleBeamLine();
    struct Case {
        int dt, y, extra, scale;
        int length, scaleOut, up;
    };
    const Case cases[] = {
        { 1, 8, 0, 0, 3, 1, 1 }, // (4 x 5 + 2 x 20) / 20
        { 1, 8, 0, 6, 18, 6, 1 }, // scaled before the division: 360 / 20
        { 0, 20, 5, 1, 10, 1, 0 }, // the line below the head: a down stem
        { 2, 14, 5, -3, 0, 1, 1 }, // on the line: length 0, counted as up
        { 1, 8, 10, 0, 5, 1, 1 }, // the note's own offset moves along the line
    };
    for (const Case& k : cases) {
        const BeamStemContext ctx = line.ContextAt(k.dt, k.y, k.extra, k.scale, 2);
        EXPECT_EQ(ctx.length, k.length) << k.dt << "," << k.y << "," << k.extra << "," << k.scale;
        EXPECT_EQ(ctx.scale, k.scaleOut) << k.scale;
        EXPECT_EQ(ctx.up, k.up) << k.y;
        EXPECT_EQ(ctx.headShape, 2);
    }
    BeamLine flat = line;
    // The width is the divisor in the lengths above, so a span of 0 has to be caught before the
    // division.
    flat.span = 0;
    EXPECT_EQ(flat.ContextAt(1, 8, 0, 0, 0).length, 0) << "a line without length has no distances";

    // StemStart takes an absolute time and step and subtracts the line's own 100 and 3.
    EXPECT_EQ(line.StemStart(101, 0), line.Distance(1, -3, 0, 0));
    EXPECT_EQ(line.StemStart(100, 0), 12) << "(4 x -5 + 13 x 20) / 20";
}

TEST(BeamLineStemTests, NoteContextsTakeTheNotesStepOffsetAndKind)
{
    BeamLine line = SampleBeamLine();
    ITM note { NoteWord(1, kQuaver), ItemInfo {} };
    ItemInfoSetOffset(&note.info, 10);
    note.info.w1 = infofield::sty1.Set(note.info.w1, 1u);

    // Step 11 is 8 above the start step; the offset 10 counts.
    BeamStemContext ctx = line.NoteContext(note, 101, 11, 0);
    EXPECT_EQ(ctx.length, 5);
    EXPECT_EQ(ctx.noteFlag, 1) << "sty1";
    EXPECT_EQ(ctx.small, 0);

    line.graceBeam = 1;
    // With sty1 cleared, a noteFlag of 1 can no longer come from the note; the chord-symbol case
    // below gets it from chordBeam.
    note.info.w1 = infofield::sty1.Set(note.info.w1, 0u);
    ctx = line.NoteContext(note, 101, 11, 0);
    EXPECT_EQ(ctx.small, 1) << "a grace group draws small heads";
    EXPECT_EQ(ctx.noteFlag, 0);

    // A chord-symbol line is horizontal in steps: the step is ignored.
    line.graceBeam = 0;
    line.chordBeam = 1;
    line.rise = 0;
    ctx = line.NoteContext(note, 101, 40, 0);
    EXPECT_EQ(ctx.length, 10);
    EXPECT_EQ(ctx.up, 1);
    EXPECT_EQ(ctx.noteFlag, 1);
}

TEST(BeamLineStemTests, InitForgetsTheOldEndsWhenNothingCanBeBuilt)
{
    auto score = MakeScore({ OneBar({ Joined(q, true), q, c, c, c }) }, { 0 });
    STATE a(score.get(), 0);
    a.MoveToCell(2, 0);
    STATE b(score.get(), 0);
    b.MoveToCell(3, 0);
    BeamLine line;
    ASSERT_TRUE(line.Init(a, b, false));
    EXPECT_NE(line.startItem.word.w, kNullItem);
    // The ends are swapped to make Init fail after a success. The span and both end items have to
    // be cleared, or a caller would go on with the first pair.
    EXPECT_FALSE(line.Init(b, a, false));
    EXPECT_EQ(line.span, 0);
    EXPECT_EQ(line.startItem.word.w, kNullItem);
    EXPECT_EQ(line.endItem.word.w, kNullItem);
}
