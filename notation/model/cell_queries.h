// Cell queries: item finders, value queries and relations between a cell's
// items and other cells, and the hairpin state steps. Nothing here changes a
// cell. Pure functions; thread-safe (the pitch-based queries use the
// per-thread pitch cache).
#pragma once

#include "notation/model/cell_walks.h"
#include "notation/model/clef.h"
#include "notation/model/key.h"
#include "notation/model/lnk.h"
#include "notation/model/span.h"
#include "notation/model/tempo.h"
#include "notation/model/timesig.h"
#include "notation/model/value_pair.h"

// --- Item finders ------------------------------------------------------------------
const ITM* CellFirstHairpinItem(const LNK* cell);
// The BARINFO of the first bar line, or null.
const ItemInfo* CellBarlineInfo(const LNK* cell);
ItemInfo* CellBarlineInfo(LNK* cell);
const ITM* CellKeyChangeItem(const LNK* cell);
// The word of the first clef or clef-change item; the null item when none.
NOTE CellClefWord(const LNK* cell);
// The lyric of a line (16-bit compare), or null.
const ITM* CellLyric(const LNK* cell, int line);
ITM* CellLyric(LNK* cell, int line);
// True when a note has that `scl` and `oct`; its `acc` goes to accidental.
bool CellFindNoteAt(const LNK* cell, int step, int octave, int* accidental);
// The last bar line, key change, numerator change and denominator change of
// the cell go to the given outputs (each cleared first); true when any was found.
bool CellFindSignatures(
    const LNK* cell, const ITM** bar, const ITM** key, const ITM** numerator, const ITM** denominator);

// --- Value queries -------------------------------------------------------------------
// The ItemDuration of the first item with a duration (0 when none).
int CellDuration(const LNK* cell);
// The first non-zero duration, a grace note counting its playing duration.
int CellPlayingDuration(const LNK* cell);
int CellTimedCount(const LNK* cell);
int CellTimedOrGraceCount(const LNK* cell);
// Notes, chord symbols and grace notes.
int CellPitchedCount(const LNK* cell);
// The chord's main item: the first grace note or timed item; null when none.
const ITM* CellMainItem(const LNK* cell);
NOTE CellMainItemWord(const LNK* cell);
NOTE CellNoteOrRestWord(const LNK* cell);
NOTE CellHighestNoteWord(const LNK* cell);
NOTE CellLowestNoteWord(const LNK* cell);
int CellMainItemOffset(const LNK* cell);
// `typ` of the first note or rest, -1 when none.
int CellNoteValue(const LNK* cell);
int CellDots(const LNK* cell);
CLEF CellClef(const LNK* cell);
int CellDynamicLevel(const LNK* cell);
int CellKeyChange(const LNK* cell);
KEY CellKeyAfter(const LNK* cell, KEY key);
int CellTimeNumeratorChange(const LNK* cell);
int CellTimeDenominatorChange(const LNK* cell);
TIMESIG CellApplyTimeChange(const LNK* cell, const TIMESIG& ts);
// The tempo of the first tempo change; a crotchet beat at 0 per minute when none.
TEMPO CellTempo(const LNK* cell);
TEMPO CellTempoAfter(const LNK* cell, const TEMPO& tempo);
int CellTimedBeamCount(const LNK* cell);
int CellRestBeamCount(const LNK* cell);
int CellTjn(const LNK* cell);
// Combines a tail-join state (0-3) with the cell's main timed item.
int CellTieJoinCode(const LNK* cell, int previous);
int CellReiterationStrokes(const LNK* cell);
// How many notes a reiteration (tremolo) note plays.
int CellReiterationCount(const LNK* cell);
int CellStaveStepSum(const LNK* cell, CLEF clef, const ValuePair& keyShift);
Span CellStaveStepRange(const LNK* cell, CLEF clef, const ValuePair& keyShift);
int CellSameNoteOctaves(const LNK* cell, const NOTE* note);
int CellAccents(const LNK* cell);
// The head's `hid`, 0x4000 when mixed, plus 0x2000 when every item has its
// automatic level.
int CellHideSummary(const LNK* cell);
bool CellHideUniform(const LNK* cell);
// -1 no chord symbols, their common `sStyle1`, 2 when they differ.
int CellChordStyleSummary(const LNK* cell);
// Notes and rests: 1 some cue (`sty1`), 2 some not, 3 both, 0 none.
int CellSmallNoteSummary(const LNK* cell);

// The properties class (ItemSelectionClass) of item n; for n outside the
// items, that of a cell's only item, else 2 when every item is a note (a
// chord) and 0x10000 when not.
int CellSelectionClassAt(const LNK* cell, int n);
// The height (ItmHeight) of the highest / lowest item of the cell under the
// clef and key (accents, lyrics and zombies after the head not counted).
int CellHighestItemHeight(const LNK* cell, CLEF clef, const ValuePair& keyShift);
int CellLowestItemHeight(const LNK* cell, CLEF clef, const ValuePair& keyShift);

// --- Relations -------------------------------------------------------------------------
bool CellHasSameNote(const LNK* cell, const NOTE* note, bool withOctave);
bool CellHasSameNoteAndAccidental(const LNK* cell, const NOTE* note, bool withOctave);
bool CellHasNoteAndNeighbour(const LNK* cell, const NOTE* note, int steps);
bool CellAccidentalsDifferFrom(const LNK* cell, const LNK* other, int step, bool whenMissing);
bool CellNotesFoundIn(const LNK* cell, const LNK* other);
// Whether the item-copy edit may add a structural item to this cell.
bool CellAcceptsStructuralItem(const LNK* cell, const ITM* item);
// The cell test that characterises the cell for aligning strands; isSync
// tells whether strands synchronise on it. Null for other cells.
CellTest CellAlignmentTest(const LNK* cell, bool* isSync);

// Hairpin state steps (0 outside, 1 start, 2 end, 4 inside).
int CellHairpinStateForward(const LNK* cell, int state);
int CellHairpinStateBack(const LNK* cell, int state);
