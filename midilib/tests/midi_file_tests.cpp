// The standard MIDI file writer: chunks, deltas, the length patch, the files
// as an independent reader sees them, and what happens when writing fails.
#include "midilib/midi_output.h"

#include "midi_test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/stat.h>
#include <sys/resource.h>

namespace {

using namespace midilib_test;
namespace fs = std::filesystem;

// Fixture for tests that write a file through the output calls and then check the bytes on disk.
// The calls follow the file's own order: create, header, then each track from start to end, and
// last the delete, whose result of 1 says that the file was saved.
class MidiFileTests : public ::testing::Test {
protected:
    fs::path dir_ = TestFolder("midifile");

    // A two-track file: a conductor track (tempo, time signature) and a piano track with two chords
    // separated by a text event.
    fs::path WriteSmallFile(const std::string& name)
    {
        const fs::path path = dir_ / name;
        CMidiFile* file = MidiOutputFileCreate(path.c_str());
        EXPECT_NE(file, nullptr);
        // A division of 0 selects the default of 96 ticks per crotchet, which the header bytes
        // show as 0x60.
        MidiOutputHeaderChunk(file, 1, 2, 0);
        MidiOutputTrackStart(file);
        // The beat is 16 sixty-fourths, a crotchet, at 120 a minute: 60000000 / 120 = 500000
        // microseconds, or 07 A1 20.
        MidiOutputSxwTempo(file, 16, 120, 1);
        // The 2 is a power of two, so the lower figure is 4. The 16 is a length in sixty-fourths
        // and is written as MIDI clocks, 24 to the crotchet: 16 x 24 / 16 = 24.
        MidiOutputTimeSig(file, 4, 2, 16);
        MidiOutputTrackEnd(file);
        MidiOutputTrackStart(file);
        MidiOutputTrackName(file, "Piano");
        MidiOutputPrgChange(file, 0);
        // 16 sixty-fourths last 96 ticks. The default cut takes 8 % of them, 7 whole ticks, so the
        // notes sound for 89.
        MidiOutputChord(file, Chord(16, { 60, 64 }));
        MidiOutputText(file, "x");
        MidiOutputChord(file, Chord(16, { 67 }));
        MidiOutputTrackEnd(file);
        // The file must be deleted before the path is read, since this call completes the save and
        // reports on it.
        EXPECT_EQ(MidiOutputFileDelete(file), 1);
        return path;
    }
};

TEST_F(MidiFileTests, SmallFileIsWrittenByteForByte)
{
    const Bytes bytes = ReadBytes(WriteSmallFile("small.mid"));

    // A track's length counts what follows its 8-byte chunk head: 7 + 8 + 4 = 19 for the first
    // track and 9 + 3 + 7 + 6 + 5 + 4 + 3 + 4 = 41 for the second. Adding or removing an event
    // changes the length bytes as well.
    const Bytes expected
        = { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, 0x60, // header: format 1, 2 tracks, 96 ticks
              'M', 'T', 'r', 'k', 0, 0, 0, 0x13, // conductor track, 19 bytes
              0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, // tempo 500000
              0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08, // 4/4, 24 clocks
              0x00, 0xFF, 0x2F, 0x00, //
              'M', 'T', 'r', 'k', 0, 0, 0, 0x29, // piano track, 41 bytes
              0x00, 0xFF, 0x03, 0x05, 'P', 'i', 'a', 'n', 'o', //
              0x00, 0xC0, 0x00, // program 0
              0x00, 0x90, 0x3C, 0x50, 0x00, 0x40, 0x50, // two note-ons, the second in running status
              0x59, 0x3C, 0x00, 0x00, 0x40, 0x00, // note-offs after 89 ticks (8 % cut)
              0x07, 0xFF, 0x01, 0x01, 'x', // the text after the 7 silent ticks
              0x00, 0x90, 0x43, 0x50, // after a meta event the status byte is written again
              0x59, 0x43, 0x00, //
              0x07, 0xFF, 0x2F, 0x00 };
    EXPECT_EQ(bytes, expected);
}

TEST_F(MidiFileTests, AnIndependentReaderSeesTheEventsAtTheirTimes)
{
    const fs::path path = WriteSmallFile("readback.mid");

    // This needs the midicsv program on the machine that runs the tests.
    const std::string csv = RunCommand("midicsv '" + path.string() + "'");

    // midicsv prints times added up from the start of the track, not deltas: 89 + 7 = 96, 96 + 89
    // = 185, 185 + 7 = 192. Note-offs show as note-ons of velocity 0, the form that lets running
    // status continue.
    const std::string expected = "0, 0, Header, 1, 2, 96\n"
                                 "1, 0, Start_track\n"
                                 "1, 0, Tempo, 500000\n"
                                 "1, 0, Time_signature, 4, 2, 24, 8\n"
                                 "1, 0, End_track\n"
                                 "2, 0, Start_track\n"
                                 "2, 0, Title_t, \"Piano\"\n"
                                 "2, 0, Program_c, 0, 0\n"
                                 "2, 0, Note_on_c, 0, 60, 80\n"
                                 "2, 0, Note_on_c, 0, 64, 80\n"
                                 "2, 89, Note_on_c, 0, 60, 0\n"
                                 "2, 89, Note_on_c, 0, 64, 0\n"
                                 "2, 96, Text_t, \"x\"\n"
                                 "2, 96, Note_on_c, 0, 67, 80\n"
                                 "2, 185, Note_on_c, 0, 67, 0\n"
                                 "2, 192, End_track\n"
                                 "0, 0, End_of_file\n";
    EXPECT_EQ(csv, expected);
}

TEST_F(MidiFileTests, DeltasAreVariableLengthQuantities)
{
    struct Case {
        int ticks;
        Bytes delta;
    };
    // Each byte carries seven bits, high group first, with the top bit set on all but the last.
    // The cases sit on either side of a change in length: 0x7F fits one byte, while 0x80 splits
    // into 1 and 0 and becomes 81 00. 0x0FFFFFFF is the most that four bytes can hold.
    const Case cases[]
        = { { 0, { 0x00 } }, { 0x7F, { 0x7F } }, { 0x80, { 0x81, 0x00 } }, { 0x3FFF, { 0xFF, 0x7F } },
              { 0x4000, { 0x81, 0x80, 0x00 } }, { 0x0FFFFFFF, { 0xFF, 0xFF, 0xFF, 0x7F } } };
    for (const Case& c : cases) {
        const fs::path path = dir_ / "delta.mid";
        CMidiFile* file = MidiOutputFileCreate(path.c_str());
        MidiOutputHeaderChunk(file, 0, 1, 16); // one tick per 64th
        MidiOutputTrackStart(file);
        MidiOutputRest(file, Chord(c.ticks, {}));
        // A rest writes nothing and only adds to the pending delta, so it is read here, before the
        // end of the track writes it out.
        EXPECT_EQ(MidiOutputGetDeltaTime(file), static_cast<unsigned>(c.ticks));
        MidiOutputTrackEnd(file);
        ASSERT_EQ(MidiOutputFileDelete(file), 1);

        Bytes track = ReadBytes(path);
        // Skips the 14-byte header chunk and the 8-byte track head.
        track.erase(track.begin(), track.begin() + 22);
        Bytes expected = c.delta;
        expected.insert(expected.end(), { 0xFF, 0x2F, 0x00 });
        EXPECT_EQ(track, expected) << c.ticks;
    }
}

TEST_F(MidiFileTests, TimeInMillisecondsRoundsHalfUp)
{
    CMidiFile* file = MidiOutputFileCreate(nullptr); // a stream without a file
    ASSERT_NE(file, nullptr);
    MidiOutputTrackStart(file);
    // With no header or tempo written, the defaults of 96 ticks and 500 ms per crotchet apply. One
    // sixty-fourth is 6 ticks, or 31.25 ms.
    const struct {
        int sixtyFourths;
        unsigned ms;
    } cases[] = { { 0, 0 }, { 1, 31 }, { 16, 500 }, { 3, 94 } }; // 31.25 -> 31, 93.75 -> 94
    for (const auto& c : cases) {
        // Starting a track sets the time back to zero, so the cases do not add up.
        MidiOutputTrackStart(file);
        MidiOutputRest(file, Chord(c.sixtyFourths, {}));
        EXPECT_EQ(MidiOutputGetTimeNowMs(file), c.ms) << c.sixtyFourths;
    }
    EXPECT_EQ(MidiOutputFileDelete(file), 0); // nothing was saved
}

TEST_F(MidiFileTests, AFileThatCannotBeCreatedGivesNull)
{
    // The missing parent folder is not created; the call fails instead.
    EXPECT_EQ(MidiOutputFileCreate((dir_ / "no-such-folder" / "x.mid").c_str()), nullptr);
    EXPECT_EQ(MidiOutputFileDelete(nullptr), 0);
}

TEST_F(MidiFileTests, AWriteFailureIsReportedAndKeepsThePreviousFile)
{
    const fs::path path = dir_ / "kept.mid";
    WriteSmallFile("kept.mid");
    const Bytes before = ReadBytes(path);

    // Given a file size limit below what the stream writes
    std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process. The limit covers the whole process, so the old one is kept to be put back.
    rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered, because a process without privileges can raise it again up
    // to the hard limit.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    CMidiFile* file = MidiOutputFileCreate(path.c_str());
    // Creating still succeeds, as the limit is only met once enough data is written.
    ASSERT_NE(file, nullptr);
    MidiOutputHeaderChunk(file, 0, 1, 96);
    MidiOutputTrackStart(file);
    // A chord takes about 6 bytes in running status, so the loop produces some 120000 bytes
    // against a limit of 64.
    for (int i = 0; i < 20000; ++i)
        MidiOutputChord(file, Chord(16, { 60 }));
    // Both results are stored and checked only after the limit is restored, so that the test's own
    // output is not subject to it.
    const int ended = MidiOutputTrackEnd(file);
    const int saved = MidiOutputFileDelete(file);
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_EQ(ended, 0);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(ReadBytes(path), before);
    // The trailing dot in the search matches a temporary name made by adding a suffix to kept.mid,
    // but not kept.mid itself.
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find("kept.mid."), std::string::npos)
            << "temporary file left";
}

TEST(MidiFileNameTests, TheProposedNameReplacesOnlyTheFileExtension)
{
    // Only a dot in the last path component counts, and only the last such dot: tune.v2.sx keeps
    // its .v2, and the dot in /my.folder is ignored. A name without an extension gives an empty
    // proposal.
    const struct {
        const char* name;
        const char* proposed;
    } cases[]
        = { { "/songs/tune.sx", "/songs/tune.mid" }, { "tune", "" }, { "", "" }, { "/my.folder/tune", "" },
              { "/my.folder/tune.v2.sx", "/my.folder/tune.v2.mid" }, { "tune.", "tune.mid" } };
    for (const auto& c : cases)
        EXPECT_EQ(MidiOutputProposedFilename(c.name), c.proposed) << c.name;
    EXPECT_EQ(MidiOutputProposedFilename(nullptr), "");
}

TEST(MidiTicksTests, DivisionsAndDurations)
{
    // Without a stream the default division answers: 96 per crotchet, half of that per quaver, and
    // 96 / 16 = 6 for the smallest unit.
    EXPECT_EQ(MidiTicksPerCrotchet(nullptr), 96);
    EXPECT_EQ(MidiTicksPerQuaver(nullptr), 48);
    EXPECT_EQ(MidiTicksPerHDSQ(nullptr), 6);
    // 4 sixty-fourths at 96 ticks per crotchet: 4 x 96 / 16 = 24.
    EXPECT_EQ(MidiValueTicks(4, 96), 24u);
    CMidiFile* file = MidiOutputFileCreate(nullptr);
    MidiOutputHeaderChunk(file, 0, 1, 0x10180); // low 16 bits 0x180 = 384
    EXPECT_EQ(MidiTicksPerCrotchet(file), 384);
    MidiOutputFileDelete(file);
}

} // namespace

namespace {
// An export onto a link writes the file the link leads to (and keeps the
// link); what is no regular file is refused with its cause.
TEST(MidiFileTargetTests, LinksAreFollowedAndWhatIsNoFileIsRefused)
{
    const fs::path dir = TestFolder("midi-targets");
    fs::create_directories(dir / "real");
    fs::create_directories(dir / "links");
    { std::ofstream(dir / "real" / "target.mid") << "old"; }
    // A relative target is resolved from the folder that holds the link, not from the working
    // directory, hence the "../". The second link leads to a file that does not exist until the
    // export creates it.
    fs::create_symlink("../real/target.mid", dir / "links" / "link.mid");
    fs::create_symlink("../real/new.mid", dir / "links" / "dangling.mid");
    // A plain open of a pipe for writing waits for a reader, and there is none here, so the export
    // has to refuse it before that or the test would hang.
    ASSERT_EQ(::mkfifo((dir / "links" / "pipe.mid").c_str(), 0644), 0);
    const auto write = [](const fs::path& path) {
        CMidiFile* file = MidiOutputFileCreate(path.c_str());
        // A failed create gives 0, just as a failed save does, so only the error text checked at
        // the end tells the cause.
        if (file == nullptr)
            return 0;
        MidiOutputHeaderChunk(file, 0, 1, 96);
        MidiOutputTrackStart(file);
        MidiOutputChord(file, Chord(16, { 60 }));
        MidiOutputTrackEnd(file);
        return MidiOutputFileDelete(file);
    };

    EXPECT_EQ(write(dir / "links" / "link.mid"), 1);
    EXPECT_EQ(write(dir / "links" / "dangling.mid"), 1);
    // The pipe comes last so that MidiOutputFileLastError still describes this refusal below.
    EXPECT_EQ(write(dir / "links" / "pipe.mid"), 0);

    // Renaming a finished file onto the link's own path would replace the link, so the links
    // themselves are checked as well as their targets.
    EXPECT_TRUE(fs::is_symlink(dir / "links" / "link.mid"));
    EXPECT_TRUE(fs::is_symlink(dir / "links" / "dangling.mid"));
    const Bytes header = { 'M', 'T', 'h', 'd' };
    for (const char* name : { "target.mid", "new.mid" }) {
        const Bytes bytes = ReadBytes(dir / "real" / name);
        // The size is tested first, since begin() + 4 is valid only if there are that many bytes.
        EXPECT_TRUE(bytes.size() > 4 && Bytes(bytes.begin(), bytes.begin() + 4) == header) << name;
    }
    EXPECT_TRUE(fs::is_fifo(dir / "links" / "pipe.mid"));
    EXPECT_EQ(MidiOutputFileLastError(), "it is a named pipe, not a regular file");
}
} // namespace
