// The quantisation table and the first quantisation.
#include "midi_test_files.h"
#include "midiimport/quant_table.h"

#include <gtest/gtest.h>

namespace midiimport {
namespace {

using namespace testing;

std::string Quantise(TrackBytes t, bool triplets, int division = 96, bool swing = false)
{
    CMidiSong song;
    EXPECT_TRUE(LoadSong(Smf(0, division, { t }), song));
    song.BarlinesInsert(false);
    CQuantTable table;
    table.Build(division, 7, 0, triplets ? 16 : 0);
    table.SetSwingOffset(swing ? 16 : 0);
    song.QuantiseFirstStep(table);
    return Dump(song.Tracks()[0], true);
}

TEST(QuantiseTests, TableMovesToTheStrongerNeighbour)
{
    CQuantTable duple, triple;
    duple.Build(96, 7, 0, 0);
    triple.Build(96, 7, 0, 16);
    struct Case {
        const CQuantTable* table;
        int t, move, kind;
    } cases[] = {
        { &duple, 5, -5, 0 }, { &duple, 7, 5, 0 }, { &duple, 6, 0, 0 }, { &triple, 33, -1, 1 },
        { &triple, 16, 0, 1 }, { &triple, 31, 5, 0 }, { &duple, 96 + 5, -5, 0 }, // taken per crotchet
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.table->GridMove(c.t), c.move) << c.t;
        EXPECT_EQ(c.table->Kind(c.t), c.kind) << c.t;
    }
    EXPECT_EQ(duple.GridStep(), 6);
    EXPECT_EQ(triple.TripletStep(), 8);
    EXPECT_EQ(duple.GridMove(-1), 0);
}

TEST(QuantiseTests, TableFollowsTheDivision)
{
    CQuantTable t120, t100, crotchets;
    t120.Build(120, 7, 0, 16);
    t100.Build(100, 7, 0, 16);
    crotchets.Build(96, 5, 0, 16);
    EXPECT_EQ(t120.BeatCode(), 6);
    EXPECT_EQ(t120.GridStep(), 15);
    EXPECT_EQ(t100.TripletStep(), 0); // 100 is not divisible by 3
    EXPECT_EQ(t100.BeatCode(), 5);
    EXPECT_EQ(crotchets.GridStep(), 24);
    EXPECT_EQ(crotchets.TripletStep(), 32);
    CQuantTable none;
    none.Build(0, 7, 0, 0);
    EXPECT_FALSE(none.IsBuilt());
    EXPECT_EQ(none.GridMove(10), 0);
}

TEST(QuantiseTests, NotesSnapToTheGrid)
{
    struct Case {
        const char* what;
        std::uint32_t start;
        bool triplets;
        const char* dump;
    } cases[] = {
        { "5 after the bar line goes to it", 5, false, "0:| 0:+60 43:-60" },
        { "7 goes to 12, its note-off stays", 7, false, "0:| 12:+60 50:-60" },
        { "a triplet point", 33, true, "0:| 32:+60 75:-60" },
        { "no triplets: stronger duple point", 33, false, "0:| 36:+60 76:-60" },
    };
    for (const Case& c : cases) {
        TrackBytes t;
        t.Note(c.start, 0, 60, 43).End();
        EXPECT_EQ(Quantise(t, c.triplets), c.dump) << c.what;
    }
}

// A short note that ends before the grid point its note-on goes to (played
// staccato with humanised timing) moves whole and keeps its length.
TEST(QuantiseTests, AShortLateNoteMovesWhole)
{
    struct Case {
        const char* what;
        std::uint32_t start;
        std::uint32_t length;
        const char* dump;
    } cases[] = {
        { "3 ticks, 4 before the grid point", 8, 3, "0:| 12:+60 15:-60" },
        { "ends exactly on the grid point", 9, 3, "0:| 12:+60 15:-60" },
        { "ends after it: its note-off stays", 9, 5, "0:| 12:+60 14:-60" },
    };
    for (const Case& c : cases) {
        TrackBytes t;
        t.Note(c.start, 0, 60, c.length).Note(96 - c.start - c.length, 0, 62, 24).End();
        EXPECT_EQ(Quantise(t, false), std::string(c.dump) + " 96:+62 120:-62") << c.what;
    }
}

// Drum strokes a tick long struck a little after a beat (a kick and a ride
// together, then a snare and a hi-hat a tick or two later) all go to the
// beat as one chord: a stroke moved back does not draw along the note-offs
// of strokes already there, which would leave them no length.
TEST(QuantiseTests, StrokesATickLongStruckApartAllStay)
{
    TrackBytes t;
    t.On(193, 9, 36).On(0, 9, 51).Off(1, 9, 36).Off(0, 9, 51).Note(1, 9, 38, 1).Note(0, 9, 42, 1).End(100);
    EXPECT_EQ(Quantise(t, false, 192),
        "0:| 192:+36@9 192:+51@9 192:+38@9 192:+42@9 193:-36@9 193:-51@9 193:-38@9 193:-42@9");
    // A note already sounding before the beat still ends where the next
    // one starts, and two strokes of one key a tick apart merge into one.
    TrackBytes legato;
    legato.On(0, 0, 60).Off(195, 0, 60).On(0, 0, 62).Off(96, 0, 62).End(100);
    EXPECT_EQ(Quantise(legato, false, 192), "0:| 0:+60 192:-60 192:+62 288:-62");
    TrackBytes flam;
    flam.Note(193, 9, 36, 1).Note(1, 9, 36, 1).End(100);
    EXPECT_EQ(Quantise(flam, false, 192), "0:| 192:+36@9 193:-36@9");
}

TEST(QuantiseTests, TripletAndSwingFlagsAreSet)
{
    // given
    TrackBytes t;
    t.Note(33, 0, 60, 20).Note(10, 0, 62, 20).End();
    CMidiSong song;
    ASSERT_TRUE(LoadSong(Smf(0, 96, { t }), song));
    song.BarlinesInsert(false);
    CQuantTable table;
    table.Build(96, 7, 0, 16);
    table.SetSwingOffset(8);
    // do
    EXPECT_TRUE(song.QuantiseFirstStep(table));
    // check: 33 -> 32 (triplet, second semiquaver cell), 63 -> 64 (third cell)
    const CMidiTrack& track = song.Tracks()[0];
    ASSERT_EQ(Dump(track, true), "0:| 32:+60 52:-60 64:+62 83:-62");
    EXPECT_TRUE(track.At(1).HasFlags(FLAG_TRIPLET));
    EXPECT_EQ(track.At(1).SwingPosition(), 2);
    EXPECT_EQ(track.At(3).SwingPosition(), 3);
}

TEST(QuantiseTests, ANoteOnPushedOntoTheBarLineStartsTheNewBar)
{
    TrackBytes t;
    t.TimeSig(0, 4, 2).Note(382, 0, 60, 50).End(100);
    EXPECT_EQ(Quantise(t, false), "0:| 384:| 384:+60 432:-60");
}

TEST(QuantiseTests, TempoChangesMoveBackOnly)
{
    // given: a tempo 2 ticks before the grid point 12
    TrackBytes t;
    t.Note(0, 0, 60, 96).Tempo(10, 400000).End(300);
    CMidiSong song;
    ASSERT_TRUE(LoadSong(Smf(0, 96, { t }), song));
    song.BarlinesInsert(false);
    CQuantTable table;
    table.Build(96, 7, 0, 0);
    // do
    song.QuantiseFirstStep(table);
    // check: 106 goes back to 102, not on to 108
    EXPECT_EQ(Dump(song.Tracks()[0]), "0:| 0:+60 96:-60 102:t150 384:| 406:end");
}

TEST(QuantiseTests, LegatoOverlapsAreTrimmedAndNullNotesRemoved)
{
    struct Case {
        const char* what;
        TrackBytes track;
        const char* dump;
    } cases[4];
    // The first note still sounds 10 ticks into the second: 1000 < 40 x 96.
    cases[0].what = "legato overlap";
    cases[0].track.On(0, 0, 60).On(96, 0, 64).Off(10, 0, 60).Off(86, 0, 64).End(100);
    cases[0].dump = "0:| 0:+60 96:-60 96:+64 192:-64";
    // A long overlap is polyphony and stays.
    cases[1].what = "polyphony";
    cases[1].track.On(0, 0, 60).On(48, 0, 64).Off(48, 0, 64).Off(48, 0, 60).End(100);
    cases[1].dump = "0:| 0:+60 48:+64 96:-64 144:-60";
    // A note-on and note-off at the same tick disappear.
    cases[2].what = "zero length";
    cases[2].track.On(12, 0, 60).Off(0, 0, 60).Note(12, 0, 62, 24).End(100);
    cases[2].dump = "0:| 24:+62 48:-62";
    // Short strokes struck together (a kick, a snare and a hi-hat of a drum
    // part) are a chord, not a note replaced by the next: all three stay.
    cases[3].what = "chord of short strokes";
    cases[3].track.On(0, 9, 36).On(0, 9, 38).On(0, 9, 42).Off(3, 9, 36).Off(0, 9, 38).Off(2, 9, 42).End(100);
    cases[3].dump = "0:| 0:+36@9 0:+38@9 0:+42@9 3:-36@9 3:-38@9 5:-42@9";
    for (const Case& c : cases) {
        EXPECT_EQ(Quantise(c.track, false), c.dump) << c.what;
    }
}

// The last note of a take has no onset after it to last to: it lasts to
// where its note-off is quantised (the grid of a played-in take, semiquavers
// at 96 ticks a crotchet), through the duration pass and a single re-pairing
// alike; before the first quantisation it keeps the length it was held.
TEST(QuantiseTests, TheLastNoteLastsToWhereItsNoteOffIsQuantised)
{
    struct Case {
        const char* what;
        std::uint32_t held;
        bool quantised;
        std::int32_t span;
        std::int32_t duration;
    } cases[] = {
        { "held 5/6 of a beat: to the beat", 80, true, 96, 80 },
        { "held a little past the beat: cut back to it", 100, true, 96, 96 },
        { "held a semiquaver and a bit: to the stronger quaver", 30, true, 48, 30 },
        { "a touch: one grid step", 5, true, 24, 5 },
        { "not quantised: as held", 80, false, 80, 80 },
    };
    for (const Case& c : cases) {
        TrackBytes t;
        t.Note(0, 0, 60, 96).Note(0, 0, 62, c.held).End();
        CMidiSong song;
        ASSERT_TRUE(LoadSong(Smf(0, 96, { t }), song));
        song.BarlinesInsert(false);
        CQuantTable table;
        table.Build(96, 5, 1, 0);
        if (c.quantised) {
            song.QuantiseFirstStep(table);
        }
        ASSERT_TRUE(song.DurationsAssess(""));
        CMidiTrack& track = song.Tracks()[0];
        std::size_t first = track.Size();
        std::size_t last = track.Size();
        for (std::size_t i = 0; i < track.Size(); ++i) {
            if (track.At(i).IsNoteOn()) {
                (first == track.Size() ? first : last) = i;
            }
        }
        ASSERT_LT(last, track.Size()) << c.what;
        EXPECT_EQ(track.At(first).Span(), 96) << c.what << ": the first note lasts to the next onset";
        EXPECT_EQ(track.At(last).Span(), c.span) << c.what;
        EXPECT_EQ(track.At(last).Duration(), c.duration) << c.what;
        track.At(last).SetDurations(0, 0);
        track.PairEvent(last);
        EXPECT_EQ(track.At(last).Span(), c.span) << c.what << " (paired alone)";
        EXPECT_EQ(track.At(last).Duration(), c.duration) << c.what << " (paired alone)";
    }

    // A last note held from the fourth beat a little past the second beat of
    // the next bar: split at the bar line, its resumed part is the last note
    // and ends on that beat.
    TrackBytes t;
    t.Note(288, 0, 60, 200).End();
    CMidiSong song;
    ASSERT_TRUE(LoadSong(Smf(0, 96, { t }), song));
    song.BarlinesInsert(false);
    CQuantTable table;
    table.Build(96, 5, 1, 0);
    song.QuantiseFirstStep(table);
    ASSERT_TRUE(song.DurationsAssess(""));
    song.ProprietaryOnOffsInsert();
    const CMidiTrack& track = song.Tracks()[0];
    int resumed = 0;
    for (std::size_t i = 0; i < track.Size(); ++i) {
        if (track.At(i).IsMarkerNoteOn()) {
            ++resumed;
            EXPECT_EQ(track.At(i).Span(), 96);
            EXPECT_EQ(track.At(i).Duration(), 96);
        }
    }
    EXPECT_EQ(resumed, 1) << Dump(track, true);
}

} // namespace
} // namespace midiimport
