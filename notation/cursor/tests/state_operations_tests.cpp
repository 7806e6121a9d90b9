// The score cursor's operations on one strand, the first strand or every
// strand, its queries of the current cell, stave and part, and its item
// handle.
#include "notation/cursor/cell_spacing.h"
#include "notation/cursor/hairpin_words.h"
#include "notation/cursor/state.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/score/percussion_map.h"
#include "notation/model/pitch.h"
#include "score_builder.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {

// One 4/4 bar of four crotchets, a bar line and the end, on a treble clef.
Strand FourCrotchets(int scl = 1)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder b(treble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(scl, kCrotchet).Note(scl, kCrotchet).Note(scl, kCrotchet).Note(scl, kCrotchet);
    b.Bar(treble, 0, Time(4, 4)).End(treble, 0, Time(4, 4));
    return b.Build();
}

} // namespace

class StateOperationsTests : public ::testing::Test {
protected:
    // Strands 0 and 2 share stave 0 and strand 1 has stave 1 to itself. GoogleTest builds a new
    // fixture for every test, so a test may alter parts, flags and settings without affecting the
    // next.
    std::unique_ptr<Score> score = MakeScore(ThreePartMusic(), { 0, 1, 0 });
};

TEST_F(StateOperationsTests, FirstStrandSearchOnOnePartAsksStrandZeroOnly)
{
    auto one = MakeScore({ FourCrotchets() }, { 0 });
    STATE s(one.get(), 0);
    s.MoveToCell(1, 0);

    // The result is a strand index, so 0 is a hit and -1 means no strand matched. From the clef
    // the next cell is the first note; the bar line lies further on and does not count.
    EXPECT_EQ(s.FirstStrandNextTestCell(CellHasNote), 0);
    EXPECT_EQ(s.FirstStrandNextTestCell(CellHasBarline), -1);
    EXPECT_FALSE(s.StrandNextTestCell(CellHasNote, 5)) << "a strand outside the part count";
}

TEST_F(StateOperationsTests, EveryStrandFormIsTrueWhenOnlyTheLastStrandChanged)
{
    STATE s(score.get(), 0);
    s.MoveToCell(1, 0);
    // The item is put in through the cursor of strand 2 alone. The call for all strands must
    // therefore combine the results: an answer taken from strand 0 would be false although
    // something was removed.
    ASSERT_TRUE(s.StrandCursor(2).SetCellItem(true, kMuteStrand));

    EXPECT_TRUE(s.SetCellItemOnStrand(false, kMuteStrand, kAllStrands));
    EXPECT_FALSE(CellHasCode(s.StrandCell(2), kMuteStrand));
    EXPECT_FALSE(s.SetCellItemOnStrand(false, kMuteStrand, kAllStrands)) << "nothing left to remove";
}

TEST_F(StateOperationsTests, ChannelPatchAndVolumeComeFromTheTuneSettings)
{
    score->TuneSettings().Channels().SetPatch(3, 41);
    ASSERT_TRUE(score->Parts().SetPartMidiChannel(0, 3));
    STATE s(score.get(), 0);

    EXPECT_EQ(s.StrandMidiChannel(0), 3);
    // The patch is reached in two steps, from the strand's part to channel 3 and from that channel
    // to patch 41 in the tune settings.
    EXPECT_EQ(s.StrandPatch(), 41);
    EXPECT_EQ(s.ChannelPatch(3), 41);
    EXPECT_EQ(s.ChannelVolume(3), score->TuneSettings().Channels().Volume(3));

    // The part is copied, changed and assigned back. Channels run from 0 to 15, so 16 has no entry
    // in the channel table and the patch query answers 255 instead of looking it up.
    Part part = score->Parts().At(0);
    part.midiChannel = 16;
    score->Parts().Assign(0, part);
    EXPECT_EQ(STATE(score.get(), 0).StrandPatch(), 255) << "a channel above 15";
}

TEST(SpacingClassTests, WidthsFallIntoClasses)
{
    // Pairs such as 65 and 66, 125 and 126, or 180 and 181 pin both sides of a class limit. The
    // widths from 240 up agree with one class for every 60 units: 300 / 60 = 5 and 600 / 60 = 10.
    const std::pair<int, int> cases[] = { { 0, 1 }, { 65, 1 }, { 66, 2 }, { 125, 2 }, { 126, 3 }, { 180, 3 },
        { 181, 4 }, { 239, 4 }, { 240, 4 }, { 300, 5 }, { 600, 10 } };
    for (const auto& [width, expected] : cases)
        EXPECT_EQ(SpacingClass(width), expected) << "width " << width;
}

TEST_F(StateOperationsTests, StaveQueriesOfAStrandOnNoStaveStayInsideTheTable)
{
    Part part = score->Parts().At(1);
    // No stave has this id, so the index becomes -1. Every query below has to notice that before
    // it uses the index on the stave table, and answers with a neutral value: zero, null or false.
    part.staveId = 999;
    score->Parts().Assign(1, part);
    STATE s(score.get(), 1);

    EXPECT_EQ(s.StaveIndex(), -1);
    EXPECT_EQ(s.StaveType(), '\0');
    EXPECT_EQ(s.StaveFlags(), 0u);
    EXPECT_EQ(s.StaveLineCount(), 0);
    EXPECT_EQ(s.StavePercussionMap(), nullptr);
    EXPECT_FALSE(s.OnChordStave());
    EXPECT_EQ(s.StaveStrands(), 0);
    EXPECT_EQ(s.SignatureWidthAt(1), 0);
    EXPECT_FALSE(s.IsOnCurrentStave(0));
}

TEST_F(StateOperationsTests, StaveAndPartQueriesOfTheCurrentStrand)
{
    // Strand 2 is the second strand on stave 0, so the first part of its stave is 0 and not the
    // current one.
    STATE s(score.get(), 2);

    EXPECT_EQ(s.StaveIndex(), 0);
    EXPECT_EQ(s.StaveStrands(), score->Structure().StaveStrandCount(0));
    EXPECT_EQ(s.StaveTableCount(), 2);
    EXPECT_EQ(s.FirstPartOfStave(0), 0);
    EXPECT_EQ(s.FirstPartOfStave(1), 1);
    EXPECT_EQ(s.StaveIdOfCurrent(), score->Structure().StaveId(0));
    EXPECT_EQ(s.StaveLineCount(), 5);
    EXPECT_TRUE(s.OnStandardStave());
    // Addresses are compared, so the cursor must hand out the score's own array for strand 2 and
    // not an equal copy.
    EXPECT_EQ(s.CurrentSwingArray(), &score->SwingArray(2));
    EXPECT_EQ(s.CurrentPartWord(), score->Parts().Flags(2));
}

TEST_F(StateOperationsTests, CompoundTimeNeedsAShortBeatAndANumeratorOfThrees)
{
    const struct {
        // Both conditions must hold. 6/4 has a numerator of threes but too long a beat, 4/8 has a
        // short beat but no threes, and 12/16 meets both.
        int n, d;
        bool compound;
    } cases[] = { { 6, 8, true }, { 12, 16, true }, { 9, 8, true }, { 3, 4, false }, { 6, 4, false },
        { 4, 8, false } };
    for (const auto& c : cases) {
        score->TuneSettings().SetTimeSig(Time(c.n, c.d));
        EXPECT_EQ(STATE(score.get(), 0).IsCompoundTime(), c.compound) << c.n << "/" << c.d;
    }
}

TEST_F(StateOperationsTests, WrittenOctaveShiftNeedsTheOptionWrittenPitchAndAnOctaveTransposition)
{
    // The first value of the pair is the key part and the second the octave. Part 0 moves by an
    // octave alone and gets a shift; part 1 also has key part 2, which rules it out whatever its
    // octave.
    score->Parts().SetTransposition(0, ValuePair { 0, -1 });
    score->Parts().SetTransposition(1, ValuePair { 2, 1 });
    score->SetTuneFlags(ScoreMusic::kTuneClefOctaveMark);
    score->SetEditMode(ScoreMusic::kEditWrittenPitch);
    STATE s(score.get(), 0);

    EXPECT_EQ(s.WrittenOctaveShift(0), -1);
    EXPECT_EQ(s.WrittenOctaveShift(1), 0) << "a transposition with a key part";
    CLEF clef;
    s.DisplayContext(&clef, nullptr, nullptr, 0, MoveBackward);
    EXPECT_EQ(clef.extra, -1) << "the displayed clef carries the octave";
    score->SetTuneFlags(0);
    EXPECT_EQ(s.WrittenOctaveShift(0), 0);
    // The option is put back before the edit mode is cleared, so that the final 0 is due to the
    // edit mode alone.
    score->SetTuneFlags(ScoreMusic::kTuneClefOctaveMark);
    score->SetEditMode(0);
    EXPECT_EQ(s.WrittenOctaveShift(0), 0);
}

TEST_F(StateOperationsTests, BarQueriesLookAtTheWholeBarOfThePosition)
{
    // Strand 1's first bar is a semibreve rest; strands 0 and 2 hold notes.
    STATE s(score.get(), 1);
    s.MoveToCell(2, 0);

    // One strand without notes satisfies the query for that strand, but kAllStrands needs
    // agreement from all three. Having no note is also weaker than being empty, as the last check
    // shows.
    EXPECT_TRUE(s.BarHasNoNote(1));
    EXPECT_FALSE(s.BarHasNoNote(kAllStrands)) << "every strand must agree";
    EXPECT_FALSE(s.BarIsEmpty());
}

TEST_F(StateOperationsTests, BarIsEmptyWhenOnlyGhostRestsStandInTheBar)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder b(treble, 0, Time(4, 4));
    // A ghost rest is an ordinary rest whose `hid` field is 7; the same two lines build one in the
    // tests further down.
    NOTE ghost = RestWord(1);
    ghost.w = field::hid.Set(ghost.w, 7);
    b.Clef(kClefTreble).Cell({ StrandBuilder::Item(ghost) }).Bar(treble, 0, Time(4, 4));
    b.Note(1, kCrotchet).Bar(treble, 0, Time(4, 4)).End();
    auto ghosts = MakeScore({ b.Build() }, { 0 });
    STATE s(ghosts.get(), 0);
    s.MoveToCell(2, 0);

    EXPECT_TRUE(s.BarIsEmpty());
    s.MoveToCell(4, 0);
    EXPECT_FALSE(s.BarIsEmpty()) << "the second bar holds a note";
}

TEST_F(StateOperationsTests, CellIndexNearBarlineLooksAcrossMarkup)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder b(treble, 0, Time(4, 4));
    b.Clef(kClefTreble).Note(1, 1).Special(kTextFirst).Bar(treble, 0, Time(4, 4));
    b.Special(kTextFirst).Note(1, 1).Bar(treble, 0, Time(4, 4)).End();
    auto marked = MakeScore({ b.Build() }, { 0 });
    STATE s(marked.get(), 0);

    s.MoveToCell(4, 0);
    EXPECT_EQ(s.CellIndexNearBarline(), 4) << "on the bar line";
    s.MoveToCell(5, 0);
    EXPECT_EQ(s.CellIndexNearBarline(), 4) << "a text after it";
    s.MoveToCell(3, 0);
    EXPECT_EQ(s.CellIndexNearBarline(), 4) << "a text before it";
    s.MoveToCell(6, 0);
    EXPECT_EQ(s.CellIndexNearBarline(), -1) << "a note";
}

TEST_F(StateOperationsTests, PartHeaderEndsAtTheFirstTimeSignatureOrMusic)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder b(treble, 0, Time(4, 4));
    b.Clef(kClefTreble).Special(kTimeSignatureItem).Note(1, kCrotchet).Bar(treble, 0, Time(4, 4)).End();
    auto headed = MakeScore({ b.Build() }, { 0 });
    STATE s(headed.get(), 0);
    s.MoveToCell(1, 0);

    // The answer depends on the word passed in as well as on the position. On cell 2, the time
    // signature, a note counts as being in the header while a text does not.
    EXPECT_TRUE(s.InPartHeader(NoteWord(1, kCrotchet))) << "before the time signature";
    s.MoveToCell(2, 0);
    EXPECT_TRUE(s.InPartHeader(NoteWord(1, kCrotchet)));
    EXPECT_FALSE(s.InPartHeader(NOTE(kTextFirst))) << "texts may stand on the header cells";
    s.MoveToCell(3, 0);
    EXPECT_FALSE(s.InPartHeader(NoteWord(1, kCrotchet)));
}

TEST_F(StateOperationsTests, ItemHandleCarriesThePositionsContext)
{
    STATE s(score.get(), 2);
    s.MoveToCell(3, 0);
    const ItemHandle h = s.MakeState();

    EXPECT_EQ(h.ref.Node(), s.Cell());
    EXPECT_EQ(h.context.strand, 2);
    EXPECT_EQ(h.context.stave, 0);
    EXPECT_EQ(h.context.staveType, s.StaveType());
    EXPECT_EQ(h.context.timePosition, s.TimePosition());
    EXPECT_EQ(h.context.cellIndex, 3);
    EXPECT_EQ(h.context.clef.code, kClefTreble);
    // The height is the stave step doubled. An index past the last item gives 0, which is also a
    // possible step, so 0 does not tell a caller that the item is missing.
    EXPECT_EQ(s.StaveStepAt(0), h.StaveStep());
    EXPECT_EQ(s.ItemHeightAt(0), 2 * h.StaveStep());
    EXPECT_EQ(s.StaveStepAt(5), 0) << "no such item";
}

TEST_F(StateOperationsTests, ChordStepsAndStemTip)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder b(treble, 0, Time(4, 4));
    b.Clef(kClefTreble)
        .Cell({ StrandBuilder::Item(NoteWord(1, kCrotchet)), StrandBuilder::Item(NoteWord(5, kCrotchet)) });
    b.Bar(treble, 0, Time(4, 4)).End();
    auto chord = MakeScore({ b.Build() }, { 0 });
    STATE s(chord.get(), 0);
    s.MoveToCell(2, 0);
    ASSERT_TRUE(s.SetStemDirection(1));

    // In the treble clef C is step -6 and G is -2, so the range is 4 wide and the sum is -8.
    const Span range = s.CellStaveStepRange();
    EXPECT_EQ(range.high - range.low, 4) << "C to G";
    EXPECT_EQ(s.CellStaveStepSum(), range.low + range.high);
    ASSERT_NE(s.StemTipItem(), nullptr);
    EXPECT_EQ(ItemScaleStep(&s.StemTipItem()->word), 5) << "an up stem ends at the highest note";
    EXPECT_EQ(s.StemEndNoteStep(), range.high);
    const NOTE words[] = { NoteWord(1, kCrotchet), RestWord(3), NoteWord(5, kCrotchet) };
    // The average is -8 / 2 = -4. Counting the rest as a third item would divide by 3 and give
    // another step. The slice that follows holds the rest alone, where no note is left to divide
    // by and the result is 0.
    EXPECT_EQ(s.AverageStaveStep(words, 3), (range.low + range.high) / 2) << "rests do not count";
    EXPECT_EQ(s.AverageStaveStep(words + 1, 1), 0);
}

TEST_F(StateOperationsTests, GhostEndingsOfTheStrands)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    NOTE ghost = RestWord(1);
    ghost.w = field::hid.Set(ghost.w, 7);
    const auto ending = [&](NOTE last) {
        StrandBuilder b(treble, 0, Time(4, 4));
        b.Clef(kClefTreble).Note(1, 1).Bar(treble, 0, Time(4, 4));
        // A text stands between the last item and the end cell, so both queries have to look back
        // past it to find the ghost rest.
        b.Cell({ StrandBuilder::Item(last) }).Special(kTextFirst).End(treble, 0, Time(4, 4));
        return b.Build();
    };
    const Strand ghostBar = ending(ghost);
    const Strand noteBar = ending(NoteWord(1, 1));
    const struct {
        std::vector<Strand> strands;
        bool every, any;
    } cases[] = {
        { { ghostBar, ghostBar }, true, true },
        { { noteBar, ghostBar }, false, true },
        { { noteBar, noteBar }, false, false },
    };
    for (const auto& c : cases) {
        auto music = MakeScore(c.strands, { 0, 0 });
        STATE s(music.get(), 0);
        // The case number comes from the distance of `c` to the start of the array, which works
        // only while the loop variable is a reference.
        EXPECT_EQ(s.EveryStrandEndsWithGhostBar(), c.every) << "case " << (&c - cases);
        EXPECT_EQ(s.AnyStrandEndsWithGhostRest(), c.any) << "case " << (&c - cases);
    }
}

TEST_F(StateOperationsTests, HairpinAndPhraseStatesAreRefreshedPerStrandOrForAll)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder b(treble, 0, Time(4, 4));
    b.Clef(kClefTreble).Cell({ StrandBuilder::Item(ItemMakeHairpin(0, 0)) }).Note(1, kCrotchet);
    b.Note(2, kCrotchet).Cell({ StrandBuilder::Item(ItemMakeHairpin(0, 1)) }).Bar(treble, 0, Time(4, 4)).End();
    auto music = MakeScore({ b.Build(), b.Build() }, { 0, 0 });
    STATE s(music.get(), 0);
    s.MoveToCell(3, 0);
    ASSERT_EQ(s.StrandCellIndex(1), 3);
    // Both states are zeroed first, so a 4 afterwards can only come from the refresh. The values
    // seen here are 4 inside a hairpin, 2 on its end and 0 outside.
    s.StrandCursor(0).SetHairpinState(0);
    s.StrandCursor(1).SetHairpinState(0);

    s.RefreshHairpinState(1);
    EXPECT_EQ(s.StrandCursor(0).HairpinState(), 0) << "only strand 1 asked";
    EXPECT_EQ(s.StrandCursor(1).HairpinState(), 4) << "inside an opened hairpin";
    s.RefreshHairpinState(kAllStrands);
    EXPECT_EQ(s.StrandCursor(0).HairpinState(), 4);
    s.MoveToCell(5, 0);
    ASSERT_TRUE(s.HasHairpinEnd());
    s.RefreshHairpinState(kAllStrands);
    EXPECT_EQ(s.StrandCursor(0).HairpinState(), 2) << "at the hairpin end";
    // Moving strand 0 to its hairpin end at cell 5 lets strand 1 run on to the end of the part.
    // The same refresh therefore gives the two strands different states, though their music is
    // identical.
    ASSERT_TRUE(s.StrandAtEndOfPart(1)) << "a hairpin cell does not hold the other strands";
    EXPECT_EQ(s.StrandCursor(1).HairpinState(), 0) << "after the hairpin";

    // 5 is a stale value; the refresh must work the state out from the strand's cells and
    // overwrite it.
    s.StrandCursor(0).SetPhraseState(5);
    s.RefreshPhraseState(kAllStrands);
    EXPECT_EQ(s.StrandCursor(0).PhraseState(), 0) << "no phrase mark in the strand";
}

TEST_F(StateOperationsTests, NeighbourTimeAndOffsetInTheEndCell)
{
    STATE s(score.get(), 0);
    s.MoveToCell(2, 0);
    LNK* next = nullptr;

    // A crotchet lasts 16 units. The neighbouring cell comes back through the pointer, which may
    // be null when only the time is wanted, as in the last call.
    EXPECT_EQ(s.TimeToNeighbour(MoveForward, &next), 16);
    EXPECT_EQ(next, s.CurrentTimeCursor().NextCell());
    EXPECT_FALSE(s.OffsetInEndCell());
    s.MoveToEnd(0);
    EXPECT_EQ(s.TimeToNeighbour(MoveForward, nullptr), 0) << "the end of the part";
}

TEST_F(StateOperationsTests, CellMarkBitsUseTheCurrentStavesPercussionMap)
{
    const CLEF treble = ClefFromCode(kClefTreble);
    ItemInfo accents;
    accents.w2 = 0x3;
    StrandBuilder b(treble, 0, Time(4, 4));
    b.Clef(kClefTreble).Cell({ StrandBuilder::Item(NoteWord(1, kCrotchet)), ITM { NOTE(kDiacritical), accents } });
    b.Bar(treble, 0, Time(4, 4)).End();
    auto marked = MakeScore({ b.Build() }, { 0 });
    STATE s(marked.get(), 0);
    s.MoveToCell(2, 0);
    EXPECT_EQ(s.CellMarkBits(true), 3) << "without a map only the accents";

    PercussionMap map;
    const NOTE note = NoteWord(1, kCrotchet);
    PercussionEntry entry;
    const int keys[] = { 38 };
    entry.Set(keys, "+", 1);
    // The entry has to sit at the index of this note's own percussion step, or the lookup for the
    // note would miss it.
    ASSERT_TRUE(map.SetEntryAt(PercussionMap::IndexOfPlace(ItemPercussionStep(&note)), entry));
    marked->Structure().SetStavePercussionMap(0, &map);
    ASSERT_NE(s.StavePercussionMap(), nullptr);
    // The map contributes 2048 and the accents their two low bits, 2051 together. With false the
    // map's bit drops out for this note and the accents remain. The item count stays at two
    // because the map's mark is not an item in the cell.
    EXPECT_EQ(s.CellMarkBits(true), 2048 | 3);
    EXPECT_EQ(s.CellMarkBits(false), 3) << "the note shows no accidental";
    EXPECT_EQ(s.CellItemCount(), 2);
}

TEST_F(StateOperationsTests, GhostRunMovesKeepToTheRunAroundTheCell)
{
    // start, clef, note (2), ghost (3), ghost (4), bar line (5), ghost (6), end
    const CLEF treble = ClefFromCode(kClefTreble);
    StrandBuilder b(treble, 0, Time(2, 4));
    NOTE ghost = RestWord(kCrotchet);
    ghost.w = field::hid.Set(ghost.w, 7);
    b.Clef(kClefTreble).Note(1, kCrotchet).Cell({ StrandBuilder::Item(ghost) }).Cell({ StrandBuilder::Item(ghost) });
    b.Bar(treble, 0, Time(2, 4)).Cell({ StrandBuilder::Item(ghost) }).End();
    auto ghosts = MakeScore({ b.Build() }, { 0 });

    struct Case {
        int from;
        int to;
        const char* why;
    };
    for (const Case& c : { Case { 3, 3, "the first ghost of a run is its near end" },
             Case { 4, 3, "from inside, back to the run's first ghost" },
             Case { 2, 2, "a note does not move" } }) {
        // A new cursor for each case keeps the position reached in one from becoming the start of
        // the next.
        STATE s(ghosts.get(), 0);
        s.MoveToCell(c.from, 0);
        s.MoveOverGhostRests(MoveCurrentStrandOnly);
        EXPECT_EQ(s.CellIndex(), c.to) << c.why;
    }
}
