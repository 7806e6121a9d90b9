// Enharmonic spelling: the commands that re-spell notes without changing
// what they sound ("Toggle enharmonic" 33078, "Choose best enharmonic"
// 33080, "Use default enharmonics in the bar" 33081) and the pass
// OptimiseEnharmonics, which gives every note of a range its preferred
// spelling (flattened do, fa, so and la and sharpened re, mi and ti are
// written on the neighbouring degree; a chromatic step to the same degree
// is written as a step between two degrees). The formatting pipeline runs
// the pass before the accidental pass (EditingPasses).
//
// Plain C++ over the score core. User-interface thread, or the thread that
// owns the range's score.
#pragma once

#include "notation/model/edit_result.h"

#include "notation/model/note.h"

#include <functional>

class BLOC;
class EditView;
struct LNK;

// Re-spells every pitched item of the cell by the mode (ItemRespellByMode);
// fails, writing nothing, when two neighbouring items of the chain end up on
// the same degree and octave. Succeeds also when nothing was re-spelled.
bool CellRespellAll(LNK* cell, int mode, bool apply);
// 1 when the cell's first altered note re-spells downwards (towards sharps),
// 2 upwards (towards flats), 0 without an altered note.
int CellToggleDirection(const LNK* cell);
// The preferred spelling of the cell at index `cell` of the strand (mode 8)
// and, against the next cell holding a pitched item (up to a key or time
// change), a chromatic step to the same degree written as a step between two
// degrees: for every altered note, or only item `item` when it is 0 or more.
// Whether the cell was handled (mode 8 found no clash) or re-spelled.
bool BestEnharmonicAt(BLOC& range, int strand, int cell, int item, bool apply);
// Mode 3 chooses the direction from the first altered note; other modes use
// their low four bits. Succeeds when some cell was re-spelled.
EditResult RespellRange(BLOC& range, int mode, bool apply);
// The pass: every cell of every strand in scope from the range's start to
// its end gets its preferred spelling. Succeeds when some cell was handled.
EditResult OptimiseEnharmonics(BLOC& range, bool apply);
// Re-spells the chord note `note` of the cell by the mode; every note of
// the chord with its degree and alteration goes the same way (up: towards
// flats, down: towards sharps, with the mode's 0x100 bit), and a neighbour
// it then meets on its degree and octave follows. Fails, writing nothing,
// when the rule gives the note no other spelling or a neighbour it meets
// cannot move.
bool CellRespellChordNote(LNK* cell, const NOTE& note, int mode, bool apply);
// Item `index` of the cell by CellRespellChordNote (false when it is not
// pitched); a negative index re-spells the whole cell (CellRespellAll).
bool CellRespellItem(LNK* cell, int index, int mode, bool apply);
// The commands' body on a range: toggle (0xFFFF) or best (0xFFFE); with
// stems, accidentals, chord symbols, ties and spacing redone. A failure
// beeps. With an item index (0 or more) and the range on one cell, that note
// alone: toggle re-spells it either way, naturals included (mode 0x104);
// best writes its chromatic step to the next note between two degrees.
EditResult ApplyEnharmonic(EditView& view, BLOC& range, bool invalidate, int mode, int itemIndex = -1);

// The callbacks of 33078, 33080 and 33081; empty for other ids.
std::function<EditResult(EditView&)> EnharmonicCommandCallback(int id);
