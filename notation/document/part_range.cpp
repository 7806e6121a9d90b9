/*
 * Stores a part's range, clefs and transposition and derives clef decisions from them. Set
 * replaces the whole record at once; the treatment codes and the two free functions only read it,
 * so they can be asked in any order afterwards.
 */
#include "notation/document/part_range.h"

#include "notation/score/instrument_record.h"

void PartRange::Set(const PartRangeValues& values)
{
    positions_[0] = values.secondPosition;
    positions_[1] = values.firstPosition;
    firstClef_ = values.firstClef;
    secondClef_ = values.secondClef;
    transposition_ = values.transposition;
    value_ = values.value;
    flags_ = values.flags;
    third_ = values.third;
}

RangeRecord PartRange::AsRangeRecord() const
{
    return RangeRecord { FirstPosition(), SecondPosition(), flags_ == 0 ? value_ : 0 };
}

int PartRange::ClefTreatment() const
{
    if (transposition_.fifths == 0 && transposition_.octaves == 0)
        return 1;
    if (!ClefIsNone(firstClef_))
        return 2;
    return transposition_.fifths == 0 ? 1 : 3;
}

int PartRange::ClefTreatmentAfterChange() const
{
    if (transposition_.fifths == 0 && transposition_.octaves == 0)
        return 1;
    if (ClefIsCode(secondClef_, kClefUnset) || ClefIsNone(firstClef_))
        return 3;
    return 2;
}

CLEF SuggestedClef(const PartRange& range)
{
    if (ClefIsNone(range.FirstClef()))
        return ClefFromCode(kClefNone);
    // The middle is an integer division: positions 3 and 8 give 5.
    return ClefChoose(range.FirstClef(), range.Middle(), true);
}

bool ClefOutOfRange(const PartRange& range)
{
    if (range.Transposition().fifths != 0)
        return false;
    // Only octave shifts get this far. One octave down, -12 semitones, is out of range for a
    // treble clef, while -11 would not be.
    const int semitones = TranspositionSemitones(range.Transposition());
    if (ClefIsCode(range.SecondClef(), kClefTreble))
        return semitones < -11;
    if (ClefIsCode(range.SecondClef(), kClefBass))
        return semitones > 11;
    return false;
}
