// KEY: a key signature as a number of fifths, -7 (seven flats) .. +7 (seven
// sharps), and the key arithmetic: wrapping, tonic and degree letters, degree
// accidentals, steps and semitones between keys, and transposition between
// keys. Pure functions; thread-safe.
#pragma once

#include "notation/model/span.h"

#include <cstdint>
#include <string>

using KEY = std::int32_t;

inline KEY KeySet(int fifths)
{
    return fifths;
}
// i - 7, only the low byte of i used.
inline KEY KeyFromIndex(int i)
{
    return (i & 0xFF) - 7;
}
// Brings the key into -7..+7 by steps of 12; true when it changed.
bool KeyWrap(KEY& key);
// Adds n fifths and wraps; returns the signed number of wraps (-1 for each
// 12 taken off, +1 for each 12 added).
int KeyAddFifths(KEY& key, int n);
// The major tonic's letter ('C' for 0, 'G' for 1, 'F' for -1 ...); '?' for a
// key outside -7..+7.
char KeyTonicLetter(KEY key);
// Tonic letter followed by "-flat" (-7..-2) or "-sharp" (6, 7).
std::string KeyName(KEY key);
// Letter of degree d (1 = tonic) of the key's major scale.
char KeyDegreeLetter(KEY key, int d);
// 1 when degree d carries a sharp in the signature, 2 a flat, else 0.
int KeyDegreeAccidental(KEY key, int d);
// Chromatic alteration in semitones of degree d written with item accidental acc.
int KeyDegreeAlteration(KEY key, int d, int acc);
// Degree letter followed by "#", "x", "b" or "bb" for the alteration.
std::string KeyDegreeName(KEY key, int d, int acc);
// The degree of C in the key's numbering (tonic C 1, B 2, A 3, G 4, F 5, E 6, D 7).
int KeyMiddleCDegree(KEY key);
// 4 when the tonic letter is C or B, else 3.
int KeyMiddleCOctave(KEY key);
// The tonic letter counted from B (B 0, C 1 ... A 6).
int KeyTonicOffset(KEY key);
// Re-expresses a degree-based step written in `from` as a step in `key`
// keeping the written letter.
int KeyStepShift(KEY key, int step, KEY from);
// Symbols drawn for a change from `oldKey` to `newKey`, cancelling naturals included.
int KeyChangeSymbols(KEY oldKey, KEY newKey);
// Both keys wrapped, then KeyChangeSymbols, less 1 above 8.
int KeyChangeSymbolCount(KEY oldKey, KEY newKey);
// Width of a key signature in symbol widths.
int KeySignatureWidth(KEY key, bool extra);
// Semitones from b's tonic up to a's tonic (0..11).
int KeySemitonesBetween(KEY a, KEY b);
// Letter steps from b's tonic up to a's tonic (0..6).
int KeyStepsBetween(KEY a, KEY b);
// Whether a transposition from `from` to `to` in the mode crosses an octave.
bool KeyTranspositionCrossesOctave(KEY to, KEY from, int mode);
// The transposition from one key to another: mode 0 down, 1 up, 2 nearest
// (resolved and written back). False, nothing written, for equal keys.
bool KeyTransposition(KEY to, KEY from, int& mode, int* steps, int* semitones, int* octave);

// The key selector's result: a key and a 16-bit mode (0 down, 1 up, 2 nearest;
// bit 15 a further flag).
struct KeyChoice {
    KEY key = 0;
    std::uint16_t mode = 0;
};
inline KeyChoice KeyChoiceInit(KEY key, int mode)
{
    return KeyChoice { key, static_cast<std::uint16_t>(mode) };
}
inline int KeyChoiceMode(const KeyChoice& choice)
{
    return choice.mode & 3;
}
inline void KeyChoiceSetMode(KeyChoice& choice, int mode)
{
    choice.mode = static_cast<std::uint16_t>(mode);
}
