// STATE and BLOC: the range of stored positions at which an event at a
// moment of the bar can stand, intersected over the strands, and the move
// of the cursor into it.
#include "notation/cursor/bloc.h"
#include "notation/cursor/state.h"

#include <algorithm>

// Intersects the strands' ranges by taking the highest low and the lowest high. Ranges 100 to 140
// and 120 to 160 give 120 to 140, while 100 to 110 and 120 to 160 give 120 to 110, which is empty
// and returns false. An empty range is still stored in span; a failed check leaves span alone.
bool STATE::SpanAtTimePoint(const MusicTime& point, Span* span, int strand) const
{
    const int first = strand == kAllStrands ? current_ : strand;
    if (score_ == nullptr || first < 0 || first >= StrandCount())
        return false;
    if (point.Whole() < 0 || point.Whole() >= BarLength())
        return false;
    Span result;
    StrandCursor(first).BarSpanAt(point, &result);
    SpanShift(result, timePosition_);
    if (strand == kAllStrands) {
        const int n = StrandCount();
        for (int i = 0; i < n; ++i) {
            if (i == first)
                continue;
            Span other;
            StrandCursor(i).BarSpanAt(point, &other);
            SpanShift(other, timePosition_);
            result.low = std::max(result.low, other.low);
            result.high = std::min(result.high, other.high);
        }
    }
    if (span)
        *span = result;
    return result.high >= result.low;
}

bool STATE::MoveIntoSpan(const MusicTime& point, int mode)
{
    // Read before any move, since the moves below change both the position and the end test.
    const bool atEnd = AtEndOfPart() || CurrentTimeCursor().AtEnd();
    const int t0 = timePosition_;
    Span span;
    if (!SpanAtTimePoint(point, &span, kAllStrands))
        return false;
    if (timePosition_ > span.high)
        MoveByTime(span.high - timePosition_, 0);
    else if (timePosition_ < span.low)
        MoveByTime(span.low - timePosition_, 0);
    if (span.low == span.high)
        return true;
    if (mode == 1) {
        MoveToTime(span.low, 0);
    } else if (mode == 2) {
        int end = span.high;
        // The high end is held back by one unless the cursor began there at the end. For 10 to 14
        // the target is 11; for 10 to 11 it is 10, or 11 when the cursor began at 11 at the end.
        if (!(atEnd && t0 == span.high))
            --end;
        MoveToTime(end >= span.low + 1 ? span.low + 1 : span.low, 0);
    }
    return true;
}

bool BLOC::MoveIntoCommonSpan(int mode)
{
    if (start_.StrandCount() < 2)
        return true;
    MusicTime point;
    TimePointBack(&point);
    return start_.MoveIntoSpan(point, mode);
}
