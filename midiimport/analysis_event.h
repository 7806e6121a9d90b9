// CAnalysisEvent: a track event with the four analysis words the passes
// write: flags, strand, span and duration.
//
// Span and duration are kept in 32 bits (long notes and rests in real files
// do not fit 16). The analysis words of a note-off equal those of its note-on
// once the pair has been assessed.
#pragma once

#include "midiimport/midi_event.h"

#include <cstdint>

namespace midiimport {

// Flag bits of CAnalysisEvent.
enum : std::uint16_t {
    FLAG_GROUP_CODE = 0x000F, // note-value code of the triplet group
    FLAG_TRIPLET = 0x0020,
    FLAG_QUINTUPLET = 0x0040,
    FLAG_CHORD_MEMBER = 0x0080,
    FLAG_SWING_MASK = 0x0700, // swing position 1..4 in bits 8-10
    FLAG_STRAND_ASSIGNED = 0x4000,
    FLAG_EMITTED = 0x8000,
    FLAG_TUPLET_BITS = 0x006F,
};

class CAnalysisEvent : public CMidiEvent {
public:
    CAnalysisEvent() = default;
    CAnalysisEvent(const CMidiEvent& e)
        : CMidiEvent(e)
    {
    }
    CAnalysisEvent(CMidiEvent&& e) noexcept
        : CMidiEvent(std::move(e))
    {
    }

    std::uint16_t Flags() const { return flags_; }
    int Strand() const { return strand_; }
    std::int32_t Span() const { return span_; }
    std::int32_t Duration() const { return duration_; }
    void SetStrand(int s) { strand_ = static_cast<std::int16_t>(s); }

    // On a note event: clears FLAG_EMITTED and stores both; on a bar marker:
    // clears FLAG_EMITTED, stores the span and a duration of 0. False (nothing
    // changed) for other events.
    bool SetDurations(std::int64_t span, std::int64_t duration);
    // On a note-on: stores the strand, sets FLAG_STRAND_ASSIGNED and sets or
    // clears FLAG_CHORD_MEMBER.
    void AssignStrand(int strand, bool chordMember);

    void ResetAnalysis();
    void ClearDurations();
    void ClearStrandAndDurations();
    void ClearStrand();

    // Becomes a "QKSXZZZ" placeholder in place, keeping its delta; the
    // analysis words are reset.
    void Kill();
    bool IsDead() const { return IsPlaceholder(); }

    // Reads one event (CMidiEvent::Read) and resets the analysis words.
    bool Read(ByteReader& in, std::uint8_t runningStatus);

    void SetFlag(std::uint16_t bit, bool on)
    {
        flags_ = on ? std::uint16_t(flags_ | bit) : std::uint16_t(flags_ & ~bit);
    }
    void ClearFlags(std::uint16_t mask) { flags_ &= static_cast<std::uint16_t>(~mask); }
    bool HasFlags(std::uint16_t mask) const { return (flags_ & mask) == mask; }
    // Clears the tuplet bits (0x6F) and ors `bits`.
    void ReplaceTupletBits(std::uint16_t bits)
    {
        flags_ = static_cast<std::uint16_t>((flags_ & ~FLAG_TUPLET_BITS) | bits);
    }
    std::uint16_t TupletFlags() const { return flags_ & (FLAG_TRIPLET | FLAG_QUINTUPLET); }
    // Swing position 0..4 (bits 8-10).
    int SwingPosition() const { return (flags_ >> 8) & 7; }

    // Structural events belong to every strand: bar markers, key, time and
    // tempo signatures (real or marker), program changes, and track-name and
    // instrument-name texts.
    bool IsStructural() const;
    bool InStrand(int s) const { return strand_ == s || IsStructural(); }
    bool IsStrandNoteOn(int s) const { return IsNoteOn() && InStrand(s); }
    // A bar marker, or a note-on of `channel` whose strand is -1 or equals
    // `strand` (-1 given matches any).
    bool IsNextOnsetFor(int channel, int strand) const;

private:
    std::uint16_t flags_ = 0;
    std::int16_t strand_ = -1;
    std::int32_t span_ = 0;
    std::int32_t duration_ = 0;
};

} // namespace midiimport
