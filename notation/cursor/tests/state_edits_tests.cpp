// Edits the score cursor makes at its position: grace runs, bar-line breaks,
// stem rules, chord-symbol display, time changes, bar-level cells and
// trailing cells.
#include "notation/cursor/bloc.h"
#include "notation/cursor/state.h"
#include "notation/model/app_services.h"
#include "notation/model/app_settings.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_words.h"
#include "notation/model/tests/test_clefs.h"
#include "score_builder.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {


NOTE GraceWord(int scl, int typ = kQuaver)
{
    NOTE w = NoteWord(scl, typ);
    w.w = field::ctg.Set(w.w, kKindGrace);
    return w;
}

// Grace notes before a crotchet, in one bar.
Strand Graces(int count)
{
    // Cell 0 is the start, 1 the clef and 2 the crotchet. The graces take cells 3 to 2 + count,
    // then come the minim, the bar line and the end, so Graces(3) has its bar line at cell 7. The
    // tests below rely on these indices.
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kCrotchet);
    for (int i = 0; i < count; ++i)
        b.Cell({ StrandBuilder::Item(GraceWord(2 + i)) }, i == 0 ? 16 : 0);
    // The 16 units of the crotchet go before whichever cell follows it: the first grace note, or
    // the minim when count is 0. The other graces get 0, so the run and the minim share one
    // moment.
    b.Note(5, kMinim, count == 0 ? 16 : 0).Bar(kTreble, 0, Time(4, 4)).End();
    return b.Build();
}

class SettingsServices : public AppServices {
public:
    AppSettings* Settings() override { return &settings; }
    AppSettings settings;
};

} // namespace

TEST(StateEditsTests, ASingleGraceNoteBecomesAnAcciaccatura)
{
    auto score = MakeScore({ Graces(1) }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0);
    // The tail join is set beforehand and the value is a quaver, so the zero value and zero tail
    // join checked below must come from TieGraceRun and not from the way the word was built.
    score->StrandAt(0).CellAt(3).item.word.w = field::tjn.Set(GraceWord(2).w, 1);

    EXPECT_TRUE(s.TieGraceRun());
    const NOTE& w = score->StrandAt(0).CellAt(3).item.word;
    EXPECT_EQ(field::typ.Get(w.w), 0u);
    EXPECT_EQ(field::dot.Get(w.w), 0u);
    EXPECT_EQ(ItemTjn(&w), 0);
}

TEST(StateEditsTests, AGraceRunIsTailJoinedButItsLastNote)
{
    auto score = MakeScore({ Graces(3) }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0); // the crotchet before the run
    s.MoveByTime(4, 0);

    EXPECT_TRUE(s.TieGraceRun());
    EXPECT_EQ(CellTjn(&score->StrandAt(0).CellAt(3)), 1);
    EXPECT_EQ(CellTjn(&score->StrandAt(0).CellAt(4)), 1);
    EXPECT_EQ(CellTjn(&score->StrandAt(0).CellAt(5)), 0);
    EXPECT_EQ(field::typ.Get(score->StrandAt(0).CellAt(4).item.word.w), static_cast<std::uint32_t>(kQuaver));
    // The cell before this bar line is the minim at 6 and the cell after it is the end, so there
    // is no run to join.
    s.MoveToCell(7, 0);
    EXPECT_FALSE(s.TieGraceRun()) << "no grace note next to the bar line";
}

TEST(StateEditsTests, BarlineBreaksAreSetInEveryStrand)
{
    auto score = MakeScore(ThreePartMusic(), { 0, 1, 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);
    // The result tells whether something was changed: false away from a bar line, true when the
    // break is first set, false when the same break is set again.
    EXPECT_FALSE(s.SetBarlineBreakAll(1)) << "not on a bar line";

    s.MoveToCell(6, 0);
    EXPECT_TRUE(s.SetBarlineBreakAll(1));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(LNK::FindBarlineWithBreak(s.StrandCell(i))) << "strand " << i;
    EXPECT_FALSE(s.SetBarlineBreakAll(1)) << "already set";
}

TEST(StateEditsTests, StemRules)
{
    auto score = MakeScore({ Graces(0) }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);
    // A known starting direction is needed, because ApplyStemRule answers whether the rule differs
    // from the present stem, not which way the rule points.
    ASSERT_TRUE(s.SetStemDirection(1));

    EXPECT_TRUE(s.ApplyStemRule(17, false)) << "rule 17 would reverse the stem";
    EXPECT_EQ(s.StemUp(), 1) << "without apply nothing changes";
    EXPECT_FALSE(s.ApplyStemRule(18, true)) << "rule 18 keeps it";
    EXPECT_TRUE(s.ApplyStemRule(17, true));
    EXPECT_EQ(s.StemUp(), 0);
    EXPECT_TRUE(s.ApplyStemRule(1, true));
    // The stem is now up, so rule 3 reports a change just when it would turn it down, which is
    // when the step sum is above 0.
    EXPECT_EQ(s.StemUp(), 1);
    // Rule 3 points the stem up for notes at or below the middle line.
    EXPECT_EQ(s.ApplyStemRule(3, false), s.CellStaveStepSum() > 0);
    s.MoveToCell(4, 0);
    EXPECT_FALSE(s.ApplyStemRule(17, true)) << "a bar line has no stem";
}

TEST(StateEditsTests, OtherRulesTakeThePartsStemRule)
{
    // C4 lies below the middle line; the grace note after it always points up.
    auto score = MakeScore({ Graces(1) }, { 0 });
    const NOTE high[] = { NoteWord(5, kCrotchet, 5), NoteWord(6, kCrotchet, 5) };
    // Rules 0 and 1 give one direction for both pitches, down and up. Rules 3 and 4 go by position
    // in opposite senses: 3 points C4 up and the high notes down, 4 does the reverse.
    const struct {
        std::uint32_t partRule;
        int onC4;
        int forHighNotes;
    } cases[] = { { 3, 1, 0 }, { 4, 0, 1 }, { 0, 0, 0 }, { 1, 1, 1 } };
    for (const auto& k : cases) {
        score->Parts().SetFlags(0, k.partRule);
        STATE s(score.get(), 0);
        s.MoveToCell(2, 0);
        // The stem starts opposite to the expected direction, so rule 2 has a change to report in
        // every row. For part rule 3, onC4 is 1, so the stem is set to 0 and must come back as 1.
        ASSERT_TRUE(s.SetStemDirection(1 - k.onC4));

        EXPECT_TRUE(s.ApplyStemRule(2, true)) << "part rule " << k.partRule;
        EXPECT_EQ(s.StemUp(), k.onC4) << "part rule " << k.partRule;
        EXPECT_EQ(s.StemRuleForItems(high, 2), k.forHighNotes) << "part rule " << k.partRule;
        s.MoveToCell(3, 0);
        EXPECT_EQ(s.PartStemRule(-20), 1) << "a grace note points up";
    }
}

TEST(StateEditsTests, ChordSymbolDisplayFollowsTheOptions)
{
    const NOTE chord(0x40000023u); // a chord word: kind 4, crotchet, scale step 1
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Cell({ StrandBuilder::Item(chord) }).Cell({ StrandBuilder::Item(chord) });
    b.Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    SettingsServices services;
    // The installed pointer refers to a local object, so the previous services must be put back
    // before this test returns. Until then the checks are EXPECTs: a failing ASSERT would leave
    // the function early and skip the restore.
    AppServices* previous = InstallAppServices(&services);
    STATE s(score.get(), 0);
    // AdjustChordSymbol returns an adjusted copy, so the calls below all start from this same
    // unadjusted chord and their changes do not add up.
    const ITM item { chord, ItemInfo {} };

    services.settings.SetShowOptions(0x4000 | 0x8000);
    s.MoveToCell(3, 0);
    ITM adjusted = s.AdjustChordSymbol(item);
    EXPECT_EQ(ItemHide(&adjusted.word), 7);
    EXPECT_EQ(SymbolInfoSStyle2(&adjusted.info), 1);
    services.settings.SetShowOptions(0x4000 | 0x8000 | 0x10000);
    adjusted = s.AdjustChordSymbol(item);
    EXPECT_EQ(ItemHide(&adjusted.word), 0) << "the same chord again with option C";
    EXPECT_EQ(SymbolInfoSStyle2(&adjusted.info), 0);
    s.MoveToCell(2, 0);
    services.settings.SetShowOptions(0x4000 | 0x8000);
    adjusted = s.AdjustChordSymbol(item);
    EXPECT_EQ(ItemHide(&adjusted.word), 0) << "no earlier chord";
    STATE start(score.get(), 0);
    EXPECT_EQ(start.AdjustChordSymbol(item), item) << "cell 0 leaves it";
    InstallAppServices(previous);

    bool barPassed = true;
    EXPECT_EQ(s.PreviousChordWord(&barPassed).word, NOTE()) << "the first chord has none before it";
    s.MoveToCell(3, 0);
    EXPECT_EQ(s.PreviousChordWord(&barPassed).word, chord);
    EXPECT_FALSE(barPassed);
    // The search covers the cells before the position. From the bar line at 4 it finds the chord
    // at 3, while from cell 2 it found none, although that cell holds a chord itself.
    s.MoveToCell(4, 0);
    EXPECT_EQ(s.PreviousChordWord(&barPassed).word, chord) << "from the bar line itself";
}

TEST(StateEditsTests, RemovingABarLevelCellNeedsItInEveryStrand)
{
    // In every strand of the three-part music a key change and a time change
    // follow the first bar line.
    auto score = MakeScore(ThreePartMusic(), { 0, 1, 0 });
    const auto indexOf = [&](int strand, CellTest test) {
        const Strand& cells = score->StrandAt(strand);
        for (int k = 0; k < cells.Count(); ++k) {
            if (test(&cells.CellAt(k)))
                return k;
        }
        return -1;
    };
    const std::vector<int> keyCells { indexOf(0, CellHasKeyChange), indexOf(1, CellHasKeyChange),
        indexOf(2, CellHasKeyChange) };
    // The expected positions are the old ones without the entry of the key change. They must be
    // taken before the removal, and every strand must hold a key change, since an index of -1
    // would make the erase invalid.
    std::vector<std::vector<int>> expected;
    for (int i = 0; i < 3; ++i) {
        expected.push_back(CellPositions(score->StrandAt(i)));
        expected.back().erase(expected.back().begin() + keyCells[static_cast<std::size_t>(i)]);
    }
    STATE s(score.get(), 0);
    s.MoveToCell(keyCells[0], 0);

    EXPECT_TRUE(s.RemoveBarLevelCell(0));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(indexOf(i, CellHasKeyChange), -1) << "strand " << i;
        EXPECT_EQ(CellPositions(score->StrandAt(i)), expected[static_cast<std::size_t>(i)])
            << "strand " << i << ": every later cell keeps its position";
    }

    STATE one(score.get(), 1);
    one.MoveToCell(indexOf(1, CellHasTimeNumeratorChange), 0);
    ASSERT_TRUE(one.RemoveBarLevelCell(MoveCurrentStrandOnly));
    EXPECT_EQ(indexOf(1, CellHasTimeNumeratorChange), -1);
    STATE all(score.get(), 0);
    all.MoveToCell(indexOf(0, CellHasTimeNumeratorChange), 0);
    // Flag 0 asks for removal in the three strands together. As strand 1 lacks the change, the
    // call must refuse as a whole and not remove it where it can; the next check confirms this for
    // strand 0.
    EXPECT_FALSE(all.RemoveBarLevelCell(0)) << "strand 1 no longer holds it";
    EXPECT_NE(indexOf(0, CellHasTimeNumeratorChange), -1);
}

TEST(StateEditsTests, RewritingATimeChange)
{
    auto score = MakeScore(ThreePartMusic(), { 0, 1, 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(8, 0);
    ASSERT_TRUE(s.HasTimeChange());

    // The change is stored as a difference of numerators: going from 4/4 to 2/4 gives 2 - 4 = -2,
    // in each strand.
    EXPECT_TRUE(s.RewriteTimeChange(Time(4, 4), Time(2, 4), false));
    for (int i = 0; i < 3; ++i) {
        const ITM* numerator = CellFindItem(s.StrandCell(i), ItemIsTimeNumeratorChange);
        ASSERT_NE(numerator, nullptr) << "strand " << i;
        EXPECT_EQ(ItemTimeNumeratorAmount(&numerator->word), -2) << "strand " << i;
    }
    EXPECT_TRUE(s.RewriteTimeChange(Time(4, 4), Time(4, 4), false)) << "equal times remove the change";
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(CellHasTimeNumeratorChange(s.StrandCell(i))) << "strand " << i;
    s.MoveToCell(3, 0);
    EXPECT_FALSE(s.RewriteTimeChange(Time(4, 4), Time(3, 4), true)) << "no time change at this moment";
}

TEST(StateEditsTests, TrimmingTrailingCellsKeepsTheEnd)
{
    auto score = MakeScore({ Graces(2) }, { 0 });
    const int count = score->StrandAt(0).Count();
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0);

    // Graces(2) has 8 cells. From cell 3, the cells 4 to 6 go and the end moves up from 7 to 4, so
    // 3 are removed and 5 are left.
    EXPECT_EQ(s.TrimTrailingCells(), count - 5);
    ASSERT_EQ(score->StrandAt(0).Count(), 5);
    EXPECT_TRUE(CellHasEndOfPart(&score->StrandAt(0).CellAt(4)));
    EXPECT_EQ(CellStoredDuration(&score->StrandAt(0).CellAt(4)), 0);
}

TEST(StateEditsTests, GhostRestsAroundThePosition)
{
    NOTE ghost = RestWord(kCrotchet);
    ghost.w = field::hid.Set(ghost.w, 7);
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kCrotchet).Cell({ StrandBuilder::Item(ghost) }).Note(2, kMinim);
    b.Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE s(score.get(), 0);

    s.MoveToCell(3, 0);
    EXPECT_TRUE(s.GhostRestAround());
    s.MoveToCell(4, 0);
    EXPECT_TRUE(s.GhostRestAround()) << "the cell before";
    s.MoveToCell(2, 0);
    EXPECT_TRUE(s.GhostRestAround()) << "the next cell";
    // Cell 5 is the bar line, two cells past the rest. Its neighbours are the minim and the end,
    // so the search must not reach farther than one cell.
    s.MoveToCell(5, 0);
    EXPECT_FALSE(s.GhostRestAround());
}

TEST(StateEditsTests, TimeStyleAtOneMomentInEveryStrand)
{
    auto score = MakeScore(ThreePartMusic(), { 0, 1, 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(6, 0); // the bar line before the time change

    // The time change stands in a later cell at the same time as the bar line, so the call has to
    // look through the cells of that moment. Afterwards StrandCell(i) gives the cell with the
    // change.
    EXPECT_TRUE(s.SetTimeStyleAtSameTime(1));
    for (int i = 0; i < 3; ++i) {
        const ITM* change = CellFindItem(s.StrandCell(i), ItemIsTimeNumeratorChange);
        ASSERT_NE(change, nullptr) << "strand " << i;
        EXPECT_EQ(ItemInfoSty1(&change->info), 1) << "strand " << i;
    }
    EXPECT_FALSE(s.SetTimeStyleAtSameTime(1)) << "already set";
}

TEST(StateEditsTests, SkippingARunOfOneStepStopsAtTheBarlineWithoutTiedPartners)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    // Cell 2 is a semibreve, 3 the bar line, 4 and 5 the minims. Cell 4 repeats the step of cell 2
    // but is not tied to it, so an equal step alone must not make a run.
    b.Clef(kClefTreble).Note(1, 1).Bar(kTreble, 0, Time(4, 4)).Note(1, kMinim).Note(2, kMinim);
    b.Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);

    EXPECT_FALSE(s.NextTimedHasStep(MoveForward, 0)) << "the next note is not tied into";
    EXPECT_EQ(s.SkipStepRun(1), 1);
    EXPECT_EQ(s.CellIndex(), 3) << "the next bar line";
    // The range is built while the cursor is on the bar line at cell 3. Just its start is moved
    // away, so its end is still on that bar line when EndSkipStepRun is called.
    BLOC range(s);
    range.Start().MoveToStart(0);
    EXPECT_EQ(range.EndSkipStepRun(1), 1);
    EXPECT_EQ(range.End().CellIndex(), 3) << "a bar line stays where it is";
}

TEST(StateEditsTests, ARunOfTiedNotesOnOneStepIsSkippedAfterTheBarline)
{
    const auto tied = [](int scl) {
        NOTE w = NoteWord(scl, kCrotchet);
        w.w = field::tie.Set(w.w, 1);
        return StrandBuilder::Item(w);
    };
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Cell({ tied(1) }).Bar(kTreble, 0, Time(4, 4));
    // The laid-out bar line takes room before the first note of the bar.
    b.Cell({ tied(1) }, 4).Cell({ tied(1) }).Note(2, kMinim).Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(3, 0);

    EXPECT_TRUE(s.NextTimedHasStep(MoveForward, 1)) << "tied over the bar line";
    EXPECT_TRUE(s.NextTimedHasStep(MoveForward, 0)) << "any step";
    EXPECT_FALSE(s.NextTimedHasStep(MoveForward, 2)) << "another step";
    s.MoveToCell(2, 0);
    // The run is cells 2, 4 and 5, with the bar line in between. It stops at 5 because the minim
    // at 6 is on step 2, even though the C at 5 carries a tie as well.
    EXPECT_EQ(s.SkipStepRun(1), 1);
    EXPECT_EQ(s.CellIndex(), 5) << "the last C of the run";
}

TEST(StateEditsTests, ClefsAreRecomputedInTheStrandsAsked)
{
    // Parts 0 and 2 on stave 0 (treble), part 1 on stave 1 (bass).
    auto score = MakeScore(ThreePartMusic(), { 0, 1, 0 });
    const int scopes[] = { 0, MoveCurrentStrandOnly };
    for (const int flags : scopes) {
        STATE s(score.get(), 0);
        s.MoveToCell(3, 0);
        const CLEF right[] = { s.StrandCursor(0).Clef(), s.StrandCursor(1).Clef(), s.StrandCursor(2).Clef() };
        ASSERT_EQ(right[1].code, kClefBass);
        // Wrong clefs go into the cursors while the score keeps its own, so RecomputeClefs must
        // find the right ones from the music. The next pass can therefore assert the bass clef
        // again.
        for (int i = 0; i < 3; ++i)
            s.StrandCursor(i).SetClef(ClefFromCode(i == 1 ? kClefTreble : kClefBass));

        // With MoveCurrentStrandOnly strand 2 is corrected too, as it shares stave 0 with the
        // current strand. Strand 1 on stave 1 then keeps the wrong treble clef, whereas flag 0
        // reaches it.
        EXPECT_TRUE(s.RecomputeClefs(flags));
        EXPECT_EQ(s.StrandCursor(0).Clef().code, right[0].code);
        EXPECT_EQ(s.StrandCursor(2).Clef().code, right[2].code) << "on the current stave";
        EXPECT_EQ(s.StrandCursor(1).Clef().code, flags == 0 ? right[1].code : ClefFromCode(kClefTreble).code)
            << "another stave, flags " << flags;
    }
}
