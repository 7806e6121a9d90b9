// Range clearing and item removal: deleting the items of a kind from the
// cells of a range or from the cell under a score cursor, removing
// multiplets, and deleting items at one moment in several strands at once.
// Everything deletes through the model's item deletion (items become zombies
// that a later sweep removes; a note that must keep its time becomes a
// ghost rest of its value).
//
// The per-cell operations act on the current strand's cell of the cursor and
// do nothing while the cursor is inside a cell (a pending offset). Lyric and
// text objects are released to the score's object store. Not thread-safe:
// a cursor or range is used by the thread that owns its score.
#pragma once

#include "notation/cursor/bloc.h"
#include "notation/cursor/item_cursor.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/model/edit_result.h"

// Deletes the items passing the test (every item for null) from the cell at
// the cursor's moment in each strand the move flags choose: 0x2000 the
// current strand only, 0x4000 the strands of the current stave, neither
// every strand; with more than one strand and a test, the cursor first moves
// to the same time cell holding such an item (STATE::FindItemAtSameTime).
// Strands with a pending cell offset are skipped. True when any strand
// deleted something.
bool DeleteInScopedStrands(STATE& cursor, ItemTest test, int moveFlags);

// For every strand in scope, from the start cell (the next one when the start
// lies inside a cell) to the end cell, deletes the items passing the test
// with the deletion flags. Succeeds when any item was deleted; otherwise a
// failed result without a message.
EditResult DeleteMatchingInScope(BLOC& range, ItemTest test, int flags);

// At a multiplet start: the first visible note (else the first timed item)
// of the multiplet takes the multiplet's real span as its value in the first
// timed cell, and every other cell of the multiplet, start and end cells
// included, has its items deleted. The number of cells cleared; 0 off a
// multiplet start, -2 when the multiplet has no end.
int RemoveMultiplet(const ItemCursor& start);

// For every strand in scope, removes every multiplet starting between the
// start and end cells (and one that holds the start); with onlyEmpty only
// those holding no note. The number removed.
int RemoveMultiplets(BLOC& range, bool onlyEmpty);

// The item cursor's clearing of its cell: timed items, grace notes, ornaments,
// diacriticals and lyrics in turn (flags 0); the result of the first.
bool ClearItemCursorCell(ItemCursor& cursor);
// From the cursor back to the nearest cell holding a grace note (stopping at
// a note or rest, a bar line or the start of the part: false), the grace
// notes of every cell back to a note or rest, a bar line or the start become
// zombies. True when any grace note was deleted.
bool DeleteGraceNotesBack(const ItemCursor& cursor);

// Per-cell deletions at the cursor; true when something was deleted. A
// deleted note or rest leaves a ghost rest of its value, and the
// acciaccatura of the note before it goes too.
bool DeleteNoteOrRestAt(STATE& cursor);
bool DeleteGraceNotesAt(STATE& cursor);
bool DeleteDynamicsAt(STATE& cursor);
bool DeletePlacedSymbolsAt(STATE& cursor);
bool DeleteMarksAt(STATE& cursor);
bool DeleteTextItemAt(STATE& cursor);
// Tempo markings and tempo changes at the moment in every strand.
bool DeleteTempoMarksAt(STATE& cursor);
// The rehearsal mark at the moment in every strand; the score's marks are
// numbered again.
bool DeleteRehearsalMark(STATE& cursor);
// The extra bar line at the moment in every strand, with a rehearsal mark on
// it; refused (false) when the cell holds no extra bar line or holds a key or
// time change.
bool DeleteExtraBarline(STATE& cursor);
// The hairpin of which the cell holds an end: both ends are deleted (paired
// zombies); otherEnd receives the cell index of the other end (-1 when none).
bool DeleteHairpinAt(STATE& cursor, int* otherEnd);
// Clears the cell kind by kind: notes and rests, grace notes, hairpins,
// dynamics, placed symbols, texts, ornaments and marks; then, unless single
// is set on a score of more than one stave, extra bar lines and tempo items.
bool ClearCellAt(STATE& cursor, bool single);

// Clears the range cell by cell in every strand in scope (from the end cell
// back to the start cell, the start cell left out when the start lies inside
// it; cells holding a clef, key or time change are passed over), the phrase
// marks touched by cleared notes going whole, then removes the multiplets of
// the range left without notes. The range's cursors are put back where they
// were and their tail-join context read again. Succeeds when any cell was
// cleared.
EditResult ClearRange(BLOC& range);

// Removes the phrase marks of the current strand that the range touches,
// the range first widened to whole phrase marks: the phrase role of every
// cell from the first cell of the first mark to the last cell of the last
// one is cleared and the strand's phrase state refreshed. Succeeds when any
// role was cleared.
EditResult RemovePhraseMarks(BLOC& range);
// RemovePhraseMarks for every strand in scope; succeeds when any went.
EditResult RemovePhraseMarksInScope(BLOC& range);

// Clears the content of the range in every strand in scope: its phrase
// marks, then from the end cell back to the start cell (the start cell left
// out when the start lies inside it or on a bar line) every cell that is not
// the end of the part: a hairpin goes whole (DeleteHairpinAt), anything else
// through DeleteInScopedStrands on the strand. The range's cursors are put
// back. Succeeds when anything was removed.
EditResult ClearRangeContent(BLOC& range);

// The number of empty bars ahead of the cursor in its current strand (in
// every strand, the least, unless the move flags ask for one strand only):
// the main bar lines met walking forward from the cursor's cell (from the
// next cell when the cursor stands on a main bar line) over cells that hold
// nothing but hidden ghost rests, deleted-item marks and null items (bar-line
// cells aside) and no signature change.
// *reachesEnd (when given) tells whether every strand walked was empty up to
// the end of its part.
int EmptyBarsAhead(const STATE& cursor, bool* reachesEnd, int moveFlags);

class RangeHolder;

// The accidentals from the cursor onwards laid out again (the installed
// formatting services' accidental step over a range from the cursor).
bool FormatAccidentalsFrom(const STATE& cursor);

// Deletes the index-th item (counted head item first) of the working
// cursor's cell. The only note or rest of a cell leaves a ghost rest of its
// time and takes the phrase marks around it, the cell's first ornament and
// the acciaccatura before it; a note of a chord goes alone. A hairpin goes
// whole; a multiplet start or end, a start of part or an end marker is
// refused with a beep. Succeeds when something was deleted.
EditResult DeleteCellItem(BLOC& range, int index);

// Deletes the index-th item of the working cursor's cell: an extra bar line,
// a tempo mark or a rehearsal mark through their own removals, anything else
// through DeleteCellItem; a deleted note or grace note has the accidentals
// after it laid out again and the stems set. The range is put back. Fails
// for a negative index or one beyond the cell's items.
EditResult DeleteItemAt(BLOC& range, int index);

// Deletes the selection: one item (an item index and both ends on one cell)
// with DeleteItemAt, else the whole range with ClearRange.
EditResult DeleteSelection(RangeHolder& holder);

// At a bar line that starts a first- or second-time bracket: the bracket
// marks of its bar lines (the start's start mark, every mark between, the
// end's end mark) are cleared in every strand, and again for each bracket
// that starts where the last one ended. True when a mark was cleared.
bool RemoveBracketAt(const STATE& cursor);
