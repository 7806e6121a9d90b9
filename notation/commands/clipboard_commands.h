// Cut, copy, delete and paste of music. Copy puts the selected block on the
// clipboard as a whole score in the private format (widened back to the start
// of its first bar, never ending inside a multiplet); Cut copies and then
// deletes the block; Delete removes the block or the music at the caret (or
// space, when the caret stands inside a cell's time). Paste reads the
// clipboard's score back and fills the target bars with it bar by bar from
// the caret's bar: the target bars must be empty (ghost rests only); when the
// empty bars run to the end of the music but are too few, the missing bars
// are appended first. Music is never overwritten.
//
// Plain C++ over the score core; the view (and its clipboard) is reached
// through EditView. User-interface thread only.
#pragma once

#include "notation/model/edit_result.h"

#include <functional>

class BLOC;
class EditView;
class STATE;
class Score;

// Messages of the paste checks.
inline constexpr int kMessagePastePartCount = 15004;
inline constexpr int kMessagePasteTimeSignature = 15005;
inline constexpr int kMessagePasteChanges = 15006;
inline constexpr int kMessagePasteNoRoom = 15007;
inline constexpr int kMessagePasteNoRoomAtEnd = 15019;
inline constexpr int kMessagePasteStaveKinds = 15039;
inline constexpr int kMessagePasteIncompatible = 15051;
// Paste with a block selected, and too few empty bars at the caret with
// the bar from which there is room.
inline constexpr int kMessagePasteOverBlock = 15126;
inline constexpr int kMessagePasteRoomFrom = 15127;

// ---- Copy, cut, delete ----------------------------------------------------------------
// Moves a cursor standing at a multiplet's start cell, or inside one, past
// that multiplet's end. Whether it moved.
bool SkipPastMultiplet(STATE& cursor);
// The clipboard score of the view's selection: widened back to the start of
// its first bar (to the opening time signature in the first bar), never
// ending inside a multiplet, put on the view's clipboard. True when the
// clipboard now holds it. The view's selection itself is not changed.
bool CopySelection(EditView& view);
// The Copy command (57634): the caret hidden around CopySelection.
bool CopySelectionCommand(EditView& view);
// The Cut command (57635): without a block a failure with a beep; a failed
// copy deletes nothing.
EditResult CutCallback(EditView& view);
// The Delete key (32786): the block (or the music at the caret when it stands
// on a cell boundary), else space at the caret.
EditResult DeleteCallback(EditView& view);
// Deletes the range's music: refused with a beep at the end of the part and,
// on a score of one part, when either end lies inside a multi-bar rest. A
// chosen item (itemIndex >= 0, the range one cell) that is a clef, clef
// change, key change, time change or the opening time signature goes to the
// signature deletion, which sets the signature before it again.
EditResult DeleteSelection(EditView& view, BLOC& range, bool redraw, int itemIndex = -1);
// Deletes the range's music (only the chosen item when itemIndex >= 0 and
// the range is one cell), sets stems, accidentals and spacing again, purges
// the deleted items and lays the lines out again.
EditResult DeleteRangeAndReformat(EditView& view, BLOC& range, bool redraw, int itemIndex = -1);

// ---- Paste ------------------------------------------------------------------------------------
// Stave kinds: '5' standard, '1'..'4' and 'P' percussion, 'C' chord symbols.
// 0 compatible, 1 rhythm kept but pitch may be lost, 2 incompatible.
int StaveKindCompatibility(char target, char clipboard);
// The worst compatibility of the clipboard's parts against the target's
// (one clipboard part: against the cursor's stave).
int PasteStaveCompatibility(const Score& target, const Score& clipboard, const STATE& cursor);
// The number of bars the clipboard holds (an incomplete last bar counts).
int ClipboardBarCount(const Score& clipboard);
// The checks of a paste at the cursor: part count (15004), time signature
// (15005), changes inside the music (15006), stave kinds (15051) and room
// (15007, or 15019 when the empty bars reach the end of the music; then
// *shortfall receives the bars missing).
EditResult CheckPaste(const Score& target, const Score& clipboard, const STATE& cursor, int* shortfall);
// The number of the first bar, from the cursor's bar on, where the
// clipboard's bars find room (as many empty bars in a row, or empty bars
// that run to the end of the music, where bars are added); bars counted
// as the user sees them, from 0 for an upbeat when `upbeat`. -1 when none.
int PasteRoomBar(const Score& clipboard, const STATE& cursor, bool upbeat);
// Checks, appends the missing bars when the empty bars reach the end of the
// music, and places the range over the target bars.
EditResult PreparePasteRange(BLOC& range, const Score& clipboard);
// Fills the target bars of strand `target` with clipboard strand `source`.
EditResult PasteMusic(BLOC& range, const Score& clipboard, int target, int source);
// PasteMusic for every clipboard part (one part: into the range's strand).
EditResult PasteAllParts(BLOC& range, const Score& clipboard);
// Deletes the hairpins of the range in every strand in scope (a hairpin cut
// by the range goes whole).
EditResult RemoveHairpinsInRange(BLOC& range);
// The whole paste at the range from a clipboard score.
EditResult PasteScoreAt(EditView& view, BLOC& range, const Score& clipboard, bool redraw);
// The whole paste at the range from the view's clipboard.
EditResult PasteAtCaret(EditView& view, BLOC& range, bool redraw);
// The Paste command (57637): with a block selected it refuses and says why.
EditResult PasteCallback(EditView& view);
// Whether the clipboard's music can go in at the caret (also when bars only
// have to be appended). False with a block selected.
bool CanPasteAtCaret(EditView& view);

// ---- Bindings ----------------------------------------------------------------------------------
// Cut (57635), Delete (32786) and Paste (57637) as undoable commands; empty
// for other ids.
std::function<EditResult(EditView&)> ClipboardCommandCallback(int id);
// Whether the id is one of the clipboard commands with an own enable test
// (Cut, Paste), and that test: Cut with a block while not playing, Paste
// while not playing when the clipboard holds music (with a block too, so
// that the refusal can say why).
bool IsClipboardOwnTest(int id);
bool ClipboardCommandOwnTest(const EditView& view, int id);
// Copy (57634), a direct command without an undo step: enabled with a block.
bool IsClipboardDirectCommand(int id);
bool ClipboardDirectCommandEnabled(const EditView& view, int id);
EditResult RunClipboardDirectCommand(EditView& view, int id);
