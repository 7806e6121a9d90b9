#include "notation/midi/swing_pass.h"

#include "music_fixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace midifixture;

namespace {

// The offsets of the strand's note and rest cells, in order.
std::vector<int> TimedOffsets(const Score& score, int strand)
{
    std::vector<int> out;
    const Strand& s = score.StrandAt(strand);
    for (int i = 0; i < s.Count(); ++i)
        if (ItemIsNoteOrRest(&s.CellAt(i).item.word) != 0)
            out.push_back(SwingOffset(score, strand, i));
    return out;
}

std::unique_ptr<Score> SwungScore(const Strand& strand, TIMESIG ts = Time(4, 4), int factor = 16)
{
    auto score = MakeScore({ strand }, ts);
    score->EditModeSet(ScoreMusic::kEditSwing);
    score->TuneSettings().SetSwing(factor);
    return score;
}

TEST(SwingBalanceTests, OnAndOffBeatQuaversAndLongerNotes)
{
    struct Case {
        int t, d, expected;
    };
    const Case cases[] = {
        { 0, 8, 8 }, // quaver on the beat
        { 8, 8, -8 }, // off the beat
        { 0, 16, 0 }, // crotchet
        { 0, 12, 4 }, // dotted quaver on the beat
        { 12, 4, -4 }, // semiquaver at 12
        { 4, 8, 0 }, // straddles the beat's quavers
        { 0, 24, 8 }, // dotted crotchet
    };
    for (const Case& c : cases)
        EXPECT_EQ(swing::Balance(c.t, c.d), c.expected) << c.t << "+" << c.d;
}

TEST(SwingPassTests, QuaverPairsSwingAndCrotchetsDoNot)
{
    StrandBuilder b;
    b.Note(kQuaver).Note(kQuaver).Note(kCrotchet).Rest(kQuaver).Note(kQuaver).Note(kQuaver, 1, 1).Note(kSemiquaver);
    b.Bar().End();
    auto score = SwungScore(b.Build());

    ASSERT_TRUE(SwingPass(*score));

    EXPECT_EQ(TimedOffsets(*score, 0), (std::vector<int> { 16, -16, 0, 16, -16, 8, -8 }));
    SwingTablesFree(*score);
    EXPECT_EQ(TimedOffsets(*score, 0), (std::vector<int>(7, 0)));
}

TEST(SwingPassTests, SwingOffBuildsNoTables)
{
    StrandBuilder b;
    b.Note(kQuaver).Note(kQuaver).Note(kMinim, 1, 1).Bar().End();
    auto score = MakeScore({ b.Build() });
    score->TuneSettings().SetSwing(16);

    EXPECT_TRUE(SwingPass(*score));

    EXPECT_EQ(score->SwingArray(0).Count(), 0u);
    EXPECT_EQ(TimedOffsets(*score, 0), (std::vector<int> { 0, 0, 0 }));
}

TEST(SwingPassTests, CompoundSectionsAndFineValuesAreNotSwung)
{
    // 2/4 with a semiquaver beat containing a demisemiquaver, then a change to 6/8.
    StrandBuilder b(Time(2, 4));
    b.Note(kSemiquaver).Note(kDemisemiquaver).Note(kDemisemiquaver).Note(kQuaver);
    b.Note(kQuaver).Note(kQuaver).Bar();
    b.TimeChange(6, 8).Note(kQuaver).Note(kQuaver).Note(kQuaver).Note(kQuaver).Note(kQuaver).Note(kQuaver);
    b.Bar().End();
    auto score = SwungScore(b.Build(), Time(2, 4));

    ASSERT_TRUE(SwingPass(*score));

    EXPECT_EQ(TimedOffsets(*score, 0), (std::vector<int> { 0, 0, 0, 0, 16, -16, 0, 0, 0, 0, 0, 0 }));
}

TEST(SwingPassTests, GroupCutByABarLineKeepsZeroOffsets)
{
    // A crotchet, then a quaver that runs into the bar line off the crotchet grid (3/8-like
    // remainder in a 2/4 bar that is too short).
    StrandBuilder b(Time(2, 4));
    b.Note(kCrotchet).Note(kQuaver).Bar().Note(kQuaver).Note(kQuaver).Note(kCrotchet).Bar().End();
    auto score = SwungScore(b.Build(), Time(2, 4), 8);

    ASSERT_TRUE(SwingPass(*score));

    EXPECT_EQ(TimedOffsets(*score, 0), (std::vector<int> { 0, 0, 8, -8, 0 }));
}

TEST(SwingPassTests, TripletShareKeepsTheMultipletLength)
{
    // A quaver triplet on the beat: real length 16 (a crotchet): balance 0, nothing moves.
    // Then a quaver triplet of a minim's span? Use a triplet of quavers in the time of a
    // quaver pair on an off-beat-free crotchet, followed by two swung quavers.
    StrandBuilder b;
    b.MultipletStart(3, 2, kQuaver).Note(kQuaver).Cell({ StrandBuilder::Item(NoteWord(kQuaver)) }, 5);
    b.Cell({ StrandBuilder::Item(NoteWord(kQuaver)) }, 5).MultipletEnd(3, 2, kQuaver, 6);
    b.Note(kQuaver).Note(kQuaver).Note(kMinim).Bar().End();
    auto score = SwungScore(b.Build());

    ASSERT_TRUE(SwingPass(*score));

    const std::vector<int> offsets = TimedOffsets(*score, 0);
    ASSERT_EQ(offsets.size(), 6u);
    EXPECT_EQ(offsets[0] + offsets[1] + offsets[2], 0) << "a crotchet triplet has balance 0";
    EXPECT_EQ(offsets[3], 16);
    EXPECT_EQ(offsets[4], -16);
}

} // namespace

namespace {

TEST(SwingPassTests, OnBeatSemiquaverTripletSharesItsOffsetWithTheRemainderFirst)
{
    // A semiquaver triplet in the time of a quaver, on the beat (+16 in all), then an off-beat quaver.
    StrandBuilder b;
    b.MultipletStart(3, 2, kSemiquaver).Note(kSemiquaver).Cell({ StrandBuilder::Item(NoteWord(kSemiquaver)) }, 3);
    b.Cell({ StrandBuilder::Item(NoteWord(kSemiquaver)) }, 3).MultipletEnd(3, 2, kSemiquaver, 2);
    b.Note(kQuaver).Note(kMinim, 1, 1).Bar().End();
    auto score = SwungScore(b.Build());

    ASSERT_TRUE(SwingPass(*score));

    EXPECT_EQ(TimedOffsets(*score, 0), (std::vector<int> { 6, 5, 5, -16, 0 }));
}

} // namespace
