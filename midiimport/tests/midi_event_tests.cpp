// The event record: reading, the message tests and the marker texts.
#include "midiimport/analysis_event.h"
#include "midiimport/byte_reader.h"

#include <gtest/gtest.h>

#include <vector>

namespace midiimport {
namespace {

// Checks how events are decoded from raw track bytes and how they answer questions about notes,
// signatures, tempo and markers. ReadAll is the small track loop the byte-level tests share: it
// reads events until the bytes or the limit run out, or a read fails, and returns what it has by
// then. It carries the running status from one event to the next, as a single event can't know it.
// The other tests build events directly, often as text markers, which must answer like the MIDI
// events they stand for.
std::vector<CAnalysisEvent> ReadAll(const std::vector<std::uint8_t>& bytes, std::size_t limit = SIZE_MAX)
{
    ByteReader in(bytes);
    // SIZE_MAX means no limit was asked for, so the reader is bounded by the vector alone.
    if (limit != SIZE_MAX) {
        in.SetLimit(limit);
    }
    std::vector<CAnalysisEvent> out;
    std::uint8_t running = 0;
    while (in.Remaining() > 0) {
        CAnalysisEvent e;
        if (!e.Read(in, running)) {
            break;
        }
        // Statuses from 0xF0 up, system-exclusive and meta, are not remembered. Storing them would
        // make a later event without a status byte read as the wrong kind.
        if (e.Status() >= 0x80 && e.Status() <= 0xEF) {
            running = e.Status();
        }
        out.push_back(std::move(e));
    }
    return out;
}

TEST(MidiEventTests, VariableLengthQuantities)
{
    // Each byte carries seven bits, high part first, and a set top bit means more follow: 0x81
    // 0x00 is 1 * 128 + 0 = 128. Four bytes reach 28 bits, 0x0FFFFFFF. Failure is -1, which no
    // valid quantity can equal.
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::int64_t value;
    } cases[] = {
        { { 0x00 }, 0 }, { { 0x7F }, 127 }, { { 0x81, 0x00 }, 128 }, { { 0x81, 0x80, 0x00 }, 16384 },
        { { 0xFF, 0xFF, 0xFF, 0x7F }, 0x0FFFFFFF }, { { 0x81 }, -1 }, // the continuation byte is missing
    };
    for (const Case& c : cases) {
        ByteReader in(c.bytes);
        EXPECT_EQ(in.ReadVarLen(), c.value);
    }
}

TEST(MidiEventTests, RunningStatusSurvivesSystemExclusive)
{
    // given: a note-on, a system-exclusive event, then a note-on in running status
    std::vector<std::uint8_t> bytes
        = { 0x00, 0x91, 60, 100, 0x10, 0xF0, 0x03, 0x43, 0x12, 0xF7, 0x05, 62, 90 };
    // do
    std::vector<CAnalysisEvent> ev = ReadAll(bytes);
    // check
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_TRUE(ev[1].IsSysEx());
    // The length 3 counts 0x43, 0x12 and the closing 0xF7, so the terminator is part of the
    // payload.
    EXPECT_EQ(ev[1].Payload()->Length(), 3);
    // The bytes 62, 90 have no status of their own; 0x91 from the first event gives note-on and
    // channel 1.
    EXPECT_TRUE(ev[2].IsNoteOnOf(1, 62));
    EXPECT_EQ(ev[2].Delta(), 5);
    EXPECT_EQ(ev[2].Data2(), 90);
}

TEST(MidiEventTests, PayloadIsBoundedByTheBytesLeft)
{
    // given: a text meta event claiming 0x0FFFFFFF bytes, with four present
    std::vector<std::uint8_t> bytes = { 0x00, 0xFF, 0x01, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c', 'd' };
    // do: read inside a chunk limit of 9 bytes
    std::vector<CAnalysisEvent> ev = ReadAll(bytes, 9);
    // check
    ASSERT_EQ(ev.size(), 1u);
    // The head takes seven bytes: delta, 0xFF, type and a four-byte length. The limit of 9 leaves
    // two for the text, so the payload is cut to "ab" and the event is still accepted.
    EXPECT_EQ(ev[0].PayloadText(), "ab");
}

TEST(MidiEventTests, NoteTests)
{
    CAnalysisEvent on(CMidiEvent(0, kNoteOn, 2, 60, 64));
    CAnalysisEvent silentOn(CMidiEvent(0, kNoteOn, 2, 60, 0));
    CAnalysisEvent off(CMidiEvent(0, kNoteOff, 2, 60, 64));
    // A packed short message holds the status in its lowest byte, then the two data bytes; 0x95 is
    // a note-on for channel 5.
    CAnalysisEvent fromShort(CMidiEvent(0, 0x00643C95u)); // 95 3C 64
    EXPECT_TRUE(on.IsNoteOn() && !on.IsNoteOff());
    // By the MIDI convention a note-on with velocity 0 ends the note.
    EXPECT_TRUE(silentOn.IsNoteOff() && !silentOn.IsNoteOn());
    // A key of 255 matches key 60 as well, but the channel must still agree.
    EXPECT_TRUE(silentOn.IsNoteOffOf(2, 60) && silentOn.IsNoteOffOf(2, 255) && !silentOn.IsNoteOffOf(3, 60));
    EXPECT_TRUE(off.IsNoteOff() && off.IsNoteEvent());
    EXPECT_TRUE(fromShort.IsNoteOnOf(5, 0x3C));
    // A data byte above 127 is not taken as a key.
    CAnalysisEvent highKey;
    // The setters place a data byte of 200 that a note can't have; every note test must then say
    // no, and Key gives 254 in place of a key.
    highKey.SetStatus(0x90);
    highKey.SetData(200, 100);
    EXPECT_FALSE(highKey.IsNoteEvent());
    EXPECT_FALSE(highKey.IsNoteOn());
    EXPECT_EQ(highKey.Key(), 254);
}

TEST(MidiEventTests, NoteMarkerActsAsItsNoteAndConverts)
{
    // given
    CAnalysisEvent m(CMidiEvent::Marker(7, "QKSXEVT 90 3c"));
    // check: a note-on of key 60 on channel 0
    EXPECT_TRUE(m.IsNoteOn());
    EXPECT_TRUE(m.IsNoteOnOf(0, 60));
    EXPECT_EQ(m.Channel(), 0);
    // With true the marker gives 255 instead of the channel in its text.
    EXPECT_EQ(m.Channel(true), 255);
    EXPECT_EQ(m.Key(), 60);
    // do
    ASSERT_TRUE(m.MarkerToChannelEvent());
    // check
    EXPECT_EQ(m.Status(), 0x90);
    EXPECT_EQ(m.Data1(), 0x3C);
    // The marker text holds a status and a key but no velocity, so the conversion fills in 0x7F.
    // The delta is kept, which leaves the event at its place in time.
    EXPECT_EQ(m.Data2(), 0x7F);
    EXPECT_EQ(m.Delta(), 7);
    EXPECT_EQ(NoteMarkerText(0x85, 0x3c), "QKSXEVT 85 3c");
}

TEST(MidiEventTests, SignatureMarkersReadBack)
{
    KeySignature ks;
    CAnalysisEvent key(CMidiEvent::Marker(0, KeyMarkerText(-3, 1)));
    // The numbers are two-digit hex bytes, so -3 is written as its two's complement, fd.
    EXPECT_EQ(KeyMarkerText(-3, 1), "QKSXMTA 59 fd 01");
    ASSERT_TRUE(key.IsKeySignature(&ks));
    EXPECT_EQ(ks.sharps, -3);
    EXPECT_EQ(ks.minor, 1);
    // A marker counts as a key signature but not as a standard one, which lets callers tell the
    // two apart.
    EXPECT_FALSE(key.IsStandardKeySignature());

    TimeSignature ts;
    CAnalysisEvent time(CMidiEvent::Marker(0, TimeMarkerText(6, 3, 36, 8)));
    ASSERT_TRUE(time.IsTimeSignature(&ts));
    EXPECT_EQ(ts.numerator, 6);
    EXPECT_EQ(ts.power, 3);
    // Power 3 means quavers, 48 ticks at division 96, so six of them make 288.
    EXPECT_EQ(time.BarLength(96), 6 * 48);
    EXPECT_TRUE(time.IsGuideBoundary());

    std::uint32_t us = 0, bpm = 0;
    CAnalysisEvent tempo(CMidiEvent::Marker(0, "QKSXMTA 51 07 a1 20"));
    ASSERT_TRUE(tempo.IsTempo(&us, &bpm));
    // The three bytes are one big-endian number: 0x07A120 is 500,000 microseconds a beat, and
    // 60,000,000 / 500,000 = 120.
    EXPECT_EQ(us, 500000u);
    EXPECT_EQ(bpm, 120u);
    // 92 beats a minute is stored as 652,174 microseconds: to the nearest beat.
    CAnalysisEvent ninetyTwo(CMidiEvent::Marker(0, "QKSXMTA 51 09 f3 8e"));
    ASSERT_TRUE(ninetyTwo.IsTempo(&us, &bpm));
    EXPECT_EQ(us, 652174u);
    // 60,000,000 / 652,174 is just under 92, so cutting off the fraction would give 91.
    EXPECT_EQ(bpm, 92u);

    // Tags must match: a short or foreign text is no marker of that kind.
    EXPECT_FALSE(CAnalysisEvent(CMidiEvent::Marker(0, "QKSXBA")).IsBarMarker());
    EXPECT_FALSE(CAnalysisEvent(CMidiEvent::Marker(0, "QKSXBARX")).IsBarMarker());
    EXPECT_TRUE(CAnalysisEvent(CMidiEvent::Marker(0, "QKSXBAR")).IsBarMarker());
    // Numbers missing from a note marker read as 0: no note.
    EXPECT_FALSE(CAnalysisEvent(CMidiEvent::Marker(0, "QKSXEVT")).IsNoteEvent());
}

TEST(MidiEventTests, MalformedSignaturesAreIgnored)
{
    struct Case {
        std::uint8_t type;
        std::vector<std::uint8_t> data;
        bool time, key, tempo;
    } cases[] = {
        { 0x58, { 3, 2, 24, 8 }, true, false, false },
        { 0x58, { 0, 2, 24, 8 }, false, false, false }, // numerator 0: a bar of no length
        { 0x58, { 4, 7, 24, 8 }, false, false, false }, // denominator 2^7
        { 0x58, { 4, 2 }, false, false, false }, // short payload
        { 0x59, { 0xFE, 1 }, false, true, false },
        { 0x59, { 2 }, false, false, false },
        { 0x51, { 0x07, 0xA1, 0x20 }, false, false, true },
        { 0x51, { 0, 0, 0 }, false, false, false }, // 0 microseconds
        { 0x51, { 0x07, 0xA1 }, false, false, false },
    };
    for (const Case& c : cases) {
        // The payload is passed with its real length, so the short rows test the length check and
        // not just the values.
        CAnalysisEvent e(CMidiEvent(0, c.type, c.data.size(), c.data.data()));
        EXPECT_EQ(e.IsTimeSignature(), c.time) << int(c.type) << " " << c.data.size();
        EXPECT_EQ(e.IsKeySignature(), c.key) << int(c.type);
        EXPECT_EQ(e.IsTempo(), c.tempo) << int(c.type);
        // BarLength is positive exactly for the valid time signature, 3 * 96 = 288 ticks; the
        // other rows give no positive length.
        EXPECT_EQ(e.BarLength(96) > 0, c.time);
    }
}

TEST(MidiEventTests, PayloadTextsAndTextItemTypes)
{
    const std::uint8_t one[] = { 0xAB };
    const std::uint8_t three[] = { 0x00, 0x7F, 0xAB };
    // A one-byte payload gives an empty hex text, while three bytes are written out with spaces
    // between, the zero byte included.
    EXPECT_EQ(CAnalysisEvent(CMidiEvent(0, 0x54, 1, one)).PayloadHexText(), "");
    EXPECT_EQ(CAnalysisEvent(CMidiEvent(0, 0x54, 3, three)).PayloadHexText(), "00 7f ab");
    EXPECT_EQ(CAnalysisEvent(CMidiEvent(0, 0xFF, 0x03, "Piano")).TextItemType(), 4098);
    // Text type 0x08 has no item type, which is reported as 0.
    EXPECT_EQ(CAnalysisEvent(CMidiEvent(0, 0xFF, 0x08, "x")).TextItemType(), 0);
}

TEST(MidiEventTests, AnalysisWordsAndKill)
{
    // given
    CAnalysisEvent on(CMidiEvent(12, kNoteOn, 0, 60, 64));
    on.AssignStrand(3, true);
    // The first value is the span and the second the duration; they are stored apart and neither
    // may be cut to 16 bits.
    ASSERT_TRUE(on.SetDurations(3'000'000, 100'000)); // beyond 16 bits
    // check
    EXPECT_EQ(on.Strand(), 3);
    EXPECT_TRUE(on.HasFlags(FLAG_STRAND_ASSIGNED | FLAG_CHORD_MEMBER));
    EXPECT_EQ(on.Span(), 3'000'000);
    EXPECT_EQ(on.Duration(), 100'000);
    // do
    on.Kill();
    // check
    EXPECT_TRUE(on.IsPlaceholder());
    // Delta times add up along a track, so the killed event keeps its 12 ticks; losing them would
    // pull later events forward.
    EXPECT_EQ(on.Delta(), 12);
    EXPECT_EQ(on.Strand(), -1);
    EXPECT_EQ(on.Flags(), 0);
    // Once killed, the event refuses new durations.
    EXPECT_FALSE(on.SetDurations(1, 1));
}

} // namespace
} // namespace midiimport
