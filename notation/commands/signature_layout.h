// The horizontal layout of clef, key and time-signature changes against the
// bar line of their cell: each symbol's offset (tenths of a note width, in
// the item's `nOffset`) and the room the signatures take (`Cgap` and `Lgap`
// of the cell word, in whole note widths).
#pragma once

class BLOC;
class STATE;

// Lays out every position of the range where some strand holds a change.
// True when an offset was written. Leaves the range's current strand and
// working cursor as they were; a cancel of the progress dialog ends the walk
// and sets the range's abort bit.
bool FormatKeyAndTimeSignatures(BLOC& range);

// Lays out the cursor's position across all strands: where no change stands
// the gaps of every strand's cell there are cleared. `lineStart` (whether
// the cell holds a line-break bar line) does not change the result. True
// when an offset was written.
bool LayoutLineStartSignatures(STATE& cursor, bool lineStart);
bool LayoutLineStart(STATE& cursor);
