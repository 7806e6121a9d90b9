// The accidental pass and the chromatic step over a range.
//
// A note keeps its pitch as degree, octave and alteration against the key;
// whether its sign is drawn is the derived `drAc` of its info, which
// FormatAccidentals works out for a range. The formatting pipeline and the
// editing commands call it over a BLOC.
#pragma once

class BLOC;

#include "notation/formatting/formatting_services.h" // the flag words and filters

// Step codes of ChromaticStep.
inline constexpr int kChromaticSharpen = 16;
inline constexpr int kChromaticFlatten = 32;

// Sets `drAc` of every note and grace note of the range that passes the
// degree filter (1..7, 0 every degree) and the octave filter (0..7, -1
// every octave), stave by stave over the range's scope (chord-symbol staves
// skipped), then arranges each chord's accidental columns. Without `apply`
// nothing is written and the walk stops at the first note that would change.
// True when a `drAc` changed (or would change). A cancel of the progress
// dialog stops the walk and sets the range's abort bit.
bool FormatAccidentals(BLOC& range, int degree, int octave, int flags, bool apply);

// Raises (16) or lowers (32) the alteration of every pitched item of the
// range passing both filters. With `apply` the range's end is carried past
// the notes whose signs depend on the change, the accidental pass runs over
// it (flag 2 on a standard stave, 4 otherwise) and the chord symbols are
// updated. Without `apply` nothing changes and the walk stops at the first
// item that would. True when an alteration changed (or would change).
bool ChromaticStep(BLOC& range, int step, int degree, int octave, bool apply);
