// Stem directions: sets the stem ("tail") direction of every note, chord
// and beam group of a range by a rule, through the score cursor's single
// note and group operations (STATE::ApplyStemRule, STATE::SetGroupStems).
//
// The flag word: bits 0-3 the rule (1 up, 2 down, 3 and 4 by position, 5
// invert, 8 keep the present directions; every other value the default
// directions by the part's tail rule); 0x20 leaves a group that starts
// before the range alone; 0x40 visits only strands alone on their stave;
// 0x80 sets grace notes only.
//
// Not thread-safe: a range is used by the thread that owns its score.
#pragma once

#include "notation/cursor/bloc.h"

inline constexpr int kStemRuleDefault = 0;
inline constexpr int kStemRuleInvert = 5;
inline constexpr int kStemRuleKeep = 8;
inline constexpr int kStemKeepGroupStart = 0x20;
inline constexpr int kStemSingleStrandStaves = 0x40;
inline constexpr int kStemGraceNotes = 0x80;

// The internal direction code of a flag word's rule: 1, 2, 3, 4, 5 and 8
// give 1, 0, 3, 4, 17 and 18; every other rule 16.
int StemRuleCode(int flags);

// "Setting stem directions...": with apply the directions are written;
// without it the pass only tests and stops at the first cell or group whose
// direction would change. The end cursor's cell is processed, and a
// multiplet that begins in the range and ends after it gets its bracket
// placed at its end. Follows the progress protocol (check-list line 1373);
// the range's scope bits and current strand are restored. Whether some
// direction differed (was changed).
bool SetStemDirections(BLOC& range, int flags, bool apply);
