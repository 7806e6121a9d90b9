// Cell edits: adding items to one cell, replacing and removing them, and
// changing a field on every item of a class. An item that must go while its
// cell is being walked is first turned into a zombie (item_deletion.h) and
// the cell is swept afterwards (CellRemoveZombies); no edit leaves a cell
// without items. Results are the edits' own: whether something changed (or
// would change without apply), or a count.
//
// Lyric texts live in the score's object store (the text store's
// IdAllocator), text items' strings and fonts in its TextResources; where an
// edit takes one of them a null store is allowed and the texts are then
// neither stored nor released.
//
// Implementation by topic: cell_edits_items.cpp (adding, replacing, removing,
// accents), cell_edits_lyrics.cpp, cell_edits_values.cpp (values, grace
// notes, hiding, offsets, pitch moves, bar context), cell_edits_ties.cpp.
// Not thread-safe: a cell belongs to one owner.
#pragma once

#include "notation/model/cell_walks.h"
#include "notation/model/clef.h"
#include "notation/model/id_allocator.h"
#include "notation/model/key.h"
#include "notation/model/lnk.h"
#include "notation/model/music_interval.h"
#include "notation/model/timesig.h"

#include <span>

class TextResources;

// --- Adding items --------------------------------------------------------------------
// Appends a copy of the item behind the last node; returns 1.
int CellAddItem(LNK* cell, const ITM& item);
// 0 when the cell already holds an item of the item's class, else CellAddItem.
int CellAddItemUnlessPresent(LNK* cell, const ITM& item);
// Replaces the first item of the new item's class (keeping the old item's
// `nOffset`, except that a time signature keeps its own); classes without an
// item test (dynamics, hairpins, texts, lyrics, ornaments, chord words) and
// items not found are appended. Returns 1.
int CellAddItemMerge(LNK* cell, const ITM& item);
// Appends a copy of every item of other; with filtered, a clef-like or
// bar-level item only when CellAcceptsStructuralItem allows it. Returns 1.
int CellCopyItemsFrom(LNK* cell, const LNK* other, bool filtered);
// Appends copies of other's lyric items; the number copied.
int CellCopyLyricsFrom(LNK* cell, const LNK* other);
// add: appends the code's item with a default record (true); remove: removes
// every item whose code (masked, at least 0x8000) equals code (the last item
// of the cell becomes a zombie instead); whether any was removed.
bool CellSetCodeItem(LNK* cell, bool add, std::uint32_t code);

// --- Accents and lyrics ------------------------------------------------------------------
// The first diacritical item takes the accent bits (low 16), or is removed
// for 0; without one a new diacritical is appended for bits other than 0.
// True when the cell changed.
bool CellSetAccents(LNK* cell, int bits);
// The lyric of the line; a new empty lyric on that line is appended when
// the cell holds a timed item or the start of part; null otherwise.
ITM* CellLyricGetOrAdd(LNK* cell, int line);
// 0 when the cell holds no grace note, note, rest or bar line; whether the
// line's lyric is an extender; or a new extender lyric is appended (1).
int CellEnsureExtender(LNK* cell, int line);
// The same for a syllable that continues a word (`lsy`).
int CellEnsureContinuation(LNK* cell, int line);
// Sets the lyric of a line: a text starting with '-' continues a word, one of
// white space and '_' is an extender; leading and trailing '-' and '_' are
// stripped and the rest is stored in the object store under the lyric's id
// (an empty text releases it). Length (high half) and offset (low half) of
// the record's first word, bold and italic are stored too. False when the
// cell can carry no lyric.
bool CellSetLyric(LNK* cell, int line, const char* text, int length, int offset, bool bold, bool italic,
    IdAllocator* objects);
// Every lyric takes the new line newLineOf[old line] (lines beyond the table
// keep theirs); -1 deletes the lyric (DeleteItem, which leaves a zombie).
void CellRemapLyricLines(LNK* cell, std::span<const int> newLineOf, IdAllocator* objects);
// Moves the lyric of a line from other to this cell (an existing one here
// releases its text first); the other cell keeps an empty lyric on the line.
// 0 when other has none there; 1 otherwise.
int CellTakeLyricFrom(LNK* cell, LNK* other, int line, IdAllocator* objects);

// --- Values, dots and grace notes ------------------------------------------------------
void CellSetValue(LNK* cell, int typ);
void CellSetValueAndDots(LNK* cell, int typ, int dot);
void CellSetValueAndDotsOf(LNK* cell, const NOTE* word);
void CellSetDots(LNK* cell, int dot);
// CellSetDots(0) when the cell's dots equal dot, else CellSetDots(dot).
void CellToggleDots(LNK* cell, int dot);
// Every grace note takes the word's value and dots and becomes an
// appoggiatura; the number of grace notes.
int CellMakeAppoggiaturas(LNK* cell, const NOTE* word);
// Every note and grace note becomes a grace note of the value; whether the
// cell had any.
bool CellMakeGraceNotes(LNK* cell, int typ, bool joined, bool appoggiatura);
// Every grace note's playing duration; beforeBeat 0 or 1 also sets `sty3`.
void CellSetGracePlay(LNK* cell, int duration, int beforeBeat);
// Every grace or timed item gets `tjn`; true when some differed.
bool CellSetTjn(LNK* cell, int flag);
// Every note's tie cleared; true when some note was tied.
bool CellClearTies(LNK* cell);
// Notes and rests become small (cue) or normal size with the stem adjusted;
// whether there were any.
bool CellSetSmallNotes(LNK* cell, bool small);
void CellSetHeadStyle(LNK* cell, int style);
// `sty1` of time changes and time signatures; true when any changed.
bool CellSetTimeStyle(LNK* cell, int flag);
// `sStyle1` of chord symbols; true when the cell has any.
bool CellSetChordSymbolStyle(LNK* cell, int flag);
// Every timed item takes the duration; true when every one could.
bool CellSetTimedDurations(LNK* cell, int duration);

// --- Hiding and offsets ------------------------------------------------------------------
// ItemSetHide on every item (bit 0x2000: each item's automatic level).
bool CellSetHideAll(LNK* cell, int level);
// Filter 0: every item; else the items passing ItemPassesFilter.
bool CellSetHide(LNK* cell, int level, int filter);
// Item n (a time change takes every time change of the cell with it).
bool CellSetHideAt(LNK* cell, int level, int filter, int n);
bool CellSetHideWhere(LNK* cell, int level, ItemTest test);
void CellClearOffsets(LNK* cell);
void CellClearAccidentalColumns(LNK* cell);

// --- Pitch moves ---------------------------------------------------------------------------
// Every note and grace note by whole octaves: 0 (nothing changed) when some
// note would leave octaves 0..7, else 1 (applied when apply is set).
int CellShiftOctaves(LNK* cell, int octaves, bool apply);
// Notes and grace notes by steps / 2 scale steps, rests and repeat bars by
// their vertical offset, texts and placed items by their height. False when
// a note would leave its range, a rest at the limit cannot move, or the cell
// holds a bar-level item or clef; nothing is changed then.
bool CellShiftVertically(LNK* cell, int steps, bool apply);
// Chromatic transposition of notes and grace notes (chord symbols); bit 1
// (2) of the result is set when some item went out of range. Without apply
// nothing changes and the walk stops at the first failure.
int CellTransposeNotes(LNK* cell, const MusicInterval& interval, bool apply);
int CellTransposeChordSymbols(LNK* cell, const MusicInterval& interval, bool apply);
// Key changes by n fifths (n not 0) become their enharmonic twins; returns 0.
int CellRespellKeyChanges(LNK* cell);

// --- Bar-line context --------------------------------------------------------------------
// Bar lines, start and end of part store the context; whole-bar items take
// the beat value and numerator. True when any field changed.
bool CellSetBarContext(LNK* cell, CLEF clef, KEY key, const TIMESIG& ts);
bool CellSetBarKey(LNK* cell, KEY key);
bool CellSetBarTime(LNK* cell, const TIMESIG& ts);
// Clears the ending-bracket marks of the first bar line; true when any.
bool CellClearBarBrackets(LNK* cell);
bool CellFitWholeBarItems(LNK* cell, const TIMESIG& ts);

// --- Replacing and removing ----------------------------------------------------------------
// Releases the strings and fonts of the cell's text items in the store (the
// items keep their ids); used before cells are discarded.
void CellReleaseTexts(LNK* cell, TextResources* store);
// Removes zombies from the last node back to the head, never the cell's
// last item; the number removed.
int CellRemoveZombies(LNK* cell);
// Keeps the first note, rest or grace note; true when others were removed.
bool CellKeepFirstNote(LNK* cell);
// Two notes of the same pitch: without apply, whether such a pair exists;
// with apply the later duplicates are deleted and swept.
bool CellRemoveDuplicateNotes(LNK* cell, bool apply);
// Items passing the test move to other; true when any moved.
bool CellMoveItemsTo(LNK* cell, LNK* other, ItemTest test);
// The first timed item becomes a rest, the later ones go; whether anything changed.
bool CellMakeRest(LNK* cell);
// The first rest takes the word's pitch or chord; whether anything changed.
bool CellFillRest(LNK* cell, const NOTE* word);
bool CellShowGhostRest(LNK* cell);
bool CellGhostRestToNote(LNK* cell, const NOTE* word);
// Keeps the first note and places it at the stave step of a percussion
// stave with the stem and length of its class; whether the cell had one.
bool CellMakePercussionNote(LNK* cell, int staveStep);
// 1 after deleting the music of a cell with a note or shown rest (its time
// kept by a ghost rest); 0 otherwise (a cell with a dynamic or chord name
// then loses all its items).
int CellClearMusic(LNK* cell, IdAllocator* objects);
// 1 after deleting the timed items of a cell with a chord symbol, else 0.
int CellClearChordSymbols(LNK* cell, IdAllocator* objects);
// out becomes the notes of the cell's chord symbol (placed by
// ChordTonesPlaced, at most 16) followed by its diacritical; a cell without
// a chord symbol is copied whole.
void CellChordSymbolAsNotes(const LNK* cell, LNK* out, KEY key);

// --- Ties ------------------------------------------------------------------------------------
// Ties of a note or chord-symbol cell set from its own tie code (withPattern)
// or cleared; stripMarks deletes its lyrics, diacriticals and ornaments.
void CellTieToCopy(LNK* cell, bool withPattern, bool stripMarks);
// Sets `tie` and `tdr` of the cell's notes from a tie code; true when some
// `tie` changed.
bool CellApplyTieCode(LNK* cell, int code);
// The tie code (1, 2, 4, 16, 32 or 0) between this cell and the next.
int CellTieCode(const LNK* cell, const LNK* next);

// --- Chord forms through an item reference on the head --------------------------------
bool CellArrangeChordHeads(LNK* cell, bool flip);
int CellStemLength(const LNK* cell);
bool CellSetStemLength(LNK* cell, int n);
int CellStemUp(const LNK* cell);
bool CellSetStemDirection(LNK* cell, int direction);
