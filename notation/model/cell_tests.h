// Cell tests: whether some item of a cell passes an item test (CellFindFirst
// with a fixed test). The one-argument forms are the cell tests that the
// cursor searches take by address (CellTest). Pure functions; thread-safe.
#pragma once

#include "notation/model/lnk.h"

int CellHasBarlineOrNoteOrRest(const LNK* cell);
int CellHasTimedOrGrace(const LNK* cell);
int CellHasNoteRestOrGrace(const LNK* cell);
int CellHasNoteOrGrace(const LNK* cell);
int CellHasNote(const LNK* cell);
int CellHasNoteOrRest(const LNK* cell);
int CellHasGrace(const LNK* cell);
int CellHasGraceWithSty1(const LNK* cell);
int CellHasKeyChange(const LNK* cell);
int CellHasClef(const LNK* cell);
int CellHasClefChange(const LNK* cell);
int CellHasClefOrClefChange(const LNK* cell);
int CellHasGhostRest(const LNK* cell);
int CellHasVisibleRest(const LNK* cell);
int CellHasVisibleRestLike(const LNK* cell);
int CellHasChordSymbol(const LNK* cell);
int CellHasSignatureChange(const LNK* cell);
int CellHasTimeSignature(const LNK* cell);
int CellHasText(const LNK* cell);
int CellHasNoteOrChordSymbol(const LNK* cell);
int CellHasBarline(const LNK* cell);
int CellHasStartOfPart(const LNK* cell);
int CellHasRestartTimeSignature(const LNK* cell);
int CellHasRehearsalMark(const LNK* cell);
int CellHasBarsRestEnd(const LNK* cell);
int CellHasBarsRestStart(const LNK* cell);
int CellHasMarker(const LNK* cell);
int CellHasEndMarker(const LNK* cell);
int CellHasTimeDenominatorChange(const LNK* cell);
int CellHasTimeNumeratorChange(const LNK* cell);
int CellHasTempoMarking(const LNK* cell);
// A clef, a clef change or a setting item 0xF0000090-0xF0000096.
int CellHasClefLikeItem(const LNK* cell);
// A grace note, a note or rest, or a bar line.
int CellHasStepItem(const LNK* cell);
// Dynamics ppp..mf (0xF00015F0-0xF00015F7).
int CellHasDynamic(const LNK* cell);
int CellHasDiacritical(const LNK* cell);
int CellHasEndOfPart(const LNK* cell);
int CellHasHairpin(const LNK* cell);
// A lyric whose line number equals line (16-bit compare).
int CellHasLyricOnLine(const LNK* cell, int line);
// A note whose `scl` equals step.
int CellHasNoteOnStep(const LNK* cell, int step);
// A timed item whose `hid` low two bits are not both set.
int CellHasShownTimedItem(const LNK* cell);
// A bar line of a class: 4 main, 8 extra, 0x10 with a line or page feed.
int CellHasBarlineOfClass(const LNK* cell, int flags);
// A key or time change and also a repeat-start bar line.
int CellHasSignatureAndRepeatStart(const LNK* cell);
// Every item passes ItemIsInClasses with the flags.
int CellAllItemsAllowed(const LNK* cell, int flags);
// An empty place: a cell holding only the bare null item, as the empty time
// that fills a bar's unused beats (after an upbeat) is stored.
int CellIsEmptyPlace(const LNK* cell);
