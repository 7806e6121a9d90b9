// Note and rest entry at the caret: Space enters a note and Shift+Space a
// rest at the caret's pitch, with the value and alteration of the main
// frame's entry note. At the end of the music the new cell is appended (the
// bar is closed with a bar line when it becomes full); over ghost rests the
// item is written into the empty time as a one-cell run, so the bar keeps its
// length. Afterwards the edited bar is beamed, stemmed, its accidentals and
// spacing are redone, its lines laid out again and the caret moves on past
// the new note. Every entry is one undoable command labelled "typing".
//
// Plain C++ over the score core; the view is reached through EditView.
// User-interface thread only.
#pragma once

#include "notation/model/edit_result.h"
#include "notation/model/note.h"

#include <cstdint>
#include <functional>

class BLOC;
class EditView;
class RangeSnapshot;
class STATE;
class Strand;

// Entry flags passed down the entry road.
namespace EntryFlag {
inline constexpr std::uint32_t kChordStave = 0x0001; // the caret is on a chord-symbol stave
inline constexpr std::uint32_t kRest = 0x0002; // a rest instead of a note
inline constexpr std::uint32_t kRepeatChord = 0x0004; // (chord staves) repeat the last symbol
inline constexpr std::uint32_t kStay = 0x1000; // the caret stays on the new note
inline constexpr std::uint32_t kNoEcho = 0x2000; // no echo on the MIDI output
} // namespace EntryFlag

// The optional warning of a note that does not fit in its bar.
inline constexpr int kMessageNoRoomInBar = 10002;
// Space (or a played chord) where nothing can go: between notes, or before
// the first note of the music.
inline constexpr int kMessageNoPlaceForEntry = 15120;

// The note at a stave step (0 the middle line, up positive) under the clef
// before the cursor's cell and the key in force there; no alteration.
NOTE PitchWordAtCaret(const STATE& cursor, int stepOffset);
// The item an entry puts in: the entry note with the caret's scale step and
// octave (the entry note keeps that pitch), turned into a rest when asked.
NOTE EntryItemAtCaret(EditView& view, bool rest);

// No musical item stands in the cursor's cell (when it is on the cell) or
// after it in its strand: texts, lyrics, placed symbols, zombies and the
// start and end of the part do not count.
bool AtEndOfMusic(const STATE& cursor);

// The entry commands: 33023 (Space), 33024 (Shift+Space), 33025 (Ctrl+Space:
// the caret stays), 33026 (Ctrl+Shift+Space).
EditResult EnterFromKeyboard(EditView& view, std::uint32_t flags);
EditResult EnterAtCaret(EditView& view, std::uint32_t flags);
// A note or chord (`items`, the first giving the value) typed on the shown
// rest at the caret: written over the shown rests from there to the next
// music or bar line as over hidden rests (a shown whole-bar rest included);
// what it leaves of their time becomes shown rests cut at the beats, the
// bar's length kept. The caret then moves on to the first of those rests
// (with `advance`), or to the next rest after a bar line. Hidden rests
// just before the caret refuse it with a beep; a note longer than the
// rests, with the message of a note too long; nothing changes then.
EditResult WriteOverShownRests(EditView& view, const NOTE* items, int count, bool advance);
// Music typed inside a multi-bar rest: its bars are separated again (the
// run's markers taken out, the lines laid out again) and the caret kept on
// its cell, so that the note goes into a bar of its own. Whether there was
// one to separate.
bool SeparateBarsRestAtCaret(EditView& view);

// Appends one cell of `count` items (a note, a rest or a chord) at the end of
// the music of the range's current strand. Refusals: not at the end of the
// music or no room left on the line (silent), the bar has no room for the
// item (message 10002). On success the range's start and end stand on the
// new cell; `barClosed` tells whether the bar became full and was closed.
// A chord symbol entered takes `chordStyle` as its bold flag (`sStyle1`).
EditResult EnterNoteOrChord(BLOC& range, const NOTE* items, int count, int lineCapacity, bool* barClosed = nullptr,
    int chordStyle = 0);
// EnterNoteOrChord on the view's range with the reformat, the repaint and
// the caret put after the new cell (or on it without `advance`).
EditResult EnterNoteOrChordOnRange(
    EditView& view, BLOC& range, bool invalidate, const NOTE* items, int count, bool advance, int chordStyle = 0);

// A chord played on the MIDI keyboard (up to eight keys, the bytes of two
// words, 255 for none): one cell of notes in the caret's key with the entry
// note's value, entered as Space enters a note (over ghost rests or at the
// end of the music); the entry note takes the lowest pitch. With a block a
// rest turns its notes into rests and keys join the chords of its notes.
// Keys the caret's stave cannot show (its extent under the page plan's
// stave room, clef and key) are dropped with message 15036; what the other
// keys entered stays a success. No key, or no place to enter, is a failure
// with a beep.
EditResult EnterMidiChord(EditView& view, std::uint32_t keysLow, std::uint32_t keysHigh);

// Writes the items over the ghost rests at the caret as a one-cell run; no
// ghost rest there is a failure with a beep, a duration longer than the
// empty time message 10000. A chord symbol takes `chordStyle` as its bold
// flag.
EditResult InsertRunOnRange(
    EditView& view, BLOC& range, bool invalidate, const NOTE* items, int count, bool advance, int chordStyle = 0);

// One edit of the caret's own cell: `change` gets the selection's start (the
// caret's cell) and says whether it changed the cell. The cell must keep its
// duration; its bar is then beamed, stemmed, its ties, accidentals and spacing
// redone and its lines laid out again. Nothing changed is a silent failure.
EditResult ChangeCaretCell(EditView& view, const std::function<bool(STATE&)>& change);

// Beams, stems, ties, accidentals and spacing (first pass, all strands) from
// the range's start to its end, the range left as it was.
void FormatEditedBars(BLOC& range);
// The same without the beams: stems, ties, accidentals and spacing, the range
// put back to `snapshot` after each.
void FormatEditedBarsKeepingBeams(BLOC& range, const RangeSnapshot& snapshot);

// The dots of the note or rest before the ghost rests at the range's start
// (one dot, or two with `doubleDots`; the number it already has takes them
// off), the dot's time taken from the ghost rests: the bar and the other
// strands keep their length. Refusals (no ghost rest, the start of a bar, no
// note before it, a note too short for the dot) beep; a dotted value longer
// than the empty time is message 10000. The caret moves on past the note.
EditResult InsertDottedRunOnRange(EditView& view, BLOC& range, bool invalidate, bool doubleDots);

// Puts the run's content (its cells up to a trailing bar line or end of part)
// into the current strand of the range in place of the cells from the start
// cursor up to the bar line that closes the stretch; the bar line stays and
// takes the run's closing step. A missing or empty run is a silent failure.
// The start cursor stays on its cell index; the end moves to the bar line.
EditResult ReplaceRangeWithStrand(BLOC& range, const Strand& run);

// Beams, stems, ties, accidentals and spacing over the bars the range
// touches (widened to whole bars).
bool FormatAfterRun(BLOC& range, int option, bool chordSymbol);
