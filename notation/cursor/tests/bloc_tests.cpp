/*
 * Checks ranges over a score by building them from a cursor or over a whole part, then reading
 * back their ends, flags, scope and collected results. In the fixture's score strands 0 and 2
 * share stave 0 while strand 1 lies on another stave, which tells walks over one strand, one stave
 * and all strands apart. Scope bits are set on the range first and the walks that follow obey
 * them, so the order of calls within a test matters.
 */
#include "notation/cursor/bloc.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/cursor/strand_scope.h"
#include "notation/model/cell_tests.h"
#include "score_builder.h"

#include <gtest/gtest.h>

using namespace testmusic;

class BlocTests : public ::testing::Test {
protected:
    // Googletest makes a new fixture for every test, so a note changed in one test is unseen by
    // the others. The ranges point into this score and must not outlive it.
    std::unique_ptr<Score> score = MakeScore(ThreePartMusic(), { 0, 1, 0 });

    // A range over the whole part of strand 0, all strands.
    BLOC WholeScore()
    {
        BLOC range { STATE(score.get(), 0) };
        range.SpanWholePart(0);
        return range;
    }
};

TEST_F(BlocTests, ARangeFromACursorIsEmptyAndCoversAllStrands)
{
    STATE cursor(score.get(), 0);
    cursor.MoveToCell(6, 0);
    BLOC range(cursor);

    EXPECT_TRUE(STATE::SamePosition(range.Start(), range.End()));
    EXPECT_TRUE(range.IsEmpty());
    EXPECT_TRUE(range.WalkDone());
    EXPECT_EQ(range.Flags(), 0u);
    EXPECT_TRUE(range.MovesAllStrands());
    EXPECT_EQ(range.RedrawOptions(), std::make_pair(-1, -1));
    EXPECT_FALSE(range.SpansCells());
}

TEST_F(BlocTests, CopiesAndTheSelectionBit)
{
    BLOC range { STATE(score.get(), 0) };
    range.SetFlags(BLOC::kBlockSelected | BLOC::kChangedToWorking);
    range.SetProgressLines(1, 2);

    const BLOC kept(range);
    // With false the copy loses the selection bit, and without a selection ChangedPortion answers
    // kChangedAll although the source was set to kChangedToWorking.
    const BLOC dropped(range, false);

    EXPECT_TRUE(kept.IsBlockSelected());
    EXPECT_FALSE(dropped.IsBlockSelected());
    EXPECT_TRUE(range.IsBlockSelected()) << "the source keeps its bit";
    EXPECT_FALSE(dropped.ShowsProgress()) << "copies start without progress lines";
    BLOC assigned { STATE(score.get(), 1) };
    assigned = range;
    EXPECT_TRUE(assigned.ShowsProgress()) << "assignment copies every member";
    EXPECT_EQ(range.ChangedPortion(), BLOC::kChangedToWorking);
    EXPECT_EQ(dropped.ChangedPortion(), BLOC::kChangedAll) << "no selection: the whole range";
}

TEST_F(BlocTests, ScopesAndStrandScopes)
{
    BLOC range { STATE(score.get(), 0) };
    // 0x6000 is 0x2000 | 0x4000: narrowing to the strand sets the stave bit too, so both members
    // of the scope read true.
    range.ScopeCurrentStrandOnly();
    EXPECT_EQ(range.Flags() & 0x6000u, 0x6000u);
    const StrandScope strandOnly(range);
    EXPECT_TRUE(strandOnly.currentStrandOnly);
    EXPECT_TRUE(strandOnly.currentStave);
    EXPECT_TRUE(strandOnly.Includes(0));
    EXPECT_FALSE(strandOnly.Includes(2));

    // The call returns the old bits, 0x6000, and leaves 0x4000 set, so strand 2 on the same stave
    // comes in while strand 1 stays out.
    EXPECT_EQ(range.ScopeCurrentStave(), 0x6000);
    EXPECT_EQ(range.Flags() & 0x6000u, 0x4000u);
    const StrandScope stave(range);
    EXPECT_TRUE(stave.Includes(2)) << "part 2 lies on stave 0";
    EXPECT_FALSE(stave.Includes(1));
    EXPECT_EQ(range.ScopeMoveFlags(), MoveFilteredStrands);

    // A guard restores the scope bits and strand it was taken with.
    StrandScopeGuard guard(&range);
    range.ScopeAllStrands();
    range.SelectStrand(1);
    guard.Release();
    EXPECT_EQ(range.Flags() & 0x6000u, 0x4000u);
    EXPECT_EQ(range.CurrentStrand(), 0);

    // A guard over a null range must make both calls do nothing; the strand restored above is
    // still 0.
    StrandScopeGuard unbound(nullptr);
    unbound.Release();
    unbound.RestoreStrand();
    EXPECT_EQ(range.CurrentStrand(), 0);
}

TEST_F(BlocTests, WalksVisitTheScopedStrands)
{
    BLOC range = WholeScore();
    EXPECT_TRUE(range.SpansCells());
    EXPECT_TRUE(range.AnyCellHasCode(kKeyChangeZero + 1));
    EXPECT_TRUE(range.AnyCellHasCode(kBassClefItem)) << "the bass clef lives in strand 1";
    range.ScopeCurrentStrandOnly();
    EXPECT_FALSE(range.AnyCellHasCode(kBassClefItem)) << "one strand visited";
    EXPECT_EQ(range.CurrentStrand(), 0) << "the current strand is selected again";
    // Strand 0 has no tied item but strand 2 has one, so the answer flips when the scope grows
    // from the strand to the stave.
    EXPECT_TRUE(range.AnyCell(ItemIsTied) == false);
    range.ScopeCurrentStave();
    EXPECT_TRUE(range.AnyCell(ItemIsTied)) << "strand 2 shares stave 0";

    // Stop early on a range whose start and end share a cell tests nothing.
    STATE cursor(score.get(), 0);
    cursor.MoveToCell(6, 0);
    BLOC one(cursor);
    EXPECT_TRUE(one.AnyCellMatches(CellHasBarline, false, false));
    EXPECT_FALSE(one.AnyCellMatches(CellHasBarline, false, true));
}

TEST_F(BlocTests, StemDirectionAndHideSummary)
{
    BLOC range = WholeScore();
    EXPECT_EQ(range.StemDirection(), 0) << "default notes have their stems down";
    // Turning one note's stem mixes the directions, which gives 2. A range without notes gives 2
    // as well, so this value alone does not tell the two cases apart.
    ItemInfoSetTDrnInverse(&score->StrandAt(0).CellAt(3).item.info, 1);
    EXPECT_EQ(range.StemDirection(), 2) << "both directions";

    StrandBuilder b;
    b.Rest(kCrotchet).Bar(CLEF {}, 0, Time(4, 4)).End();
    auto rests = MakeScore({ b.Build() }, { 0 });
    BLOC restRange { STATE(rests.get(), 0) };
    restRange.SpanWholePart(0);
    EXPECT_EQ(restRange.StemDirection(), 2) << "no note";
    EXPECT_EQ(restRange.HideSummary() & 0x4000, 0) << "nothing hidden, nothing mixed";
}

TEST_F(BlocTests, CollectChordObjectsCountsChordsByName)
{
    // G major in C (degree 5) and, after a key change to G, G major again
    // (degree 1) and its dominant D (degree 5).
    const auto chord = [](int degree) {
        return ITM { NOTE(field::scl.Set(kDefaultChordWord, static_cast<std::uint32_t>(degree))),
            ItemInfo {} };
    };
    StrandBuilder b;
    b.Cell({ StrandBuilder::Item(NoteWord(1, kMinim)), chord(5) });
    b.Bar(CLEF {}, 0, Time(2, 4)).Special(kKeyChangeZero + 1);
    b.Cell({ StrandBuilder::Item(NoteWord(1, kCrotchet)), chord(1) });
    b.Cell({ StrandBuilder::Item(NoteWord(2, kCrotchet)), chord(5) }).End(CLEF {}, 1, Time(2, 4));
    auto chords = MakeScore({ b.Build() }, { 0 });
    BLOC range { STATE(chords.get(), 0) };
    range.SpanWholePart(0);
    ChordObjectIndex index;
    index.Add(0, ChordRecordInit(NOTE(kDefaultChordWord), 3)); // emptied first

    // Three chords give two entries, as degree 5 in C and degree 1 in G are both G major; the D
    // chord keeps key 1, under which it was found. The record added above has to be gone, or the
    // size or a count would be too high.
    EXPECT_EQ(range.CollectChordObjects(index), 3);

    ASSERT_EQ(index.Size(), 2);
    EXPECT_EQ(index.At(0).count, 2) << "G major counted twice under one id";
    EXPECT_EQ(index.At(1).count, 1);
    EXPECT_EQ(index.At(1).record.key, 1);

    BLOC plain = WholeScore();
    EXPECT_EQ(plain.CollectChordObjects(index), 1) << "no chord symbol: one default record";
    EXPECT_EQ(index.Size(), 1);
    EXPECT_EQ(index.At(0).record.word.w, kDefaultChordWord);
}

TEST_F(BlocTests, WidenToBarlinesAndSnapshots)
{
    STATE cursor(score.get(), 0);
    cursor.MoveToCell(10, 0);
    BLOC range(cursor);

    // The result adds up how far the two ends moved apart, 32 + 16 = 48; the times 64 and 112 used
    // below are 48 apart too.
    EXPECT_EQ(range.WidenDefault(), 32 + 16);
    EXPECT_EQ(range.Start().CellIndex(), 6) << "back to the bar line";
    EXPECT_EQ(range.End().CellIndex(), 11) << "forward to the next main bar line";

    const RangeSnapshot same = RangeSnapshot::TakeAfter(range);
    EXPECT_EQ(same, RangeSnapshot(range));
    // The steps run in turn on a copy and the null one is passed over: two extensions take the
    // copy's end to cell 19.
    const RangeSnapshot after = RangeSnapshot::TakeAfter(
        range, [](BLOC& r) { r.ExtendEnd(2); }, nullptr, [](BLOC& r) { r.ExtendEnd(2); });
    EXPECT_EQ(after.end.cellIndex, 19);
    EXPECT_EQ(range.End().CellIndex(), 11) << "the range itself did not move";

    BLOC moved = range;
    moved.ExtendEnd(0);
    // The snapshot comes from the range that was not extended, so restoring it brings the end back
    // to cell 11.
    moved.Restore(RangeSnapshot(range));
    EXPECT_EQ(moved.End().CellIndex(), 11);
    EXPECT_TRUE(moved.MoveEndsToTimes(64, 112));
    // Time 500 cannot be reached in this score, so the call reports failure.
    EXPECT_FALSE(moved.MoveEndsToTimes(64, 500));
}
