// Key changes over a range: moving the key of a stretch of music by a number
// of fifths in every strand in scope, with the octave corrections the new
// key asks of the written notes, enharmonic respelling when the key wraps
// past seven sharps or flats (asked once, message 10016), and the tidying
// of the key-change items at both ends of the range.
//
// The commands call each operation twice: first with apply false (tests
// only, may ask the user), then with apply true. `confirmed` belongs to the
// caller and keeps the user's yes across both calls and all strands. A test
// that fails leaves the score unchanged. Not thread-safe beyond the range's
// score (the question goes through the installed application services).
#pragma once

#include "notation/cursor/bloc.h"
#include "notation/model/edit_result.h"
#include "notation/model/note.h"

#include <cstdint>

// The key change from a key to itself: a place holder while a key change is made.
inline constexpr std::uint32_t kNeutralKeyChange = 0xF000150Eu;
inline constexpr int kMessageEnharmonicQuestion = 10016;

// The octaves the written notes move when the key goes from `from` to `to`
// in the direction (0 down, 1 up, 2 nearest), so that their sounding pitch
// moves by the interval between the keys in that direction.
int KeyChangeOctaveCorrection(KEY to, KEY from, int direction);

// The key in force at the cursor (looking forward) plus the fifths gives the
// new key. When it wraps: with apply every key-change item of the cursor's
// cell is respelled once per wrap; without apply the user is asked 10016
// unless *confirmed is set, a yes sets it and a no fails. On success the
// octave correction from the old to the new key in the direction (0 down,
// 1 up, 2 nearest) goes to *octaves.
bool KeyChangeInterval(STATE& cursor, int fifths, int direction, bool apply, bool* confirmed, int* octaves);

// Walks the range's current strand from its start cursor, moving the notes of
// every cell by the octave correction in force (recomputed at each key change;
// whole-bar repeat signs are left alone). With apply false it only tests.
// Fails with 15017 when a note would leave octaves 0 to 7, silently when the
// user refused the enharmonic transposition.
EditResult TransposeStrandForKey(BLOC& range, int fifths, int direction, bool apply, bool* confirmed);

// TransposeStrandForKey on every strand in scope (stopping at the first
// failure); with apply and success also rewrites the key changes at the
// range's start (or the part's start key) and end, removes the neutral key
// changes left there and stamps the keys of the bar lines again. The result
// of the last strand.
EditResult ChangeKey(BLOC& range, int fifths, int direction, bool apply, bool* confirmed);
