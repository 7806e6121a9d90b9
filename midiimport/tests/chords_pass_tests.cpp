// Chord confirmation and strand assignment on tracks where the voices
// overlap: the notes of a chord spread among another voice's events, chords
// aligned to a triplet, and a track whose times go back.
#include "midi_test_files.h"

#include <gtest/gtest.h>

#include <functional>

namespace midiimport {
namespace {

using namespace testing;

// The notes and bar markers with their times, then the strand and the chord
// and tuplet flags of every note-on ("60:s0:c:t" for a chord member of
// strand 0 flagged as a triplet).
std::string ChordDump(const CMidiTrack& track)
{
    std::string out = Dump(track, true);
    for (std::size_t i = 0; i < track.Size(); ++i) {
        const CAnalysisEvent& e = track.At(i);
        if (!e.IsNoteOn()) {
            continue;
        }
        out.append(" ").append(std::to_string(e.Key())).append(":s").append(std::to_string(e.Strand()));
        if (e.HasFlags(FLAG_CHORD_MEMBER)) {
            out.append(":c");
        }
        if (e.HasFlags(FLAG_TRIPLET)) {
            out.append(":t");
        }
    }
    return out;
}

// Durations, strands, then `prepare` on the track, then chord confirmation.
std::string Confirm(const TrackBytes& t, const std::function<void(CMidiTrack&)>& prepare = {})
{
    CMidiSong song;
    EXPECT_TRUE(LoadSong(Smf(0, 96, { t }), song));
    song.BarlinesInsert(false);
    EXPECT_TRUE(song.DurationsAssess(""));
    std::vector<CStrandEntry> strands;
    song.StrandsAssign(strands, "");
    CMidiTrack& track = song.Tracks()[0];
    if (prepare) {
        prepare(track);
    }
    song.ChordsConfirm(strands);
    std::string out = std::to_string(strands.size());
    return out.append(" strands: ").append(ChordDump(track));
}

// A chord of three notes starting 0, 10 and 20 ticks into the bar, a held
// note of another voice starting between them, and short notes of a third
// voice sounding among them; then a second chord later in the bar.
TrackBytes SpreadChords()
{
    TrackBytes t;
    t.TimeSig(0, 4, 2)
        .On(0, 0, 60) // chord 1
        .On(4, 0, 48) // a held low note
        .On(3, 0, 84) // a short high note
        .On(3, 0, 64)
        .Off(2, 0, 84)
        .On(8, 0, 67)
        .Off(170, 0, 60)
        .Off(5, 0, 64)
        .Off(5, 0, 67)
        .On(0, 0, 62) // chord 2
        .On(6, 0, 86)
        .On(6, 0, 65)
        .Off(3, 0, 86)
        .Off(150, 0, 62)
        .Off(3, 0, 65)
        .Off(20, 0, 48)
        .End(10);
    return t;
}

TEST(ChordsPassTests, NotesOfAChordAmongOtherVoicesStandTogether)
{
    // check: each chord stands at its first note's time (the events of the
    // other voices it passed with it), every moved note keeps its length
    // (64 ends 10 ticks earlier, 86 and 65 6 and 12 ticks earlier); members
    // are flagged
    EXPECT_EQ(Confirm(SpreadChords()),
        "3 strands: 0:| 0:+60 0:+48 0:+84 0:+64 12:-84 20:+67 185:-64 190:-60 200:-67 200:+62 200:+86 "
        "200:+65 209:-86 356:-65 365:-62 384:| 388:-48 60:s2 48:s0 84:s1 64:s2:c 67:s1 62:s1 86:s1:c "
        "65:s1:c");
}

TEST(ChordsPassTests, AChordAlignsToItsTripletAndKeepsANoteShorterThanTheMove)
{
    // given: four notes of one strand starting within a long note: the third
    // is a triplet, and the second (72) is so short that moving it on to the
    // triplet's time passes its own end. Once on an ordered track, once on
    // one whose times go back somewhere (where the pass moves note by note)
    const auto chord = [](bool goesBack) {
        TrackBytes t;
        t.TimeSig(0, 4, 2).On(0, 0, 60).On(4, 0, 72).Off(2, 0, 72).On(6, 0, 64).On(0, 0, 67);
        t.Off(180, 0, 60).Off(0, 0, 64).Off(0, 0, 67).End(200);
        return Confirm(t, [goesBack](CMidiTrack& track) {
            for (std::size_t i = 0; i < track.Size(); ++i) {
                CAnalysisEvent& e = track.At(i);
                if (e.IsNoteOn()) {
                    e.SetStrand(0);
                    e.SetFlag(FLAG_TRIPLET, e.Key() == 64);
                }
            }
            for (std::size_t i = 1; goesBack && i + 1 < track.Size(); ++i) {
                if (track.At(i).IsNoteOff() && track.At(i).Key() == 67) {
                    track.At(i).SetDelta(-5);
                    track.At(i + 1).SetDelta(track.At(i + 1).Delta() + 5);
                    break;
                }
            }
        });
    };
    // check: the chord stands at the triplet's time and the short note keeps
    // its 2 ticks, its note-off gone with it; nothing else changed
    const std::string kept = "0:| 12:+60 12:+72 12:+64 12:+67 14:-72 192:-60 192:-64 ";
    const std::string strands = " 384:| 60:s0:t 72:s0:c:t 64:s0:c:t 67:s0:c:t";
    EXPECT_EQ(chord(false), "2 strands: " + kept + "192:-67" + strands);
    EXPECT_EQ(chord(true), "2 strands: " + kept + "187:-67" + strands);
}

TEST(ChordsPassTests, ATrackWhoseTimesGoBackIsConfirmedAsBefore)
{
    // given: the chords above, with one event's delta made negative (no pass
    // should leave one, but the chord pass must not rely on it)
    const std::string out = Confirm(SpreadChords(), [](CMidiTrack& track) {
        for (std::size_t i = 1; i < track.Size(); ++i) {
            if (track.At(i).IsNoteOff() && track.At(i).Key() == 84) {
                track.At(i).SetDelta(-3);
                if (i + 1 < track.Size()) {
                    track.At(i + 1).SetDelta(track.At(i + 1).Delta() + 3);
                }
                break;
            }
        }
    });
    EXPECT_EQ(out,
        "3 strands: 0:| 0:+60 0:+48 0:+84 0:+64 7:-84 18:+67 183:-64 188:-60 198:-67 198:+62 198:+86 "
        "198:+65 207:-86 354:-65 363:-62 382:| 386:-48 60:s2 48:s0 84:s1 64:s2:c 67:s1 62:s1 86:s1:c "
        "65:s1:c");
}

} // namespace
} // namespace midiimport
