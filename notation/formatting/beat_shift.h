// Beat insertion and deletion on one strand: a span of time is removed from,
// or opened inside, the bar of a time cursor, and the music after it flows
// across the bar lines (which keep their times) up to the strand's end
// marker (0xF0001401), or the end of the part when there is none.
//
// The strand is rebuilt from the bar's start to the end marker: bar-level and
// clef cells keep their times, timed cells and marking cells move by the
// span, a timed cell that comes to cross a bar line (or the cut point) is cut
// into notatable pieces at the bar's beats, each later piece of a note tied
// from the one before, and lyrics stay on the first piece. The time freed before the end marker is filled
// with ghost rests cut at the bar's beats. A multiplet moves whole, its notes
// keeping their values: a span that would cut it, or a move that would put it
// across a bar line, is refused and changes nothing (the editing commands
// refuse a range inside a multiplet before).
#pragma once

#include "notation/cursor/time_cursor.h"
#include "notation/model/edit_result.h"
#include "notation/model/note.h"

// Steps forward (direction > 0) or backward cell by cell until at least
// `time` has been passed, counting the cells' own durations (a bar line's
// is 0). Stops at the end (or start)
// of the part. Returns the time passed.
int StepByTime(TimeCursor* cursor, int time, int direction);

// Removes the time [from, to) of the cursor's bar (times in bar, 64ths).
// Nothing is done (default result) for an empty span or one that ends
// beyond the bar length.
EditResult ShiftBeatsForDelete(TimeCursor* cursor, int from, int to);

// Inserts the duration of `value` as empty time at time `at` of the cursor's
// bar. Nothing is done (default result) for a zero duration or when at plus
// the duration passes the bar's end. Fails, changing nothing, when music
// other than empty time would be pushed past the end marker.
EditResult ShiftBeatsForInsert(TimeCursor* cursor, NOTE value, int at);
