// The play schedule's normalising and look-ups.
#include "notation/formatting/play_schedule.h"

#include "notation/cursor/move_flags.h"
#include "notation/score/score.h"

#include <gtest/gtest.h>

namespace {

// Checks the list that links playback times to score positions, in both directions. Each entry is
// a pair of playback time and score position, and Normalise sorts the list before the look-ups
// read it. Range look-ups go from position to time, while the nearest look-up goes from time to
// position and remembers its place between calls. The last test works through the score's own
// functions, which also accept a score without a schedule.
PlaySchedule Schedule(std::initializer_list<PlayEntry> entries)
{
    PlaySchedule s;
    for (const PlayEntry& e : entries)
        s.Add(e);
    s.Normalise();
    return s;
}

} // namespace

TEST(PlayScheduleTests, NormaliseSortsAndDropsRepeatedPairs)
{
    PlaySchedule s;
    for (const PlayEntry& e : { PlayEntry { 96, 16 }, PlayEntry { 0, 0 }, PlayEntry { 96, 16 }, PlayEntry { 96, 8 } })
        s.Add(e);

    // The result is the number of entries dropped. {96, 16} was added twice, so one goes; {96, 8}
    // shares just the time and stays, sorted before it by position.
    EXPECT_EQ(s.Normalise(), 1);

    const std::list<PlayEntry> expected { { 0, 0 }, { 96, 8 }, { 96, 16 } };
    EXPECT_EQ(s.Entries(), expected);
    EXPECT_EQ(s.FirstPosition(), 0);
}

TEST(PlayScheduleTests, PlaybackTimeOfRangeEnds)
{
    // MoveBackward takes the first entry at or after the position, MoveForward the last at or
    // before it. From 20 that gives {200, 32} and {150, 16}.
    const PlaySchedule s = Schedule({ { 0, 0 }, { 100, 16 }, { 150, 16 }, { 200, 32 } });

    EXPECT_EQ(s.PlaybackTimeAt(16, MoveBackward), 100) << "start: the first entry at the position";
    EXPECT_EQ(s.PlaybackTimeAt(16, MoveForward), 150) << "end: the last entry at the position";
    EXPECT_EQ(s.PlaybackTimeAt(20, MoveBackward), 200);
    EXPECT_EQ(s.PlaybackTimeAt(20, MoveForward), 150) << "end between entries: the one before";
    EXPECT_EQ(s.PlaybackTimeAt(40, MoveBackward), -1) << "beyond the last entry";
    EXPECT_EQ(s.PlaybackTimeAt(40, MoveForward), 200);

    const PlaySchedule late = Schedule({ { 50, 8 } });
    EXPECT_EQ(late.PlaybackTimeAt(0, MoveForward), -1) << "no entry at or before the position";
    EXPECT_EQ(PlaySchedule().PlaybackTimeAt(0, MoveBackward), -1);
    EXPECT_EQ(PlaySchedule().PlaybackTimeAt(0, MoveForward), -1);
}

TEST(PlayScheduleTests, NearestScorePositionFollowsThePlayTimer)
{
    // One schedule serves the calls in turn because the walk keeps its place between them. Time
    // 140 lies 40 from the entry at 100 and 60 from the one at 200, so the answer is 16.
    PlaySchedule s = Schedule({ { 0, 0 }, { 100, 16 }, { 200, 32 }, { 300, 48 } });

    EXPECT_EQ(s.ScorePositionNearest(140), 16);
    EXPECT_EQ(s.ScorePositionNearest(150), 32) << "half-way: the later entry";
    EXPECT_EQ(s.ScorePositionNearest(160), 32);
    EXPECT_EQ(s.ScorePositionNearest(20), 0) << "the timer may also go back";
    EXPECT_EQ(s.ScorePositionNearest(260), 48);
    EXPECT_EQ(s.ScorePositionNearest(300), -1) << "nothing lies after the last entry";
    EXPECT_EQ(s.ScorePositionNearest(40), 0) << "after the end the walk starts from the first entry";
    EXPECT_EQ(PlaySchedule().ScorePositionNearest(10), -1);
    EXPECT_EQ(PlaySchedule().FirstPosition(), 0);
}

TEST(PlayScheduleTests, TheScoreOwnsAtMostOneSchedule)
{
    Score score;
    AddPlayEntry(score, { 10, 20 });
    EXPECT_EQ(score.GetPlaySchedule(), nullptr) << "no schedule, nothing recorded";
    EXPECT_EQ(PlaybackTimeAt(score, 0, MoveBackward), -1);
    EXPECT_EQ(PlayScheduleFirstPosition(score), 0);

    CreatePlaySchedule(score);
    AddPlayEntry(score, { 200, 48 });
    AddPlayEntry(score, { 100, 24 });
    AddPlayEntry(score, { 100, 24 });
    EXPECT_EQ(NormalisePlaySchedule(score), 1);
    EXPECT_EQ(PlayScheduleFirstPosition(score), 24);
    // No entry sits at position 30; the next one, at 48, gives its time of 200.
    EXPECT_EQ(PlaybackTimeAt(score, 30, MoveBackward), 200);

    const Score copy(score);
    EXPECT_EQ(copy.GetPlaySchedule(), nullptr) << "copies get none";

    CreatePlaySchedule(score);
    EXPECT_EQ(score.GetPlaySchedule()->Count(), 0) << "a new schedule starts empty";
    DeletePlaySchedule(score);
    EXPECT_EQ(score.GetPlaySchedule(), nullptr);
}
