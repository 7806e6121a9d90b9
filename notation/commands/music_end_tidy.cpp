/*
 * Sweeps zombies from the edited range, or from the whole part when TidyMusicEnd returns true. In
 * the second case the free space is trimmed and the score's tables rebuilt before the range's
 * three cursors are remade against the new end time.
 */
#include "notation/commands/music_end_tidy.h"

#include "notation/commands/bar_operations.h"
#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/formatting/music_end_trim.h"

#include <algorithm>

namespace {

// The cursor re-made on its strand at its time, no later than the end.
void TidyReseatNoLaterThan(STATE& cursor, int endTime)
{
    Score* score = cursor.GetScore();
    if (score == nullptr)
        return;
    const int strand = cursor.CurrentStrand();
    const int time = std::min(cursor.TimePosition(), endTime);
    // Seeking by time avoids relying on the old cell index, which removed cells can shift. With an
    // end at 720, a cursor at 960 lands on 720 and one at 480 keeps its time.
    STATE fresh(score, strand);
    fresh.MoveToTime(time, 0);
    cursor = fresh;
}

} // namespace

int RemoveZombiesKeepingTimes(EditView& view, BLOC& range)
{
    Score* score = range.GetScore();
    if (score == nullptr)
        return 0;
    // A copy, so widening the scope to all strands leaves the caller's range alone.
    BLOC tidy(range);
    tidy.ScopeAllStrands();
    if (!TidyMusicEnd(tidy))
        return RemoveZombiesInRange(view, range);

    const int strand = range.Start().CurrentStrand();
    BLOC whole(tidy.Start());
    whole.SpanWholePart(strand);
    whole.ScopeAllStrands();
    const int removed = RemoveZombiesInRange(view, whole);
    BLOC trim(STATE(score, strand));
    TrimFreeSpace(trim, 2);
    score->RebuildBarIndex(0);
    score->RebuildLineTable();

    STATE end(score, strand);
    end.MoveToEnd(0);
    const int endTime = end.TimePosition();
    TidyReseatNoLaterThan(range.Start(), endTime);
    TidyReseatNoLaterThan(range.Working(), endTime);
    TidyReseatNoLaterThan(range.End(), endTime);
    return removed;
}
