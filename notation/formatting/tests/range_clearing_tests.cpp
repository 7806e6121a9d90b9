// Range clearing: deleting notes, marks and bar-level items at a cursor,
// across strands, and removing multiplets.
#include "notation/formatting/range_clearing.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/cursor_services.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/item_fields.h"
#include "notation/model/cell_walks.h"
#include "notation/model/tests/test_clefs.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {

// Checks the deletions that a cursor or a range can ask for, on small scores built cell by cell.
// Cell 1 holds the clef and the music begins at cell 2, so the tests address cells by number. A
// deletion marks items as deleted and leaves the cells in place, which keeps those numbers and the
// time positions valid while a test runs. Where a note's time must be kept, a ghost rest takes its
// place. Return values tell whether, or how much, was removed, so many tests repeat a call to see
// it refused.
constexpr NOTE kOrnament(0xD0000001u);
constexpr NOTE kAcciaccatura(0x20000060u); // a grace note of value 0 on step 3

// The cursor stands at offset 0 of the cell, on the given strand of a score that must outlive it.
STATE At(Score& score, int strand, int cell)
{
    STATE cursor(&score, strand);
    cursor.MoveToCell(cell, 0);
    return cursor;
}

// One 4/4 bar per strand: four crotchets, the bar line (cell 6), a crotchet.
Strand Plain(std::initializer_list<NOTE> atBarline = {})
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    for (int i = 1; i <= 4; ++i)
        b.Note(i, kCrotchet);
    b.Bar(kTreble, 0, Time(4, 4));
    // The bar line is the newest cell at this moment, so Count() - 1 addresses it. Once the next
    // note is added the same expression would put the extra items on that note.
    for (const NOTE& w : atBarline)
        b.Ref().CellAt(b.Ref().Count() - 1).AppendItem(ITM { w, ItemInfo {} });
    b.Note(1, kCrotchet).Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    return b.Build();
}

// Cell 0 opens the strand, cell 1 is the clef and cells 2 to 5 are the crotchets, which puts the
// bar line at 6.
constexpr int kBarline = 6;

} // namespace

TEST(RangeClearingTests, DeletedNoteLeavesAGhostRestAndTakesItsOrnamentAndAcciaccatura)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    // The last argument of Cell is the time since the cell before. The acciaccatura comes 32 after
    // the minim starts, and the next note comes 0 after the acciaccatura, because the grace takes
    // no time of its own.
    b.Clef(kClefTreble).Note(1, kMinim).Cell({ StrandBuilder::Item(kAcciaccatura) }, 32);
    b.Cell({ StrandBuilder::Item(NoteWord(2, kMinim)), StrandBuilder::Item(kOrnament) }, 0);
    b.Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE cursor = At(*score, 0, 4);
    const Strand& s = score->StrandAt(0);

    EXPECT_TRUE(DeleteNoteOrRestAt(cursor));

    EXPECT_TRUE(CellHasGhostRest(&s.CellAt(4)));
    EXPECT_EQ(CellDuration(&s.CellAt(4)), 32) << "the ghost rest keeps the minim's time";
    EXPECT_EQ(CellFindFirst(&s.CellAt(4), ItemIsOrnament), 0);
    EXPECT_EQ(CellFindFirst(&s.CellAt(3), ItemIsAcciaccatura), 0) << "the acciaccatura before it goes";
    EXPECT_TRUE(CellHasNote(&s.CellAt(2))) << "the note before is kept";

    // The bar line's cell holds neither a note nor a rest, so there is nothing for this deletion
    // to act on and it reports false.
    STATE onBarline = At(*score, 0, 5);
    EXPECT_FALSE(DeleteNoteOrRestAt(onBarline));
}

TEST(RangeClearingTests, RemovingATripletLeavesOneCrotchetWithTheFirstPitch)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).MultipletStart(3, 2, kQuaver).Note(5, kQuaver, 0).Note(6, kQuaver, 5).Note(7, kQuaver, 5);
    b.MultipletEnd(3, 2, kQuaver, 6).Note(1, kCrotchet).Note(2, kMinim).Bar(kTreble, 0, Time(4, 4));
    b.End(kTreble, 0, Time(4, 4));
    auto score = MakeScore({ b.Build() }, { 0 });
    const Strand& s = score->StrandAt(0);
    // The positions are copied before the edit so that they can be compared afterwards; a cell
    // taken out, or a time that moved, would show as a difference.
    const std::vector<int> before = CellPositions(s);

    // Four cells are emptied: the start mark in 2, the second and third quavers in 4 and 5, and
    // the end mark in 6. The first quaver in cell 3 is kept and given the whole triplet's length.
    EXPECT_EQ(RemoveMultiplet(ItemCursor(&score->StrandAt(0), 2)), 4);

    const NOTE kept = s.CellAt(3).item.word;
    // Three quavers in the time of two last 2 * 8 = 16 units, which is one crotchet. Scale step 5
    // is that of the first quaver, not of the two with step 6 and 7.
    EXPECT_EQ(ItemDuration(&kept), 16);
    EXPECT_EQ(field::scl.Get(kept.w), 5u);
    for (int cell : { 2, 4, 5, 6 })
        EXPECT_TRUE(CellHoldsOnlyDeletedItems(&s.CellAt(cell))) << cell;
    EXPECT_EQ(CellPositions(s), before) << "every cell keeps its place until the sweep";

    // Cell 7 is the crotchet after the triplet. A cursor that isn't on a start mark yields 0,
    // which differs from the negative result for a multiplet with no end.
    EXPECT_EQ(RemoveMultiplet(ItemCursor(&score->StrandAt(0), 7)), 0) << "not a multiplet start";
}

TEST(RangeClearingTests, ACrotchetStandingForATripletLeavesTheBeamGroup)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    // The quaver in front moves everything on by one cell: the start mark is in 3, the triplet's
    // quavers in 4 to 6 and its end in 7.
    b.Clef(kClefTreble).Note(3, kQuaver).MultipletStart(3, 2, kQuaver).Note(5, kQuaver, 0).Note(6, kQuaver, 5);
    b.Note(7, kQuaver, 5).MultipletEnd(3, 2, kQuaver, 6).Note(1, kQuaver).Note(2, kCrotchet);
    b.Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    auto score = MakeScore({ b.Build() }, { 0 });
    Strand& s = score->StrandAt(0);
    // A set join flag ties a note to the beam of the one after it, so these flags make one group
    // out of cells 2, 4, 5 and 6. Cell 6 is its last note and needs no flag.
    for (const int joined : { 2, 4, 5 }) // the quaver before, the triplet's first two
        CellSetTjn(&s.CellAt(joined), 1);

    EXPECT_EQ(RemoveMultiplet(ItemCursor(&s, 3)), 4);

    EXPECT_EQ(ItemDuration(&s.CellAt(4).item.word), 16);
    EXPECT_EQ(CellTjn(&s.CellAt(4)), 0) << "a crotchet joins nothing";
    // The flag to clear here lies outside the multiplet. If it stayed, the quaver in cell 2 would
    // still be beamed to a crotchet, which can't carry a beam.
    EXPECT_EQ(CellTjn(&s.CellAt(2)), 0) << "nor is it joined from the quaver before";
}

// The note left for a triplet starts a phrase mark that started in it and
// ends one that ended on one of its notes; a phrase mark inside it goes.
TEST(RangeClearingTests, TheNoteStandingForATripletTakesItsPhraseMarkEnds)
{
    struct Case {
        int first; // cell where a phrase mark starts (0: none)
        int last; // cell where one ends (0: none)
        int role; // the kept note's phrase role
    };
    // Cells: 2 start of the triplet, 3-5 its quavers, 6 its end, 7 crotchet,
    // 8 minim.
    const Case cases[] = { { 3, 5, 0 }, { 4, 7, 1 }, { 0, 5, 2 }, { 0, 0, 0 } };
    for (const Case& c : cases) {
        StrandBuilder b(kTreble, 0, Time(4, 4));
        b.Clef(kClefTreble).MultipletStart(3, 2, kQuaver).Note(5, kQuaver, 0).Note(6, kQuaver, 5).Note(7, kQuaver, 5);
        b.MultipletEnd(3, 2, kQuaver, 6).Note(1, kCrotchet).Note(2, kMinim).Bar(kTreble, 0, Time(4, 4));
        b.End(kTreble, 0, Time(4, 4));
        auto score = MakeScore({ b.Build() }, { 0 });
        Strand& s = score->StrandAt(0);
        // Zero stands for no mark in the table, so it must be skipped here; otherwise the role
        // would be written to cell 0, at the opening of the strand.
        if (c.first != 0)
            CellSetPhraseRole(&s.CellAt(c.first), 1);
        if (c.last != 0)
            CellSetPhraseRole(&s.CellAt(c.last), 2);

        ASSERT_EQ(RemoveMultiplet(ItemCursor(&s, 2)), 4);

        // The result is read from cell 3, where the first quaver was, even if the phrase mark
        // began or ended on a quaver that has been deleted.
        EXPECT_EQ(CellPhraseRole(&s.CellAt(3)), c.role) << c.first << "-" << c.last;
    }
}

TEST(RangeClearingTests, MultipletWithoutEndIsReported)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).MultipletStart(3, 2, kQuaver).Note(5, kQuaver, 0).Note(6, kQuaver, 5);
    b.Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    auto score = MakeScore({ b.Build() }, { 0 });

    // The search for the end has to succeed before anything is changed. With no end mark in the
    // strand the call gives -2 and the notes stay as they were.
    EXPECT_EQ(RemoveMultiplet(ItemCursor(&score->StrandAt(0), 2)), -2);
    EXPECT_TRUE(CellHasNote(&score->StrandAt(0).CellAt(3))) << "nothing is deleted";
}

TEST(RangeClearingTests, ExtraBarlineWithATimeChangeIsNotRemoved)
{
    const NOTE extra = ItemMakeBarline(false);
    const NOTE change = ItemMakeTimeNumeratorChange(Time(3, 4), Time(4, 4));
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kMinim).Cell({ StrandBuilder::Item(extra), StrandBuilder::Item(change) });
    b.Note(2, kMinim, 0).Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE cursor = At(*score, 0, 3);

    // The time change shares the cell with the extra bar line and needs a bar line to stand at, so
    // the call refuses and leaves both items there.
    EXPECT_FALSE(DeleteExtraBarline(cursor));
    EXPECT_TRUE(LNK::FindExtraBarline(&score->StrandAt(0).CellAt(3)));

    StrandBuilder plain(kTreble, 0, Time(4, 4));
    plain.Clef(kClefTreble).Note(1, kMinim).Cell({ StrandBuilder::Item(extra) });
    plain.Note(2, kMinim, 0).Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    // A builder can be built more than once, and each call gives a strand of its own. Two strands
    // on two staves let the test see that the bar line goes from both, although the cursor stands
    // on strand 0.
    auto other = MakeScore({ plain.Build(), plain.Build() }, { 0, 1 });
    STATE there = At(*other, 0, 3);
    // Counts the signature layouts asked of the installed cursor services.
    struct LayoutRecorder : CursorServices {
        int calls = 0;
        // Installing returns the services that were in place before. They are kept for the
        // destructor, which puts them back, so that later tests don't call into this local object
        // after it is gone.
        CursorServices* previous = InstallCursorServices(this);
        ~LayoutRecorder() override { InstallCursorServices(previous); }
        bool LayoutLineStartSignatures(STATE& /*cursor*/, bool /*lineStart*/) override { return ++calls > 0; }
    } layouts;
    // The recorder has to be installed before this call for its count to mean anything. The count
    // is never reset, so 0 here and 1 further down together show that just the second deletion
    // asked for a layout.
    EXPECT_TRUE(DeleteExtraBarline(there));
    EXPECT_FALSE(LNK::FindExtraBarline(&other->StrandAt(1).CellAt(3))) << "every strand loses it";
    EXPECT_EQ(layouts.calls, 0) << "no signature stands there";

    // A clef change at the extra bar line stays and is laid out again.
    NOTE clef;
    ItemMakeClefChange(&clef, ClefFromCode(kClefBass));
    StrandBuilder withClef(kTreble, 0, Time(4, 4));
    withClef.Clef(kClefTreble).Note(1, kMinim).Cell({ StrandBuilder::Item(extra), StrandBuilder::Item(clef) });
    withClef.Note(2, kMinim, 0).Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    // The clef change is in strand 0 alone, with a plain strand beside it. One layout call is
    // therefore expected for the whole deletion, not one for each strand.
    auto clefScore = MakeScore({ withClef.Build(), plain.Build() }, { 0, 1 });
    STATE atClef = At(*clefScore, 0, 3);
    EXPECT_TRUE(DeleteExtraBarline(atClef));
    EXPECT_TRUE(CellHasClefChange(&clefScore->StrandAt(0).CellAt(3)));
    EXPECT_EQ(layouts.calls, 1) << "the clef change is laid out within the line";
}

TEST(RangeClearingTests, ScopedDeletionFollowsTheMoveFlags)
{
    const NOTE tempo(kTempoChange);
    // The second list gives the stave of each strand: strands 0 and 1 share stave 0 and strand 2
    // is on stave 1. That lets one score tell apart a single strand, a stave and the whole score.
    auto score = MakeScore({ Plain({ tempo }), Plain({ tempo }), Plain({ tempo }) }, { 0, 0, 1 });
    STATE cursor = At(*score, 0, kBarline);
    const auto has = [&](int strand) { return CellHasTempoChange(&score->StrandAt(strand).CellAt(kBarline)) != 0; };

    EXPECT_TRUE(DeleteInScopedStrands(cursor, ItemIsTempoChange, MoveCurrentStrandOnly));
    EXPECT_FALSE(has(0));
    EXPECT_TRUE(has(1));

    // The first deletion took the mark from strand 0. It is put back so that the stave-wide
    // deletion has something to remove in both of its strands.
    score->StrandAt(0).CellAt(kBarline).AppendItem(ITM { tempo, ItemInfo {} });
    EXPECT_TRUE(DeleteInScopedStrands(cursor, ItemIsTempoChange, MoveFilteredStrands));
    EXPECT_FALSE(has(0));
    EXPECT_FALSE(has(1));
    EXPECT_TRUE(has(2)) << "another stave";

    // Strand 2 holds the last mark by now. This call finds it from a cursor on strand 0, so it
    // reaches beyond the cursor's stave, and the repeat finds none in any strand.
    EXPECT_TRUE(DeleteTempoMarksAt(cursor));
    EXPECT_FALSE(has(2));
    EXPECT_FALSE(DeleteTempoMarksAt(cursor));
}

TEST(RangeClearingTests, ClearingACellRemovesEveryKind)
{
    const NOTE dynamic(0xF00015F4u);
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kMinim);
    b.Cell({ StrandBuilder::Item(NoteWord(2, kMinim)), StrandBuilder::Item(kOrnament), StrandBuilder::Item(dynamic) });
    b.Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    auto score = MakeScore({ b.Build() }, { 0 });
    STATE cursor = At(*score, 0, 3);

    // The note, its ornament and the dynamic go in one call. The ghost rest that remains doesn't
    // count as content, or the second call below would report success again.
    EXPECT_TRUE(ClearCellAt(cursor, true));

    const LNK& cell = score->StrandAt(0).CellAt(3);
    EXPECT_TRUE(CellHasGhostRest(&cell));
    EXPECT_EQ(CellFindFirst(&cell, ItemIsDynamic), 0);
    EXPECT_EQ(CellFindFirst(&cell, ItemIsOrnament), 0);
    EXPECT_FALSE(ClearCellAt(cursor, true)) << "nothing is left to clear";
}

TEST(RangeClearingTests, RangeRemovalsCoverTheScopedStrands)
{
    const NOTE dynamic(0xF00015F4u);
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).MultipletStart(3, 2, kQuaver).Note(5, kQuaver, 0).Note(6, kQuaver, 5).Note(7, kQuaver, 5);
    b.MultipletEnd(3, 2, kQuaver, 6).Cell({ StrandBuilder::Item(NoteWord(1, kCrotchet)), StrandBuilder::Item(dynamic) });
    b.Note(2, kMinim).Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    auto score = MakeScore({ b.Build(), b.Build() }, { 0, 1 });
    // From inside the triplet (its second quaver) to the minim, all strands.
    STATE start(score.get(), 0);
    // Cell 4 lies after the start mark in cell 2, so the range opens in the middle of the triplet.
    // A removal that looked for start marks within the range alone would miss it.
    start.MoveToCell(4, 0);
    // A range made from a cursor has both ends on it, so just the end needs to be moved, here to
    // the minim in cell 8.
    BLOC range(start);
    range.End().MoveToCell(8, 0);

    EXPECT_TRUE(DeleteMatchingInScope(range, ItemIsDynamic, 4).IsOk());
    EXPECT_FALSE(DeleteMatchingInScope(range, ItemIsDynamic, 4).IsOk()) << "nothing left to delete";
    EXPECT_EQ(CellFindFirst(&score->StrandAt(1).CellAt(7), ItemIsDynamic), 0);

    // With true, multiplets that hold notes are passed over. With false they are removed too, and
    // the result counts multiplets, not cells: one in each of the two strands gives 2.
    EXPECT_EQ(RemoveMultiplets(range, true), 0) << "the triplet holds notes";
    EXPECT_EQ(RemoveMultiplets(range, false), 2) << "the triplet the start lies in, in both strands";
    for (int strand = 0; strand < 2; ++strand)
        EXPECT_FALSE(CellHasMultipletStart(&score->StrandAt(strand).CellAt(2))) << strand;
}

TEST(RangeClearingTests, GraceNotesBeforeTheCursorGoBackToTheNote)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    // Cells 3 and 4 are the two graces and cell 5 is the note they lead into. They share the
    // moment at which the first minim ends, hence the steps of 32, 0 and 0.
    b.Clef(kClefTreble).Note(1, kMinim).Cell({ StrandBuilder::Item(kAcciaccatura) }, 32);
    b.Cell({ StrandBuilder::Item(kAcciaccatura) }, 0).Note(2, kMinim, 0);
    b.Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    auto score = MakeScore({ b.Build() }, { 0 });
    const Strand& s = score->StrandAt(0);

    EXPECT_FALSE(DeleteGraceNotesBack(ItemCursor(&score->StrandAt(0), 2))) << "no grace notes lead into it";
    {
        // From the note the grace notes leading into it are found.
        auto copy = MakeScore({ s }, { 0 });
        EXPECT_TRUE(DeleteGraceNotesBack(ItemCursor(&copy->StrandAt(0), 5)));
        EXPECT_TRUE(CellHoldsOnlyDeletedItems(&copy->StrandAt(0).CellAt(3)));
        EXPECT_TRUE(CellHoldsOnlyDeletedItems(&copy->StrandAt(0).CellAt(4)));
        EXPECT_TRUE(CellHasNote(&copy->StrandAt(0).CellAt(5))) << "the note itself stays";
    }
    EXPECT_TRUE(DeleteGraceNotesBack(ItemCursor(&score->StrandAt(0), 4)));
    EXPECT_TRUE(CellHoldsOnlyDeletedItems(&s.CellAt(3)));
    EXPECT_TRUE(CellHoldsOnlyDeletedItems(&s.CellAt(4)));

    ItemCursor onNote(&score->StrandAt(0), 5);
    // Unlike the cursor deletions, this leaves no ghost rest: the cell ends up with deleted items
    // and nothing else. The repeat therefore has nothing to act on.
    EXPECT_TRUE(ClearItemCursorCell(onNote));
    EXPECT_TRUE(CellHoldsOnlyDeletedItems(&s.CellAt(5))) << "flags 0: the note becomes a zombie";
    EXPECT_FALSE(ClearItemCursorCell(onNote)) << "nothing timed is left";
}

TEST(RangeClearingTests, ClearedRangeKeepsItsTimeAndSignatures)
{
    const NOTE dynamic(0xF00015F4u);
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kCrotchet).Cell({ StrandBuilder::Item(NoteWord(2, kCrotchet)), StrandBuilder::Item(dynamic) });
    // The key change stands in cell 4, between the second crotchet and the minim, so it lies
    // inside the range and the clearing has to step over it. The minim follows it by 0 because the
    // change takes no time.
    b.Special(kKeyChangeZero + 1).Note(3, kMinim, 0).Bar(kTreble, 1, Time(4, 4)).End(kTreble, 1, Time(4, 4));
    auto score = MakeScore({ b.Build() }, { 0 });
    const std::vector<int> before = CellPositions(score->StrandAt(0));
    STATE start(score.get(), 0);
    start.MoveToCell(2, 0);
    BLOC range(start);
    range.End().MoveToCell(5, 0);

    // Cells 2, 3 and 5 each get a ghost rest for their note, and the dynamic in cell 3 goes with
    // its note. Because the rests keep the time, the positions compare equal afterwards.
    EXPECT_TRUE(ClearRange(range).IsOk());

    const Strand& s = score->StrandAt(0);
    for (int cell : { 2, 3, 5 })
        EXPECT_TRUE(CellHasGhostRest(&s.CellAt(cell))) << cell;
    EXPECT_EQ(CellFindFirst(&s.CellAt(3), ItemIsDynamic), 0);
    EXPECT_TRUE(CellHasKeyChange(&s.CellAt(4))) << "signature changes stay";
    EXPECT_EQ(CellPositions(s), before);
    EXPECT_EQ(range.Start().CellIndex(), 2) << "the range is put back";
    EXPECT_EQ(range.End().CellIndex(), 5);
    EXPECT_FALSE(ClearRange(range).IsOk()) << "nothing left";
}

namespace {

// The role is kept in the cell's own word, not in the word of one of its items, so a chord has one
// role for all its notes. The value 3 stands for a note inside the mark.
void SetPhraseRole(Score& score, int cell, int role)
{
    LNK& c = score.StrandAt(0).CellAt(cell);
    c.word = cellfield::mPhr.Set(c.word, static_cast<std::uint32_t>(role));
}

int PhraseRoleAt(const Score& score, int cell)
{
    return static_cast<int>(cellfield::mPhr.Get(score.StrandAt(0).CellAt(cell).word));
}

// Both cells belong to the range. It is limited to strand 0, since a new range would otherwise
// cover all strands.
BLOC RangeOf(Score& score, int from, int to)
{
    BLOC range(At(score, 0, from));
    range.End().MoveToCell(to, 0);
    range.ScopeCurrentStrandOnly();
    return range;
}

} // namespace

TEST(RangeClearingTests, PhraseMarksTouchedByTheRangeGoWhole)
{
    struct Case {
        int from;
        int to;
        bool secondGoes;
    };
    // Marks: cells 2 (first), 3 (inside), 4 (last); 5 (first) to 7 (last).
    for (const Case& c : { Case { 3, 3, false }, Case { 4, 5, true } }) {
        auto score = MakeScore({ Plain() }, { 0 });
        SetPhraseRole(*score, 2, 1);
        SetPhraseRole(*score, 3, 3);
        SetPhraseRole(*score, 4, 2);
        SetPhraseRole(*score, 5, 1);
        SetPhraseRole(*score, 7, 2);
        // Each case gets a new score with the same roles, as the removal changes cells outside the
        // range as well.
        BLOC range = RangeOf(*score, c.from, c.to);

        EXPECT_TRUE(RemovePhraseMarks(range).IsOk());

        for (int cell : { 2, 3, 4 })
            EXPECT_EQ(PhraseRoleAt(*score, cell), 0) << c.from << " cell " << cell;
        EXPECT_EQ(PhraseRoleAt(*score, 5), c.secondGoes ? 0 : 1) << c.from;
        EXPECT_EQ(PhraseRoleAt(*score, 7), c.secondGoes ? 0 : 2) << c.from;
        BLOC again = RangeOf(*score, c.from, c.to);
        EXPECT_FALSE(RemovePhraseMarks(again).IsOk()) << "nothing is left to remove";
    }
}

TEST(RangeClearingTests, ClearingContentLeavesTheCellBeforeAndAStartingBarLine)
{
    auto score = MakeScore({ Plain() }, { 0 });
    // The notes in cells 2 and 5 are the neighbours on either side. They show that clearing 3 to 4
    // includes both ends and goes no further.
    BLOC range = RangeOf(*score, 3, 4);
    EXPECT_TRUE(ClearRangeContent(range).IsOk());
    const Strand& s = score->StrandAt(0);
    EXPECT_TRUE(CellHasNote(&s.CellAt(2)));
    EXPECT_FALSE(CellHasNote(&s.CellAt(3)));
    EXPECT_FALSE(CellHasNote(&s.CellAt(4)));
    EXPECT_TRUE(CellHasNote(&s.CellAt(5)));
    EXPECT_EQ(range.Start().CellIndex(), 3) << "the range stays where it was";

    // Here the range begins on the bar line itself. The bar line must survive as the boundary of
    // the bar before, while the note in cell 7 is cleared.
    BLOC fromBar = RangeOf(*score, 6, 7);
    EXPECT_TRUE(ClearRangeContent(fromBar).IsOk());
    EXPECT_TRUE(CellHasBarline(&s.CellAt(6)));
    EXPECT_FALSE(CellHasNote(&s.CellAt(7)));
}

TEST(RangeClearingTests, EmptyBarsAheadCountsUpToTheFirstMusic)
{
    NOTE ghost = RestWord(kMinim);
    // The hidden field turns the rest into a ghost rest, which counts as an empty bar. A minim
    // fills a bar of 2/4 by itself.
    ghost.w = field::hid.Set(ghost.w, 7);
    // clef, note (2), bar (3), two more bars (ghost or note in cells 4 and 6), end
    auto build = [&](bool noteInThirdBar) {
        StrandBuilder b(kTreble, 0, Time(2, 4));
        b.Clef(kClefTreble).Note(1, kMinim).Bar(kTreble, 0, Time(2, 4));
        b.Cell({ StrandBuilder::Item(ghost) }).Bar(kTreble, 0, Time(2, 4));
        if (noteInThirdBar)
            b.Note(2, kMinim);
        else
            b.Cell({ StrandBuilder::Item(ghost) });
        b.Bar(kTreble, 0, Time(2, 4)).End(kTreble, 0, Time(2, 4));
        return b.Build();
    };
    auto score = MakeScore({ build(false), build(true) }, { 0, 1 });

    bool reaches = false;
    // From the bar line in cell 3 the bars with cells 4 and 6 are empty in the first strand, which
    // makes 2. The second strand has a note in cell 6, so it gives 1, and over all strands the
    // smaller number counts.
    EXPECT_EQ(EmptyBarsAhead(At(*score, 0, 3), &reaches, MoveCurrentStrandOnly), 2);
    EXPECT_TRUE(reaches) << "empty up to the end of the part";

    EXPECT_EQ(EmptyBarsAhead(At(*score, 0, 3), &reaches, 0), 1) << "the fewest over the strands";
    // The flag was true after the call before, so this also shows that the call writes false
    // instead of leaving the old value.
    EXPECT_FALSE(reaches) << "the second strand has music before its end";

    EXPECT_EQ(EmptyBarsAhead(At(*score, 0, 2), &reaches, MoveCurrentStrandOnly), 0) << "a note at the cursor";
    EXPECT_FALSE(reaches);
}

TEST(RangeClearingTests, DeletingOneItemOfACell)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kMinim).Cell({ StrandBuilder::Item(kAcciaccatura) }, 32);
    b.Cell({ StrandBuilder::Item(NoteWord(2, kMinim)), StrandBuilder::Item(kOrnament) }, 0);
    b.Bar(kTreble, 0, Time(4, 4));
    b.MultipletStart(3, 2, kQuaver).Note(5, kQuaver, 0).Note(6, kQuaver, 5).Note(7, kQuaver, 5);
    b.MultipletEnd(3, 2, kQuaver, 6);
    b.Cell({ StrandBuilder::Item(NoteWord(1, kCrotchet)), StrandBuilder::Item(NoteWord(3, kCrotchet)) });
    b.Note(2, kMinim).Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    auto score = MakeScore({ b.Build() }, { 0 });
    const Strand& s = score->StrandAt(0);
    // cells: 2 minim, 3 acciaccatura, 4 minim + ornament, 5 bar, 6 triplet start, 10 end, 11 chord
    auto rangeAt = [&](int cell) { return RangeOf(*score, cell, cell); };

    BLOC multiplet = rangeAt(6);
    // Removing just the start mark would leave the end mark in cell 10 without a partner, so the
    // deletion is refused, with a beep to tell the user.
    const EditResult refused = DeleteItemAt(multiplet, 0);
    EXPECT_FALSE(refused.IsOk());
    EXPECT_TRUE(refused.Beeps()) << "a multiplet boundary is not deleted alone";
    EXPECT_TRUE(CellFindFirst(const_cast<LNK*>(&s.CellAt(6)), ItemIsMultipletStart) != 0);

    BLOC outside = rangeAt(4);
    // Cell 4 has two items, so 0 and 1 are the valid indexes. An index on either side of them is
    // refused and the cell stays intact for the deletion further down.
    EXPECT_FALSE(DeleteItemAt(outside, -1).IsOk());
    EXPECT_FALSE(DeleteItemAt(outside, 5).IsOk()) << "beyond the cell's items";

    BLOC chord = rangeAt(11);
    // A ghost rest is needed when a cell loses its last note. Here the other note of the chord
    // still carries the crotchet's time, so none is made.
    EXPECT_TRUE(DeleteItemAt(chord, 1).IsOk());
    EXPECT_TRUE(CellHasNote(&s.CellAt(11))) << "the chord keeps its other note";
    EXPECT_FALSE(CellHasGhostRest(&s.CellAt(11)));

    BLOC only = rangeAt(4);
    // Index 0 is the note. It was the only one in the cell, so it leaves a ghost rest of 32 units,
    // and the ornament beside it and the acciaccatura in cell 3 go as well, having no note to
    // belong to.
    EXPECT_TRUE(DeleteItemAt(only, 0).IsOk());
    EXPECT_TRUE(CellHasGhostRest(&s.CellAt(4)));
    EXPECT_EQ(CellDuration(&s.CellAt(4)), 32) << "the time stays";
    EXPECT_EQ(CellFindFirst(&s.CellAt(4), ItemIsOrnament), 0);
    EXPECT_EQ(CellFindFirst(&s.CellAt(3), ItemIsAcciaccatura), 0);
    EXPECT_EQ(only.Start().CellIndex(), 4) << "the range is put back";
}

TEST(RangeClearingTests, BracketChainIsRemovedFromItsStartOnly)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble);
    for (int bar = 0; bar < 5; ++bar)
        b.Note(1, kMinim).Note(2, kMinim).Bar(kTreble, 0, Time(4, 4));
    b.End(kTreble, 0, Time(4, 4));
    auto score = MakeScore({ b.Build() }, { 0 });
    Strand& s = score->StrandAt(0);
    std::vector<int> bars;
    for (int i = 0; i < s.Count(); ++i) {
        // The indexes are collected instead of being counted by hand. The cell at the end of the
        // part is left out, because it may also answer as a bar line.
        if (CellHasBarline(&s.CellAt(i)) && !CellHasEndOfPart(&s.CellAt(i)))
            bars.push_back(i);
    }
    ASSERT_GE(bars.size(), 4u);
    auto info = [&](int k) { return &CellFindItem(&s.CellAt(bars[static_cast<std::size_t>(k)]), ItemIsBarline)->info; };
    // Brackets: bar 0 to bar 1, bar 1 to bar 2, bar 2 to bar 3.
    for (int k = 0; k < 3; ++k) {
        // Bars 1 and 2 each get the end of one bracket and the start of the next. Start and end
        // are therefore separate fields, and a removal may have to clear one and keep the other.
        BarInfoSetBracketStart(info(k), 1, 0);
        BarInfoSetBracketEnd(info(k + 1), 1, 0, k + 1, 0, 0);
    }

    EXPECT_FALSE(RemoveBracketAt(At(*score, 0, bars[3]))) << "no bracket starts at the last end";
    // Removing at bar 1 takes the bracket from 1 to 2 and follows the chain to the one from 2 to
    // 3. The bracket from 0 to 1 is not followed back, so bar 1 loses its start and keeps its end.
    EXPECT_TRUE(RemoveBracketAt(At(*score, 0, bars[1])));

    EXPECT_TRUE(infofield::brktS.Get(info(0)->w2)) << "the bracket before stays";
    EXPECT_TRUE(BarInfoBrktE(info(1))) << "and keeps its end";
    EXPECT_FALSE(infofield::brktS.Get(info(1)->w2));
    EXPECT_FALSE(BarInfoBrktE(info(2)));
    EXPECT_FALSE(infofield::brktS.Get(info(2)->w2)) << "the bracket chained on goes too";
    EXPECT_FALSE(BarInfoBrktE(info(3)));
}

// Deleting one grace note of a beamed run: the others stay one run whose
// last grace ends the beam; one grace left alone becomes an acciaccatura.
TEST(RangeClearingTests, GracesLeftByADeletedGraceAreRegrouped)
{
    constexpr int kGraceSemiquaver = 5;
    const auto graceRun = [](int count) {
        StrandBuilder b(kTreble, 0, Time(4, 4));
        b.Clef(kClefTreble).Note(1, kMinim);
        for (int k = 0; k < count; ++k) {
            NOTE w = NoteWord(3 + k, kCrotchet);
            // Every grace but the last is joined to the next: with three graces the flags are 1,
            // 1, 0. The first comes 32 after the minim starts and the others 0 after it.
            NoteToGrace(&w, kGraceSemiquaver, k + 1 < count);
            b.Cell({ StrandBuilder::Item(w) }, k == 0 ? 32 : 0);
        }
        b.Note(2, kMinim, 0).Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
        return MakeScore({ b.Build() }, { 0 });
    };
    // (value, joined) of each grace left, in order; cells 3.. hold the graces.
    const auto graces = [](const Score& score) {
        std::vector<std::pair<unsigned, unsigned>> left;
        // Deleted graces no longer answer the test for a grace, so their cells add nothing and the
        // list shows what is left in cell order.
        for (const LNK& cell : score.StrandAt(0))
            if (const ITM* g = CellFindItem(const_cast<LNK*>(&cell), ItemIsGrace))
                left.emplace_back(field::typ.Get(g->word.w), field::tjn.Get(g->word.w));
        return left;
    };
    using Left = std::vector<std::pair<unsigned, unsigned>>;
    const unsigned semi = kGraceSemiquaver;
    const struct {
        int count;
        int deleted;
        Left left;
    } cases[] = {
        { 3, 0, { { semi, 1 }, { semi, 0 } } },
        { 3, 1, { { semi, 1 }, { semi, 0 } } },
        { 3, 2, { { semi, 1 }, { semi, 0 } } },
        { 2, 1, { { 0, 0 } } },
        { 2, 0, { { 0, 0 } } },
    };
    for (const auto& c : cases) {
        auto score = graceRun(c.count);
        BLOC at = RangeOf(*score, 3 + c.deleted, 3 + c.deleted);
        EXPECT_TRUE(DeleteItemAt(at, 0).IsOk());
        EXPECT_EQ(graces(*score), c.left) << c.count << " graces, grace " << c.deleted << " deleted";
    }
}
