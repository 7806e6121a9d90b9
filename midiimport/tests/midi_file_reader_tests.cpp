// Reading standard and RIFF MIDI files, and refusing bad ones.
#include "midi_test_files.h"
#include "midiimport/midi_file_reader.h"
#include "midiimport/midi_header_check.h"

#include <gtest/gtest.h>

namespace midiimport {
namespace {

using namespace testing;

TrackBytes Melody()
{
    TrackBytes t;
    t.Text(0, 3, "Tune").Note(0, 0, 60, 96).Note(0, 0, 62, 96).End();
    return t;
}

TEST(MidiFileReaderTests, ReadsFormatZeroAndOne)
{
    // given
    TrackBytes conductor;
    conductor.Text(0, 3, "Song title").TimeSig(0, 3, 2).Tempo(0, 600000).End(288);
    TrackBytes second = Melody();
    // do
    CMidiSong one, zero;
    ASSERT_TRUE(LoadSong(Smf(1, 96, { conductor, second }), one));
    ASSERT_TRUE(LoadSong(Smf(0, 120, { Melody() }), zero));
    // check
    ASSERT_EQ(one.Tracks().size(), 2u);
    EXPECT_EQ(one.Division(), 96);
    EXPECT_EQ(Dump(one.Tracks()[1]), "0:ev 0:+60 96:-60 96:+62 192:-62 192:end");
    EXPECT_EQ(one.Title(), "Song title"); // the conductor's name, not the notes' track
    EXPECT_EQ(one.StartTime().numerator, 3);
    std::uint32_t bpm = 0;
    one.StartTempo(nullptr, &bpm);
    EXPECT_EQ(bpm, 100u);
    EXPECT_TRUE(one.Tracks()[1].UsesChannel(0));
    EXPECT_FALSE(one.Tracks()[0].UsesChannel(0));
    EXPECT_EQ(zero.Division(), 120);
    EXPECT_EQ(zero.Title(), "Tune"); // a one-track file names itself
}

// What a file says at its first note's tick holds whatever the order of the
// events there; a karaoke title loses its "@T".
TEST(MidiFileReaderTests, StartSignaturesAndTitlesWhateverTheirOrder)
{
    // given: a note-on before the 3/8, crotchet = 100 and key of tick 0
    TrackBytes late;
    late.On(0, 0, 67).TimeSig(0, 3, 3).Tempo(0, 600000).KeySig(0, 2, 0).Text(0, 3, "Late").Off(48, 0, 67).End();
    TrackBytes karaoke;
    karaoke.Text(0, 1, "@KMIDI KARAOKE FILE").Text(0, 1, "@TRow the boat").Text(0, 1, "@TTraditional").End();
    TrackBytes words;
    words.Text(0, 3, "@TSong").Note(0, 0, 60, 96).End();
    // do
    CMidiSong song;
    CMidiSong kar;
    CMidiSong named;
    ASSERT_TRUE(LoadSong(Smf(0, 96, { late }), song));
    ASSERT_TRUE(LoadSong(Smf(1, 96, { karaoke, Melody() }), kar));
    ASSERT_TRUE(LoadSong(Smf(0, 96, { words }), named));
    // check
    EXPECT_EQ(song.StartTime().numerator, 3);
    EXPECT_EQ(song.StartTime().power, 3);
    std::uint32_t bpm = 0;
    song.StartTempo(nullptr, &bpm);
    EXPECT_EQ(bpm, 100u);
    EXPECT_EQ(song.StartKey().sharps, 2);
    EXPECT_EQ(kar.Title(), "Row the boat");
    EXPECT_EQ(named.Title(), "Song");
}

TEST(MidiFileReaderTests, FindsTheDataChunkOfARiffFileAnywhere)
{
    for (bool dataFirst : { true, false }) {
        // given
        std::vector<std::uint8_t> riff = Riff(Smf(0, 96, { Melody() }), dataFirst);
        const std::string path = WriteTemp(riff, dataFirst ? "first.rmi" : "later.rmi");
        // do
        CMidiSong song;
        CMidiFileHeader header;
        ASSERT_TRUE(ReadMidiFile(path, header, song)) << dataFirst;
        // check
        ASSERT_EQ(song.Tracks().size(), 1u);
        EXPECT_EQ(Dump(song.Tracks()[0], true), "0:+60 96:-60 96:+62 192:-62");
    }
}

TEST(MidiFileReaderTests, HeaderLengthOtherThanSix)
{
    // given: a length field of 10 with six header bytes, and one with ten
    SmfOptions wrongField;
    wrongField.headerLength = 10;
    SmfOptions longHeader;
    longHeader.headerLength = 10;
    longHeader.extraHeaderBytes = 4;
    for (const SmfOptions& o : { wrongField, longHeader }) {
        // do
        CMidiSong song;
        std::string reason;
        // check
        ASSERT_TRUE(LoadSong(Smf(0, 96, { Melody() }, o), song, &reason)) << reason;
        EXPECT_EQ(Dump(song.Tracks()[0], true), "0:+60 96:-60 96:+62 192:-62");
    }
}

TEST(MidiFileReaderTests, RunningStatusAcrossSystemExclusive)
{
    // given: a note-on, a system-exclusive event, a note-on in running status
    TrackBytes t;
    t.Raw(
         { 0x00, 0x91, 60, 100, 0x00, 0xF0, 0x02, 0x43, 0xF7, 0x0A, 62, 100, 0x60, 0x81, 60, 0, 0x00, 62, 0 })
        .End();
    CMidiSong song;
    // do
    ASSERT_TRUE(LoadSong(Smf(0, 96, { t }), song));
    // check: the second note-on and the second note-off take the status before
    EXPECT_EQ(Dump(song.Tracks()[0]), "0:+60@1 0:ev 10:+62@1 106:-60@1 106:-62@1 106:end");
}

TEST(MidiFileReaderTests, ChunkRunningPastTheDataStopsThere)
{
    // given: a track whose length field claims 1000 bytes more than there are
    SmfOptions o;
    o.chunkLengthDelta = 1000;
    // do
    CMidiSong song;
    ASSERT_TRUE(LoadSong(Smf(0, 96, { Melody() }, o), song));
    // check
    EXPECT_EQ(Dump(song.Tracks()[0], true), "0:+60 96:-60 96:+62 192:-62");
}

TEST(MidiFileReaderTests, RefusesWhatCannotBeRead)
{
    SmfOptions tooMany;
    tooMany.announcedTracks = 2;
    TrackBytes farNote;
    farNote.On(0, 0, 60)
        .Off(0x0FFFFFFF, 0, 60)
        .Off(0x0FFFFFFF, 0, 61)
        .Off(0x0FFFFFFF, 0, 62)
        .Off(0x0FFFFFFF, 0, 63)
        .Off(0x0FFFFFFF, 0, 64);
    TrackBytes tinyBars; // 1/64 bars at division 16 under a long note
    tinyBars.TimeSig(0, 1, 6).Note(0, 0, 60, 40'000'000).End();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        { "three bytes", { 'M', 'T', 'h' } },
        { "unknown type", { 'M', 'T', 'r', 'k', 0, 0, 0, 0 } },
        { "short header", { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1 } },
        { "more tracks announced than present", Smf(1, 96, { Melody() }, tooMany) },
        { "division 0", Smf(0, 0, { Melody() }) },
        { "division 2", Smf(0, 2, { Melody() }) },
        { "SMPTE division", Smf(0, 0xE728, { Melody() }) },
        { "a track too long", Smf(0, 96, { farNote }) },
        { "too many bar lines", Smf(0, 16, { tinyBars }) },
    };
    std::vector<std::uint8_t> huge = Smf(0, 96, { Melody() });
    huge[4] = 0xFF, huge[5] = 0xFF, huge[6] = 0xFF, huge[7] = 0xF0; // a header length beyond the file
    std::vector<std::uint8_t> tiny = Smf(0, 96, { Melody() });
    tiny[7] = 2; // a header length below 6
    const std::pair<std::vector<std::uint8_t>, const char*> causes[] = {
        { huge, "its header chunk gives a length of 4294967280 bytes, beyond the end of the file" },
        { tiny, "its header chunk is shorter than 6 bytes" },
        { Smf(0, 0xE728, { Melody() }), "its timing is in SMPTE frames, which SCORIX does not support" },
        { Smf(0, 2, { Melody() }), "its timing division is 2 ticks a quarter note, below 4" },
    };
    for (const Case& c : cases) {
        CMidiSong song;
        std::string reason;
        EXPECT_FALSE(LoadSong(c.bytes, song, &reason)) << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
    }
    // The header's faults are named as the program's message names them.
    for (const auto& [bytes, cause] : causes) {
        CMidiSong song;
        std::string reason;
        EXPECT_FALSE(LoadSong(bytes, song, &reason)) << cause;
        EXPECT_EQ(reason, cause);
        EXPECT_EQ(midiimport::MidiHeaderProblem(bytes, bytes.size()), cause);
    }
    // A file that cannot be opened.
    CMidiSong song;
    CMidiFileHeader header;
    EXPECT_FALSE(ReadMidiFile("/nonexistent/x.mid", header, song));
}

TEST(MidiFileReaderTests, TruncatedAndGarbageTracksNeverCrash)
{
    // given: a valid file cut at every length, and bytes flipped everywhere
    TrackBytes conductor;
    conductor.Text(0, 3, "T").TimeSig(0, 6, 3).KeySig(0, -2, 1).Tempo(0, 400000).End(10);
    TrackBytes notes;
    notes.Program(0, 1, 5).Note(0, 1, 60, 50).Raw({ 0x00, 0xF0, 0x02, 0x01, 0xF7 }).Note(10, 1, 64, 40).End();
    const std::vector<std::uint8_t> good = Smf(1, 96, { conductor, notes });
    const std::size_t secondHead = 14 + 8 + conductor.bytes.size() + 8;
    // do / check: a cut file reads exactly when both chunk heads are whole
    for (std::size_t n = 0; n <= good.size(); ++n) {
        CMidiSong song;
        EXPECT_EQ(LoadSong(std::vector<std::uint8_t>(good.begin(), good.begin() + n), song), n >= secondHead)
            << n;
    }
    // do / check: flipped bytes read or are refused, and what is read is sane
    for (std::size_t i = 14; i < good.size(); ++i) {
        for (std::uint8_t v : { 0x00, 0x7F, 0x80, 0xFF }) {
            std::vector<std::uint8_t> bad = good;
            bad[i] = v;
            CMidiSong song;
            if (!LoadSong(bad, song)) {
                continue;
            }
            for (const CMidiTrack& t : song.Tracks()) {
                EXPECT_LE(t.TotalTime(), kMaxTrackTicks);
                for (std::size_t k = 0; k < t.Size(); ++k) {
                    if (t.At(k).IsStandardNoteEvent()) {
                        EXPECT_LT(t.At(k).Key(), 128);
                    }
                }
            }
        }
    }
}

} // namespace
} // namespace midiimport
