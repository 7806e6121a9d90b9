// The passes that work on strands once they exist: the tie pass at bar
// lines, the triplet analysis and the swing analysis.
#include "midi_test_files.h"
#include "midiimport/quant_table.h"

#include <gtest/gtest.h>

#include <memory>

namespace midiimport {
namespace {

using namespace testing;

struct Analysed {
    CMidiSong song;
    CQuantTable table;
    std::vector<CStrandEntry> strands;
    CMidiTrack& Track() { return song.Tracks()[0]; }
};

// One track at 96 ticks a crotchet up to its strands: bar lines, the first
// quantisation on hemidemisemiquavers (triplets when asked), durations.
std::unique_ptr<Analysed> UpToStrands(const TrackBytes& t, bool triplets)
{
    auto a = std::make_unique<Analysed>();
    EXPECT_TRUE(LoadSong(Smf(0, 96, { t }), a->song));
    a->song.BarlinesInsert(false);
    a->table.Build(96, 7, 0, triplets ? 16 : 0);
    a->song.QuantiseFirstStep(a->table);
    EXPECT_TRUE(a->song.DurationsAssess(""));
    a->song.StrandsAssign(a->strands, "");
    return a;
}

// Span and duration of each note-on, in order ("60:192/192").
std::string Lengths(const CMidiTrack& track)
{
    std::string out;
    for (std::size_t i = 0; i < track.Size(); ++i) {
        const CAnalysisEvent& e = track.At(i);
        if (e.IsNoteOn()) {
            out += (out.empty() ? "" : " ") + std::to_string(e.Key()) + ":" + std::to_string(e.Span()) + "/"
                + std::to_string(e.Duration());
        }
    }
    return out;
}

TEST(StrandPassesTests, HeldNotesAreSplitAtEveryBarLine)
{
    struct Case {
        const char* what;
        std::uint32_t start, length;
        const char* dump;
        const char* lengths;
    } cases[] = {
        { "a semibreve from beat 3: two minims", 192, 384, "0:| 192:+60 384:-60' 384:| 384:+60' 576:-60",
            "60:192/192 60:192/192" },
        { "two and a half bars: split twice", 192, 960,
            "0:| 192:+60 384:-60' 384:| 384:+60' 768:-60' 768:| 768:+60' 1152:-60 1152:|",
            "60:192/192 60:384/384 60:384/384" },
        { "ending on the bar line: not split", 192, 192, "0:| 192:+60 384:-60 384:|", "60:192/192" },
    };
    for (const Case& c : cases) {
        TrackBytes t;
        t.TimeSig(0, 4, 2).Note(c.start, 0, 60, c.length).End();
        auto a = UpToStrands(t, false);
        a->song.ProprietaryOnOffsInsert();
        EXPECT_EQ(Dump(a->Track(), true), c.dump) << c.what;
        EXPECT_EQ(Lengths(a->Track()), c.lengths) << c.what;
    }
}

// A lone triplet note that swing (no two-note groups) leaves unconfirmed
// goes back to the stronger duple point; a stroke shorter than that move
// goes whole, keeping its length.
TEST(StrandPassesTests, AnUndoneTripletShorterThanItsMoveGoesWhole)
{
    TrackBytes t;
    t.TimeSig(0, 4, 2).Note(33, 0, 60, 2).Note(15, 0, 62, 48).End();
    auto a = UpToStrands(t, true);
    ASSERT_TRUE(a->Track().At(2).HasFlags(FLAG_TRIPLET)) << Dump(a->Track(), true);
    a->song.SetSwingOffset(8);
    a->song.TripletsAnalyse(a->strands, a->table);
    EXPECT_EQ(Dump(a->Track(), true), "0:| 36:+60 38:-60 48:+62 96:-62");
    EXPECT_FALSE(a->Track().At(2).HasFlags(FLAG_TRIPLET));
}

// Swing puts each note on the semiquaver point at or before it. A chord
// whose quick note is moved first keeps that note's length (the chord's
// other notes pass its note-off), and the last bar, which no bar line
// follows, is paired again: the note before the chord ends where it now
// starts.
TEST(StrandPassesTests, SwingMovesAChordWholeAndPairsTheLastBar)
{
    TrackBytes t;
    t.TimeSig(0, 4, 2).Note(0, 0, 55, 30).On(0, 0, 60).On(0, 0, 64).On(0, 0, 67);
    t.Off(3, 0, 60).Off(45, 0, 64).Off(0, 0, 67).End();
    auto a = UpToStrands(t, false);
    a->song.SwingAnalyse(a->strands, a->table);
    EXPECT_EQ(Dump(a->Track(), true), "0:| 0:+55 24:-55 24:+60 24:+64 24:+67 27:-60 72:-64 72:-67");
    EXPECT_EQ(Lengths(a->Track()), "55:24/24 60:6/3 64:48/48 67:48/48");
}

} // namespace
} // namespace midiimport
