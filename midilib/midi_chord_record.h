// The chord record that the score's MIDI generator hands to MidiOutputChord and
// MidiOutputRest (see midi_output.h).
//
// The record is passed by value; the called function works on its own copy and
// destroys it, note list included. The field order and widths are fixed: the
// generator fills the same record for a file export and for playback.
#pragma once

#include <cstdint>
#include <vector>

// Note flags of MidiChordNote::flags.
inline constexpr std::uint32_t kMidiNoteTiedFrom = 0x1; // continues a tie: no note-on
inline constexpr std::uint32_t kMidiNoteTiedInto = 0x2; // ties on: no note-off, full length
inline constexpr std::uint32_t kMidiNoteFullLength = 0x4; // no articulation shortening

// One sounding note of a chord.
struct MidiChordNote {
    std::uint16_t key = 0; // MIDI key 0-127
    std::uint16_t velocity = 0; // before the accent boost added by the library
    std::uint32_t accents = 0; // articulation flags (bits 0-1 staccato cut, 2-3 slight cut, 4-7 boosts)
    std::uint32_t flags = 0; // kMidiNote* bits
    std::uint16_t upperKey = 0; // alternate key of a trill
    std::uint16_t unused = 0;
};

// A chord or a rest: its length, tuplet placement and performance details. A
// default-constructed record has every field 0 (the generator's freshly cleared
// record sets arpeggioUpwards to 1 itself).
struct MidiChordSpec {
    std::int32_t duration = 0; // written duration in 64ths of a semibreve
    std::int32_t inMultiplet = 0; // non-zero: the length is scaled by multipletSecond / multipletFirst
    std::int32_t multipletIndex = 0; // index of this chord within its tuplet, from 0
    std::int32_t multipletNotes = 0; // not read by the library
    std::int32_t multipletFirst = 0; // tuplet divisor
    std::int32_t multipletSecond = 0; // tuplet multiplier
    std::int32_t multipletUnit = 0; // not read by the library
    std::int32_t multipletSpan = 0; // span of the whole tuplet in 64ths (spreads the rounding remainder)
    std::int32_t accents = 0; // articulation flags used for the arpeggio share
    std::int32_t reiterations = 0; // above 1: the chord is repeated that many times in equal parts
    std::int32_t usedTicks = 0; // lead-in ticks taken off the sounding part
    std::int32_t reservedTicks = 0; // lead-out ticks taken off the sounding part
    std::int32_t trillStep = 0; // ticks of one trill note; 0 = no trill
    std::int32_t trillFromUpper = 0; // non-zero: the trill starts on the alternate key
    std::int32_t arpeggio = 0; // non-zero: spread the note-ons
    std::int32_t arpeggioUpwards = 0; // non-zero: notes are visited from the last to the first
    std::int32_t swingOn = 0; // non-zero: swingTicks are added to the length
    std::int32_t swingTicks = 0; // signed ticks added to the length when swingOn is set
    std::vector<MidiChordNote> notes; // the notes in order
};

// The names the score's generator uses for the same records.
using MidiNoteGroup = MidiChordSpec;
using MidiNoteEntry = MidiChordNote;
