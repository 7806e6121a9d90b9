// Merging two neighbours: which sums have a single note value, what the
// merged cell keeps of the two (pitch or rest, tie leading on), and that a
// refusal changes nothing.
#include "notation/commands/rhythm_commands.h"

#include "fake_edit_view.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/tests/test_clefs.h"

#include <gtest/gtest.h>

namespace {

constexpr int kRhythmTestMinim = testmusic::kMinim;
constexpr int kRhythmTestCrotchet = testmusic::kCrotchet;
constexpr int kRhythmTestQuaver = testmusic::kQuaver;

struct RhythmMergeItem {
    int scale; // 0 for a rest
    int value;
    int dots;
    bool tiedOn;
};

ITM RhythmMergeWord(const RhythmMergeItem& it)
{
    NOTE w = it.scale > 0 ? testmusic::NoteWord(it.scale, it.value) : testmusic::RestWord(it.value);
    ItemSetDots(&w, it.dots);
    if (it.tiedOn)
        w.w = field::tie.Set(w.w, 1);
    return testmusic::StrandBuilder::Item(w);
}

// One 4/4 bar: the two cells to merge, then a crotchet of step 7, a bar line.
std::unique_ptr<Score> RhythmMergeScore(const RhythmMergeItem& a, const RhythmMergeItem& b)
{
    testmusic::StrandBuilder s(kTreble, 0, testmusic::Time(4, 4));
    s.Cell({ RhythmMergeWord(a) }).Cell({ RhythmMergeWord(b) }).Note(7, kRhythmTestCrotchet);
    s.Bar(kTreble, 0, testmusic::Time(4, 4)).End(kTreble, 0, testmusic::Time(4, 4));
    return testmusic::MakeScore({ s.Build() }, { 0 });
}

} // namespace

TEST(RhythmCommandsTests, TwoNeighboursMergeOnlyIntoASingleNoteValue)
{
    struct Case {
        const char* what;
        RhythmMergeItem a, b;
        bool ok;
        int value, dots;
    };
    const Case cases[] = {
        { "crotchet + crotchet", { 1, kRhythmTestCrotchet, 0, false }, { 2, kRhythmTestCrotchet, 0, false }, true, kRhythmTestMinim, 0 },
        { "crotchet + quaver", { 1, kRhythmTestCrotchet, 0, false }, { 2, kRhythmTestQuaver, 0, false }, true, kRhythmTestCrotchet, 1 },
        { "crotchet + semiquaver (20)", { 1, kRhythmTestCrotchet, 0, false }, { 2, 5, 0, false }, false, 0, 0 },
        { "dotted minim + quaver", { 1, kRhythmTestMinim, 1, false }, { 2, kRhythmTestQuaver, 0, false }, true, kRhythmTestMinim, 2 },
        { "dotted minim + semiquaver (52)", { 1, kRhythmTestMinim, 1, false }, { 2, 5, 0, false }, false, 0, 0 },
        { "quaver + dotted minim", { 1, kRhythmTestQuaver, 0, false }, { 2, kRhythmTestMinim, 1, false }, true, kRhythmTestMinim, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeEditView view;
        view.doc.SetScore(RhythmMergeScore(c.a, c.b));
        const Strand before = view.doc.GetScore()->StrandAt(0);
        view.CaretCursor().MoveToCell(1, 0); // the first cell after the part's start
        view.CaretCursor().SetCellOffset(1, 0);
        ASSERT_NE(view.CaretCursor().CellOffset(), 0);
        const EditResult r = MergeNotesCommand(view);
        EXPECT_EQ(r.IsOk(), c.ok);
        const Strand& after = view.doc.GetScore()->StrandAt(0);
        if (!c.ok) {
            EXPECT_TRUE(r.Beeps());
            EXPECT_EQ(after.Count(), before.Count()) << "nothing changes";
            continue;
        }
        const NOTE merged = CellMainItemWord(&after.CellAt(1));
        EXPECT_EQ(ItemValue(&merged), c.value);
        EXPECT_EQ(ItemDots(&merged), c.dots);
        EXPECT_EQ(ItemScaleStep(&merged), 1) << "the first cell's pitch";
        const NOTE next = CellMainItemWord(&after.CellAt(2));
        EXPECT_EQ(ItemScaleStep(&next), 7) << "the next note follows at once";
    }
}

TEST(RhythmCommandsTests, TheMergedNoteLeadsOnWithTheSecondNotesTieAndARestEndsIt)
{
    struct Case {
        const char* what;
        RhythmMergeItem a, b;
        bool rest;
        bool tied;
    };
    const Case cases[] = {
        { "note tied into a note tied on", { 1, kRhythmTestCrotchet, 0, true }, { 1, kRhythmTestCrotchet, 0, true }, false, true },
        { "note tied into a note", { 1, kRhythmTestCrotchet, 0, true }, { 1, kRhythmTestCrotchet, 0, false }, false, false },
        { "rest then a note tied on", { 0, kRhythmTestCrotchet, 0, false }, { 1, kRhythmTestCrotchet, 0, true }, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeEditView view;
        view.doc.SetScore(RhythmMergeScore(c.a, c.b));
        view.CaretCursor().MoveToCell(1, 0);
        view.CaretCursor().SetCellOffset(1, 0);
        ASSERT_TRUE(MergeNotesCommand(view).IsOk());
        const NOTE merged = CellMainItemWord(&view.doc.GetScore()->StrandAt(0).CellAt(1));
        EXPECT_EQ(ItemIsRest(&merged) != 0, c.rest);
        EXPECT_EQ(field::tie.Get(merged.w) != 0, c.tied);
        EXPECT_EQ(ItemValue(&merged), kRhythmTestMinim);
    }
}
