// Event encoding: chords with articulation, ties, arpeggios, repeats, trills
// and tuplets, channel events and meta events, as bytes of a track.
#include "midilib/midi_output.h"

#include "midi_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace midilib_test;

MidiChordNote Note(
    std::uint16_t key, std::uint16_t velocity = 80, std::uint32_t flags = 0, std::uint32_t accents = 0)
{
    MidiChordNote note;
    note.key = key;
    note.velocity = velocity;
    note.flags = flags;
    note.accents = accents;
    return note;
}

MidiChordSpec EncodedChord(int duration, std::vector<MidiChordNote> notes)
{
    MidiChordSpec spec;
    spec.duration = duration;
    spec.notes = std::move(notes);
    return spec;
}

class MidiEncodingTests : public ::testing::Test {
protected:
    // The events of one track (after its chunk head) written by `body` at 96 ticks per crotchet.
    Bytes Track(const std::function<void(CMidiStream*)>& body)
    {
        const auto path = TestFolder("encoding") / "track.mid";
        CMidiFile* file = MidiOutputFileCreate(path.c_str());
        MidiOutputHeaderChunk(file, 0, 1, 96);
        MidiOutputTrackStart(file);
        body(file);
        MidiOutputTrackEnd(file);
        EXPECT_EQ(MidiOutputFileDelete(file), 1);
        Bytes bytes = ReadBytes(path);
        return Bytes(bytes.begin() + 22, bytes.end());
    }
};

TEST_F(MidiEncodingTests, PlainChordTakesTheDefaultCut)
{
    const Bytes bytes = Track([](CMidiStream* s) {
        EXPECT_EQ(MidiOutputChord(s, EncodedChord(16, { Note(60), Note(64) })), 1);
    });

    const Bytes expected = { 0x00, 0x90, 0x3C, 0x50, 0x00, 0x40, 0x50, 0x59, 0x3C, 0x00, 0x00, 0x40, 0x00,
        0x07, 0xFF, 0x2F, 0x00 };
    EXPECT_EQ(bytes, expected);
}

TEST_F(MidiEncodingTests, ArticulationTiesAndAccents)
{
    // Staccato sounds 39 of 96 ticks; a tie on sounds all 96 without a note-off; the tied-in note
    // then ends without a new note-on; accents raise the velocity, limited to 127.
    const Bytes bytes = Track([](CMidiStream* s) {
        MidiOutputChord(s, EncodedChord(16, { Note(60, 80, 0, 0x01) }));
        MidiOutputChord(s, EncodedChord(16, { Note(62, 80, kMidiNoteTiedInto) }));
        MidiOutputChord(s, EncodedChord(16, { Note(62, 80, kMidiNoteTiedFrom) }));
        MidiOutputChord(s, EncodedChord(16, { Note(64, 120, kMidiNoteFullLength, 0xF0) }));
    });

    const Bytes expected = { 0x00, 0x90, 0x3C, 0x50, 0x27, 0x3C, 0x00, // staccato: off after 39
        0x39, 0x3E, 0x50, // tied on: on after the 57 silent ticks, no off
        0x81, 0x39, 0x3E, 0x00, // tied in: off after 96 + 89 ticks
        0x07, 0x40, 0x7F, // after its 7 silent ticks the accented full-length note at 127
        0x60, 0x40, 0x00, //
        0x00, 0xFF, 0x2F, 0x00 };
    EXPECT_EQ(bytes, expected);
}

TEST_F(MidiEncodingTests, ArpeggioSpreadsTheNoteOns)
{
    MidiChordSpec spec = EncodedChord(16, { Note(60), Note(64), Note(67) });
    spec.arpeggio = 1;
    const Bytes up = Track([&](CMidiStream* s) { MidiOutputChord(s, spec); });
    spec.arpeggioUpwards = 1;
    const Bytes down = Track([&](CMidiStream* s) { MidiOutputChord(s, spec); });

    // share 3 x min(24, 96 x 50 / 100 / 3) = 48: note-ons 16 apart, note-offs 89 - 32 = 57 later
    const Bytes expectedUp = { 0x00, 0x90, 0x3C, 0x50, 0x10, 0x40, 0x50, 0x10, 0x43, 0x50, 0x39, 0x3C, 0x00,
        0x00, 0x40, 0x00, 0x00, 0x43, 0x00, 0x07, 0xFF, 0x2F, 0x00 };
    const Bytes expectedDown = { 0x00, 0x90, 0x43, 0x50, 0x10, 0x40, 0x50, 0x10, 0x3C, 0x50, 0x39, 0x3C, 0x00,
        0x00, 0x40, 0x00, 0x00, 0x43, 0x00, 0x07, 0xFF, 0x2F, 0x00 };
    EXPECT_EQ(up, expectedUp);
    EXPECT_EQ(down, expectedDown);
}

TEST_F(MidiEncodingTests, RepeatedChordPlaysEqualParts)
{
    MidiChordSpec spec = EncodedChord(16, { Note(60) });
    spec.reiterations = 4;
    const Bytes bytes = Track([&](CMidiStream* s) { MidiOutputChord(s, spec); });

    // 96 ticks in four parts of 24: each sounds 24 x 89 / 96 = 22 and rests 2
    const Bytes expected = { 0x00, 0x90, 0x3C, 0x50, 0x16, 0x3C, 0x00, 0x02, 0x3C, 0x50, 0x16, 0x3C, 0x00,
        0x02, 0x3C, 0x50, 0x16, 0x3C, 0x00, 0x02, 0x3C, 0x50, 0x16, 0x3C, 0x00, 0x02, 0xFF, 0x2F, 0x00 };
    EXPECT_EQ(bytes, expected);
}

TEST_F(MidiEncodingTests, TrillAlternatesKeysInSteps)
{
    MidiChordNote note = Note(60);
    note.upperKey = 62;
    MidiChordSpec spec = EncodedChord(16, { note });
    spec.trillStep = 12;
    const Bytes bytes = Track([&](CMidiStream* s) { MidiOutputChord(s, spec); });

    // 89 sounding ticks: seven pieces of 12 and a last one of 5, then the 7 silent ticks
    Bytes expected;
    for (int i = 0; i < 8; ++i) {
        const std::uint8_t key = i % 2 == 0 ? 0x3C : 0x3E;
        const Bytes piece = { key, 0x50, static_cast<std::uint8_t>(i < 7 ? 12 : 5), key, 0x00, 0x00 };
        expected.insert(expected.end(), piece.begin(), piece.end());
    }
    expected.insert(expected.begin(), { 0x00, 0x90 });
    expected.back() = 0x07; // the delta before the end of the track
    expected.insert(expected.end(), { 0xFF, 0x2F, 0x00 });
    EXPECT_EQ(bytes, expected);
}

TEST_F(MidiEncodingTests, TupletLengthsSpreadTheirRemainder)
{
    // A quintuplet of semiquavers in the time of four: 96 ticks over 5 notes, the first gets 20
    const Bytes bytes = Track([](CMidiStream* s) {
        for (int i = 0; i < 5; ++i) {
            MidiChordSpec spec = EncodedChord(4, {});
            spec.inMultiplet = 1;
            spec.multipletIndex = i;
            spec.multipletFirst = 5;
            spec.multipletSecond = 4;
            spec.multipletSpan = 16;
            const unsigned before = MidiOutputGetTimeNow(s);
            MidiOutputRest(s, spec);
            EXPECT_EQ(MidiOutputGetTimeNow(s) - before, i == 0 ? 20u : 19u) << i;
        }
    });
    EXPECT_EQ(bytes, (Bytes { 0x60, 0xFF, 0x2F, 0x00 }));
}

TEST_F(MidiEncodingTests, DegenerateChordsNeitherDivideByZeroNorRunAway)
{
    const Bytes bytes = Track([](CMidiStream* s) {
        MidiChordSpec zero = EncodedChord(0, { Note(60) });
        zero.reiterations = 3;
        MidiOutputChord(s, zero);
        MidiChordSpec tuplet = EncodedChord(16, {});
        tuplet.inMultiplet = 1; // no divisor
        MidiOutputRest(s, tuplet);
        MidiChordSpec lead = EncodedChord(16, { Note(62) });
        lead.usedTicks = 200; // more than the note has
        lead.trillStep = 12;
        MidiOutputChord(s, lead);
        EXPECT_EQ(MidiOutputSxwTempo(s, 0, 120, 1), 0);
        EXPECT_EQ(MidiOutputChord(s, EncodedChord(16, {})), 0);
    });
    const Bytes expected = { 0x00, 0x90, 0x3C, 0x50, 0x00, 0x3C, 0x00, // zero length
        0x60, 0x3E, 0x50, 0x00, 0x3E, 0x00, // after the 96-tick rest; no time left to sound
        0x07, 0xFF, 0x2F, 0x00 };
    EXPECT_EQ(bytes, expected);
}

TEST_F(MidiEncodingTests, ChannelEvents)
{
    const Bytes bytes = Track([](CMidiStream* s) {
        EXPECT_EQ(MidiOutputToChannel(s, 3), 3);
        EXPECT_EQ(MidiOutputToChannel(s, 16), 3);
        EXPECT_EQ(MidiOutputToChannel(s, 0x103), 3); // low byte 3
        MidiOutputChannelVolumeMSB(s, 100);
        MidiOutputChannelPanMSB(s, 64);
        MidiOutputChannelVolumeLSB(s, 1);
        MidiOutputChannelPanLSB(s, 2);
        EXPECT_EQ(MidiOutputPrgChange(s, 128), 0);
        EXPECT_EQ(MidiOutputPrgChange(s, 5), 1);
    });
    const Bytes expected = { 0x00, 0xB3, 0x07, 0x64, 0x00, 0xB3, 0x0A, 0x40, 0x00, 0xB3, 0x27, 0x01, 0x00,
        0xB3, 0x2A, 0x02, 0x00, 0xC3, 0x05, 0x00, 0xFF, 0x2F, 0x00 };
    EXPECT_EQ(bytes, expected);
}

TEST_F(MidiEncodingTests, MetaEvents)
{
    const Bytes bytes = Track([](CMidiStream* s) {
        MidiOutputTimeSig(s, 6, 3, 24);
        MidiOutputKeySig(s, -3, 1);
        MidiOutputSxwTempo(s, 16, 120, 1);
        MidiOutputTempo(s, 250000, 0); // no event, but later ticks convert at the new tempo
        MidiOutputMarkMidi(s);
        EXPECT_EQ(MidiOutputText(s, nullptr), 0);
        EXPECT_EQ(MidiOutputLyric(s, ""), 0);
        MidiOutputCopyright(s, "c");
        MidiOutputInstrument(s, "i");
        MidiOutputLyric(s, "l");
        MidiOutputMarker(s, "m");
        MidiOutputCuePoint(s, "q");
        MidiOutputProprietaryText(s, "p");
        MidiOutputRest(s, EncodedChord(16, {}));
        EXPECT_EQ(MidiOutputGetTimeNowMs(s), 250u);
    });
    const Bytes expected = { 0x00, 0xFF, 0x58, 0x04, 0x06, 0x03, 0x24, 0x08, //
        0x00, 0xFF, 0x59, 0x02, 0xFD, 0x01, //
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, //
        0x00, 0xFF, 0x7F, 0x03, 0x00, 0x00, 0x41, //
        0x00, 0xFF, 0x02, 0x01, 'c', 0x00, 0xFF, 0x04, 0x01, 'i', 0x00, 0xFF, 0x05, 0x01, 'l', //
        0x00, 0xFF, 0x06, 0x01, 'm', 0x00, 0xFF, 0x07, 0x01, 'q', 0x00, 0xFF, 0x7F, 0x01, 'p', //
        0x60, 0xFF, 0x2F, 0x00 };
    EXPECT_EQ(bytes, expected);
}

TEST(MidiTicksSoundTests, ArticulationRules)
{
    const struct {
        unsigned flags;
        unsigned sounding;
    } cases[] = { { 0, 89 }, { 0x300, 89 }, { 0x01, 39 }, { 0x02, 39 }, { 0x04, 94 }, { 0x0D, 39 },
        { 0x10, 96 }, { 0x400, 96 } };
    for (const auto& c : cases)
        EXPECT_EQ(MidiTicksSound(nullptr, 96, c.flags), c.sounding) << std::hex << c.flags;
}

} // namespace
