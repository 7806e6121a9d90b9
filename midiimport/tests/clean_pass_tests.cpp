// The cleaning passes: illegal events, lead-in delay, lengths, duplicates.
#include "midi_test_files.h"

#include <gtest/gtest.h>

namespace midiimport {
namespace {

using namespace testing;

TEST(CleanPassTests, IllegalNoteEventsAreKilledAndReStrikesKept)
{
    struct Case {
        const char* what;
        TrackBytes track;
        int killed;
        const char* dump;
    };
    std::vector<Case> cases;
    // A note-off with nothing sounding goes; a key struck twice at one tick
    // is one note.
    cases.push_back({ "stray note-off, doubled note-on",
        TrackBytes().On(0, 0, 60).On(0, 0, 60).Off(20, 0, 60).Off(10, 0, 60).On(10, 1, 60).Off(10, 1, 60).End(), 2,
        "0:+60 20:-60 40:+60@1 50:-60@1 50:end" });
    // A key struck again while it sounds ends the sounding note there; the
    // new note lasts to the last of the note-offs that follow.
    cases.push_back({ "re-strike, two note-offs",
        TrackBytes().On(0, 0, 60).On(10, 0, 60).Off(10, 0, 60).Off(10, 0, 60).End(), 1,
        "0:+60 10:-60 10:+60 30:-60 30:end" });
    cases.push_back({ "re-strike, one note-off",
        TrackBytes().On(0, 0, 60).On(10, 0, 60).Off(10, 0, 60).On(10, 0, 60).Off(10, 0, 60).End(), 0,
        "0:+60 10:-60 10:+60 20:-60 30:+60 40:-60 40:end" });
    cases.push_back({ "two re-strikes",
        TrackBytes().On(0, 0, 60).On(10, 0, 60).On(10, 0, 60).Off(10, 0, 60).Off(10, 0, 60).Off(10, 0, 60).End(), 2,
        "0:+60 10:-60 10:+60 20:-60 20:+60 50:-60 50:end" });
    for (Case& c : cases) {
        CMidiSong song;
        ASSERT_TRUE(LoadSong(Smf(0, 96, { c.track }), song)) << c.what;
        EXPECT_EQ(song.KillBaddies(), c.killed) << c.what;
        // times of the rest are kept
        EXPECT_EQ(Dump(song.Tracks()[0]), c.dump) << c.what;
    }
}

TEST(CleanPassTests, LeadInDelay)
{
    struct Case {
        const char* what;
        std::uint32_t firstNote;
        std::int64_t delay;
        const char* dump;
    } cases[] = {
        { "less than a beat is cut", 30, 30, "0:4/4 0:+60 96:-60 96:end" },
        { "more than a beat stays", 200, 0, "0:4/4 200:+60 296:-60 296:end" },
        { "none", 0, 0, "0:4/4 0:+60 96:-60 96:end" },
    };
    for (const Case& c : cases) {
        // given
        TrackBytes t;
        t.TimeSig(0, 4, 2).Note(c.firstNote, 0, 60, 96).End();
        CMidiSong song;
        ASSERT_TRUE(LoadSong(Smf(0, 96, { t }), song));
        // do / check
        EXPECT_EQ(song.QuantiseFixDelay(), c.delay) << c.what;
        EXPECT_EQ(Dump(song.Tracks()[0]), c.dump) << c.what;
    }
}

TEST(CleanPassTests, DelayFollowsThePhaseOfLaterSignatures)
{
    // given: the signatures stand a crotchet after whole bars: the music was
    // recorded with a one-beat lead-in
    TrackBytes conductor;
    conductor.TimeSig(0, 4, 2).TimeSig(96 + 384, 4, 2).TimeSig(384, 3, 2).End(288);
    TrackBytes notes;
    notes.Note(96, 0, 60, 96).End();
    CMidiSong song;
    ASSERT_TRUE(LoadSong(Smf(1, 96, { conductor, notes }), song));
    // do
    const std::int64_t delay = song.QuantiseFixDelay();
    // check: every track moves a crotchet earlier
    EXPECT_EQ(delay, 96);
    EXPECT_EQ(Dump(song.Tracks()[0]), "0:4/4 384:4/4 768:3/4 1056:end");
    EXPECT_EQ(Dump(song.Tracks()[1]), "0:+60 96:-60 96:end");
}

TEST(CleanPassTests, DelayBeforeTheFirstNoteShiftsNothing)
{
    // given: the same phase, but the first note stands at 0
    TrackBytes conductor;
    conductor.TimeSig(0, 4, 2).TimeSig(96 + 384, 4, 2).TimeSig(384, 3, 2).End(288);
    TrackBytes notes;
    notes.Note(0, 0, 60, 96).End();
    CMidiSong song;
    ASSERT_TRUE(LoadSong(Smf(1, 96, { conductor, notes }), song));
    // do / check: the delay works out below 1 and nothing moves
    EXPECT_EQ(song.QuantiseFixDelay(), 96 - 384);
    EXPECT_EQ(Dump(song.Tracks()[1]), "0:+60 96:-60 96:end");
}

TEST(CleanPassTests, TrackLengthsAreEqualised)
{
    TrackBytes a, b, c;
    a.Note(0, 0, 60, 96).End(100);
    b.Note(0, 1, 60, 50).End();
    c.Note(0, 2, 60, 10); // no end-of-track event: left alone
    CMidiSong song;
    ASSERT_TRUE(LoadSong(Smf(1, 96, { a, b, c }), song));
    song.TrackLengthsEqualise();
    EXPECT_EQ(song.Tracks()[1].Length(), 196);
    EXPECT_EQ(song.Tracks()[2].Length(), 10);
}

TEST(CleanPassTests, DuplicateTracksAreRemoved)
{
    // given: track 2 repeats track 1 on another channel; track 3 holds only
    // the first notes of track 1
    TrackBytes conductor, one, two, three;
    conductor.TimeSig(0, 4, 2).End();
    one.Note(0, 0, 60, 96).Note(0, 0, 62, 96).End();
    two.Note(0, 5, 60, 96, 30).Note(0, 5, 62, 96, 90).End();
    three.Note(0, 0, 60, 96).End();
    CMidiSong song;
    ASSERT_TRUE(LoadSong(Smf(1, 96, { conductor, one, two, three }), song));
    // do
    const int removed = song.DuplicateTracksRemove();
    // check
    EXPECT_EQ(removed, 1);
    ASSERT_EQ(song.Tracks().size(), 3u);
    EXPECT_EQ(Dump(song.Tracks()[2], true), "0:+60 96:-60");
}

} // namespace
} // namespace midiimport
