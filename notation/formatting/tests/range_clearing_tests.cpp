// Range clearing: deleting notes, marks and bar-level items at a cursor,
// across strands, and removing multiplets.
#include "notation/formatting/range_clearing.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {

const CLEF kTreble = ClefFromCode(kClefTreble);
constexpr NOTE kOrnament(0xD0000001u);
constexpr NOTE kAcciaccatura(0x20000060u); // a grace note of value 0 on step 3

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
    for (const NOTE& w : atBarline)
        b.Ref().CellAt(b.Ref().Count() - 1).AppendItem(ITM { w, ItemInfo {} });
    b.Note(1, kCrotchet).Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    return b.Build();
}

constexpr int kBarline = 6;

} // namespace

TEST(RangeClearingTests, DeletedNoteLeavesAGhostRestAndTakesItsOrnamentAndAcciaccatura)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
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
    const std::vector<int> before = CellPositions(s);

    EXPECT_EQ(RemoveMultiplet(ItemCursor(&score->StrandAt(0), 2)), 4);

    const NOTE kept = s.CellAt(3).item.word;
    EXPECT_EQ(ItemDuration(&kept), 16);
    EXPECT_EQ(field::scl.Get(kept.w), 5u);
    for (int cell : { 2, 4, 5, 6 })
        EXPECT_TRUE(CellHoldsOnlyDeletedItems(&s.CellAt(cell))) << cell;
    EXPECT_EQ(CellPositions(s), before) << "every cell keeps its place until the sweep";

    EXPECT_EQ(RemoveMultiplet(ItemCursor(&score->StrandAt(0), 7)), 0) << "not a multiplet start";
}

TEST(RangeClearingTests, MultipletWithoutEndIsReported)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).MultipletStart(3, 2, kQuaver).Note(5, kQuaver, 0).Note(6, kQuaver, 5);
    b.Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    auto score = MakeScore({ b.Build() }, { 0 });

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

    EXPECT_FALSE(DeleteExtraBarline(cursor));
    EXPECT_TRUE(LNK::FindExtraBarline(&score->StrandAt(0).CellAt(3)));

    StrandBuilder plain(kTreble, 0, Time(4, 4));
    plain.Clef(kClefTreble).Note(1, kMinim).Cell({ StrandBuilder::Item(extra) });
    plain.Note(2, kMinim, 0).Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    auto other = MakeScore({ plain.Build(), plain.Build() }, { 0, 1 });
    STATE there = At(*other, 0, 3);
    EXPECT_TRUE(DeleteExtraBarline(there));
    EXPECT_FALSE(LNK::FindExtraBarline(&other->StrandAt(1).CellAt(3))) << "every strand loses it";
}

TEST(RangeClearingTests, ScopedDeletionFollowsTheMoveFlags)
{
    const NOTE tempo(kTempoChange);
    auto score = MakeScore({ Plain({ tempo }), Plain({ tempo }), Plain({ tempo }) }, { 0, 0, 1 });
    STATE cursor = At(*score, 0, kBarline);
    const auto has = [&](int strand) { return CellHasTempoChange(&score->StrandAt(strand).CellAt(kBarline)) != 0; };

    EXPECT_TRUE(DeleteInScopedStrands(cursor, ItemIsTempoChange, MoveCurrentStrandOnly));
    EXPECT_FALSE(has(0));
    EXPECT_TRUE(has(1));

    score->StrandAt(0).CellAt(kBarline).AppendItem(ITM { tempo, ItemInfo {} });
    EXPECT_TRUE(DeleteInScopedStrands(cursor, ItemIsTempoChange, MoveFilteredStrands));
    EXPECT_FALSE(has(0));
    EXPECT_FALSE(has(1));
    EXPECT_TRUE(has(2)) << "another stave";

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
    start.MoveToCell(4, 0);
    BLOC range(start);
    range.End().MoveToCell(8, 0);

    EXPECT_TRUE(DeleteMatchingInScope(range, ItemIsDynamic, 4).IsOk());
    EXPECT_FALSE(DeleteMatchingInScope(range, ItemIsDynamic, 4).IsOk()) << "nothing left to delete";
    EXPECT_EQ(CellFindFirst(&score->StrandAt(1).CellAt(7), ItemIsDynamic), 0);

    EXPECT_EQ(RemoveMultiplets(range, true), 0) << "the triplet holds notes";
    EXPECT_EQ(RemoveMultiplets(range, false), 2) << "the triplet the start lies in, in both strands";
    for (int strand = 0; strand < 2; ++strand)
        EXPECT_FALSE(CellHasMultipletStart(&score->StrandAt(strand).CellAt(2))) << strand;
}

TEST(RangeClearingTests, GraceNotesBeforeTheCursorGoBackToTheNote)
{
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kMinim).Cell({ StrandBuilder::Item(kAcciaccatura) }, 32);
    b.Cell({ StrandBuilder::Item(kAcciaccatura) }, 0).Note(2, kMinim, 0);
    b.Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
    auto score = MakeScore({ b.Build() }, { 0 });
    const Strand& s = score->StrandAt(0);

    EXPECT_FALSE(DeleteGraceNotesBack(ItemCursor(&score->StrandAt(0), 2))) << "a note stops the search";
    EXPECT_TRUE(DeleteGraceNotesBack(ItemCursor(&score->StrandAt(0), 4)));
    EXPECT_TRUE(CellHoldsOnlyDeletedItems(&s.CellAt(3)));
    EXPECT_TRUE(CellHoldsOnlyDeletedItems(&s.CellAt(4)));

    ItemCursor onNote(&score->StrandAt(0), 5);
    EXPECT_TRUE(ClearItemCursorCell(onNote));
    EXPECT_TRUE(CellHoldsOnlyDeletedItems(&s.CellAt(5))) << "flags 0: the note becomes a zombie";
    EXPECT_FALSE(ClearItemCursorCell(onNote)) << "nothing timed is left";
}

TEST(RangeClearingTests, ClearedRangeKeepsItsTimeAndSignatures)
{
    const NOTE dynamic(0xF00015F4u);
    StrandBuilder b(kTreble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, kCrotchet).Cell({ StrandBuilder::Item(NoteWord(2, kCrotchet)), StrandBuilder::Item(dynamic) });
    b.Special(kKeyChangeZero + 1).Note(3, kMinim, 0).Bar(kTreble, 1, Time(4, 4)).End(kTreble, 1, Time(4, 4));
    auto score = MakeScore({ b.Build() }, { 0 });
    const std::vector<int> before = CellPositions(score->StrandAt(0));
    STATE start(score.get(), 0);
    start.MoveToCell(2, 0);
    BLOC range(start);
    range.End().MoveToCell(5, 0);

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
