// PartRange: the record the instrument and transposition commands keep for a
// part: its range as two staff positions, the clef before and after a change,
// the instrument transposition, an octave value with its flag word and a
// third word; and the clef choices made from it. Plain value; thread-safe.
#pragma once

#include "notation/document/range_record.h"
#include "notation/model/clef.h"
#include "notation/model/instrument_transposition.h"

#include <cstdint>

// The values a PartRange is filled from (the commands' record, in its order).
struct PartRangeValues {
    std::int32_t firstPosition = 0;
    std::int32_t secondPosition = 0;
    CLEF firstClef;
    CLEF secondClef;
    InstrumentTransposition transposition;
    std::int32_t value = 0;
    std::uint32_t flags = 0;
    std::int32_t third = 0;
};

class PartRange {
public:
    // Takes the values; the two positions are kept in the other order.
    void Set(const PartRangeValues& values);

    int FirstPosition() const { return positions_[1]; }
    int SecondPosition() const { return positions_[0]; }
    CLEF FirstClef() const { return firstClef_; }
    CLEF SecondClef() const { return secondClef_; }
    const InstrumentTransposition& Transposition() const { return transposition_; }
    int Value() const { return value_; }
    std::uint32_t Flags() const { return flags_; }

    // low = the first position, high = the second, octaves = the value when
    // the flag word is 0, else 0.
    RangeRecord AsRangeRecord() const;
    // (first position + second position) / 2.
    int Middle() const { return (positions_[0] + positions_[1]) / 2; }
    // 1 for a zero transposition; else 2 when the first clef is a clef; else
    // 1 when the transposition has no fifths, else 3.
    int ClefTreatment() const;
    // 1 for a zero transposition; else 3 when the second clef is still unset
    // (127) or the first clef is "no clef"; else 2.
    int ClefTreatmentAfterChange() const;

private:
    std::int32_t positions_[2] = { 0, 0 };
    CLEF firstClef_;
    CLEF secondClef_;
    InstrumentTransposition transposition_;
    std::int32_t value_ = 0;
    std::uint32_t flags_ = 0;
    std::int32_t third_ = 0;
};

// The treble or bass clef that brings the middle of the range nearest the
// stave's middle line (judged from the range's first clef); "no clef" when
// the first clef is "no clef".
CLEF SuggestedClef(const PartRange& range);
// False when the transposition has fifths; else true when the second clef is
// treble and the transposition's semitones are below -11, or it is bass and
// they are above 11.
bool ClefOutOfRange(const PartRange& range);
