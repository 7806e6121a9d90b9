// CMidiMessage: one MIDI message (channel message, system message, system
// exclusive or meta event) with its optional payload, and the tests the
// analysis asks of it.
//
// Where a test names a marker (midi_markers.h) it is also true for that
// marker: a "QKSXEVT" note-on is a note-on, a "QKSXMTA" time marker a time
// signature. Tests that say "standard" look at real MIDI events only.
//
// Outside input is checked before values are taken from it: a standard note
// event needs a key below 128, a time signature needs four payload bytes, a
// numerator of at least 1 and a denominator power of at most 6, a key
// signature two bytes, a tempo three bytes and at least 1 microsecond.
#pragma once

#include "midiimport/midi_data.h"
#include "midiimport/midi_markers.h"

#include <cstdint>
#include <memory>
#include <string>

namespace midiimport {

// Status kinds of channel messages.
enum : std::uint8_t {
    kNoteOff = 0x80,
    kNoteOn = 0x90,
    kPolyPressure = 0xA0,
    kController = 0xB0,
    kProgramChange = 0xC0,
    kChannelPressure = 0xD0,
    kPitchBend = 0xE0,
};

// Meta event types the analysis reads.
enum : std::uint8_t {
    kMetaText = 0x01,
    kMetaCopyright = 0x02,
    kMetaTrackName = 0x03,
    kMetaInstrument = 0x04,
    kMetaEndOfTrack = 0x2F,
    kMetaTempo = 0x51,
    kMetaSmpte = 0x54,
    kMetaTimeSig = 0x58,
    kMetaKeySig = 0x59,
    kMetaSequencer = 0x7F,
};

struct TimeSignature {
    int numerator = 4;
    int power = 2; // log2 of the denominator
    int clocks = 96; // MIDI clocks per metronome tick
    int n32 = 8; // 32nd notes per quarter
};

struct KeySignature {
    int sharps = 0; // negative for flats
    int minor = 0;
};

class CMidiMessage {
public:
    CMidiMessage() = default;
    CMidiMessage(const CMidiMessage& other);
    CMidiMessage& operator=(const CMidiMessage& other);
    CMidiMessage(CMidiMessage&&) noexcept = default;
    CMidiMessage& operator=(CMidiMessage&&) noexcept = default;
    ~CMidiMessage() = default;

    std::uint8_t Status() const { return status_; }
    std::uint8_t Data1() const { return data1_; }
    std::uint8_t Data2() const { return data2_; }
    void SetStatus(std::uint8_t s)
    {
        status_ = s;
        ClassifyMarker();
    }
    void SetData(std::uint8_t d1, std::uint8_t d2)
    {
        data1_ = d1;
        data2_ = d2;
        ClassifyMarker();
    }
    // Status, data 1, data 2 and the spare byte from a short message (status
    // in the low byte); the payload is dropped.
    void SetShortMessage(std::uint32_t message);

    const CMidiData* Payload() const { return payload_.get(); }
    void SetPayload(std::unique_ptr<CMidiData> payload);

    // --- kinds of message
    bool IsMeta() const { return status_ == 0xFF; }
    bool IsSysEx() const { return status_ == 0xF0 || status_ == 0xF7; }
    bool IsChannelMessage() const { return status_ < 0xF0; }
    std::uint8_t Kind() const { return status_ & 0xF0; }
    bool IsMetaType(std::uint8_t type) const { return status_ == 0xFF && data1_ == type; }

    // --- markers
    MarkerKind Marker() const { return static_cast<MarkerKind>(markerKind_); }
    bool IsMarker() const { return status_ == 0xFF && data1_ == kMetaSequencer; }
    bool IsBarMarker() const { return Marker() == MarkerKind::Bar; }
    bool IsPlaceholder() const { return Marker() == MarkerKind::Dead; }
    bool IsNoteMarker() const { return Marker() == MarkerKind::NoteEvent; }
    bool IsMetaMarker() const;
    // A "QKSXEVT" note-on or note-off.
    bool IsMarkerNoteOn() const { return IsNoteMarker() && (markerStatus_ & 0xF0) == kNoteOn; }
    bool IsMarkerNoteOff() const { return IsNoteMarker() && (markerStatus_ & 0xF0) == kNoteOff; }

    // --- notes (standard or "QKSXEVT")
    bool IsStandardNoteEvent() const
    {
        return (Kind() == kNoteOn || Kind() == kNoteOff) && status_ < 0xF0 && data1_ < 128;
    }
    bool IsStandardNoteOn() const { return Kind() == kNoteOn && data1_ < 128 && data2_ > 0; }
    bool IsStandardNoteOff() const
    {
        return data1_ < 128 && (Kind() == kNoteOff || (Kind() == kNoteOn && data2_ == 0));
    }
    bool IsNoteEvent() const { return IsStandardNoteEvent() || IsNoteMarker(); }
    bool IsNoteOn() const { return IsStandardNoteOn() || IsMarkerNoteOn(); }
    bool IsNoteOff() const { return IsStandardNoteOff() || IsMarkerNoteOff(); }
    // Note-on / note-off of `channel` and `key` (255: any key).
    bool IsNoteOnOf(int channel, int key) const;
    bool IsNoteOffOf(int channel, int key) const;

    bool IsProgramChange() const { return Kind() == kProgramChange; }

    // --- signatures (standard meta event or "QKSXMTA" marker)
    bool IsStandardKeySignature(KeySignature* out = nullptr) const;
    bool IsStandardTimeSignature(TimeSignature* out = nullptr) const;
    bool IsStandardTempo(std::uint32_t* microseconds = nullptr, std::uint32_t* bpm = nullptr) const;
    bool IsKeySignature(KeySignature* out = nullptr) const;
    bool IsTimeSignature(TimeSignature* out = nullptr) const;
    bool IsTempo(std::uint32_t* microseconds = nullptr, std::uint32_t* bpm = nullptr) const;

    bool IsEndOfTrack() const { return IsMetaType(kMetaEndOfTrack); }
    bool IsCopyright() const { return IsMetaType(kMetaCopyright); }
    bool IsTrackName() const { return IsMetaType(kMetaTrackName); }
    // 4095 + meta type for text meta events of types 1 to 7, else 0.
    int TextItemType() const;

    // A bar marker, key signature or time signature (real or marker).
    bool IsGuideBoundary() const { return IsBarMarker() || IsKeySignature() || IsTimeSignature(); }
    bool IsGuideBoundaryOrTempo() const { return IsGuideBoundary() || IsTempo(); }

    // Low four bits of the status for channel messages; 255 for others, except
    // that a "QKSXEVT" marker yields its note's channel unless `plain`.
    int Channel(bool plain = false) const;
    // The key of a note event (standard or marker); 254 for anything else.
    int Key() const;
    // Ticks of a bar of this time signature with `ticksPerQuarter`:
    // numerator x 2^(6 - power) x ticksPerQuarter / 16; 0 when no (usable)
    // time signature.
    std::int64_t BarLength(int ticksPerQuarter) const;

    // The payload's bytes as a string (empty without payload).
    std::string PayloadText() const;
    // The payload as "%02x" then " %02x" each; empty below two bytes.
    std::string PayloadHexText() const;

    // Turns a "QKSXEVT" marker into the channel event it stands for (data 2
    // 127 for a note-on, 0 otherwise). False, and nothing changed, for other
    // events.
    bool MarkerToChannelEvent();

protected:
    void ClassifyMarker();
    int MarkerNumbers(unsigned* out, int max) const;

    std::uint8_t status_ = 0;
    std::uint8_t data1_ = 0;
    std::uint8_t data2_ = 0;
    std::uint8_t spare_ = 0;
    // Cached reading of a marker's text (kept in step with the payload).
    std::uint8_t markerKind_ = 0;
    std::uint8_t markerStatus_ = 0;
    std::uint8_t markerKey_ = 0;
    std::unique_ptr<CMidiData> payload_;
};

} // namespace midiimport
