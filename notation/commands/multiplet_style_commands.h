// The multiplet styles: the digit with no bracket, a square or a round
// bracket (33062 / 33063 / 33064) and the digit above or below the notes
// (33711), on the caret's multiplet or every multiplet of the block. Each is
// one undo step labelled "multiplet style"; a range without a multiplet
// fails with a beep. A bracket style that was applied becomes the view's
// style for new multiplets.
// User-interface thread (the view's score).
#pragma once

#include "notation/commands/edit_executor.h"
#include "notation/model/item_info.h"

class BLOC;
class EditView;

inline constexpr int kCmdMultipletNoBracket = 33062;
inline constexpr int kCmdMultipletSquareBracket = 33063;
inline constexpr int kCmdMultipletRoundBracket = 33064;
inline constexpr int kCmdMultipletDigitSide = 33711;

// Bracket styles (bits 5-6 of the second word of a multiplet record).
inline constexpr int kMultipletDigitOnly = 0;
inline constexpr int kMultipletSquare = 1;
inline constexpr int kMultipletRound = 2;

// The style a record carries.
int MultipletBracketStyleOf(const MPLTINFO& info);
// Bits 5-6 take the style; the other bits stay.
void SetMultipletBracketStyleOf(MPLTINFO* info, int style);

// Every multiplet of the range (its ends moved out over the multiplets they
// lie in) in every strand in scope: with apply both marker records take the
// style; without apply the first multiplet found ends the search. Whether
// the range holds a multiplet.
bool SetMultipletBracketOnRange(BLOC& range, int style, bool apply);

// The commands, through BeginEdit / EndEdit on the view's selection.
EditResult SetMultipletBracket(EditView& view, int style);
EditResult ToggleMultipletDigitSide(EditView& view);

// The callback for 33062..33064 and 33711; null for every other id.
EditCallback MultipletStyleCommandCallback(int id);
// 33711 is enabled whenever the view has a score.
bool MultipletStyleOwnTest(const EditView& view, int id);
// The style a bracket command sets, -1 for other ids.
int MultipletStyleOfCommand(int id);
