/*
 * Builds small scores with StrandBuilder, generates MIDI from them and compares tracks, keys,
 * ticks and velocities with expected values. Apart from the schedule and file-error cases, the
 * tests go through the fixture's Export, which writes a temporary file and reads it back with
 * midireader::Read. Times rest on 96 ticks to a crotchet, so a 4/4 bar lasts 384. In the file,
 * track 0 is the conductor, the parts start at track 1 and the title track comes last.
 */
#include "notation/midi/midi_generator.h"

#include "midi_file_reader.h"
#include "music_fixture.h"
#include "notation/midi/playing_schedule.h"
#include "notation/model/chord_word.h"
#include "notation/model/pitch.h"
#include "midilib/midi_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>
#include <vector>
#include <unistd.h>

using namespace midifixture;

namespace {

constexpr std::uint32_t kRepeatEnd = 0x8; // bar-line word bit 3
constexpr std::uint32_t kBracketStart = 0x2; // BARINFO second word bit 1
constexpr std::uint32_t kBracketEnd = 0x8; // BARINFO second word bit 3
// The mark number starts at bit 8, clear of the repeat bits, so both can be combined in one
// bar-line word: mark 3 gives 0x300, and with kRepeatEnd 0x308.
constexpr std::uint32_t JumpMark(int mark)
{
    return static_cast<std::uint32_t>(mark) << 8;
}

// Gives the key expected for a scale degree, such as 60 for degree 1. It relies on ItemMidiKey, so
// tests that use it check order and timing more than the pitch mapping itself; the trio and tie
// tests spell out key numbers instead.
int KeyOf(int scl)
{
    const NOTE w = NoteWord(kCrotchet, scl);
    return ItemMidiKey(&w, ClefFromCode(kClefTreble), 0);
}

class MidiGeneratorTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep tests that run at the same time in separate
        // processes from writing the same file.
        path_ = (std::filesystem::temp_directory_path()
                    / ("sx_midigen_" + std::to_string(::getpid()) + "_"
                        + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".mid"))
                    .string();
    }
    // Removing a file that does not exist is no error, so tests that write nothing to path_ need
    // no special case.
    void TearDown() override { std::filesystem::remove(path_); }

    // Generates the score into path_ and parses the result. A failed EditResult does not fail the
    // test here; it is handed out through result, so a test that cares must pass a pointer. With
    // onlyPart at -1 the parts are all written.
    midireader::File Export(Score& score, int onlyPart = -1, EditResult* result = nullptr)
    {
        CMidiFile* file = MidiOutputFileCreate(path_.c_str());
        EXPECT_NE(file, nullptr);
        EditResult r = GenerateMidi(score, file, "Test", onlyPart, nullptr);
        // The output file is closed off before Read opens the same path; reading earlier could
        // meet an incomplete file.
        EXPECT_EQ(MidiOutputFileDelete(file), 1);
        if (result != nullptr)
            *result = r;
        return midireader::Read(path_);
    }

    std::string path_;
};

TEST_F(MidiGeneratorTests, WritesConductorPartAndTitleTracks)
{
    StrandBuilder a;
    a.Note(kCrotchet, 1).Note(kCrotchet, 2).Rest(kMinim).Bar().End();
    StrandBuilder b;
    b.Rest(kSemibreve).Bar().End();
    auto score = MakeScore({ a.Build(), b.Build() });
    // Patch, volume and mute belong to the channel, not to the part, so the settings for the
    // second part are made on channel 3 below.
    score->Parts().SetPartMidiChannel(1, 3);
    ChannelSettings& channels = score->TuneSettings().Channels();
    channels.SetPatch(0, 40);
    channels.SetVolume(0, 100);
    channels.SetPatch(3, ChannelSettings::kNoPatch);
    channels.SetMute(3, 1);

    const midireader::File f = Export(*score);

    EXPECT_EQ(f.format, 1);
    EXPECT_EQ(f.division, 96);
    ASSERT_EQ(f.trackCount, 4);
    ASSERT_EQ(f.tracks.size(), 4u);
    // Conductor: copyright, version text, time, tempo and key; no notes.
    ASSERT_NE(f.FindMeta(0, 0x02), nullptr);
    EXPECT_FALSE(f.FindMeta(0, 0x02)->Text().empty());
    ASSERT_NE(f.FindMeta(0, 0x7F), nullptr);
    // rfind with position 0 can match at the start alone, which makes this a prefix test.
    EXPECT_EQ(f.FindMeta(0, 0x7F)->Text().rfind("QKSXVRSN ", 0), 0u);
    ASSERT_NE(f.FindMeta(0, 0x58), nullptr);
    EXPECT_EQ(f.FindMeta(0, 0x58)->data[0], 4);
    // The time signature event stores its lower number as a power of two: 2 stands for 2^2 = 4.
    EXPECT_EQ(f.FindMeta(0, 0x58)->data[1], 2);
    ASSERT_NE(f.FindMeta(0, 0x51), nullptr);
    ASSERT_NE(f.FindMeta(0, 0x59), nullptr);
    EXPECT_TRUE(f.NoteOns(0).empty());
    // Part 1: program 40, volume 100, two crotchets at velocity 64.
    const auto programs = f.Channel(1, 0xC0);
    ASSERT_EQ(programs.size(), 1u);
    EXPECT_EQ(programs[0]->data[0], 40);
    const auto controls = f.Channel(1, 0xB0);
    ASSERT_GE(controls.size(), 1u);
    // Controller 7 is the channel volume.
    EXPECT_EQ(controls[0]->data[0], 7);
    EXPECT_EQ(controls[0]->data[1], 100);
    using N = midireader::File::NoteOn;
    // The second note starts one crotchet, 96 ticks, after the first; the minim rest adds no
    // note-on.
    EXPECT_EQ(f.NoteOns(1), (std::vector<N> { { 0, KeyOf(1), 64 }, { 96, KeyOf(2), 64 } }));
    // Part 2 on channel 3: no program change (patch 128) and volume 0 (muted channel).
    EXPECT_TRUE(f.Channel(2, 0xC0).empty());
    ASSERT_FALSE(f.Channel(2, 0xB0).empty());
    // 0xB3 is a control change on channel 3, which shows that the part took the channel set above.
    EXPECT_EQ(f.Channel(2, 0xB0)[0]->status, 0xB3);
    EXPECT_EQ(f.Channel(2, 0xB0)[0]->data[1], 0);
    // Title track.
    ASSERT_NE(f.FindMeta(3, 0x03), nullptr);
    EXPECT_EQ(f.FindMeta(3, 0x03)->Text(), "<No Title>");
}

// A trio of flute, clarinet in B flat and cello, each part on its own
// channel with its own voice: every part sounds at concert pitch whether
// the score shows written or concert pitch (the clarinet's notes, its grace
// note and its mordent included), on its channel, after its program change.
TEST_F(MidiGeneratorTests, TrioPartsSoundAtConcertPitchOnTheirOwnChannelsWithTheirVoices)
{
    // The degree starts at bit 5 and the octave at bit 8, so these shifts spell degree 5 in octave
    // 4, key 67 in the table below.
    NOTE grace(0x20000000u | (5u << 5) | (4u << 8)); // so 4
    GraceSetPlayDuration(&grace, 4);
    const NOTE mordent(0xD0000002u);
    StrandBuilder flute;
    flute.Note(kCrotchet, 1).Rest(kCrotchet).Rest(kMinim).Bar().End();
    StrandBuilder clarinet;
    clarinet.Cell({ StrandBuilder::Item(grace) }, 0);
    clarinet.Note(kCrotchet, 3);
    clarinet.Cell({ StrandBuilder::Item(NoteWord(kCrotchet, 2)), StrandBuilder::Item(mordent) });
    clarinet.Rest(kMinim).Bar().End();
    StrandBuilder cello;
    cello.Cell({ StrandBuilder::Item(NoteWord(kCrotchet, 1, 3)) }).Rest(kCrotchet).Rest(kMinim).Bar().End();
    struct Part {
        int channel;
        int program;
        std::vector<int> keys; // sounding: do 4; so 4 before mi 4, re 4 with its mordent; do 3
    };
    // Reading the clarinet row: 67 is the grace note, 64 the plain crotchet, and 62, 64, 62 the
    // mordent, which starts on re, touches the note above and returns.
    const Part trio[] = { { 0, 73, { 60 } }, { 1, 71, { 67, 64, 62, 64, 62 } }, { 2, 42, { 48 } } };
    for (const bool written : { true, false }) {
        // A new score for each pass keeps the pitch mode of one pass from carrying over into the
        // next.
        auto score = MakeScore({ flute.Build(), clarinet.Build(), cello.Build() });
        // The -2 must not shift what sounds: mi 4 has to come out as 64 in both passes, and not as
        // 62 or 66.
        score->Parts().SetTranspositionKeyOnStave(1, -2); // in B flat: written a tone higher
        if (written)
            score->EditModeSet(Score::kEditWrittenPitch);
        else
            score->EditModeClear(Score::kEditWrittenPitch);
        for (int p = 0; p < 3; ++p) {
            score->Parts().SetPartMidiChannel(p, trio[p].channel);
            score->TuneSettings().Channels().SetPatch(trio[p].channel, trio[p].program);
        }

        const midireader::File f = Export(*score);

        // One conductor track, three parts and the title track.
        ASSERT_EQ(f.tracks.size(), 5u);
        for (int p = 0; p < 3; ++p) {
            SCOPED_TRACE(testing::Message() << (written ? "written" : "concert") << " pitch, part " << p);
            // Part p is found on track p + 1, because the conductor takes track 0.
            EXPECT_EQ(f.Keys(p + 1), trio[p].keys);
            const auto programs = f.Channel(p + 1, 0xC0);
            ASSERT_EQ(programs.size(), 1u);
            EXPECT_EQ(programs[0]->status, 0xC0 | trio[p].channel);
            EXPECT_EQ(programs[0]->data[0], trio[p].program);
            // Channel() ignores the channel bits, so a note sent on a wrong channel would be in
            // this list and fail the comparison.
            for (const auto* on : f.Channel(p + 1, 0x90))
                EXPECT_EQ(on->status & 0x0F, trio[p].channel);
        }
    }
}

// A timed chord symbol sounds the notes it spells for its length; the rest
// after it stays silent and the note after that comes on time.
TEST_F(MidiGeneratorTests, ChordSymbolsSoundTheirNotes)
{
    // The low five bits of the word hold the note value; they are replaced and the chord spelling
    // above them is kept.
    const auto timedChord = [](NOTE name, int typ) { return NOTE((name.w & ~0x1Fu) | static_cast<std::uint32_t>(typ)); };
    // C major and A minor seventh (degree 6), minims.
    const NOTE c = timedChord(ChordWordMake(1, 0, 0, 1, 0, 0, 0, 0, 0), kMinim);
    const NOTE am7 = timedChord(ChordWordMake(6, 0, 1, 1, 1, 0, 0, 0, 0), kMinim);
    StrandBuilder a;
    // The chords fill the first bar, at ticks 0 and 192. The rest starts at 384 and lasts 192,
    // which puts the last note at 576.
    a.Cell({ StrandBuilder::Item(c) }).Cell({ StrandBuilder::Item(am7) }).Bar(0).Rest(kMinim).Note(kMinim, 1).Bar().End();
    auto score = MakeScore({ a.Build() });

    const midireader::File f = Export(*score);

    NOTE tones[16];
    // The expected tones come from the same chord spelling function for C major; for the second
    // chord the test checks just the number of notes.
    const int n = ChordTonesPlaced(&c, tones, 16, 0);
    ASSERT_EQ(n, 3);
    std::vector<int> expected;
    for (int i = 0; i < n; ++i)
        expected.push_back(ItemMidiKey(&tones[i], ClefFromCode(kClefTreble), 0));
    std::vector<int> atZero;
    std::vector<int> atMinim;
    int later = 0;
    for (const auto& on : f.NoteOns(1)) {
        if (on.tick == 0)
            atZero.push_back(on.key);
        else if (on.tick == 192)
            atMinim.push_back(on.key);
        else if (on.tick == 576)
            EXPECT_EQ(on.key, KeyOf(1)) << "the note after the rest";
        else
            ++later;
    }
    // Both lists are sorted because the order of notes struck at one tick does not matter.
    std::sort(atZero.begin(), atZero.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(atZero, expected) << "C major";
    EXPECT_EQ(atMinim.size(), 4u) << "A minor seventh: four notes";
    EXPECT_EQ(later, 0) << "the rest is silent";
    EXPECT_TRUE(f.NoteOns(0).empty()) << "the conductor track sounds nothing";
}

TEST_F(MidiGeneratorTests, SignatureChangesGoToTheConductorTrackOnly)
{
    StrandBuilder s;
    // The semibreve fills the 4/4 bar, so the new signatures fall at tick 384; the minim and the
    // crotchet's worth of 3/4 that follows are not checked for time.
    s.Note(kSemibreve, 1).Bar().TimeChange(3, 4).Special(kKeyChangeZero + 2).Note(kMinim, 2, 1).Bar().End();
    auto score = MakeScore({ s.Build() });

    const midireader::File f = Export(*score);

    auto count = [&](int track, int type) {
        int n = 0;
        for (const auto& e : f.tracks[static_cast<std::size_t>(track)])
            n += (e.status == 0xFF && e.meta == type) ? 1 : 0;
        return n;
    };
    // Two of each: one for the opening signature and one for the change.
    EXPECT_EQ(count(0, 0x58), 2);
    EXPECT_EQ(count(0, 0x59), 2);
    // The loop keeps the last match, which is the second one since the count above is 2.
    const midireader::Event* second = nullptr;
    for (const auto& e : f.tracks[0])
        if (e.status == 0xFF && e.meta == 0x58)
            second = &e;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->tick, 384u);
    EXPECT_EQ(second->data[0], 3);
    for (int type : { 0x51, 0x58, 0x59 })
        EXPECT_EQ(count(1, type), 0) << type;
    EXPECT_EQ(f.Keys(1).size(), 2u);
}

TEST_F(MidiGeneratorTests, OnlyPartWritesThreeTracksAndTitleJoinsTitleAndCredit)
{
    StrandBuilder a;
    a.Note(kSemibreve, 1).Bar().End();
    StrandBuilder b;
    b.Note(kSemibreve, 5).Bar().End();
    auto score = MakeScore({ a.Build(), b.Build() });
    score->SetTextBlock("Song\r\nTitle", nullptr, 1, 0);
    score->SetTextBlock("Composer", nullptr, 2, 0);

    const midireader::File f = Export(*score, 1);

    // One part leaves three tracks: the conductor, the part on track 1 whatever its index in the
    // score, and the title on track 2.
    ASSERT_EQ(f.trackCount, 3);
    EXPECT_EQ(f.Keys(1), (std::vector<int> { KeyOf(5) }));
    ASSERT_NE(f.FindMeta(2, 0x03), nullptr);
    // The carriage return and the line feed each become a space, hence two spaces inside the
    // title; one more space joins the credit.
    EXPECT_EQ(f.FindMeta(2, 0x03)->Text(), "Song  Title Composer");
}

TEST_F(MidiGeneratorTests, RepeatsAndBracketsPlayFirstAndSecondTimeBars)
{
    // A [1. B :| [2. C ||
    StrandBuilder s;
    s.Note(kSemibreve, 1).Bar(0, kBracketStart);
    // This one bar line ends the first-time bracket, sends playback back and opens the second-time
    // bracket.
    s.Note(kSemibreve, 2).Bar(kRepeatEnd, kBracketEnd | kBracketStart);
    s.Note(kSemibreve, 3).Bar(0, kBracketEnd).Note(kSemibreve, 4).Bar().End();
    auto score = MakeScore({ s.Build() });

    const midireader::File f = Export(*score);

    // The first pass plays 1 and 2. The second plays 1, leaves out the first-time bar and goes on
    // with 3 and 4.
    EXPECT_EQ(f.Keys(1), (std::vector<int> { KeyOf(1), KeyOf(2), KeyOf(1), KeyOf(3), KeyOf(4) }));
    const auto ons = f.NoteOns(1);
    ASSERT_EQ(ons.size(), 5u);
    // Four semibreves sound before the last note, so it starts at 4 * 384 = 1536; the jump itself
    // costs no time.
    EXPECT_EQ(ons[4].tick, 4u * 384u) << "every bar once in time";
}

TEST_F(MidiGeneratorTests, DaCapoAlFineStopsAtFineAndFineBeforeAJumpIsPassed)
{
    // A |Fine B | C |D.C. al Fine
    StrandBuilder s;
    // A mark sits on the bar line that closes a bar: mark 3 is the Fine after the first bar, mark
    // 5 the D.C. al Fine after the third.
    s.Note(kSemibreve, 1).Bar(JumpMark(3)).Note(kSemibreve, 2).Bar().Note(kSemibreve, 3).Bar(JumpMark(5)).End();
    auto score = MakeScore({ s.Build() });

    const midireader::File f = Export(*score);

    // The Fine is passed the first time through, so 1, 2 and 3 sound; after the jump to the start,
    // 1 sounds again and the Fine ends the track.
    EXPECT_EQ(f.Keys(1), (std::vector<int> { KeyOf(1), KeyOf(2), KeyOf(3), KeyOf(1) }));
}

TEST_F(MidiGeneratorTests, DalSegnoAlCodaJumpsToTheSegnoAndOnToTheCoda)
{
    // A |segno B | C |To Coda D |D.S. al Coda  |Coda E ||
    StrandBuilder s;
    // Mark 14 is the segno and mark 2 the To Coda. Since the segno stands on the bar line after
    // note 1, the jump back resumes with note 2.
    s.Note(kSemibreve, 1).Bar(JumpMark(14)).Note(kSemibreve, 2).Bar().Note(kSemibreve, 3).Bar(JumpMark(2));
    // Mark 10 is the D.S. al Coda and mark 1 the Coda. Note 5 lies between the two and must not
    // sound at all.
    s.Note(kSemibreve, 4).Bar(JumpMark(10)).Note(kSemibreve, 5).Bar(JumpMark(1)).Note(kSemibreve, 6).Bar().End();
    auto score = MakeScore({ s.Build() });

    const midireader::File f = Export(*score);

    // Notes 1 to 4 play through to the D.S., 2 and 3 follow from the segno up to the To Coda, and
    // 6 follows the Coda.
    EXPECT_EQ(f.Keys(1), (std::vector<int> { KeyOf(1), KeyOf(2), KeyOf(3), KeyOf(4), KeyOf(2), KeyOf(3), KeyOf(6) }));
}

TEST_F(MidiGeneratorTests, DaCapoOnARepeatEndIsTakenAfterTheSecondTimeAndOnlyOnce)
{
    // A | B :|D.C. C ||  (the repeat is played again after the D.C.)
    StrandBuilder s;
    // One bar line carries both the repeat end and mark 8, the D.C., so the order in which the two
    // are obeyed decides the result.
    s.Note(kSemibreve, 1).Bar().Note(kSemibreve, 2).Bar(kRepeatEnd | JumpMark(8)).Note(kSemibreve, 3).Bar().End();
    auto score = MakeScore({ s.Build() });

    const midireader::File f = Export(*score);

    // 1 2 is played twice for the repeat, then the D.C. leads back and the repeat is played twice
    // again. The D.C. is spent by then, so 3 follows: nine notes in all.
    EXPECT_EQ(f.Keys(1),
        (std::vector<int> { KeyOf(1), KeyOf(2), KeyOf(1), KeyOf(2), KeyOf(1), KeyOf(2), KeyOf(1), KeyOf(2), KeyOf(3) }));
}

TEST_F(MidiGeneratorTests, RepeatLandingOnABracketStartEndsTheTrackWithMessage15038)
{
    // A |: [1. B | C :| D ||  — the repeat start stands on a first-time bar.
    StrandBuilder s;
    // 0x4 is the repeat start, set on the same bar line as a bracket start. The repeat end after
    // note 3 therefore jumps back onto a bracket.
    s.Note(kSemibreve, 1).Bar(0x4, kBracketStart).Note(kSemibreve, 2).Bar().Note(kSemibreve, 3).Bar(kRepeatEnd);
    s.Note(kSemibreve, 4).Bar().End();
    auto score = MakeScore({ s.Build() });
    EditResult result;

    const midireader::File f = Export(*score, -1, &result);

    EXPECT_FALSE(result.IsOk());
    EXPECT_EQ(result.MessageId(), 15038);
    EXPECT_EQ(f.trackCount, 3) << "the other tracks are still written";
    // The three notes before the failing jump stay in the track; note 4 behind the repeat end is
    // not reached.
    EXPECT_EQ(f.Keys(1), (std::vector<int> { KeyOf(1), KeyOf(2), KeyOf(3) }));
}

TEST_F(MidiGeneratorTests, DynamicsSetVelocitiesAndFzAccentsOneNote)
{
    StrandBuilder s;
    s.Note(kCrotchet, 1);
    // The fz is placed in the cell of the note it accents; note 3, which has no sign, must be back
    // at 64.
    s.Cell({ StrandBuilder::Item(NOTE(kDynamicFz)), StrandBuilder::Item(NoteWord(kCrotchet, 2)) });
    s.Note(kCrotchet, 3);
    s.Cell({ StrandBuilder::Item(NOTE(kDynamicFirst + 6)), StrandBuilder::Item(NoteWord(kCrotchet, 4)) }); // f
    s.Bar().End();
    auto score = MakeScore({ s.Build() });
    // The level table is indexed one lower than the sign: f is kDynamicFirst + 6 but byte 5. The
    // value 90 is set here so that it cannot be mistaken for the starting 64.
    score->TuneSettings().SetDynamicsByte(5, 90); // f

    const midireader::File f = Export(*score);

    // The accent is asked from the tune settings, and the assertion below makes sure it differs
    // from the plain velocity; otherwise the test would prove nothing.
    const int accented = score->TuneSettings().AccentedVelocity(64);
    ASSERT_GT(accented, 64);
    using N = midireader::File::NoteOn;
    EXPECT_EQ(f.NoteOns(1),
        (std::vector<N> { { 0, KeyOf(1), 64 }, { 96, KeyOf(2), accented }, { 192, KeyOf(3), 64 },
            { 288, KeyOf(4), 90 } }));
}

TEST_F(MidiGeneratorTests, HairpinRampsFromItsStartLevelToItsEndLevel)
{
    // The level number starts at bit 4 and indexes the same table as DynamicsByte: 2 for p, 5 for
    // f. In the end sign, 0x400 marks it as the end.
    const NOTE start(kHairpinFirst | (2u << 4)); // straight ramp from p
    const NOTE end(kHairpinFirst | 0x400u | (5u << 4)); // ... to f
    StrandBuilder s;
    s.Cell({ StrandBuilder::Item(start), StrandBuilder::Item(NoteWord(kCrotchet, 1)) });
    s.Note(kCrotchet, 1).Note(kCrotchet, 1);
    s.Cell({ StrandBuilder::Item(end), StrandBuilder::Item(NoteWord(kCrotchet, 1)) });
    s.Bar().Note(kSemibreve, 1).Bar().End();
    auto score = MakeScore({ s.Build() });
    const TuneSettings& tune = score->TuneSettings();
    const int p = tune.DynamicsByte(2);
    const int f = tune.DynamicsByte(5);

    const midireader::File file = Export(*score);

    std::vector<int> velocities;
    for (const auto& n : file.NoteOns(1))
        velocities.push_back(n.velocity);
    // The ramp spans three crotchets of 16 units, 48 in all, and each note takes the level at its
    // start. With p at 40 and f at 88, the second note gets (16 * 88 + 32 * 40) / 48 = 56 and the
    // third 72. The last value shows that f holds on into the next bar.
    EXPECT_EQ(velocities, (std::vector<int> { p, (16 * f + 32 * p) / 48, (32 * f + 16 * p) / 48, f, f }));
}

TEST_F(MidiGeneratorTests, MutedStrandSoundsAtVelocityZero)
{
    StrandBuilder s;
    s.Special(kMuteStrand).Note(kMinim, 1).Special(kUnmuteStrand).Note(kMinim, 2).Bar().End();
    auto score = MakeScore({ s.Build() });

    const midireader::File f = Export(*score);

    using N = midireader::File::NoteOn;
    // The muted minim still takes its time, so the second note starts at 192 and not at 0. The
    // reader does not list the muted one as a note-on.
    EXPECT_EQ(f.NoteOns(1), (std::vector<N> { { 192, KeyOf(2), 64 } })) << "velocity 0 is a note-off";
}

TEST_F(MidiGeneratorTests, TurnOnACrotchetTakesTheWholeNoteAndShortMordentIsSkipped)
{
    const NOTE turn(0xD0000004u); // ornament 4: turn
    const NOTE mordent(0xD0000002u); // ornament 2: mordent
    StrandBuilder s;
    // The crotchet's 96 ticks are split into four turn notes of 24: the note above, the note
    // itself, the note below, and a fourth whose key is not checked.
    s.Cell({ StrandBuilder::Item(NoteWord(kCrotchet, 3)), StrandBuilder::Item(turn) });
    // A demisemiquaver lasts 96 / 8 = 12 ticks; at this length the mordent is dropped and the note
    // is played once.
    s.Cell({ StrandBuilder::Item(NoteWord(kDemisemiquaver, 3)), StrandBuilder::Item(mordent) });
    // These rests fill the bar: 96 + 12 + 12 + 24 + 48 + 192 = 384.
    s.Rest(kDemisemiquaver).Rest(kSemiquaver).Rest(kQuaver).Rest(kMinim).Bar().End();
    auto score = MakeScore({ s.Build() });

    const midireader::File f = Export(*score);

    const auto ons = f.NoteOns(1);
    ASSERT_EQ(ons.size(), 5u) << "four turn notes and the plain demisemiquaver";
    EXPECT_EQ(ons[0].tick, 0u);
    EXPECT_EQ(ons[1].tick, 24u);
    EXPECT_EQ(ons[2].tick, 48u);
    EXPECT_EQ(ons[3].tick, 72u);
    EXPECT_EQ(ons[1].key, KeyOf(3));
    EXPECT_GT(ons[0].key, KeyOf(3));
    EXPECT_LT(ons[2].key, KeyOf(3));
    EXPECT_EQ(ons[4].tick, 96u);
    EXPECT_EQ(ons[4].key, KeyOf(3));
}

TEST_F(MidiGeneratorTests, GraceNoteBeforeACrotchetTakesItsTimeFromTheMainNote)
{
    NOTE grace(0x20000000u | (5u << 5) | (4u << 8));
    // The duration counts in sixteenths of a crotchet's 16 units, so 4 units are 4 / 16 * 96 = 24
    // ticks, the start expected for the main note.
    GraceSetPlayDuration(&grace, 4); // a semiquaver's time
    StrandBuilder s;
    s.Cell({ StrandBuilder::Item(grace) }, 0);
    s.Note(kCrotchet, 3).Rest(kCrotchet).Rest(kMinim).Bar().End();
    auto score = MakeScore({ s.Build() });

    const midireader::File f = Export(*score);

    const auto ons = f.NoteOns(1);
    ASSERT_EQ(ons.size(), 2u);
    EXPECT_EQ(ons[0].tick, 0u);
    EXPECT_EQ(ons[0].key, ItemMidiKey(&grace, ClefFromCode(kClefTreble), 0));
    EXPECT_EQ(ons[1].tick, 24u) << "the main note starts after the grace note";
    EXPECT_EQ(ons[1].key, KeyOf(3));
    std::uint32_t lastOff = 0;
    // The loop runs to the end without a break, so lastOff is the final release of the main key.
    for (const auto& e : f.tracks[1])
        if (e.IsNoteOff() && e.data[0] == KeyOf(3))
            lastOff = e.tick;
    EXPECT_LE(lastOff, 96u) << "the crotchet still ends on its beat";
}

TEST_F(MidiGeneratorTests, RepeatBarSignReplaysThePreviousBar)
{
    // C | A B | % | D
    StrandBuilder s;
    s.Note(kSemibreve, 4).Bar().Note(kMinim, 1).Note(kMinim, 2).Bar();
    // A whole-bar rest made with false is the repeat-bar sign, which the assertion on the stored
    // cell confirms before anything is generated.
    s.Cell({ StrandBuilder::Item(ItemMakeWholeBarRest(Time(4, 4), false)) }).Bar();
    s.Note(kSemibreve, 3).Bar().End();
    auto score = MakeScore({ s.Build() });
    // The sign is the sixth cell built, index 5 from zero; the strand holds two cells ahead of the
    // built ones, which makes it 7.
    ASSERT_NE(ItemIsRepeatBar(&score->StrandAt(0).CellAt(7).item.word), 0);

    const midireader::File f = Export(*score);

    using N = midireader::File::NoteOn;
    // The bar at 384 is played again one bar later, 384 to 768 and 576 to 960. The first bar
    // stands there to show that the replay goes back one bar and not to the start.
    EXPECT_EQ(f.NoteOns(1),
        (std::vector<N> { { 0, KeyOf(4), 64 }, { 384, KeyOf(1), 64 }, { 576, KeyOf(2), 64 }, { 768, KeyOf(1), 64 },
            { 960, KeyOf(2), 64 }, { 1152, KeyOf(3), 64 } }));
}

TEST_F(MidiGeneratorTests, RepeatBarSignAfterTheFirstBarReplaysIt)
{
    // A B | % | D: the first bar has no bar line before it but is replayed all the same.
    StrandBuilder s;
    s.Note(kMinim, 1).Note(kMinim, 2).Bar();
    s.Cell({ StrandBuilder::Item(ItemMakeWholeBarRest(Time(4, 4), false)) }).Bar();
    s.Note(kSemibreve, 3).Bar().End();
    auto score = MakeScore({ s.Build() });

    const midireader::File f = Export(*score);

    EXPECT_EQ(f.Keys(1), (std::vector<int> { KeyOf(1), KeyOf(2), KeyOf(1), KeyOf(2), KeyOf(3) }));
    // Two bars of 384 ticks come before the last note.
    EXPECT_EQ(f.NoteOns(1).back().tick, 768u) << "the replayed bar keeps its time";
}

// With swing on, a pair of quavers on the beat plays long-short (16 ticks
// moved at factor 16) and the bar keeps its length; with swing off, even.
TEST_F(MidiGeneratorTests, SwungQuaversPlayLongShortAndTheBarKeepsItsLength)
{
    StrandBuilder s;
    s.Note(kQuaver, 1).Note(kQuaver, 2).Note(kCrotchet, 3).Rest(kMinim).Bar().Note(kSemibreve, 4).Bar().End();
    for (const bool swing : { true, false }) {
        auto score = MakeScore({ s.Build() });
        // The factor is set in both passes, so the edit mode flag alone decides whether the
        // quavers swing.
        score->TuneSettings().SetSwing(16);
        if (swing)
            score->EditModeSet(Score::kEditSwing);

        const midireader::File f = Export(*score);

        std::vector<std::uint32_t> ticks;
        for (const auto& on : f.NoteOns(1))
            ticks.push_back(on.tick);
        // The second quaver moves from 48 to 48 + 16 = 64. The crotchet at 96 and the next bar at
        // 384 stay where they are, so the first quaver gains what the second loses.
        EXPECT_EQ(ticks, (swing ? std::vector<std::uint32_t> { 0, 64, 96, 384 } : std::vector<std::uint32_t> { 0, 48, 96, 384 }))
            << (swing ? "swung" : "straight");
    }
}

// A tremolo (the note's stroke count) repeats the note: 2^(strokes + 3 - value)
// times for a crotchet or longer, 3/2 as many for a dotted note.
TEST_F(MidiGeneratorTests, TremoloStrokesRepeatTheNote)
{
    // In the formula a crotchet counts as 3 and a minim as 2: one stroke on a minim gives 2^(1 + 3
    // - 2) = 4 notes, and 4 * 3 / 2 = 6 when dotted. The quaver row lies outside the formula and
    // gives 2 for one stroke.
    const struct {
        int value;
        int dots;
        int strokes;
        std::size_t notes;
    } cases[] = { { kCrotchet, 0, 1, 2 }, { kCrotchet, 0, 2, 4 }, { kMinim, 0, 1, 4 }, { kMinim, 1, 1, 6 },
        { kQuaver, 0, 1, 2 }, { kCrotchet, 0, 0, 1 } };
    for (const auto& c : cases) {
        ITM note = StrandBuilder::Item(NoteWord(c.value, 1, 4, c.dots));
        // The stroke count is held in the low two bits of w2, so it ranges from 0 to 3; the other
        // bits are kept.
        note.info.w2 = (note.info.w2 & ~0x3u) | static_cast<std::uint32_t>(c.strokes);
        StrandBuilder s;
        s.Cell({ note }).Bar().End();
        auto score = MakeScore({ s.Build() });

        const midireader::File f = Export(*score);

        EXPECT_EQ(f.NoteOns(1).size(), c.notes) << "value " << c.value << ", dots " << c.dots << ", strokes " << c.strokes;
    }
}

// The tie bit stands on the later note: a chain of tied notes of one key
// sounds once, held to its end; a bit on the earlier note alone ties nothing;
// in a chord only the tied key is held on.
TEST_F(MidiGeneratorTests, TiedNotesSoundOnceFromTheFirstNoteToTheLast)
{
    // The note is passed by value, so c4 and e4 themselves stay untied and can be used again in
    // the table.
    auto tied = [](NOTE w) {
        w.w = field::tie.Set(w.w, 1);
        return w;
    };
    const NOTE c4 = NoteWord(kCrotchet, 1);
    const NOTE e4 = NoteWord(kCrotchet, 3);
    // A row lists four cells of one or two notes. A tied note is missing from keys, since it adds
    // no note-on: two tied notes among four give three keys.
    const struct {
        const char* name;
        std::vector<std::vector<NOTE>> cells; // four crotchet cells
        std::vector<int> keys; // the note-ons
        int heldKey; // the first note of this key sounds for
        std::uint32_t held; // this many crotchets
    } cases[] = {
        { "two tied notes", { { c4 }, { tied(c4) }, { c4 }, { c4 } }, { 60, 60, 60 }, 60, 2 },
        { "a chain of three", { { c4 }, { tied(c4) }, { tied(c4) }, { e4 } }, { 60, 64 }, 60, 3 },
        { "the bit on the earlier note", { { tied(c4) }, { c4 }, { e4 }, { e4 } }, { 60, 60, 64, 64 }, 60, 1 },
        { "one key of a chord tied", { { c4, e4 }, { c4, tied(e4) }, { c4 }, { c4 } }, { 60, 64, 60, 60, 60 }, 64, 2 },
        { "a tie onto another key", { { c4 }, { tied(e4) }, { c4 }, { c4 } }, { 60, 64, 60, 60 }, 60, 1 },
    };
    for (const auto& c : cases) {
        StrandBuilder s;
        for (const auto& cell : c.cells) {
            // The notes are written out in a braced list, so a row may hold one or two notes to a
            // cell; a third would be left out.
            if (cell.size() == 1)
                s.Cell({ StrandBuilder::Item(cell[0]) });
            else
                s.Cell({ StrandBuilder::Item(cell[0]), StrandBuilder::Item(cell[1]) });
        }
        s.Bar().End();
        auto score = MakeScore({ s.Build() });

        const midireader::File f = Export(*score);

        EXPECT_EQ(f.Keys(1), c.keys) << c.name;
        // Takes the first release of heldKey. If none were found, off would stay 0 and fail the
        // lower bound below even for held = 1, as 0 is not greater than 0.
        std::uint32_t off = 0;
        for (const auto& e : f.tracks[1]) {
            if (e.IsNoteOff() && e.data[0] == c.heldKey) {
                off = e.tick;
                break;
            }
        }
        const auto crotchet = static_cast<std::uint32_t>(f.division);
        // The release must fall within the last crotchet held, which leaves room for a note let go
        // a little early: for two tied notes, after 96 and no later than 192.
        EXPECT_GT(off, (c.held - 1) * crotchet) << c.name;
        EXPECT_LE(off, c.held * crotchet) << c.name;
    }
}

TEST_F(MidiGeneratorTests, NoStreamFailsAndPlaybackRecordsTheSchedule)
{
    StrandBuilder s;
    s.Note(kCrotchet, 1).Note(kCrotchet, 2).Rest(kMinim).Bar().End();
    auto score = MakeScore({ s.Build() });

    // Without an output file, generation reports failure through its result.
    EXPECT_FALSE(GenerateMidi(*score, nullptr, nullptr, -1, nullptr).IsOk());

    PlayingSchedule schedule;
    CMidiFile* file = MidiOutputFileCreate(path_.c_str());
    ASSERT_TRUE(GenerateMidi(*score, file, nullptr, -1, &schedule).IsOk());
    MidiOutputFileDelete(file);
    // Conductor and part each record the three timed cells; 120 crotchets a minute.
    ASSERT_EQ(schedule.Count(), 6u);
    // A position counts 16 to the crotchet, and a crotchet at this tempo lasts 60000 / 120 = 500
    // ms.
    EXPECT_EQ(schedule.MsOfPosition(16, PlayingSchedule::kFirstEntry), 500);
    // The entry at 500 ms answers for 480 ms, so the lookup can give an entry slightly ahead and
    // not just the last one passed.
    EXPECT_EQ(schedule.PositionAtMs(480), 16);
    EXPECT_EQ(schedule.PositionAtMs(0), 0);
    // A time past the end stays on the last entry, the rest at position 32.
    EXPECT_EQ(schedule.PositionAtMs(5000), 32);
}

TEST_F(MidiGeneratorTests, ExportReportsAFileThatCannotBeCreated)
{
    StrandBuilder s;
    s.Note(kSemibreve, 1).Bar().End();
    auto score = MakeScore({ s.Build() });
    score->SetMidiFileName("/nonexistent-folder/x.mid");

    const EditResult result = ExportMidiFile(*score);

    EXPECT_FALSE(result.IsOk());
    EXPECT_EQ(result.MessageId(), 12014);
    // The message joins the path as given with the system's reason for the failure, here the
    // missing folder.
    EXPECT_EQ(result.Text(), "Failure to open file:\n      /nonexistent-folder/x.mid\nNo such file or directory.");

    // A device is no file to export into: refused, saying so.
    score->SetMidiFileName("/dev/null");
    // /dev/null could be opened for writing, so this refusal has to come from the kind of file and
    // not from a failed open.
    const EditResult device = ExportMidiFile(*score);
    EXPECT_FALSE(device.IsOk());
    EXPECT_EQ(device.Text(), "Failure to open file:\n      /dev/null\nIt is a device, not a regular file.");
}

} // namespace

namespace {
TEST(PlayingScheduleWalk, WalksTheEntriesInTimeOrderAndAnswersMinusOneAtTheEnd)
{
    PlayingSchedule schedule;
    schedule.Rewind();
    EXPECT_TRUE(schedule.AtEnd()) << "an empty schedule starts at its end";
    EXPECT_EQ(schedule.CurrentMs(), -1);
    EXPECT_EQ(schedule.CurrentPosition(), -1);
    EXPECT_EQ(schedule.CurrentStrand(), -1);
    // On an empty schedule the first position is 0, while the current values answer -1.
    EXPECT_EQ(schedule.FirstPosition(), 0);

    // The entries are added out of time order on purpose; after Finish the walk must give them
    // sorted by milliseconds.
    schedule.Add(500, 96, 1);
    schedule.Add(0, 0, 0);
    schedule.Add(250, 48, 2);
    schedule.Finish();
    EXPECT_EQ(schedule.FirstPosition(), 0);
    std::vector<std::tuple<int, int, int>> walked;
    for (schedule.Rewind(); !schedule.AtEnd(); schedule.Advance())
        walked.emplace_back(schedule.CurrentMs(), schedule.CurrentPosition(), schedule.CurrentStrand());
    EXPECT_EQ(walked, (std::vector<std::tuple<int, int, int>> { { 0, 0, 0 }, { 250, 48, 2 }, { 500, 96, 1 } }));
    schedule.Advance(); // past the end stays at the end
    EXPECT_TRUE(schedule.AtEnd());
    EXPECT_EQ(schedule.CurrentPosition(), -1);
    // The walk and the time lookup share the remembered entry.
    EXPECT_EQ(schedule.PositionAtMs(260), 48);
    EXPECT_EQ(schedule.CurrentMs(), 250);
}
} // namespace
