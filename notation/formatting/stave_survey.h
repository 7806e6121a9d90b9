// The survey of one stave's music that the pitch display switch and the
// instrument commands take their decisions from: the vertical range of its
// notes as shown, its start clef, its part's written-pitch clef and
// transposition, and the range arithmetic against the room around a stave.
//
// Ranges are Span {low, high} in stave steps (0 the middle line, positive
// upwards). Not thread-safe beyond the range's score.
#pragma once

#include "notation/cursor/bloc.h"
#include "notation/model/clef.h"
#include "notation/model/span.h"
#include "notation/model/value_pair.h"

#include <cstdint>

// How far the range sticks out of the room (0 when it lies inside).
int IntervalExcess(Span range, Span room);
// The smaller low and the larger high of the two.
Span RangeHull(Span a, Span b);

// Moves the range by whole octaves (7 steps) toward the room {-r, r} while
// a move makes it stick out less; *octaves counts the octaves moved down
// (up counts negative). Returns what still sticks out.
int FitByOctaves(Span& range, int r, int* octaves);

// What the pitch display switch does with a stave.
enum class StaveTreatment : int {
    kNoPitchedNotes = 1, // nothing to place: the clef stays, concert octave 0
    kNewClef = 2, // concert: treble or bass for the range; written: the instrument's clef
    kKeepClef = 3, // the clef stays; the range is still fitted
};

struct StaveSurvey {
    Span range; // lowest and highest note as shown, stave steps
    CLEF startClef {}; // code 0 when the stave's music changes clef
    CLEF writtenClef {}; // the part's written-pitch clef (127: no instrument)
    ValuePair transposition; // the part's instrument transposition (key shift, octave word)
    KEY key = 0; // the key in force at the start of the stave
    std::int32_t concertOctave = 0; // the part's concert octave
    bool writtenPitch = false; // written pitch was shown when surveyed
    bool pitched = false; // some pitched note was found

    // The range measured from middle C, whatever the clef (meaningful only
    // with a start clef).
    Span RangeFromMiddleC() const;
    // The range as it would sit under another clef (the start clef's range
    // when either clef is none).
    Span RangeUnder(CLEF clef) const;

    // Treble or bass, whichever centre (middle line) lies nearer the middle
    // of the range (treble on a tie); none when there is no start clef.
    CLEF ConcertClef() const;
    // Written -> concert: a stave of one clef whose part transposes gets a
    // clef chosen for its sounding range; other staves keep their clef.
    StaveTreatment ConcertTreatment() const;
    // Concert -> written: a stave of one clef whose part has an instrument
    // with a clef takes that clef; other staves keep theirs.
    StaveTreatment WrittenTreatment() const;
    // In C, a treble stave whose part sounds more than 11 semitones below
    // its writing, or a bass stave sounding more than 11 above, keeps its
    // concert octave.
    bool KeepsOctave() const;
};

// The sounding-minus-written interval of an instrument transposition in
// semitones: -(-7 x key shift mod 12, 0..11) + 12 x octave word (the
// instrument list's form: a clarinet in B flat is -2, 0 and sounds 2
// semitones lower; a piccolo is 0, 1 and sounds 12 higher).
int TranspositionSemitones(ValuePair transposition);

// Surveys the stave of the range's current strand (every part on it, from
// the start of the part to its end) when it is a five-line stave; other
// staves give an empty survey. Returns whether a pitched note was found.
bool SurveyStave(const BLOC& range, StaveSurvey* survey);
