// Pitch extents, stave room and octave moves of a range.
#include "notation/formatting/pitch_range.h"

#include "notation/cursor/tests/score_builder.h"
#include "notation/model/pitch.h"
#include "notation/model/tests/test_clefs.h"

#include <gtest/gtest.h>

using namespace testmusic;

namespace {


NOTE At(int scl, int oct)
{
    return NoteWord(scl, kCrotchet, oct);
}

// Part 0 on a five-line stave, part 1 on a percussion stave; one 4/4 bar each.
std::unique_ptr<Score> TwoStaves(std::initializer_list<NOTE> pitched, std::initializer_list<NOTE> percussion)
{
    // Both strands are built in the same way, treble clef included, so the stave kind set at the
    // end is what separates percussion from pitched music. An empty list still gives a strand with
    // its clef and bar line.
    std::vector<Strand> strands;
    for (const auto* words : { &pitched, &percussion }) {
        StrandBuilder b(kTreble, 0, Time(4, 4));
        b.Clef(kClefTreble);
        for (const NOTE& w : *words)
            b.Cell({ StrandBuilder::Item(w) });
        b.Bar(kTreble, 0, Time(4, 4)).End(kTreble, 0, Time(4, 4));
        strands.push_back(b.Build());
    }
    auto score = MakeScore(strands, { 0, 1 });
    // The stave entry belongs to the score's structure, so the kind can be set only once MakeScore
    // has built it.
    score->Structure().StaveEntryAt(1)->SetKind('P');
    return score;
}

BLOC WholeScoreRange(Score& score)
{
    BLOC range { STATE(&score, 0) };
    range.SpanWholePart(0);
    return range;
}

// Expected extents are worked out from the notes by the model's own function, which saves the
// tests from holding fixed step numbers.
int StaveStep(NOTE w)
{
    return ItemStaveStep(&w, kTreble, ValuePair {});
}

} // namespace

// The sign of the shift picks the side that is measured: upward looks at the high end, downward at
// the low end. A shift of 3 with high 6 and a shift of -2 with low -7 both exceed a margin of 4 by
// 1.
TEST(PitchRangeTests, StaveRoomExcessMeasuresOnlyTheSideMovedTo)
{
    struct Case {
        int shift, low, high, margin, excess;
    };
    for (const Case& c : std::initializer_list<Case> {
             { 0, -40, 40, 0, 0 }, // no move, no excess whatever the span
             { 3, 0, 6, 4, 1 },
             { -2, -7, 0, 4, 1 },
             { 2, -30, 2, 4, 0 }, // the far side does not count
             { -1, -2, 2, 4, 0 } }) {
        EXPECT_EQ(StaveRoomExcess(c.shift, c.low, c.high, c.margin), c.excess)
            << c.shift << " " << c.low << ".." << c.high;
    }
}

TEST(PitchRangeTests, RoomChecksFailWithTheStaveSpacingMessage)
{
    // Starting at -1 makes it visible that the check writes the excess. It does so on success too,
    // where the value drops back to 0.
    int excess = -1;
    // The same span and margin gave an excess of 1 for a shift of 3, so a shift of 5 gives 3, and
    // a shift of 1 fits.
    EditResult tooSmall = CheckStaveRoom(5, 0, 6, 4, &excess);
    EXPECT_FALSE(tooSmall.IsOk());
    EXPECT_EQ(tooSmall.MessageId(), kMessageStaveTooSmall);
    EXPECT_EQ(excess, 3);
    EXPECT_NE(tooSmall.Text().find("by 3 units"), std::string::npos) << tooSmall.Text();

    EXPECT_TRUE(CheckStaveRoom(1, 0, 6, 4, &excess).IsOk());
    EXPECT_EQ(excess, 0);

    // The low end is 9 units over and the high end 2; the larger figure is reported, not their sum
    // of 11.
    EditResult below = CheckExtentRoom(Span { -9, 2 }, &excess);
    EXPECT_EQ(below.MessageId(), kMessageStaveTooSmall);
    EXPECT_EQ(excess, 9);
    EXPECT_TRUE(CheckExtentRoom(Span { 3, -1 }, &excess).IsOk()) << "an extent with room on both sides";
    EXPECT_EQ(excess, 0);
}

TEST(PitchRangeTests, ExtentsCoverPitchedNotesOfStandardStavesOnly)
{
    const NOTE low = At(3, 4);
    const NOTE high = At(2, 5);
    // The percussion notes lie both below and above the pitched ones, so including them would
    // widen the extent at either end. The lowest note is neither first nor last, so the order of
    // the music does not matter.
    auto score = TwoStaves({ high, RestWord(kCrotchet), low, At(5, 4) }, { At(1, 1), At(7, 7) });
    BLOC range = WholeScoreRange(*score);

    Span extent { 99, 99 };
    ASSERT_TRUE(PitchExtent(range, &extent));
    EXPECT_EQ(extent, (Span { StaveStep(low), StaveStep(high) })) << "the percussion stave is left out";
    Span strand;
    ASSERT_TRUE(StrandPitchExtent(range, &strand));
    EXPECT_EQ(strand, extent);

    auto silent = TwoStaves({ RestWord(kMinim), RestWord(kMinim) }, { At(1, 4) });
    BLOC rests = WholeScoreRange(*silent);
    // When no pitched note is found the function returns false and leaves the caller's span as it
    // was. ClefPitchExtent has no such flag and returns an empty span instead.
    Span untouched { 5, 6 };
    EXPECT_FALSE(PitchExtent(rests, &untouched));
    EXPECT_EQ(untouched, (Span { 5, 6 }));
    EXPECT_EQ(ClefPitchExtent(rests, ClefFromCode(kClefBass)), Span {});
}

TEST(PitchRangeTests, SuggestedClefFollowsTheMiddleOfTheMusic)
{
    auto high = TwoStaves({ At(1, 4), At(5, 5) }, {});
    auto low = TwoStaves({ At(1, 2), At(5, 3) }, {});
    BLOC highRange = WholeScoreRange(*high);
    BLOC lowRange = WholeScoreRange(*low);

    EXPECT_EQ(SuggestClef(highRange).code, kClefTreble);
    EXPECT_EQ(SuggestClef(lowRange).code, kClefBass);

    Span position;
    ASSERT_TRUE(StaffPositionExtent(highRange, &position));
    EXPECT_EQ(position.low, 0) << "middle C is position 0 whatever the clef";
}

// An extent lying wholly on one side of 0 is moved by octaves of 7 steps until it reaches 0. For
// -14..-8, one octave gives -7..-1, still below, and a second gives 0..6, so the answer is 2. An
// extent that already includes 0, such as -20..2, stays.
TEST(PitchRangeTests, OctaveShiftKeepsMusicNearTheStave)
{
    struct Case {
        Span extent;
        int octaves;
    };
    for (const Case& c : std::initializer_list<Case> {
             { { -14, -8 }, 2 }, { { -9, -1 }, 1 }, { { -3, 3 }, 0 }, { { 1, 7 }, -1 }, { { 8, 15 }, -2 },
             { { -20, 2 }, 0 } }) {
        EXPECT_EQ(OctaveShiftKeepingRange(c.extent), c.octaves) << c.extent.low << ".." << c.extent.high;
    }
}

TEST(PitchRangeTests, OctaveTestRefusesBeforeAnythingMoves)
{
    // The middle note is already in octave 7 and cannot go up, which makes the whole upward move
    // report false.
    auto score = TwoStaves({ At(1, 5), At(2, 7), At(3, 5) }, { At(1, 7) });
    BLOC range = WholeScoreRange(*score);
    const Strand& music = score->StrandAt(0);

    EXPECT_FALSE(ShiftOctaves(range, 1, false));
    EXPECT_EQ(field::oct.Get(music.CellAt(2).item.word.w), 5u) << "a test moves nothing";

    // A real move does not stop at the blocked note: its neighbours go from 5 to 6, and false says
    // that the range did not move as a whole.
    EXPECT_FALSE(ShiftOctaves(range, 1, true));
    EXPECT_EQ(field::oct.Get(music.CellAt(2).item.word.w), 6u) << "cells that can move do";
    EXPECT_EQ(field::oct.Get(music.CellAt(3).item.word.w), 7u) << "a cell that cannot stays";
    EXPECT_EQ(field::oct.Get(music.CellAt(4).item.word.w), 6u);
    EXPECT_EQ(field::oct.Get(score->StrandAt(1).CellAt(2).item.word.w), 7u) << "percussion is not moved";

    // Going down, each note has room, so the call returns true and the note that was held at 7
    // drops to 6.
    EXPECT_TRUE(ShiftOctaves(range, -1, true));
    EXPECT_EQ(field::oct.Get(music.CellAt(3).item.word.w), 6u);
}
