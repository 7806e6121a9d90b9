// Whole-strand operations of the score builders, paste and import: the start
// of a new part, the registration of copied lyric texts with the strand's
// text store, the tidying of a built strand, the move of clef changes onto
// the bar lines before signature changes, and the negative-step clean-up
// (StrandFixNegativeDurations, from the cursor library, is the one the
// range operations use too). Each walk is linear in the strand's cells.
#pragma once

#include "notation/cursor/strand_negative_steps.h"
#include "notation/model/clef.h"
#include "notation/model/key.h"
#include "notation/model/strand.h"
#include "notation/model/timesig.h"

class IdAllocator;

// What a new part starts with.
struct StrandStartContext {
    CLEF clef;
    KEY key = 0;
    TIMESIG time;
    // A hidden tempo marking in the start cell.
    bool tempoMarking = false;
};

// Replaces the strand's cells by the start of a new part: the start-of-part
// cell (not numbered; its information carries the clef, key and time
// signature) holding a clef item, a time-signature item (shown as common
// time when that option is on, moved 14 to the right) and, when asked, a
// hidden tempo marking (placed at offset 0, height 16); then the end-of-part
// cell, 4 after it. True when both cells were added.
bool StrandBuildStart(Strand& strand, const StrandStartContext& context);

// The run of grace cells around the cell at `index` (the cell itself, else
// the cell before it) made whole again: a run of one cell of plain grace
// notes is an acciaccatura (no beam), several cells a beamed group sharing
// the first cell's value (semiquavers when it has none), group value and
// style; an appoggiatura alone is left as it is. Cells holding only deleted
// items inside the run are passed over, so the graces around a grace just
// deleted form one run. False when no grace cell stands there.
bool StrandRegroupGraces(Strand& strand, int index);

// For cells first..last (-1 or beyond the end: the last cell), every lyric
// item that names a text object of `owner` gets a copy of that object in the
// strand's text store (owner may be that store itself: the copy then gets a
// fresh object of its own, so deleting one lyric never takes another's
// text). The number of lyric items registered; 0 when the strand has no
// text store.
int StrandRelinkLyrics(Strand& strand, const IdAllocator& owner, int first, int last);

// In every cell but the last, deletes the empty place holders (the bare null
// item that an empty cell holds) and the zombies; removes the cells left
// dead (their steps pass on, so the times of the others stay); then clears
// the cell mark of every cell holding a note or chord symbol. `objects` is
// the store whose lyric texts deleted lyrics release (may be null). Whether
// any item was deleted.
bool StrandTidy(Strand& strand, IdAllocator* objects);

// Every cell that holds a key or time change and is not a bar line: when a
// bar line stands before it (not past the start), its clef and clef-change
// items move into that bar-line cell. Whether anything moved.
bool StrandMoveClefsToBarlines(Strand& strand);

// Clears the cell mark of every cell whose head item is a note or rest, then
// marks the first such cell 1 (which = 1) or the last 2 (which = 2). Whether
// such a cell was found.
bool StrandMarkFirstOrLastNote(Strand& strand, int which);

// Copies every item of the chain (the cell and the items after it) into the
// last cell holding a pitched note (searching back, not past the start);
// copied notes are tied on when that cell already holds a tied note. The
// number of items added (0 when there is no such cell).
int StrandAppendToLastNote(Strand& strand, const LNK& items);

struct TEMPO;
// Gives the last main bar line of the strand a tempo change of the tempo
// (replacing one there). False when the strand has no main bar line.
bool StrandAddTempoChangeAtLastBar(Strand& strand, const TEMPO& tempo);

// Removes every cell; with objects, the lyric texts of the cells are released
// from that store first. Nothing for an empty strand.
void StrandClear(Strand& strand, IdAllocator* objects);

// Exchanges the cells (and growth steps) of two strands; each keeps its own
// text-store link.
void StrandSwapCells(Strand& a, Strand& b);

class LyricLineMap;
// Deletes every lyric item whose lyric line the map does not hold (its text
// released from objects when given); the deleted items are swept from their
// cells. The number deleted.
int StrandDeleteLyricsNotIn(Strand& strand, const LyricLineMap& lines, IdAllocator* objects);

// Writes the context into the start cell's information (clef, key and time
// signature); a clef item found before the first bar line (and before the
// end) wins over the context's clef. Whether anything changed (false for an
// empty strand).
bool StrandSetStartContext(Strand& strand, const StrandStartContext& context);
