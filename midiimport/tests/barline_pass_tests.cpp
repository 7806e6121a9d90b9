// Fiducial markers, bar-line markers and their removal.
#include "midi_test_files.h"
#include "midiimport/progress_notifier.h"
#include "platform/core/queue_message_dispatcher.h"

#include <gtest/gtest.h>

namespace midiimport {
namespace {

using namespace testing;

CMidiSong Load(const std::vector<TrackBytes>& tracks, int division = 96)
{
    CMidiSong song;
    EXPECT_TRUE(LoadSong(Smf(tracks.size() > 1 ? 1 : 0, division, tracks), song));
    return song;
}

TEST(BarlinePassTests, BarsAtExactTimesInEveryMetre)
{
    // given: a file that starts in 3/4 and changes to 4/4 at bar 3
    TrackBytes t;
    t.TimeSig(0, 3, 2).Note(0, 0, 60, 288).Note(0, 0, 62, 288).TimeSig(0, 4, 2).Note(0, 0, 64, 384).End();
    CMidiSong song = Load({ t });
    // do
    ASSERT_TRUE(song.BarlinesInsert(false));
    // check: the first bar is already 3/4; a note-off on a bar line stays
    // before it, a note-on comes after it
    EXPECT_EQ(
        Dump(song.Tracks()[0], true), "0:| 0:+60 288:-60 288:| 288:+62 576:-62 576:| 576:+64 960:-64 960:|");
}

TEST(BarlinePassTests, SixEightAndTwoFourFromTheStart)
{
    struct Case {
        int num, power;
        const char* dump;
    } cases[] = {
        { 6, 3, "0:| 0:+60 288:| 576:-60 576:|" },
        { 2, 2, "0:| 0:+60 192:| 384:| 576:-60 576:|" },
    };
    for (const Case& c : cases) {
        TrackBytes t;
        t.TimeSig(0, c.num, c.power).Note(0, 0, 60, 576).End();
        CMidiSong song = Load({ t });
        ASSERT_TRUE(song.BarlinesInsert(false));
        EXPECT_EQ(Dump(song.Tracks()[0], true), c.dump) << c.num << "/" << (1 << c.power);
    }
}

// A time signature inside a bar starts a new bar there, whatever the bar
// held so far: no bar marker goes before the last event (no negative delta).
TEST(BarlinePassTests, ATimeSignatureInsideABarStartsANewBar)
{
    struct Case {
        const char* what;
        std::uint32_t at; // ticks into the second bar of 4/4
        int num;
        const char* dump;
    } cases[] = {
        { "3/4 one crotchet in", 96, 3, "0:4/4 0:| 0:+60 384:-60 384:| 384:+62 480:| 480:3/4 768:| 864:-62 864:end" },
        { "2/4 after three and a half beats (longer than the new bar)", 336, 2,
            "0:4/4 0:| 0:+60 384:-60 384:| 384:+62 720:| 720:2/4 864:-62 864:end" },
    };
    for (const Case& c : cases) {
        TrackBytes t;
        t.TimeSig(0, 4, 2).Note(0, 0, 60, 384).On(0, 0, 62).TimeSig(c.at, c.num, 2).Off(864 - 384 - c.at, 0, 62).End();
        CMidiSong song = Load({ t });
        ASSERT_TRUE(song.BarlinesInsert(false));
        const CMidiTrack& track = song.Tracks()[0];
        std::string dump;
        std::int64_t time = 0;
        for (std::size_t i = 0; i < track.Size(); ++i) {
            EXPECT_GE(track.At(i).Delta(), 0) << c.what << " event " << i;
            time += track.At(i).Delta();
        }
        EXPECT_EQ(time, 864) << c.what;
        EXPECT_EQ(Dump(track), c.dump) << c.what;
    }
}

// The first track's time signatures bar every track: another track's own
// time signature gives way to the copies.
TEST(BarlinePassTests, AnotherTracksOwnTimeSignatureGivesWay)
{
    TrackBytes conductor;
    conductor.TimeSig(0, 4, 2).End(768);
    TrackBytes melody;
    melody.TimeSig(0, 3, 2).Note(0, 0, 60, 384).Note(0, 0, 62, 384).End();
    CMidiSong song = Load({ conductor, melody });
    song.FiducialEventsInsert();
    ASSERT_TRUE(song.BarlinesInsert(false));
    EXPECT_EQ(Dump(song.Tracks()[1], true), "0:| 0:+60 384:-60 384:| 384:+62 768:-62 768:|");
}

TEST(BarlinePassTests, AnEventBarsLaterGetsOneMarkerPerBar)
{
    TrackBytes t;
    t.Note(0, 0, 60, 10).Note(3 * 384 + 50, 0, 62, 10).End();
    CMidiSong song = Load({ t });
    ASSERT_TRUE(song.BarlinesInsert(false));
    EXPECT_EQ(Dump(song.Tracks()[0], true), "0:| 0:+60 10:-60 384:| 768:| 1152:| 1212:+62 1222:-62");
}

TEST(BarlinePassTests, SignaturesOfNoLengthAreIgnoredAndThePassEnds)
{
    // given: numerator 0 and denominator 2^7 in the middle of the music
    TrackBytes t;
    t.Note(0, 0, 60, 96)
        .Meta(0, 0x58, { 0, 2, 24, 8 })
        .Meta(0, 0x58, { 4, 7, 24, 8 })
        .Note(300, 0, 62, 96)
        .End();
    CMidiSong song = Load({ t });
    // do
    ASSERT_TRUE(song.BarlinesInsert(false));
    // check: still 4/4
    EXPECT_EQ(Dump(song.Tracks()[0], true), "0:| 0:+60 96:-60 384:| 396:+62 492:-62");
}

TEST(BarlinePassTests, WithTiesSoundingNotesAreSplitAtTheBarLine)
{
    TrackBytes t;
    t.Note(288, 0, 60, 192).End();
    CMidiSong song = Load({ t });
    ASSERT_TRUE(song.BarlinesInsert(true));
    EXPECT_EQ(Dump(song.Tracks()[0], true), "0:| 288:+60 384:-60' 384:| 384:+60' 480:-60");
}

TEST(BarlinePassTests, FiducialCopiesAndClearing)
{
    // given: signatures in the first track; the second track already has a
    // bar marker at the time of one of them and a key at another
    TrackBytes conductor;
    conductor.TimeSig(0, 3, 2).KeySig(0, -2, 0).TimeSig(576, 4, 2).End();
    TrackBytes notes;
    notes.Note(0, 0, 60, 576).Text(0, 0x7F, "QKSXBAR").Note(0, 0, 62, 100).End();
    CMidiSong song = Load({ conductor, notes });
    // do
    song.FiducialEventsInsert();
    // check: copies at the right places; the 4/4 after the bar marker
    EXPECT_EQ(Dump(song.Tracks()[1]), "0:k-2* 0:3/4* 0:+60 576:-60 576:| 576:4/4* 576:+62 676:-62 676:end");
    // do: a second run adds nothing
    song.FiducialEventsInsert();
    EXPECT_EQ(Dump(song.Tracks()[1]), "0:k-2* 0:3/4* 0:+60 576:-60 576:| 576:4/4* 576:+62 676:-62 676:end");
    // do: bar lines with ties, then clear everything
    ASSERT_TRUE(song.BarlinesInsert(true));
    song.FiducialClear();
    // check: back to the file as read, less its own bar marker
    EXPECT_EQ(Dump(song.Tracks()[1]), "0:+60 576:-60 576:+62 676:-62 676:end");
}

TEST(BarlinePassTests, CancelStopsThePass)
{
    // given: a progress target that answers every message with "cancel"
    struct Canceller : MessageTarget {
        LRESULT HandleMessage(UINT, WPARAM, LPARAM) override { return 1; }
    } target;
    QueueMessageDispatcher dispatcher;
    Progress().SetTarget(&target, 0x8001);
    TrackBytes t;
    t.Note(0, 0, 60, 96).End(1000);
    CMidiSong song = Load({ t });
    // do / check
    EXPECT_FALSE(song.BarlinesInsert(false));
    Progress().SetTarget(nullptr, 0);
}

} // namespace
} // namespace midiimport
