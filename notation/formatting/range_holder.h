// Range holders: the selection of a view as a range (RangeHolder, a BLOC
// with an item index): an index of 0 or more selects that one item of the
// start cell (counted as CellNodeItemAt counts, head item first), -1 the
// whole range. The questions and moves that commands ask of a selection.
//
// Not thread-safe: a holder is used by the thread that owns its score.
#pragma once

#include "notation/cursor/range_snapshot.h"
#include "notation/model/edit_result.h"
#include "notation/model/span.h"

class Score;
struct CPT;
struct ITM;

// The value GraceFlag gives for a selection of grace notes only.
inline constexpr int kGraceSelection = 128;

// A holder at the start of the strand (strand 0 when outside the part count),
// index -1.
RangeHolder MakeRangeHolder(Score& score, int strand);
// A holder whose three cursors are copies of the cursor, with the item index
// (a caret passes its score cursor and the index of its highlighted item).
RangeHolder MakeRangeHolder(const STATE& cursor, int itemIndex = -1);
// A copy with the other holder's index; without keepBlock the block
// selection bit 0x200 is cleared.
RangeHolder CopyRangeHolder(const RangeHolder& other, bool keepBlock);

// Index >= 0 and start and end on the same cell.
bool IsSingleItem(const RangeHolder& holder);
// Index < 0, start and end on the same cell, and the range moves only the
// current strand.
bool IsSingleCellRange(const RangeHolder& holder);
// IsSingleItem when the index is >= 0, else IsSingleCellRange.
bool IsSingleCell(const RangeHolder& holder);

// The item node at the index in the start cell; null for index -1 or an
// index beyond the chain.
CPT* SelectedItem(const RangeHolder& holder);
// The item at the index in the start cursor's current cell; null as above.
ITM* SelectedItemInCurrentCell(const RangeHolder& holder);

// For a single item, the test on that item (false without one); otherwise
// whether a cell of the range in the strands in scope holds a matching item.
bool AnyItem(RangeHolder& holder, ItemTest test);

// kGraceSelection when the holder selects grace notes only (a single grace
// note; a single cell holding a grace note; a range holding a grace note
// and no note), else 0.
int GraceFlag(RangeHolder& holder);

// The extent of a single selected item as {v, v}: its stave step for a note
// (false for any other item), its placed height (ItmHeight) for the height
// extent. False when the holder is not a single item.
bool SingleItemPitchExtent(const RangeHolder& holder, Span* extent);
bool SingleItemHeightExtent(const RangeHolder& holder, Span* extent);

// The holder's extents: a single item's (above), otherwise the range's own
// pitch and height extents (PitchExtent, HeightExtent of pitch_range.h).
bool HolderPitchExtent(const RangeHolder& holder, Span* extent);
bool HolderHeightExtent(const RangeHolder& holder, Span* extent);

// Moves a single selected item by steps (placed-height units, twice the
// stave step): a note (not a whole-bar repeat sign) is moved within its
// chord and the chord's heads arranged again; a grace note, rest, whole-bar
// repeat sign, text or item placed by height moves its height; with
// withHairpin a hairpin's other end takes the same height. A beep result
// when the item cannot move (or the holder is not a single item).
EditResult MoveSingleItemVertically(RangeHolder& holder, int steps, bool withHairpin);

// Moves the selection by steps: a single item as MoveSingleItemVertically,
// the whole range through MoveNotesVertically (clef_changes.h), every cell.
EditResult MoveHolderVertically(RangeHolder& holder, int steps, bool withHairpin);
