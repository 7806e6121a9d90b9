/*
 * Copies name, transposition and clef between a part and an instrument record, and compares two
 * parts by transposition and clef, where an unset clef on either side matches any clef.
 */
#include "notation/score/part.h"

bool Part::IsCompatible(const Part& other) const
{
    const bool clefsMatch
        = ClefEquals(clef, other.clef) || ClefIsCode(clef, kClefUnset) || ClefIsCode(other.clef, kClefUnset);
    return clefsMatch && transposition == other.transposition;
}

void Part::SetInstrument(const InstrumentRecord& instrument)
{
    name = instrument.Name();
    transposition = instrument.Transposition();
    clef = instrument.Clef();
}

InstrumentRecord Part::Instrument() const
{
    return InstrumentRecord(name, transposition, clef);
}
