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

struct Placed {
    int time;
    int order; // 0 bar-level, 1 marking, 2 timed: the order of cells at one moment
    LNK cell;
};

bool IsFixedCell(const LNK* cell)
{
    return CellHasBarLevelItem(cell) != 0 || CellHasClef(cell) != 0 || CellHasMainBarline(cell) != 0;
}

NOTE FirstTimedWord(const LNK* cell)
{
    for (const CPT* p = cell; p; p = p->next)
        if (ItemHasDuration(&p->item.word))
            return p->item.word;
    return NOTE(kNullItem);
}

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

class Rebuild {
public:
    Rebuild(Strand& strand, const TIMESIG& ts, int barStart, std::vector<int> barTimes)
        : strand_(strand)
        , ts_(ts)
        , barStart_(barStart)
        , barTimes_(std::move(barTimes))
    {
    }

    void Fixed(int time, const LNK& cell) { out_.push_back({ time, 0, cell }); }
    void Marking(int time, const LNK& cell) { out_.push_back({ time, 1, cell }); }

    // The time [from, to) cut at the bar lines and then into note values
    // (start, duration); false when a piece has no note form.
    bool CutAtBars(int from, int to, bool pitched, std::vector<std::pair<int, int>>* pieces) const
    {
        int s = from;
        while (s < to) {
            const int bar = BarStartAt(s);
            const int e = std::min(to, bar + TimeSigBarLength(ts_));
            std::vector<int> sizes;
            if (!PieceSizes(s - bar, e - bar, pitched, &sizes))
                return false;
            for (int d : sizes) {
                pieces->emplace_back(s, d);
                s += d;
            }
        }
        return true;
    }

    // The cell's music over [from, to), cut at the bar lines and beats; the
    // first piece keeps the lyrics, every piece before the last of a note is
    // tied on. False when a piece has no note form.
    bool Timed(int from, int to, const LNK& cell, bool tieLast)
    {
        const NOTE main = FirstTimedWord(&cell);
        std::vector<std::pair<int, int>> pieces; // start, duration
        const bool pitched = ItemIsNoteOrChordSymbol(&main) != 0;
        if (to - from == ItemDuration(&main) && BarStartAt(from) == BarStartAt(to - 1)) {
            pieces.emplace_back(from, to - from); // unchanged: the cell keeps its value
        } else if (!CutAtBars(from, to, pitched, &pieces)) {
            return false;
        }
        const bool isNote = CellPitchedCount(&cell) > 0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            LNK copy(cell);
            for (CPT* p = &copy; p; p = p->next) {
                NOTE& w = p->item.word;
                if (ItemHasDuration(&w)) {
                    if (!ItemSetDuration(&w, pieces[i].second))
                        return false;
                    if (isNote && ItemIsNote(&w) && (i + 1 < pieces.size() || tieLast))
                        w.w = field::tie.Set(w.w, 1);
                } else if (i > 0 && ItemIsLyric(&w)) {
                    ZombifyItem(&w, 2);
                }
            }
            if (i > 0)
                CellRemoveZombies(&copy);
            out_.push_back({ pieces[i].first, 2, std::move(copy) });
        }
        return true;
    }

    bool Empty(int from, int to)
    {
        std::vector<std::pair<int, int>> pieces; // start, duration
        if (!CutAtBars(from, to, false, &pieces))
            return false;
        for (const auto& [start, d] : pieces) {
            NOTE ghost;
            if (!ItemMakeGhostRestOfDuration(&ghost, d))
                return false;
            out_.push_back({ start, 2, LNK(ghost) });
        }
        return true;
    }

    // Replaces the cells first..last-1 by the placed cells; the cell at `last`
    // (the end marker or end of part) lies at `endTime`.
    void Commit(int first, int last, int endTime)
    {
        std::stable_sort(out_.begin(), out_.end(),
            [](const Placed& a, const Placed& b) { return a.time != b.time ? a.time < b.time : a.order < b.order; });
        Strand fresh(strand_.TextStoreLink(), 16);
        int previous = barStart_;
        for (Placed& p : out_) {
            p.cell.SetDuration(p.time - previous);
            previous = p.time;
            fresh.AppendCell(std::move(p.cell));
        }
        strand_.CellAt(last).SetDuration(endTime - previous);
        strand_.RemoveAt(first, last - first);
        if (fresh.Count() > 0)
            strand_.InsertCellsFrom(first, fresh, 0, fresh.Count());
    }

private:
    // The notatable pieces that cut [from, to) of a bar at its beats; false
    // when they do not add up to the span.
    bool PieceSizes(int from, int to, bool pitched, std::vector<int>* sizes) const
    {
        auto run = StrandOfEmptyCells(strand_.TextStoreLink(), ts_, from, to, pitched);
        if (!run)
            return false;
        int total = 0;
        for (int i = 0; i < run->Count(); ++i) {
            const int d = i + 1 < run->Count() ? CellStoredDuration(&run->CellAt(i + 1)) : to - from - total;
            if (d <= 0)
                return false;
            sizes->push_back(d);
            total += d;
        }
        return total == to - from;
    }

    int BarStartAt(int t) const
    {
        int bar = barStart_;
        for (int b : barTimes_)
            if (b <= t)
                bar = std::max(bar, b);
        return bar;
    }

    Strand& strand_;
    TIMESIG ts_;
    int barStart_;
    std::vector<int> barTimes_;
    std::vector<Placed> out_;
};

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
        if (CellHasMultipletBoundary(c))
            return false;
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
    Rebuild out(strand, ts, r.barStart, r.barTimes);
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
        if (IsFixedCell(&c)) {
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
        if (!out.Timed(start, start + d - overlap, c, ItemIsNote(&c.item.word) && field::tie.Get(c.item.word.w)))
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
    Rebuild out(strand, ts, r.barStart, r.barTimes);
    for (int i = r.first; i < r.last; ++i) {
        const LNK& c = strand.CellAt(i);
        const int s = r.pos[static_cast<std::size_t>(i)];
        if (IsFixedCell(&c)) {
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
        const bool tied = ItemIsNote(&c.item.word) && field::tie.Get(c.item.word.w);
        int end = s + d;
        if (s < point && end > point) {
            // The cell across the insertion point: the part before it, tied on
            // over the inserted time, and the rest after it.
            if (!out.Timed(s, point, c, true))
                return Failed();
            const int restStart = point + n;
            const int restEnd = std::min(end + n, r.endTime);
            if (end + n > r.endTime && !IsEmptyTime(&c))
                return Failed();
            if (restEnd > restStart && !out.Timed(restStart, restEnd, c, tied))
                return Failed();
            continue;
        }
        if (s < point) {
            if (!out.Timed(s, end, c, tied))
                return Failed();
            continue;
        }
        if (end + n > r.endTime && !IsEmptyTime(&c))
            return Failed();
        const int clipped = std::min(end + n, r.endTime);
        if (clipped > moved && !out.Timed(moved, clipped, c, tied))
            return Failed();
    }
    if (!out.Empty(point, point + n))
        return Failed();
    const int barIndex = r.first - 1;
    out.Commit(r.first, r.last, r.endTime);
    Reseat(cursor, barIndex);
    return EditResult();
}
