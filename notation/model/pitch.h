// The pitch model: pitch numbers, diatonic and chromatic distances, middle C
// per key, stave steps, MIDI keys, transposition and enharmonic spelling.
//
// Pitched words hold a degree of the key's major scale (`scl` 1-7), an octave
// counted from the key's tonic (`oct`) and an alteration (`acc`). The key, the
// clef and the stave's octave shift turn that into absolute pitch. Stave
// steps count lines and spaces, 0 on the middle line, positive upwards.
//
// ItemStaveStep, ItemSetStaveStep and ItemMidiKey go through a one-entry
// cache of middle C per (clef, key); the cache is per thread, so the functions
// are safe to call from several threads at once. Everything else is pure.
#pragma once

#include "notation/model/clef.h"
#include "notation/model/itm.h"
#include "notation/model/key.h"
#include "notation/model/music_interval.h"
#include "notation/model/note.h"
#include "notation/model/pitch_change.h"
#include "notation/model/span.h"
#include "notation/model/value_pair.h"

#include <cstdint>

// --- Middle C and the pitch cache ------------------------------------------------
// Sets `scl`, `oct` and `acc` of the word to middle C in the key; other fields kept.
NOTE* MiddleCInKey(NOTE* word, KEY key);
// Empties this thread's cache (null item, KEY 0, CLEF 0).
void PitchCacheClear();
void PitchCacheInit();
// Whether the cache holds the clef and key (the key taken as 0 on a percussion clef).
bool PitchCacheHit(CLEF clef, KEY key);
// Refills the cache for the clef and key.
void PitchCacheFill(CLEF clef, KEY key);
// The cached middle-C word.
NOTE PitchCacheWord();

// --- Pitch numbers and distances -----------------------------------------------
// 12 x octave + semitones of `scl` + 1, +1 sharpened, -1 flattened; -1 when
// `scl` is not 1-7. Chord symbols count as octave 2.
int ItemPitchNumber(const NOTE* word);
int ItemSemitoneDistance(const NOTE* a, const NOTE* b);
// (octave of a - octave of b) x 7 + `scl` of a - `scl` of b.
int ItemStepDistance(const NOTE* a, const NOTE* b);
// 0 when either is a chord symbol, else ItemStepDistance.
int ItemStepDistanceNotChord(const NOTE* a, const NOTE* b);
// Spells pitch number n (chromatic pitches as the flattened degree above);
// false for n < 0 or an octave of 8 or more.
bool ItemSetPitchNumber(NOTE* word, int n);
bool ItemAddSemitones(NOTE* word, int n);
// Semitones of a diatonic interval (quality 1 major, -1 minor, 0 perfect,
// >= 2 augmented, <= -2 diminished); 0 for an invalid combination.
int IntervalSemitones(int quality, int steps);

// --- Comparisons ----------------------------------------------------------------------
bool ItemSamePitch(const NOTE* a, const NOTE* b);
bool ItemSameStepAndOctave(const NOTE* a, const NOTE* b);
bool ItemSameSpelling(const NOTE* a, const NOTE* b, bool withOctave);
bool ItemSameStep(const NOTE* a, const NOTE* b, bool withOctave);
bool ItemSamePitchKind(const NOTE* a, const NOTE* b);

// --- Moving pitches -------------------------------------------------------------------
// Moves a pitched word by n scale steps (accidental untouched). False for a
// rest, or when the octave had to be limited to 0..7.
bool ItemShiftSteps(NOTE* word, int n);
// Copies `scl`, `oct` and `acc` of source.
NOTE* ItemCopyPitch(NOTE* word, const NOTE* source);
// Diatonic (modes 0, 1) or chromatic (mode 2) transposition. Returns 2 when the
// octave was limited (diatonic), or the chromatic result bits.
int ItemTranspose(NOTE* word, const PitchChange& change);
// Chromatic transposition: bit 0 set when the spelling could not be kept,
// bit 1 when the octave was limited.
int ItemTransposeChromatic(NOTE* word, const MusicInterval& interval);
int ItemTransposeBy(NOTE* word, int quality, int steps);

// --- Stave positions -----------------------------------------------------------------
int ItemStaveStep(const NOTE* word, CLEF clef, const ValuePair& keyShift);
// Places a note at a stave step (middle C's step and octave, accidental
// cleared, then shifted); the ItemShiftSteps result.
bool ItemSetStaveStep(NOTE* word, int steps, CLEF clef, const ValuePair& keyShift);
int ItmStaveStepAny(const ITM* item, CLEF clef, const ValuePair& keyShift);
int ItmHeight(const ITM* item, CLEF clef, const ValuePair& keyShift);
int ItmTransposeVertical(NOTE* word, const PitchChange& change, bool inPlace);
bool ItmMoveVertically(ITM* item, int heightDelta, bool apply);

// --- MIDI keys -------------------------------------------------------------------------
// 60 + semitones from middle C for notes and grace notes (128 outside 0..127);
// 0 for every other item.
int ItemMidiKey(const NOTE* word, CLEF clef, KEY key);
int ItemMidiKeyInKey(const NOTE* word, KEY key);
int ItemMidiKeyMoved(const NOTE* word, CLEF clef, KEY key, int steps, int accidentalMode);
void SpanFromStaveSteps(Span* span, int lowStep, int highStep, CLEF clef, const ValuePair& keyShift);
int ItemPercussionStep(const NOTE* word);

// --- Notes from MIDI keys --------------------------------------------------------------
// The word holds middle C of the key; moves it by semitones and respells the
// default chromatic spelling where the key needs it.
bool ItemSetMidiPitch(NOTE* word, int semitones, KEY key);
bool ItemFromMidiKey(NOTE* word, int midiKey, KEY key, int mode);
// Turns up to eight MIDI keys (the bytes of two key words, low byte first)
// into note words (out must hold 8); returns the number written.
int ChordNotesFromMidi(NOTE* words, std::uint32_t keysLow, std::uint32_t keysHigh, KEY key, const Span* range,
    int* countOutside);

// --- Spelling classes ------------------------------------------------------------------
// 1 sharp, 2 flat, 3 natural, 4 double sharp, 5 double flat: the sign the note
// needs against the key signature.
int ItemSpellingClass(const NOTE* word, KEY key);
bool ItemIsAlteredSeventhOfKey(const NOTE* word, KEY key);
int DegreeAboveSpellingClass(const NOTE* ornament, int step, KEY key);
int DegreeBelowSpellingClass(const NOTE* ornament, int step, KEY key);
