// The offer to widen the stave spacing: commands whose music would reach
// past the room kept around its stave (message 15009 with the shortfall)
// ask 16003 first and, on Yes, widen the room of every stave by the
// shortfall (at least 2 steps) and lay the score out again before the real
// run. User-interface thread (the view's score).
#pragma once

#include "notation/score/stave_gaps.h"
#include "notation/model/edit_result.h"

#include <optional>

class EditView;
class Score;

inline constexpr int kAskWidenStaveSpacing = 16003;

// The room the score's page plan keeps around its staves; none when the
// score has no page plan (nothing to check against then).
std::optional<StaveGaps> ScoreStaveRoom(const Score& score);

// Asks 16003 (when `ask`), then widens the room by the shortfall in steps
// (at least 2) through the view's one apply step (EditView::WidenStaveRoom:
// on the main window the page format's, which offers a smaller music size
// (16002) when a system would no longer fit the page, or refuses with
// 15033). A declined question, or a score without a page plan, fails
// without a message.
EditResult ScoreStaveSpacingIncrease(EditView& view, Score& score, int shortfall, bool ask);
