// The event list, the primitive track edits and the track cursor.
#include "midi_test_files.h"
#include "midiimport/track_cursor.h"

#include <gtest/gtest.h>

#include <random>

namespace midiimport {
namespace {

using testing::Dump;

CAnalysisEvent On(std::int32_t d, int key)
{
    return CAnalysisEvent(CMidiEvent(d, kNoteOn, 0, static_cast<std::uint8_t>(key), 100));
}
CAnalysisEvent Off(std::int32_t d, int key)
{
    return CAnalysisEvent(CMidiEvent(d, kNoteOff, 0, static_cast<std::uint8_t>(key), 0));
}
CAnalysisEvent Bar(std::int32_t d)
{
    return CAnalysisEvent(CMidiEvent::Marker(d, kMarkerBar));
}

CMidiTrack Track(std::vector<CAnalysisEvent> events)
{
    CMidiTrack t(96);
    for (CAnalysisEvent& e : events) {
        t.Events().push_back(std::move(e));
    }
    return t;
}

TEST(EventListTests, AgreesWithAPlainVectorUnderRandomEdits)
{
    // given
    std::mt19937 rng(7);
    EventList list;
    std::vector<int> reference;
    // do: a long run of inserts and erases at random and at walking places
    std::size_t walk = 0;
    for (int step = 0; step < 4000; ++step) {
        const int r = static_cast<int>(rng() % 10);
        if (r < 5 || reference.empty()) {
            std::size_t pos = (r < 3 || reference.empty()) ? rng() % (reference.size() + 1)
                                                           : std::min(walk, reference.size());
            list.insert(pos, On(step, step % 128));
            reference.insert(reference.begin() + static_cast<std::ptrdiff_t>(pos), step);
            walk = pos + 1;
        } else if (r < 8) {
            std::size_t pos = rng() % reference.size();
            list.erase(pos);
            reference.erase(reference.begin() + static_cast<std::ptrdiff_t>(pos));
        } else {
            std::size_t a = rng() % reference.size();
            std::size_t b = rng() % reference.size();
            list.swap(a, b);
            std::swap(reference[a], reference[b]);
        }
        // check
        ASSERT_EQ(list.size(), reference.size());
    }
    for (std::size_t i = 0; i < reference.size(); ++i) {
        ASSERT_EQ(list[i].Delta(), reference[i]) << i;
    }
    EventList copy = list;
    copy.erase_if([](const CAnalysisEvent& e) { return e.Delta() % 2 == 1; });
    std::size_t j = 0;
    for (int v : reference) {
        if (v % 2 == 0) {
            ASSERT_EQ(copy[j++].Delta(), v);
        }
    }
    EXPECT_EQ(j, copy.size());
}

TEST(TrackEditTests, EraseAndInsertKeepOtherTimes)
{
    // given
    CMidiTrack t = Track({ On(10, 60), Off(20, 60), On(5, 62) });
    // do
    t.Erase(0);
    // check
    EXPECT_EQ(Dump(t), "30:-60 35:+62");
    // An insertion anchored too close is refused.
    EXPECT_FALSE(t.InsertBefore(1, 6, Bar(0)));
    EXPECT_TRUE(t.InsertBefore(1, 5, Bar(0)));
    EXPECT_EQ(Dump(t), "30:-60 30:| 35:+62");
    std::vector<CAnalysisEvent> group;
    group.push_back(Bar(0));
    group.push_back(Off(0, 62));
    EXPECT_EQ(t.InsertGroup(0, 20, std::move(group), false), 2);
    EXPECT_EQ(Dump(t), "10:| 10:-62 30:-60 30:| 35:+62");
}

TEST(TrackEditTests, MovingLater)
{
    // given: a note-on with an event 3 ticks after it and another 8 after
    CMidiTrack t = Track({ On(0, 60), On(3, 64), On(5, 67), Off(100, 60), Off(0, 64), Off(0, 67) });
    // do: 5 ticks later passes the first, exactly onto the second stays before it
    t.MoveLater(0, 5);
    // check
    EXPECT_EQ(Dump(t), "3:+64 5:+60 8:+67 108:-60 108:-64 108:-67");
    t.MoveLater(1, 3);
    EXPECT_EQ(Dump(t), "3:+64 8:+60 8:+67 108:-60 108:-64 108:-67");
    // Moving a note-on by its whole length or more removes the note.
    t.MoveLater(1, 100);
    EXPECT_EQ(Dump(t), "3:+64 8:zzz 8:+67 108:zzz 108:-64 108:-67");
    t.EraseDead();
    EXPECT_EQ(Dump(t), "3:+64 8:+67 108:-64 108:-67");
}

TEST(TrackEditTests, MovingEarlierDrawsEventsAndKeepsTheNoteLength)
{
    // given: an event 4 ticks before a note-on at 100
    CMidiTrack t = Track({ On(0, 50), On(96, 52), On(4, 60), Off(50, 60), Off(10, 50), Off(0, 52) });
    // do
    t.Move(2, -10);
    // check: the event at 96 is drawn to 90, the order stays, the note-off moves too
    EXPECT_EQ(Dump(t), "0:+50 90:+52 90:+60 140:-60 160:-50 160:-52");
}

TEST(TrackEditTests, RemovingHalfOfASplitNoteMendsTheOtherHalf)
{
    // given: a note split at a bar line by proprietary halves
    CMidiTrack t = Track({ On(0, 60), CAnalysisEvent(CMidiEvent::Marker(96, NoteMarkerText(0x80, 60))),
        Bar(0), CAnalysisEvent(CMidiEvent::Marker(0, NoteMarkerText(0x90, 60))), Off(48, 60) });
    // do: the first half goes
    t.RemoveNote(0, 1);
    t.EraseDead();
    // check: the second half now starts with a real note-on
    EXPECT_EQ(Dump(t), "96:| 96:+60 144:-60");
    EXPECT_TRUE(t.At(1).IsStandardNoteOn());
}

TEST(TrackEditTests, SwapsKeepTimes)
{
    CMidiTrack t = Track({ On(0, 60), Bar(10), Off(5, 60) });
    t.SwapWithNext(0);
    EXPECT_EQ(Dump(t), "10:| 10:+60 15:-60");
    t.SwapWithPrevious(2);
    EXPECT_EQ(Dump(t), "10:| 10:-60 10:+60");
}

TEST(TrackEditTests, MovingBackInOneStepEqualsTheSwaps)
{
    // given: a note-off moved back over events of several times, as the
    // overlap trimming ends a note where a later one starts
    const auto make = [] {
        return Track({ On(0, 60), On(10, 64), Bar(6), On(0, 67), Off(4, 64), Off(20, 60), On(3, 72), Off(0, 72) });
    };
    for (std::size_t from = 1; from < 8; ++from) {
        for (std::size_t to = 0; to < from; ++to) {
            CMidiTrack swapped = make();
            for (std::size_t j = from; j > to; --j) {
                swapped.SwapWithPrevious(j);
            }
            CMidiTrack moved = make();
            // do
            moved.MoveBackTo(from, to);
            // check: the same events at the same times in the same order
            EXPECT_EQ(Dump(moved), Dump(swapped)) << from << " to " << to;
        }
    }
}

TEST(TrackCursorTests, BarTimeFollowsTheCursorBothWays)
{
    // given
    CMidiTrack t = Track({ Bar(0), On(10, 60), Bar(86), Off(20, 60), Bar(76) });
    CTrackCursor c(t);
    // do / check
    c.Next();
    EXPECT_EQ(c.TimeSinceBar(), 10);
    c.Next();
    EXPECT_EQ(c.Time(), 96);
    EXPECT_EQ(c.BarTime(), 96);
    c.Next();
    EXPECT_EQ(c.TimeSinceBar(), 20);
    c.Prev();
    c.Prev();
    EXPECT_EQ(c.Time(), 10);
    EXPECT_EQ(c.BarTime(), 0);
    EXPECT_TRUE(c.ToNoteOff());
    EXPECT_EQ(c.Time(), 116);
    CTrackCursor n(t);
    n.Next();
    NoteTimes nt = n.Times();
    EXPECT_EQ(nt.start, 10);
    EXPECT_EQ(nt.end, 116);
    EXPECT_EQ(nt.next, 192);
}

} // namespace
} // namespace midiimport
