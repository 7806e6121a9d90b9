// Edits the score cursor makes at its position: grace runs, bar-line breaks,
// stem rules, chord-symbol display, time changes, bar-level cells and
// trailing cells.
#include "notation/cursor/state.h"
#include "notation/model/app_services.h"
#include "notation/model/app_settings.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_words.h"
#include "score_builder.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {

const CLEF kTreble = ClefFromCode(kClefTreble);

NOTE GraceWord(int scl, int typ = kQuaver)
{
    NOTE w = NoteWord(scl, typ);
    w.w = field::ctg.Set(w.w, kKindGrace);
    return w;
}

// Grace notes before a crotchet, in one bar.
Strand Graces(int count)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kCrotchet);
    for (int i = 0; i < count; ++i)
        b.Cell({ StrandBuilder::Item(GraceWord(2 + i)) }, i == 0 ? 16 : 0);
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
    s.MoveToCell(7, 0);
    EXPECT_FALSE(s.TieGraceRun()) << "no grace note next to the bar line";
}

TEST(StateEditsTests, BarlineBreaksAreSetInEveryStrand)
{
    auto score = MakeScore(ThreePartMusic(), { 0, 1, 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);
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
    ASSERT_TRUE(s.SetStemDirection(1));

    EXPECT_TRUE(s.ApplyStemRule(17, false)) << "rule 17 would reverse the stem";
    EXPECT_EQ(s.StemUp(), 1) << "without apply nothing changes";
    EXPECT_FALSE(s.ApplyStemRule(18, true)) << "rule 18 keeps it";
    EXPECT_TRUE(s.ApplyStemRule(17, true));
    EXPECT_EQ(s.StemUp(), 0);
    EXPECT_TRUE(s.ApplyStemRule(1, true));
    EXPECT_EQ(s.StemUp(), 1);
    // Rule 3 points the stem up for notes at or below the middle line.
    EXPECT_EQ(s.ApplyStemRule(3, false), s.CellStaveStepSum() > 0);
    s.MoveToCell(4, 0);
    EXPECT_FALSE(s.ApplyStemRule(17, true)) << "a bar line has no stem";
}

TEST(StateEditsTests, ChordSymbolDisplayFollowsTheOptions)
{
    const NOTE chord(0x40000023u); // a chord word: kind 4, crotchet, scale step 1
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Cell({ StrandBuilder::Item(chord) }).Cell({ StrandBuilder::Item(chord) });
    b.Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build() }, { 0 });
    SettingsServices services;
    AppServices* previous = InstallAppServices(&services);
    STATE s(score.get(), 0);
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
    EXPECT_FALSE(all.RemoveBarLevelCell(0)) << "strand 1 no longer holds it";
    EXPECT_NE(indexOf(0, CellHasTimeNumeratorChange), -1);
}

TEST(StateEditsTests, RewritingATimeChange)
{
    auto score = MakeScore(ThreePartMusic(), { 0, 1, 0 });
    STATE s(score.get(), 0);
    s.MoveToCell(8, 0);
    ASSERT_TRUE(s.HasTimeChange());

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
    s.MoveToCell(5, 0);
    EXPECT_FALSE(s.GhostRestAround());
}
