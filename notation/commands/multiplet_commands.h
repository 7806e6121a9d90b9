// Splitting the note, rest or chord symbol at the caret into a multiplet
// (Item > Partition > Multiplet..., Doublet, Triplet): the ratio comes from
// the item and the time signature (MpltInfoFromNote); the Multiplet command
// lets the user choose the number of notes through a chooser the view
// passes (the Multiplet selector); the replacement goes in as one run.
// Plain C++ over the score core; user-interface thread.
#pragma once

#include "notation/commands/edit_executor.h"
#include "notation/cursor/mplt_info.h"

#include <functional>

class BLOC;

// Kinds of split.
inline constexpr int kMultipletChosen = 0; // 32806: the user chooses n
inline constexpr int kMultipletDoublet = 1; // 32808: n = 2
inline constexpr int kMultipletTriplet = 2; // 32807: n = 3

// Asks for the ratio (in: the default, out: the choice); false on Cancel.
using MultipletChooser = std::function<bool(MPLTINFO& info, const TIMESIG& ts)>;

// The ratio for the kind on the item in the time signature: with a usable
// ratio (both numbers at least 2) the result is OK and `info` holds it,
// digit above (below on a chord-symbol stave), digit only, offset 0. An
// item without duration or with more than one dot, or a refused doublet or
// triplet, fails with a beep; a cancelled choice or a refused default for
// the chosen kind fails silently.
EditResult ChooseMultipletRatio(int kind, const NOTE& item, const TIMESIG& ts, bool chordStave,
    const MultipletChooser& choose, MPLTINFO* info);

// Replaces the cell at the range's start with the multiplet of `info` and
// formats the bars around it; the caret goes back to the first new note.
EditResult SplitIntoMultipletOnRange(EditView& view, BLOC& range, bool invalidate, const MPLTINFO& info);

// The command: refuses (beep) a block, a caret inside a multiplet or off a
// cell's start, or a cell without a note, shown rest or shown chord symbol;
// then chooses the ratio and splits as one edit.
EditResult SplitIntoMultiplet(EditView& view, int kind, const MultipletChooser& choose);
