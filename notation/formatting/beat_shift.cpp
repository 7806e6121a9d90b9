#include "notation/formatting/beat_shift.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/formatting/strand_runs.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_deletion.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"

#include <algorithm>
#include <vector>

namespace {

// Empty time: a cell holding nothing but ghost rests, zombies or the null item, which
// may be dropped when pushed past the end marker.
bool IsEmptyTime(const LNK* cell)
{
    for (const CPT* p = cell; p; p = p->next) {
        const NOTE w = p->item.word;
        if (w.w != kNullItem && !ItemIsGhostRest(&w) && !ItemIsZombie(&w))
            return false;
    }
    return true;
}

// The region a shift works on: the bar's start cell, the end cell (end
// marker, or the last cell of the part), the absolute times of the cells.
struct Region {
    int first = 0; // first cell after the bar's start cell
    int last = 0; // the end marker or last cell
    int barStart = 0;
    int endTime = 0;
    std::vector<int> pos;
    std::vector<int> barTimes;
    int barEndIndex = -1; // the bar line closing the cursor's bar (-1: the end cell)

    // The time the cursor's bar holds up to its bar line (or the end cell).
    int BarContent() const
    {
        const int end = barEndIndex >= 0 ? pos[static_cast<std::size_t>(barEndIndex)] : endTime;
        return end - barStart;
    }
    // Lengthens a short bar by `fill`: every later cell moves on by it.
    void Lengthen(int fill)
    {
        const int from = barEndIndex >= 0 ? barEndIndex : last;
        for (std::size_t i = static_cast<std::size_t>(from); i < pos.size(); ++i)
            pos[i] += fill;
        for (int& t : barTimes)
            t += fill;
        endTime += fill;
    }
};

bool FindRegion(const TimeCursor& cursor, Region* r)
{
    const Strand* strand = cursor.GetStrand();
    if (!strand || strand->Count() < 2 || strand->IsIndexOutside(cursor.Index()))
        return false;
    r->pos.resize(static_cast<std::size_t>(strand->Count()));
    int sum = 0;
    for (int i = 0; i < strand->Count(); ++i) {
        sum += CellStoredDuration(&strand->CellAt(i));
        r->pos[static_cast<std::size_t>(i)] = sum;
    }
    int b = cursor.Index();
    while (b > 0 && !CellHasMainBarline(&strand->CellAt(b)))
        --b;
    int e = b + 1;
    while (e < strand->Count() - 1 && !CellHasEndMarker(&strand->CellAt(e)))
        ++e;
    if (e >= strand->Count())
        return false;
    r->first = b + 1;
    r->last = e;
    r->barStart = r->pos[static_cast<std::size_t>(b)];
    r->endTime = r->pos[static_cast<std::size_t>(e)];
    for (int i = r->first; i < e; ++i) {
        const LNK* c = &strand->CellAt(i);
        if (CellHasMainBarline(c)) {
            if (r->barTimes.empty())
                r->barEndIndex = i;
            r->barTimes.push_back(r->pos[static_cast<std::size_t>(i)]);
        }
    }
    return true;
}

EditResult Failed()
{
    return EditResult(false);
}

// The multiplet end marker closing the multiplet that starts at cell i
// (before cell `last`); -1 when there is none.
int MultipletEndFrom(const Strand& strand, int i, int last)
{
    for (int k = i + 1; k < last; ++k)
        if (CellHasMultipletEnd(&strand.CellAt(k)))
            return k;
    return -1;
}

void Reseat(TimeCursor* cursor, int index)
{
    cursor->Rewind();
    cursor->MoveToIndex(index);
}

} // namespace

int StepByTime(TimeCursor* cursor, int time, int direction)
{
    const Strand* strand = cursor->GetStrand();
    if (!strand)
        return 0;
    int passed = 0;
    while (passed < time) {
        const int i = cursor->Index();
        if (direction >= 0) {
            if (i + 1 >= strand->Count())
                break;
            const int step = CellStoredDuration(&strand->CellAt(i + 1));
            if (cursor->StepForward() == 0 && cursor->Index() == i)
                break;
            passed += step;
        } else {
            if (i <= 0)
                break;
            const int step = CellStoredDuration(&strand->CellAt(i));
            if (cursor->StepBack() == 0 && cursor->Index() == i)
                break;
            passed += step;
        }
    }
    return passed;
}

EditResult ShiftBeatsForDelete(TimeCursor* cursor, int from, int to)
{
    const int n = to - from;
    if (n <= 0 || from < 0)
        return EditResult();
    const TIMESIG ts = cursor->TimeSignatureAt(256);
    if (TimeSigBarLength(ts) < to)
        return EditResult();
    Region r;
    if (!FindRegion(*cursor, &r))
        return Failed();
    Strand& strand = *cursor->GetStrand();
    // A bar holding less than the span is filled with empty time first.
    const int shortBy = r.BarContent() < to ? TimeSigBarLength(ts) - r.BarContent() : 0;
    const int fillAt = r.barStart + r.BarContent();
    if (shortBy > 0)
        r.Lengthen(shortBy);
    const int cutFrom = r.barStart + from;
    const int cutTo = r.barStart + to;
    if (cutTo > r.endTime)
        return Failed();
    StrandRebuild out(strand, ts, r.barStart, r.barTimes);
    if (shortBy > 0) {
        // The filled time, less what the deletion takes of it.
        const int overlap = std::max(0, std::min(fillAt + shortBy, cutTo) - std::max(fillAt, cutFrom));
        const int start = fillAt < cutFrom ? fillAt : (fillAt < cutTo ? cutFrom : fillAt - n);
        if (shortBy > overlap && !out.Empty(start, start + shortBy - overlap))
            return Failed();
    }
    for (int i = r.first; i < r.last; ++i) {
        const LNK& c = strand.CellAt(i);
        const int s = r.pos[static_cast<std::size_t>(i)];
        if (CellHasMultipletStart(&c)) {
            // A multiplet moves whole while it stays in a bar; one that the
            // removed span cuts into, or that comes to cross a bar line,
            // is stepped out of: it becomes one note of its length first.
            const int j = MultipletEndFrom(strand, i, r.last);
            if (j < 0)
                return Failed();
            const int e = r.pos[static_cast<std::size_t>(j)];
            const int overlap = std::max(0, std::min(e, cutTo) - std::max(s, cutFrom));
            if (overlap == 0) {
                if (!out.Multiplet(strand, i, j, &r.pos[static_cast<std::size_t>(i)], s >= cutTo ? -n : 0))
                    return Failed();
            } else if (overlap < e - s) {
                const int start = std::min(s, cutFrom);
                if (!out.MultipletAsNote(strand, i, j, start, start + e - s - overlap, false))
                    return Failed();
            }
            i = j;
            continue;
        }
        if (StrandCellKeepsTime(&c)) {
            out.Fixed(s, c);
            continue;
        }
        const int d = CellDuration(&c);
        if (d <= 0) {
            out.Marking(s < cutFrom ? s : (s < cutTo ? cutFrom : s - n), c);
            continue;
        }
        const int end = s + d;
        const int overlap = std::max(0, std::min(end, cutTo) - std::max(s, cutFrom));
        if (overlap >= d)
            continue;
        const int start = s < cutFrom ? s : (s < cutTo ? cutFrom : s - n);
        if (!out.Timed(start, start + d - overlap, c, false))
            return Failed();
    }
    if (!out.Empty(r.endTime - n, r.endTime))
        return Failed();
    const int barIndex = r.first - 1;
    out.Commit(r.first, r.last, r.endTime);
    Reseat(cursor, barIndex);
    return EditResult();
}

EditResult ShiftBeatsForInsert(TimeCursor* cursor, NOTE value, int at)
{
    const int n = ItemDuration(&value);
    if (n <= 0 || at < 0)
        return EditResult();
    const TIMESIG ts = cursor->TimeSignatureAt(256);
    if (at + n > TimeSigBarLength(ts))
        return EditResult();
    Region r;
    if (!FindRegion(*cursor, &r))
        return Failed();
    Strand& strand = *cursor->GetStrand();
    if (r.BarContent() < at + n)
        return EditResult(); // the bar does not reach the inserted time
    const int point = r.barStart + at;
    if (point + n > r.endTime)
        return Failed();
    StrandRebuild out(strand, ts, r.barStart, r.barTimes);
    for (int i = r.first; i < r.last; ++i) {
        const LNK& c = strand.CellAt(i);
        const int s = r.pos[static_cast<std::size_t>(i)];
        if (CellHasMultipletStart(&c)) {
            // A multiplet moves whole while it stays in a bar; one the point
            // falls inside, or that comes to cross a bar line, is stepped
            // out of: it becomes one note of its length first.
            const int j = MultipletEndFrom(strand, i, r.last);
            if (j < 0)
                return Failed();
            const int e = r.pos[static_cast<std::size_t>(j)];
            if ((s >= point || e > point ? e + n : e) > r.endTime)
                return Failed();
            if (s < point && e > point) {
                if (!out.MultipletAsNote(strand, i, j, s, point, false)
                    || !out.MultipletAsNote(strand, i, j, point + n, e + n, true, false))
                    return Failed();
            } else if (!out.Multiplet(strand, i, j, &r.pos[static_cast<std::size_t>(i)], s < point ? 0 : n)) {
                return Failed();
            }
            i = j;
            continue;
        }
        if (StrandCellKeepsTime(&c)) {
            out.Fixed(s, c);
            continue;
        }
        const int d = CellDuration(&c);
        const int moved = s < point ? s : s + n;
        if (d <= 0) {
            if (moved < r.endTime)
                out.Marking(moved, c);
            else if (!IsEmptyTime(&c))
                return Failed();
            continue;
        }
        int end = s + d;
        if (s < point && end > point) {
            // The cell across the insertion point: the part before it, and
            // the rest after it, tied from it over the inserted time.
            if (!out.Timed(s, point, c, false))
                return Failed();
            const int restStart = point + n;
            const int restEnd = std::min(end + n, r.endTime);
            if (end + n > r.endTime && !IsEmptyTime(&c))
                return Failed();
            if (restEnd > restStart && !out.Timed(restStart, restEnd, c, true, false))
                return Failed();
            continue;
        }
        if (s < point) {
            if (!out.Timed(s, end, c, false))
                return Failed();
            continue;
        }
        if (end + n > r.endTime && !IsEmptyTime(&c))
            return Failed();
        const int clipped = std::min(end + n, r.endTime);
        if (clipped > moved && !out.Timed(moved, clipped, c, false))
            return Failed();
    }
    if (!out.Empty(point, point + n))
        return Failed();
    const int barIndex = r.first - 1;
    out.Commit(r.first, r.last, r.endTime);
    Reseat(cursor, barIndex);
    return EditResult();
}
