// The commands that dress notes without changing their time: ornaments
// (trill, mordents, turns) on a note, grace notes put before a note
// (acciaccaturas, which gather into groups, and appoggiaturas), note-head
// styles, cue size, the head side of chord notes, stem directions and
// tremolo strokes through the stems. Each runs through the executor as one
// undo step; a command that finds nothing to change fails (mostly with a
// beep) and changes nothing.
//
// The range operations walk, for every strand of the range's scope, the
// cells from the start (one cell on when the start stands inside a cell) to
// the end cursor's cell, stopping at the end of the part. An item index of 0
// or more names one item of the start cell (the caret's highlighted item).
//
// Plain C++ over the score core; the view is reached through EditView.
// User-interface thread only.
#pragma once

#include "notation/commands/edit_executor.h"
#include "notation/model/note.h"

class BLOC;
class EditView;
class STATE;
struct LNK;

// Ornament types of the ornament commands.
inline constexpr int kOrnamentTrill = 0;
inline constexpr int kOrnamentMordent = 2;
inline constexpr int kOrnamentInvertedMordent = 3;
inline constexpr int kOrnamentTurn = 4;
inline constexpr int kOrnamentInvertedTurn = 5;

// A new ornament item's word: kind 13 with the type, no accidentals.
NOTE OrnamentWordMake(int type);
// The placed height of an ornament over the cell's main note: clear above
// the note, its stem when it points up and the articulation marks above it.
int OrnamentHeight(const STATE& at);
// Puts the ornament on the note cell at the cursor (offset 0): an ornament
// already there takes the new type (its accidentals dropped, its height
// kept), otherwise a new one is added. False when the cursor is not at the
// start of a cell holding a note.
bool PutOrnament(STATE& at, int type, bool apply);

// A grace note before the note at the range's start. An acciaccatura joins
// the grace notes next to it (two or more in a row become a group of
// semiquavers joined by their beam); on a grace cell it re-pitches the grace
// note there. An appoggiatura takes half the value of its main note (which
// gets its tie bit: the slur from the appoggiatura); it refuses a second appoggiatura, two grace cells
// before the note, a note of the shortest value and a place without a
// pitched note after it in the bar. `entry` is the note to enter (its pitch
// is the grace note's).
EditResult InsertGraceNote(BLOC& range, const NOTE& entry, bool appoggiatura, bool apply);

// Split note (any of the three split commands) on a grace-note cell: a copy
// of the cell's first grace note goes in before it and the group of grace
// notes is made whole again (two become a beamed group). Not at a cell
// start, or on a cell without a grace note: a failure with a beep.
EditResult SplitGraceNoteCommand(EditView& view);

// Note-head style 0-3 (`sty2`) on the named note or rest, or on every note
// and rest of the range; fails when there is none.
EditResult SetNoteHeads(BLOC& range, int itemIndex, int style, bool apply);
// 0 no note or rest, 1 all cue-sized, 2 none, 3 mixed.
int CueState(BLOC& range, int itemIndex);
// Cue size on (flag 1) or off for the cells of the range (the named item's
// whole cell), the stems shortened or given back their length.
EditResult SetCue(BLOC& range, int itemIndex, int flag, bool apply);

// The head-side rule of a chord: walking from the stem's base, a note a
// second or unison from an unflipped neighbour sits on the other side of
// the stem. Whether some head changed (would change).
bool ArrangeChordHeadSides(LNK* cell, bool apply);
// The rule and the accidental columns on every chord of the range.
bool ArrangeRangeChords(BLOC& range, bool apply);

// Tremolo strokes (0-3) through the stems of the notes of a cell, at most 4
// less the note's beams; whether some note's strokes differed from count.
bool CellSetReiteration(LNK* cell, int count, bool apply);
EditResult SetReiteration(BLOC& range, int count, bool apply);

// 0x80 when the stem commands are to act on grace notes (a named grace
// note, a single cell holding grace notes, or a range of grace notes
// without notes), else 0.
int StemTarget(BLOC& range, int itemIndex);

// The callbacks of the ornament (33086, 33088-33091), grace (33087, 33116),
// note-head (33058-33061), cue (33117), flip (32935), stem (33014, 33015,
// 32909, 32910) and reiteration (33098-33101) commands; empty for other ids.
EditCallback NoteStyleCommandCallback(int id);
