// The tie commands at the caret: Tie (T) toggles the tie from the note before
// the caret to the next note, Select tie style (Shift+T) offers the styles
// that fit, Invert tie (Ctrl+T) turns the bows over, and the tool bar's style
// commands write one style. The caret stands just after the note where the
// tie starts: inside that note's time, or on a cell of markings after it. A
// tie is recorded on the notes of the cell where it ends (tie bit and bow
// direction); the style code says which bows of a chord go over or under.
//
// Plain C++ over the score core; the view is reached through EditView.
// User-interface thread only.
#pragma once

#include "notation/model/edit_result.h"

#include <functional>
#include <vector>

class BLOC;
class EditView;
class STATE;
struct LNK;

inline constexpr int kMessageTieUnsure = 15008;
// T with the caret at the start of a note or rest: where a tie is set from.
inline constexpr int kMessageTieFromAfterNote = 15121;
// The code read from a cell whose tied notes match no style.
inline constexpr int kTieStyleMixed = 0x8000;

// The style code of the ties ending on the cell (0 untied, 1, 2, 4, 16, 32,
// 64, 128; kTieStyleMixed when the bows match no style).
int ReadTieStyle(const LNK* cell);
// 1 <-> 2, 16 <-> 32, 64 <-> 128; any other code unchanged.
int InvertedTieStyle(int code);
// The styles that fit a tie ending on the end cell (bit set of the codes).
int FittingTieStyles(const LNK* start, const LNK* end);

// The cells of the tie at a cursor in its strand: the end cell (the next cell
// after the cursor's holding a pitched note or chord symbol) and the start
// cell (the nearest such cell before the end). -1 when missing.
int TieEndCell(const STATE& cursor);
int TieStartCell(const STATE& cursor, int endCell);

// Writes the code on the end cell of the range's strand (the start cursor on
// the tie's start cell, the end cursor on its end cell) and lays out the
// accidentals of that bar again; false when the cell already has it.
bool WriteTieStyle(EditView& view, BLOC& range, int code, bool redraw);
// Tie (32795): untie when tied, else tie with the automatic style; at the
// end of the music the tie waits for the next note entered (TieWaitingNote).
EditResult TieCallback(EditView& view);
// After a note was entered: when a tie waits for it (Tie pressed at the end
// of the music, right after the note before it), the tie is written with
// the automatic style; whether it was. The wait ends either way.
bool TieWaitingNote(EditView& view);
// A style command: the code written at the caret.
EditResult ApplyTieStyle(EditView& view, int code);
// Invert tie (32960).
EditResult InvertTieCallback(EditView& view);
// Select tie style (32904): with one fitting choice it is written; with more
// the view offers them in its tie popup (ShowTiePopup) and the command ends
// without an undo step.
EditResult SelectTieStyle(EditView& view);
// The tie styles a context menu offers at the caret (bit set of the codes,
// see FittingTieStyles); -1 when the caret stands at no tie place.
int TieStylesForMenu(EditView& view);

// The callbacks of the tie commands; empty for other ids.
std::function<EditResult(EditView&)> TieCommandCallback(int id);
