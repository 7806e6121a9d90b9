// Merging two neighbours: which sums have a single note value, what the
// merged cell keeps of the two (pitch or rest, the ties), and that a
// refusal changes nothing.
#include "notation/commands/rhythm_commands.h"
#include "notation/commands/whole_bar_commands.h"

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

// The value is a code where one more means half as long (4 is a quaver, 5 a semiquaver). Despite
// its name, tiedOn sets the tie field of this very word, which the tests read as a tie into this
// cell from the note before it.
struct RhythmMergeItem {
    int scale; // 0 for a rest
    int value;
    int dots;
    bool tiedOn;
};

ITM RhythmMergeWord(const RhythmMergeItem& it)
{
    // Dots and tie are set on the finished word, since the calls that make it are given only pitch
    // and value.
    NOTE w = it.scale > 0 ? testmusic::NoteWord(it.scale, it.value) : testmusic::RestWord(it.value);
    ItemSetDots(&w, it.dots);
    if (it.tiedOn)
        w.w = field::tie.Set(w.w, 1);
    return testmusic::StrandBuilder::Item(w);
}

// One 4/4 bar: the two cells to merge, then a crotchet of step 7, a bar line.
std::unique_ptr<Score> RhythmMergeScore(const RhythmMergeItem& a, const RhythmMergeItem& b)
{
    // Step 7 marks the crotchet that follows: neither of the two cells uses that step in the
    // tests, so finding it at cell 2 instead of cell 3 shows that they became one. Cell 0 is the
    // part's start.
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
    // In units where a crotchet is 16, the sum must equal a plain, dotted or double-dotted value:
    // 16 + 8 = 24 is a dotted crotchet and 48 + 8 = 56 a double-dotted minim (32 + 16 + 8), while
    // 20 and 52 match none. The last row shows that the shorter note may come first.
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
        // A copy, not a reference, so that it still holds the strand as it was before the command
        // edits the score.
        const Strand before = view.doc.GetScore()->StrandAt(0);
        view.CaretCursor().MoveToCell(1, 0); // the first cell after the part's start
        // Moves the caret off the first note's start into the space before the second, which is
        // where the merge is asked for; the assertion catches a caret left at offset 0.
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

TEST(RhythmCommandsTests, TheMergedNoteKeepsTheTieIntoTheFirstNoteAndARestEndsTheTieLeadingOn)
{
    // A tie is marked on the note where it ends: "tied" below is the tie
    // into a cell from the note before it.
    struct Case {
        const char* what;
        RhythmMergeItem a, b;
        bool nextTied; // the crotchet after the two cells tied from the second
        bool rest;
        bool tied; // the merged cell's tie from the note before it
        bool nextStaysTied;
    };
    // The merged cell takes its kind and its incoming tie from the first cell; the second cell's
    // own tie, which would join the two, disappears inside the merge. The tie on the following
    // crotchet survives if the merged cell is a note and is dropped if it is a rest, as in the
    // last row.
    const Case cases[] = {
        { "tied into the first, the second tied to it", { 1, kRhythmTestCrotchet, 0, true },
            { 1, kRhythmTestCrotchet, 0, true }, false, false, true, false },
        { "tied into the first", { 1, kRhythmTestCrotchet, 0, true }, { 1, kRhythmTestCrotchet, 0, false }, false,
            false, true, false },
        { "the second tied to the first", { 1, kRhythmTestCrotchet, 0, false }, { 1, kRhythmTestCrotchet, 0, true },
            false, false, false, false },
        { "the second tied on to the next note", { 1, kRhythmTestCrotchet, 0, false },
            { 1, kRhythmTestCrotchet, 0, false }, true, false, false, true },
        { "a rest, then a note tied on to the next", { 0, kRhythmTestCrotchet, 0, false },
            { 1, kRhythmTestCrotchet, 0, false }, true, true, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeEditView view;
        view.doc.SetScore(RhythmMergeScore(c.a, c.b));
        // RhythmMergeScore leaves the closing crotchet untied, so the mark is added here, before
        // the command, on its note in cell 3.
        if (c.nextTied) {
            for (CPT* node = &view.doc.GetScore()->StrandAt(0).CellAt(3); node != nullptr; node = node->next)
                if (ItemIsNote(&node->item.word))
                    node->item.word.w = field::tie.Set(node->item.word.w, 1u);
        }
        view.CaretCursor().MoveToCell(1, 0);
        view.CaretCursor().SetCellOffset(1, 0);
        ASSERT_TRUE(MergeNotesCommand(view).IsOk());
        const Strand& after = view.doc.GetScore()->StrandAt(0);
        const NOTE merged = CellMainItemWord(&after.CellAt(1));
        EXPECT_EQ(ItemIsRest(&merged) != 0, c.rest);
        EXPECT_EQ(field::tie.Get(merged.w) != 0, c.tied);
        EXPECT_EQ(ItemValue(&merged), kRhythmTestMinim);
        const NOTE next = CellMainItemWord(&after.CellAt(2));
        // Step 7 must be confirmed first, or the tie read below could belong to another cell.
        ASSERT_EQ(ItemScaleStep(&next), 7);
        EXPECT_EQ(field::tie.Get(next.w) != 0, c.nextStaysTied);
    }
}

namespace {

// `cells` grace cells of value `typ` (an appoggiatura when `appoggiatura`)
// before cells `a` and `b`, then a crotchet and the bar line of a 4/4 bar.
std::unique_ptr<Score> RhythmGraceScore(
    int cells, int typ, bool appoggiatura, const RhythmMergeItem& a, const RhythmMergeItem* b)
{
    // Starts as an ordinary note; the kind field in the word makes it a grace note, and a style
    // field in the info part tells an appoggiatura from the plain form.
    ITM grace = testmusic::StrandBuilder::Item(testmusic::NoteWord(3, typ));
    grace.word.w = field::ctg.Set(grace.word.w, kKindGrace);
    grace.info.w1 = infofield::sty1.Set(grace.info.w1, appoggiatura ? 1u : 0u);
    testmusic::StrandBuilder s(kTreble, 0, testmusic::Time(4, 4));
    for (int k = 0; k < cells; ++k) {
        ITM cell = grace; // a run of grace notes is beamed: each joined on to the next
        // With two cells the joins are 1, 0: the last grace note joins on to nothing, because the
        // next cell is the main note.
        cell.word.w = field::tjn.Set(cell.word.w, k + 1 < cells ? 1u : 0u);
        s.Cell({ cell });
    }
    s.Cell({ RhythmMergeWord(a) });
    if (b != nullptr)
        s.Cell({ RhythmMergeWord(*b) });
    s.Note(7, kRhythmTestCrotchet).Bar(kTreble, 0, testmusic::Time(4, 4)).End(kTreble, 0, testmusic::Time(4, 4));
    return testmusic::MakeScore({ s.Build() }, { 0 });
}

// The value of the grace note in the cell just before the note's.
int RhythmGraceValue(const Score& score, int noteCell)
{
    // The index noteCell must be at least 1. The answer for no grace note is -1 because 0 is a
    // real value, that of an acciaccatura.
    const ITM* grace = CellFindItem(&score.StrandAt(0).CellAt(noteCell - 1), ItemIsGrace);
    return grace != nullptr ? ItemValue(&grace->word) : -1;
}

} // namespace

TEST(RhythmCommandsTests, GraceNotesBeforeAMergedOrSplitNoteFollowItsNewValue)
{
    struct Case {
        const char* what;
        int graceCells, graceValue;
        bool appoggiatura;
        RhythmMergeItem a;
        bool merge; // else split evenly
        int noteValue, graceAfter;
    };
    // In these rows a grace note other than the acciaccatura is one code above its note, thus half
    // as long, and moves with it: quavers (4) with an appoggiatura of 5 merge to a crotchet (3)
    // and the appoggiatura becomes 4. Splitting goes the other way, and value 0 is left alone.
    const Case cases[] = {
        { "semiquavers merged: plain graces 6 -> 5", 2, 6, false, { 1, 5, 0, false }, true, kRhythmTestQuaver, 5 },
        { "quavers merged: appoggiatura 5 -> 4", 1, 5, true, { 1, kRhythmTestQuaver, 0, false }, true, kRhythmTestCrotchet, 4 },
        { "quavers merged: acciaccatura stays 0", 1, 0, false, { 1, kRhythmTestQuaver, 0, false }, true, kRhythmTestCrotchet, 0 },
        { "quaver split evenly: plain graces 5 -> 6", 2, 5, false, { 1, kRhythmTestQuaver, 0, false }, false, 5, 6 },
        { "crotchet split evenly: appoggiatura 4 -> 5", 1, 4, true, { 1, kRhythmTestCrotchet, 0, false }, false, kRhythmTestQuaver, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeEditView view;
        const RhythmMergeItem second { 2, c.a.value, 0, false };
        view.doc.SetScore(RhythmGraceScore(c.graceCells, c.graceValue, c.appoggiatura, c.a, c.merge ? &second : nullptr));
        // Cell 0 is the start and the grace notes take the cells from 1 on, so with two of them
        // the note is cell 3. The same index serves after the command, since no cell is added or
        // removed before the note.
        const int noteCell = 1 + c.graceCells;
        ASSERT_EQ(RhythmGraceValue(*view.doc.GetScore(), noteCell), c.graceValue);
        view.CaretCursor().MoveToCell(noteCell, 0);
        if (c.merge) {
            view.CaretCursor().SetCellOffset(1, 0);
            ASSERT_NE(view.CaretCursor().CellOffset(), 0);
            ASSERT_TRUE(MergeNotesCommand(view).IsOk());
        } else {
            ASSERT_TRUE(SplitNoteCommand(view, kSplitEvenly).IsOk());
        }
        const Score& after = *view.doc.GetScore();
        const NOTE note = CellMainItemWord(&after.StrandAt(0).CellAt(noteCell));
        ASSERT_EQ(ItemValue(&note), c.noteValue) << "the note at the grace notes changed its value";
        EXPECT_EQ(RhythmGraceValue(after, noteCell), c.graceAfter);
        // Passing noteCell - 1 reads the cell before the last grace note, so the first of the two
        // is checked as well; with a single grace note that would be the start cell.
        if (c.graceCells > 1) {
            EXPECT_EQ(RhythmGraceValue(after, noteCell - 1), c.graceAfter) << "the whole run";
        }
    }
}

// A tie is marked on the note where it ends: a note made a rest keeps the
// note before it tied to its own predecessor, and the note after it loses
// the tie that came from it.
TEST(RhythmCommandsTests, ANoteMadeARestEndsOnlyTheTiesIntoItAndOnFromIt)
{
    testmusic::StrandBuilder s(kTreble, 0, testmusic::Time(4, 4));
    // Four crotchets of one pitch in cells 1 to 4, each but the first tied to the one before, so
    // the third has a tie on both sides.
    s.Cell({ RhythmMergeWord({ 1, kRhythmTestCrotchet, 0, false }) });
    for (int k = 0; k < 3; ++k)
        s.Cell({ RhythmMergeWord({ 1, kRhythmTestCrotchet, 0, true }) });
    s.Bar(kTreble, 0, testmusic::Time(4, 4)).End(kTreble, 0, testmusic::Time(4, 4));
    FakeEditView view;
    view.doc.SetScore(testmusic::MakeScore({ s.Build() }, { 0 }));
    view.CaretCursor().MoveToCell(3, 0);
    // The selection is made after the caret has moved, so it starts on the third crotchet.
    view.selection = std::make_unique<BLOC>(view.CaretCursor());

    ASSERT_TRUE(ConvertToRestCommand(view).IsOk());

    const Strand& after = view.doc.GetScore()->StrandAt(0);
    std::vector<std::pair<bool, bool>> cells; // (rest, tied) of the four crotchets
    for (int k = 1; k <= 4; ++k) {
        const NOTE w = CellMainItemWord(&after.CellAt(k));
        cells.emplace_back(ItemIsRest(&w) != 0, field::tie.Get(w.w) != 0);
    }
    // The second crotchet keeps its tie to the first, the third loses its tie along with its
    // pitch, and the fourth is untied because a rest now comes before it.
    EXPECT_EQ(cells, (std::vector<std::pair<bool, bool>> { { false, false }, { false, true }, { true, false }, { false, false } }));
}

// Two grace notes merge into the first; the one left before its note
// becomes an acciaccatura, one with grace notes still after it keeps its value.
TEST(RhythmCommandsTests, MergedGraceNotesLeaveAnAcciaccaturaBeforeTheNote)
{
    // Two grace notes leave one, directly before the main note; three leave the merged one with
    // another behind it. The two counts cover both sides of the rule.
    for (const int cells : { 2, 3 }) {
        SCOPED_TRACE(cells);
        FakeEditView view;
        // Grace notes with a little room after each, so that the caret can
        // stand between them.
        ITM grace = testmusic::StrandBuilder::Item(testmusic::NoteWord(3, 5));
        grace.word.w = field::ctg.Set(grace.word.w, kKindGrace);
        testmusic::StrandBuilder b(kTreble, 0, testmusic::Time(4, 4));
        for (int k = 0; k < cells; ++k) {
            ITM cell = grace;
            cell.word.w = field::tjn.Set(cell.word.w, k + 1 < cells ? 1u : 0u);
            b.Cell({ cell }, 2);
        }
        b.Note(1, kRhythmTestMinim).Note(7, kRhythmTestMinim).Bar(kTreble, 0, testmusic::Time(4, 4));
        b.End(kTreble, 0, testmusic::Time(4, 4));
        view.doc.SetScore(testmusic::MakeScore({ b.Build() }, { 0 }));
        const Strand& strand = view.doc.GetScore()->StrandAt(0);
        // Between the first two grace notes.
        const int firstGrace = 1;
        view.CaretCursor().MoveToCell(firstGrace, 0);
        view.CaretCursor().SetCellOffset(1, 0);
        ASSERT_NE(view.CaretCursor().CellOffset(), 0);
        ASSERT_TRUE(MergeNotesCommand(view).IsOk());
        int graces = 0;
        int lastValue = -1;
        for (const LNK& cell : strand)
            if (const ITM* g = CellFindItem(&cell, ItemIsGrace)) {
                ++graces;
                lastValue = ItemValue(&g->word);
            }
        EXPECT_EQ(graces, cells - 1);
        const ITM* merged = CellFindItem(&strand.CellAt(firstGrace), ItemIsGrace);
        ASSERT_NE(merged, nullptr);
        if (cells == 2)
            EXPECT_EQ(ItemValue(&merged->word), 0) << "alone before the note: an acciaccatura";
        else
            EXPECT_NE(ItemValue(&merged->word), 0) << "a grace note still follows";
        EXPECT_GE(lastValue, 0);
    }
}

// Splitting a repeat-bar sign writes out the bar it repeats.
TEST(RhythmCommandsTests, SplittingARepeatSignWritesOutTheBarItRepeats)
{
    using namespace testmusic;
    // Bar 3 holds steps 2 and 3, neither of which is in bar 2, so a later 5, 6, 7, 1 there can
    // only come from bar 2.
    StrandBuilder s(kTreble, 0, Time(4, 4));
    s.Clef(kClefTreble).Note(1, kCrotchet).Note(2, kCrotchet).Note(3, kCrotchet).Note(4, kCrotchet);
    s.Bar(kTreble, 0, Time(4, 4));
    s.Note(5, kCrotchet).Note(6, kCrotchet).Note(7, kCrotchet).Note(1, kCrotchet);
    s.Bar(kTreble, 0, Time(4, 4));
    s.Note(2, kMinim).Note(3, kMinim).Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    FakeEditView view;
    view.doc.SetScore(MakeScore({ s.Build() }, { 0 }));
    // Bars count from 0 by the main bar lines passed, so 2 is the third bar. The strand is fetched
    // on each call, to read the score as it stands after the latest command.
    const auto scalesOfBar = [&](int bar) {
        std::vector<int> scales;
        const Strand& strand = view.doc.GetScore()->StrandAt(0);
        int bars = 0;
        for (const LNK& cell : strand) {
            if (CellHasMainBarline(&cell) != 0)
                ++bars;
            else if (bars == bar && CellHasNoteOrRest(&cell) != 0) {
                const NOTE main = CellMainItemWord(&cell);
                scales.push_back(ItemScaleStep(&main));
            }
        }
        return scales;
    };
    // Uses the same bar count as scalesOfBar and stops at the first note or rest of the bar; if
    // there is none, caret and selection stay where they were.
    const auto caretToBar = [&](int bar) {
        const Strand& strand = view.doc.GetScore()->StrandAt(0);
        int bars = 0;
        for (int k = 0; k < strand.Count(); ++k) {
            if (CellHasMainBarline(&strand.CellAt(k)) != 0)
                ++bars;
            else if (bars == bar && CellHasNoteOrRest(&strand.CellAt(k)) != 0) {
                view.CaretCursor().MoveToCell(k, 0);
                view.selection = std::make_unique<BLOC>(view.CaretCursor());
                return;
            }
        }
    };
    caretToBar(2);
    ASSERT_TRUE(WholeBarCommand(view, false).IsOk()) << "bar 3 becomes a repeat of bar 2";
    // The sign counts as one note-or-rest cell, so the two minims have given way to a single cell.
    ASSERT_EQ(scalesOfBar(2).size(), 1u);

    // The bar's cells were replaced, so the caret and selection are set again, on the sign, before
    // the split.
    caretToBar(2);
    ASSERT_TRUE(SplitNoteCommand(view, kSplitEvenly).IsOk());

    EXPECT_EQ(scalesOfBar(2), (std::vector<int> { 5, 6, 7, 1 })) << "the repeated bar written out";
    EXPECT_EQ(scalesOfBar(1), (std::vector<int> { 5, 6, 7, 1 })) << "the bar repeated stays";
}
