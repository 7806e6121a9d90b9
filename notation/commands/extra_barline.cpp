#include "notation/commands/extra_barline.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/mplt_info.h"
#include "notation/cursor/state.h"
#include "notation/document/score.h"
#include "notation/formatting/strand_runs.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_deletion.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint32_t kXbExtraBarlineWord = 0xE0000080u;

// The cell index where a strand's first bar starts: the last of the cells at
// time 0 that hold the part's opening signatures.
int XbHeaderEnd(const Strand& strand)
{
    int p = 1;
    while (p < strand.Count() && CellStoredDuration(&strand.CellAt(p)) == 0 && !CellHasNoteOrRest(&strand.CellAt(p))
        && !CellHasBarline(&strand.CellAt(p)) && !CellHasEndOfPart(&strand.CellAt(p))
        && !CellHasMultipletBoundary(&strand.CellAt(p)))
        ++p;
    return p - 1;
}

// The stored position of every cell of the strand (the sum of the steps).
int XbPositionOf(const Strand& strand, int index)
{
    int pos = 0;
    for (int k = 0; k <= index && k < strand.Count(); ++k)
        pos += CellStoredDuration(&strand.CellAt(k));
    return pos;
}

// One strand's bar around the point.
struct XbBar {
    int start = -1; // the main bar line opening the bar (or the last header cell)
    int end = -1; // the main bar line or end of the part closing it
    std::vector<int> times; // music time from the start of the cells start..end
};

// The music times of cells start..end by their values: the rule by which
// the bar is re-timed (inside a multiplet n:m the values take m/n).
std::vector<int> XbMusicTimes(const Strand& strand, int start, int end)
{
    std::vector<int> times(static_cast<std::size_t>(end - start + 1), 0);
    int ratioN = 0;
    int ratioM = 0;
    int written = 0;
    for (int k = start; k < end; ++k) {
        const LNK* cell = &strand.CellAt(k);
        int step = CombineItemTimes(cell, &strand.CellAt(k + 1));
        if (const ITM* opening = CellFindItem(cell, ItemIsMultipletStart)) {
            ratioN = MpltFirstNumber(&opening->info);
            ratioM = MpltSecondNumber(&opening->info);
            written = 0;
        } else if (CellFindItem(cell, ItemIsMultipletEnd) != nullptr) {
            ratioN = 0;
        } else if (ratioN > 0 && ratioM > 0) {
            step = (written + step) * ratioM / ratioN - written * ratioM / ratioN;
            written += CellDuration(cell);
        }
        times[static_cast<std::size_t>(k + 1 - start)] = times[static_cast<std::size_t>(k - start)] + step;
    }
    return times;
}

// Where the point falls in one strand's bar.
struct XbPoint {
    int boundary = -1; // the cell the bar line goes before
    int split = -1; // else the cell sounding across the point
    int flags = 0; // the split flags
    bool endsBefore = false; // the strand's music ends before the point
};

XbPoint XbFindPoint(const Strand& strand, const XbBar& bar, int t, int preferred)
{
    XbPoint found;
    const auto timeOf = [&](int k) { return bar.times[static_cast<std::size_t>(k - bar.start)]; };
    // Boundaries: cells starting at t outside a multiplet (a multiplet's
    // opening marker counts, its closing marker belongs to it).
    bool open = false;
    int multipletStart = -1;
    for (int k = bar.start + 1; k <= bar.end; ++k) {
        const LNK* cell = &strand.CellAt(k);
        const bool opens = CellFindItem(cell, ItemIsMultipletStart) != nullptr;
        const bool closes = CellFindItem(cell, ItemIsMultipletEnd) != nullptr;
        if (opens)
            multipletStart = k;
        const bool inside = (open || closes) && !opens;
        if (!inside && timeOf(k) == t && (found.boundary < 0 || k == preferred))
            found.boundary = k; // the first such cell, or the one asked for
        if (closes && multipletStart >= 0 && timeOf(multipletStart) < t && t < timeOf(k)) {
            found.flags |= kSplitMultiplet;
            return found;
        }
        if (opens)
            open = true;
        if (closes)
            open = false;
        const int d = CellDuration(cell);
        if (!open && !closes && d > 0 && timeOf(k) < t && t < timeOf(k) + d && found.split < 0) {
            const NOTE word = StrandCellTimedWord(cell);
            found.split = k;
            if (ItemIsGhostRest(&word) != 0)
                found.flags |= kSplitGhostRest;
            else if (ItemIsNoteOrChordSymbol(&word) != 0)
                found.flags |= kSplitNote;
            else
                found.flags |= kSplitRest;
        }
    }
    if (found.boundary >= 0) {
        found.split = -1;
        found.flags = 0;
        return found;
    }
    if (found.split < 0 && timeOf(bar.end) < t)
        found.endsBefore = true;
    return found;
}

// The note values a span of the bar is written in (as rests or notes would
// be cut by the bar's beats).
bool XbPieceSizes(TextStore* link, const TIMESIG& ts, int from, int to, bool pitched, std::vector<int>& sizes)
{
    auto run = StrandOfEmptyCells(link, ts, from, to, pitched);
    if (!run)
        return false;
    int total = 0;
    for (int i = 0; i < run->Count(); ++i) {
        const int d = i + 1 < run->Count() ? CellStoredDuration(&run->CellAt(i + 1)) : to - from - total;
        if (d <= 0)
            return false;
        sizes.push_back(d);
        total += d;
    }
    return total == to - from;
}

// The cell sounding from `from` to `to` of the bar, cut at `point`: the
// pieces in the values of the bar's beats, a note's pieces tied on (the last
// keeps the note's own tie). Only the first piece keeps the cell's other
// items (lyrics, marks, texts) and its phrase-mark role. False when a piece
// has no note value.
bool XbBuildPieces(const LNK& cell, TextStore* link, const TIMESIG& ts, int from, int point, int to, Strand& run,
    int* before)
{
    const NOTE main = StrandCellTimedWord(&cell);
    const bool pitched = ItemIsNoteOrChordSymbol(&main) != 0;
    std::vector<int> sizes;
    if (!XbPieceSizes(link, ts, from, point, pitched, sizes))
        return false;
    *before = static_cast<int>(sizes.size());
    if (!XbPieceSizes(link, ts, point, to, pitched, sizes))
        return false;
    for (std::size_t j = 0; j < sizes.size(); ++j) {
        LNK piece(cell);
        const bool last = j + 1 == sizes.size();
        for (CPT* node = &piece; node != nullptr; node = node->next) {
            NOTE& w = node->item.word;
            if (ItemHasDuration(&w)) {
                if (w.w < 0x10000000u && field::wbr.Get(w.w) != 0) {
                    // A whole-bar rest is written as rests of the pieces' values.
                    const bool ghost = ItemIsGhostRest(&w) != 0;
                    if (!ItemMakeGhostRestOfDuration(&w, sizes[j]))
                        return false;
                    if (!ghost)
                        GhostRestShow(&w);
                } else if (!ItemSetDuration(&w, sizes[j])) {
                    return false;
                }
                if (ItemIsNote(&w) != 0 && !last)
                    w.w = field::tie.Set(w.w, 1);
            } else if (j > 0) {
                ZombifyItem(&w, 2);
            }
        }
        if (j > 0) {
            CellRemoveZombies(&piece);
            CellSetPhraseRole(&piece, 0);
        }
        piece.SetDuration(j == 0 ? 0 : sizes[j - 1]); // the first piece takes the cell's step
        run.AppendCell(std::move(piece));
    }
    return true;
}

} // namespace

EditResult InsertExtraBarlineAt(Score& score, int strand, int cell, int timeInBar, bool doIt, int* splitFlags,
    int* insertedAt, int* barEnd)
{
    if (splitFlags != nullptr)
        *splitFlags = 0;
    const int strands = std::min(score.PartCount(), ScoreMusic::kStrandCount);
    if (strand < 0 || strand >= strands || score.StrandAt(strand).IsIndexOutside(cell) || timeInBar <= 0)
        return EditResult(false).SetBeep(true);

    // The bar in every strand: from the main bar line at or before the cell
    // (the opening signatures in the first bar) to the next.
    const Strand& own = score.StrandAt(strand);
    int s = cell;
    while (s > 0 && CellHasMainBarline(&own.CellAt(s)) == 0)
        --s;
    const bool atStart = CellHasMainBarline(&own.CellAt(s)) == 0;
    const int startPosition = atStart ? 0 : XbPositionOf(own, s);
    std::vector<XbBar> bars(static_cast<std::size_t>(strands));
    std::vector<XbPoint> points(static_cast<std::size_t>(strands));
    int flags = 0;
    for (int i = 0; i < strands; ++i) {
        const Strand& target = score.StrandAt(i);
        XbBar& bar = bars[static_cast<std::size_t>(i)];
        if (atStart) {
            bar.start = XbHeaderEnd(target);
        } else if (i == strand) {
            bar.start = s;
        } else {
            int pos = 0;
            for (int k = 0; k < target.Count() && bar.start < 0 && pos <= startPosition; ++k) {
                pos += CellStoredDuration(&target.CellAt(k));
                if (pos == startPosition && CellHasMainBarline(&target.CellAt(k)) != 0)
                    bar.start = k;
            }
        }
        if (bar.start < 0)
            return EditResult(false).SetBeep(true); // the bar lines do not meet
        bar.end = bar.start + 1;
        while (bar.end < target.Count() - 1 && CellHasMainBarline(&target.CellAt(bar.end)) == 0
            && CellHasEndOfPart(&target.CellAt(bar.end)) == 0)
            ++bar.end;
        if (bar.end >= target.Count())
            return EditResult(false).SetBeep(true);
        bar.times = XbMusicTimes(target, bar.start, bar.end);
        XbPoint& point = points[static_cast<std::size_t>(i)];
        point = XbFindPoint(target, bar, timeInBar, i == strand ? cell : -1);
        if ((point.flags & kSplitMultiplet) != 0)
            return EditResult(false).SetBeep(true); // multiplets are not cut
        if (point.endsBefore) {
            if (CellHasEndOfPart(&target.CellAt(bar.end)) != 0)
                return EditResult(false).SetMessage(kMsgEndOfMusicSeekingBarline);
            return EditResult(false).SetBeep(true); // the point lies beyond this strand's bar
        }
        if (point.boundary < 0 && point.split < 0)
            return EditResult(false).SetBeep(true);
        flags |= point.flags;
    }
    if (splitFlags != nullptr)
        *splitFlags = flags;

    // Every split must have note values before anything changes.
    std::vector<Strand> runs;
    std::vector<int> before(static_cast<std::size_t>(strands), 0);
    runs.reserve(static_cast<std::size_t>(strands));
    for (int i = 0; i < strands; ++i) {
        Strand& target = score.StrandAt(i);
        runs.emplace_back(target.TextStoreLink(), 6);
        const XbPoint& point = points[static_cast<std::size_t>(i)];
        if (point.split < 0)
            continue;
        STATE at(&score, i);
        at.MoveToCell(bars[static_cast<std::size_t>(i)].start, MoveCurrentStrandOnly);
        const TIMESIG ts = at.TimeSignatureAt(MoveForward);
        const XbBar& bar = bars[static_cast<std::size_t>(i)];
        const int from = bar.times[static_cast<std::size_t>(point.split - bar.start)];
        const int to = from + CellDuration(&target.CellAt(point.split));
        if (!XbBuildPieces(target.CellAt(point.split), target.TextStoreLink(), ts, from, timeInBar, to,
                runs.back(), &before[static_cast<std::size_t>(i)]))
            return EditResult(false).SetBeep(true);
    }
    if (!doIt)
        return EditResult(true);

    // With something to split the bar is re-timed by its values in every
    // strand, so that the pieces and the bar line meet at one position, and
    // the closing bar lines meet again after it (the spacing then gives the
    // bar its room).
    if (flags != 0) {
        for (int i = 0; i < strands; ++i) {
            const XbBar& bar = bars[static_cast<std::size_t>(i)];
            StrandRetimeCells(score.StrandAt(i), KEY {}, bar.start, bar.end);
        }
    }
    for (int i = 0; i < strands; ++i) {
        Strand& target = score.StrandAt(i);
        XbBar& bar = bars[static_cast<std::size_t>(i)];
        XbPoint& point = points[static_cast<std::size_t>(i)];
        if (point.split >= 0) {
            Strand& run = runs[static_cast<std::size_t>(i)];
            const int k = point.split;
            const int added = run.Count() - 1;
            run.CellAt(0).SetDuration(CellStoredDuration(&target.CellAt(k)));
            if (k + 1 < target.Count())
                target.CellAt(k + 1).SetDuration(CellDuration(&run.CellAt(run.Count() - 1)));
            target.RemoveAt(k, 1);
            target.InsertCellsFrom(k, run, 0, -1);
            point.boundary = k + before[static_cast<std::size_t>(i)];
            bar.end += added;
        }
        LNK& next = target.CellAt(point.boundary);
        LNK barCell(ITM { NOTE(kXbExtraBarlineWord), ItemInfo {} });
        barCell.SetDuration(CellStoredDuration(&next));
        next.SetDuration(0);
        target.InsertAt(point.boundary, barCell);
        ++bar.end;
    }
    if (flags != 0) {
        int span = 0;
        std::vector<int> spans(static_cast<std::size_t>(strands), 0);
        for (int i = 0; i < strands; ++i) {
            const Strand& target = score.StrandAt(i);
            const XbBar& bar = bars[static_cast<std::size_t>(i)];
            int sum = 0;
            for (int k = bar.start + 1; k <= bar.end; ++k)
                sum += CellStoredDuration(&target.CellAt(k));
            spans[static_cast<std::size_t>(i)] = sum;
            span = std::max(span, sum);
        }
        for (int i = 0; i < strands; ++i) {
            LNK& closing = score.StrandAt(i).CellAt(bars[static_cast<std::size_t>(i)].end);
            closing.SetDuration(CellStoredDuration(&closing) + span - spans[static_cast<std::size_t>(i)]);
        }
    }
    if (insertedAt != nullptr)
        *insertedAt = points[static_cast<std::size_t>(strand)].boundary;
    if (barEnd != nullptr)
        *barEnd = bars[static_cast<std::size_t>(strand)].end;
    return EditResult(true);
}
