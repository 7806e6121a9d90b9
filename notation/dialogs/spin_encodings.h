// The value encodings of the spin value controls: how a beat note, a time
// signature's denominator, a key and a clef become the position of a spin
// button and back. Pure functions; thread-safe.
#pragma once

#include "notation/model/note.h"

// Beat spin: position 0..10 = dots - 2 x value code + 10 (0 semiquaver,
// 1 dotted semiquaver, ..., 4 crotchet, ..., 10 breve); up lengthens.
inline constexpr int kBeatSpinLower = 0;
inline constexpr int kBeatSpinUpper = 10;
int BeatSpinPosition(int valueCode, int dots);
// The note value code (5 - position / 2) and dots (position mod 2) of a position.
int BeatValueCodeOfPosition(int position);
int BeatDotsOfPosition(int position);
// The default note word the beat starts from: a crotchet without dots,
// scale step 3, octave 3.
NOTE DefaultBeatWord();
// The default word with the value and dots of the position.
NOTE BeatWordFromPosition(int position);

// Denominator spin: position 1..6 indexes the table 0, 1, 2, 4, 8, 16, 32, 64.
inline constexpr int kDenominatorSpinLower = 1;
inline constexpr int kDenominatorSpinUpper = 6;
// The table entry at an index (0 outside 0..7).
int DenominatorAt(int index);
// The index of a denominator: 1 for 1, 2 for 2, 3 for 4 ... 7 for 64, 0 otherwise.
int DenominatorIndex(int denominator);

// Key spin: position 0..14 = key + 7.
inline constexpr int kKeySpinLower = 0;
inline constexpr int kKeySpinUpper = 14;

// Numerator spin 1..32 and tempo spin 20..600 hold the numbers themselves.
inline constexpr int kNumeratorSpinLower = 1;
inline constexpr int kNumeratorSpinUpper = 32;
inline constexpr int kTempoSpinLower = 20;
inline constexpr int kTempoSpinUpper = 600;
