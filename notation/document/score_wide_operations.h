// Score-wide operations that walk the music with the score cursor or a
// range over all strands: replacing the staves and parts with a new
// structure while each part keeps its music, the checks that parts may share
// a stave, the upbeat, the widest bar, and the clean-ups used by the
// clipboard, the import and the editing commands. (The score-wide queries
// that need no cursor are members of ScoreMusic, score.h.)
//
// They live in the score operations library above the cursors. Each
// returns its result as a value and shows nothing. User-interface thread,
// or the import worker that owns the score.
#pragma once

#include "notation/model/clef.h"
#include "notation/model/edit_result.h"

#include <cstdint>

class Score;
class ScoreStructure;
class Strand;

// Messages of the structure checks.
inline constexpr std::int32_t kMsgClefConflict = 15015;
inline constexpr std::int32_t kMsgIncompatibleParts = 15034;

// The checks of ApplyStructure alone: parts of one stave that are not
// compatible (15034), else clef changes that differ between parts put on
// one stave (15015 with the bar number); success otherwise.
EditResult CheckStructure(Score& score, const ScoreStructure& structure);
// True when two parts the new structure puts on one stave have different
// clef changes: *a and *b (indices in the new structure) and *bar (the bar
// shown) name the first such pair.
bool ClefConflict(Score& score, const ScoreStructure& structure, int* a, int* b, int* bar);
// Replaces the staves and parts with the new structure (its empty staves
// removed, its staves renumbered); every part keeps the music of the old
// part with the same id, new parts on a stave get the start of the first
// part with music on that stave (else of the first part with music), the
// music of removed parts is released. A failed check changes nothing.
EditResult ApplyStructure(Score& score, const ScoreStructure& structure);

// The common upbeat of all parts in 64ths; 0 when there is none.
int UpbeatLength(Score& score);
// The largest width any bar needs (signatures, distance to its bar line
// and that bar line's clearance, less 1); 0 for an empty score.
int WidestBar(Score& score);
// Removes extra bar lines that stand at a bar boundary; the number removed.
int RemoveRedundantExtraBarlines(Score& score);
// When every part ends at a main bar line: the last bar line of every part
// loses its key, time, tempo and clef changes (a cell left with deleted
// items only goes). The bars are then checked in every case; the first
// flagged bar (-1 none).
int StripEndChanges(Score& score);
// Removes the hairpin halves without a partner over all strands, then
// (when asked and something changed) the zombie cells; whether it changed.
bool FixHairpins(Score& score, bool removeZombies);
// The guide strand's tempo changes copied into every part; whether any
// part changed.
bool CopyGuideTempoChanges(Score& score, const Strand& guide);
// The clef at the start of a part.
CLEF StartClef(Score& score, int part);
// With exactly one part: its consecutive empty bars gathered into
// multi-bar rests; an empty success otherwise.
EditResult GatherRestsForSinglePart(Score& score);
