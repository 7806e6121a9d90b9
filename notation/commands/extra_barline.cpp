#include "notation/commands/extra_barline.h"

#include "notation/commands/bar_operations.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/mplt_info.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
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
#include <utility>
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
    const std::vector<int> steps = StrandMusicSteps(strand, start, end);
    for (std::size_t i = 0; i < steps.size(); ++i)
        times[i + 1] = times[i] + steps[i];
    return times;
}

// Where the point falls in one strand's bar.
struct XbPoint {
    int boundary = -1; // the cell the bar line goes before
    int split = -1; // else the cell sounding across the point
    int splitEnd = -1; // the last cell the pieces replace (a multiplet's closing marker)
    int flags = 0; // the split flags
    bool endsBefore = false; // the strand's music ends before the point
    bool barlineThere = false; // a bar line stands at the point already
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
            // The whole multiplet, markers and all, is cut as one note.
            found.boundary = -1;
            found.split = multipletStart;
            found.splitEnd = k;
            found.flags = kSplitMultiplet;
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
            found.splitEnd = k;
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
        for (int k = bar.start + 1; k <= bar.end && timeOf(k) <= t; ++k)
            if (timeOf(k) == t && CellHasBarline(&strand.CellAt(k)) != 0)
                found.barlineThere = true;
        return found;
    }
    if (found.split < 0 && timeOf(bar.end) < t)
        found.endsBefore = true;
    return found;
}

// The cell sounding from `from` to `to` of the bar, cut at `point`: the
// pieces in the values of the bar's beats, each piece of a note after the
// first tied from the one before (the first keeps the note's own tie, which
// ties it from the note before the cell). Only the first piece keeps the cell's other
// items (lyrics, marks, texts) and its phrase-mark role. False when a piece
// has no note value.
bool XbBuildPieces(const LNK& cell, TextStore* link, const TIMESIG& ts, int from, int point, int to, Strand& run,
    int* before)
{
    const NOTE main = StrandCellTimedWord(&cell);
    const bool pitched = ItemIsNoteOrChordSymbol(&main) != 0;
    std::vector<int> sizes;
    if (!SpanPieceSizes(link, ts, from, point, pitched, &sizes))
        return false;
    *before = static_cast<int>(sizes.size());
    if (!SpanPieceSizes(link, ts, point, to, pitched, &sizes))
        return false;
    for (std::size_t j = 0; j < sizes.size(); ++j) {
        LNK piece(cell);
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
                if (ItemIsNote(&w) != 0 && j > 0)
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

// Whether the extra bar line's cell can take a structural item gathered from
// a neighbouring cell at the point: a tempo marking where no tempo change
// stands, a tempo change, a key or time change (a bar line stands there), a
// clef change, a rehearsal mark and the marker items; no second bar line,
// no start item.
bool XbBarCellTakes(const LNK* cell, const NOTE& word)
{
    if (ItemIsTempoMarking(&word) != 0)
        return CellFindItem(cell, ItemIsTempoChange) == nullptr;
    return ItemIsTempoChange(&word) != 0 || ItemIsKeyChange(&word) != 0 || ItemIsTimeChange(&word) != 0
        || ItemIsClefChange(&word) != 0 || ItemIsRehearsalMark(&word) != 0 || ItemIsMarker(&word) != 0;
}

bool XbIsGatherable(const NOTE& word)
{
    return ItemIsTempo(&word) != 0 || ItemIsKeyChange(&word) != 0 || ItemIsTimeChange(&word) != 0
        || ItemIsClefChange(&word) != 0 || ItemIsRehearsalMark(&word) != 0 || ItemIsMarker(&word) != 0;
}

// Moves the structural items standing at the point in cells of their own
// (between the notes around the bar line's cell `at`) into that cell; a cell
// left empty goes, its step passing on. The cells removed before `at` (the
// bar line's new index is at minus that) and after it.
std::pair<int, int> XbGatherAt(Strand& strand, int at)
{
    int first = at;
    while (first > 0 && CellHasTimedOrGrace(&strand.CellAt(first - 1)) == 0
        && CellHasMainBarline(&strand.CellAt(first - 1)) == 0 && CellHasStartOfPart(&strand.CellAt(first - 1)) == 0
        && CellHasMultipletBoundary(&strand.CellAt(first - 1)) == 0)
        --first;
    int last = at;
    while (last + 1 < strand.Count() && CellHasTimedOrGrace(&strand.CellAt(last + 1)) == 0
        && CellHasMainBarline(&strand.CellAt(last + 1)) == 0 && CellHasEndOfPart(&strand.CellAt(last + 1)) == 0
        && CellHasMultipletBoundary(&strand.CellAt(last + 1)) == 0)
        ++last;
    std::pair<int, int> removed { 0, 0 };
    // Backward from the end so that removals do not move the cells still to
    // be visited (the bar line's index is followed as it shifts).
    for (int k = last; k >= first; --k) {
        if (k == at)
            continue;
        LNK& cell = strand.CellAt(k);
        int items = 0;
        int moved = 0;
        for (CPT* node = &cell; node != nullptr; node = node->next) {
            ++items;
            NOTE& w = node->item.word;
            if (!XbIsGatherable(w) || !XbBarCellTakes(&strand.CellAt(at), w))
                continue;
            if (CellAddItemUnlessPresent(&strand.CellAt(at), node->item) == 0)
                continue; // one of its kind stands there already: left alone
            ++moved;
            if (node != &cell || node->next != nullptr)
                ZombifyItem(&w, 2);
        }
        if (moved == 0)
            continue;
        if (moved == items) {
            if (k + 1 < strand.Count())
                strand.CellAt(k + 1).SetDuration(CellStoredDuration(&strand.CellAt(k + 1)) + CellStoredDuration(&cell));
            strand.RemoveAt(k, 1);
            if (k < at) {
                --at;
                ++removed.first;
            } else {
                ++removed.second;
            }
        } else {
            CellRemoveZombies(&cell);
        }
    }
    return removed;
}

EditResult XbInsert(Score& score, int strand, int cell, int timeInBar, bool doIt, int* splitFlags, int* insertedAt,
    int* barEnd, bool padded, bool barline)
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
    // In the last bar of the music a strand that ends short of the point is
    // padded up to it.
    int ownEnd = cell;
    while (ownEnd < own.Count() - 1 && CellHasMainBarline(&own.CellAt(ownEnd)) == 0
        && CellHasEndOfPart(&own.CellAt(ownEnd)) == 0)
        ++ownEnd;
    const bool lastBar = CellHasEndOfPart(&own.CellAt(ownEnd)) != 0;
    bool needsPadding = false;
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
        if (point.endsBefore) {
            if (CellHasEndOfPart(&target.CellAt(bar.end)) == 0)
                return EditResult(false).SetBeep(true); // the point lies beyond this strand's bar
            if (!lastBar || padded)
                return EditResult(false).SetMessage(kMsgEndOfMusicSeekingBarline);
            needsPadding = true;
            continue;
        }
        if ((point.boundary < 0 && point.split < 0) || (barline && point.barlineThere))
            return EditResult(false).SetBeep(true); // nowhere to go, or one bar line there already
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
        int source = point.split;
        int to = from + CellDuration(&target.CellAt(point.split));
        if ((point.flags & kSplitMultiplet) != 0) {
            source = StrandMultipletStandIn(target, point.split, point.splitEnd);
            to = bar.times[static_cast<std::size_t>(point.splitEnd - bar.start)];
        }
        if (source < 0
            || !XbBuildPieces(target.CellAt(source), target.TextStoreLink(), ts, from, timeInBar, to, runs.back(),
                &before[static_cast<std::size_t>(i)]))
            return EditResult(false).SetBeep(true);
        if ((point.flags & kSplitMultiplet) != 0) {
            // The single note's beam: the pieces join on as the multiplet's
            // last note did.
            const int lastTimed = StrandMultipletLastTimed(target, point.split, point.splitEnd);
            Strand& run = runs.back();
            for (int j = 0; j < run.Count(); ++j)
                CellSetTjn(&run.CellAt(j), j + 1 == run.Count() ? CellTjn(&target.CellAt(lastTimed)) : 0);
        }
    }
    if (!doIt)
        return EditResult(true);
    if (needsPadding) {
        // Hidden rests carry the short strands to the point; then the bar
        // line goes in as in any other bar.
        STATE at(&score, strand);
        PadLastBars(at, timeInBar, 0, true);
        return XbInsert(score, strand, cell, timeInBar, true, nullptr, insertedAt, barEnd, true, barline);
    }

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
            const int replaced = point.splitEnd - point.split + 1;
            run.CellAt(0).SetDuration(CellStoredDuration(&target.CellAt(k)));
            if (k + replaced < target.Count())
                target.CellAt(k + replaced).SetDuration(CellDuration(&run.CellAt(run.Count() - 1)));
            target.RemoveAt(k, replaced);
            target.InsertCellsFrom(k, run, 0, -1);
            point.boundary = k + before[static_cast<std::size_t>(i)];
            bar.end += run.Count() - replaced;
        }
        if (!barline)
            continue;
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
    // The structural items at the point gather into the bar line's cell, and
    // a beamed group running across the point is formed again there.
    for (int i = 0; i < strands && barline; ++i) {
        XbBar& bar = bars[static_cast<std::size_t>(i)];
        XbPoint& point = points[static_cast<std::size_t>(i)];
        const auto [gone, goneAfter] = XbGatherAt(score.StrandAt(i), point.boundary);
        point.boundary -= gone;
        bar.end -= gone + goneAfter;
    }
    for (int i = 0; i < strands && barline; ++i) {
        STATE at(&score, i);
        at.MoveToCell(points[static_cast<std::size_t>(i)].boundary, MoveCurrentStrandOnly);
        const int join = at.TailJoinState();
        if (join == 3 || join == 1)
            at.ReformatBeamAt();
    }
    if (insertedAt != nullptr)
        *insertedAt = points[static_cast<std::size_t>(strand)].boundary;
    if (barEnd != nullptr)
        *barEnd = bars[static_cast<std::size_t>(strand)].end;
    return EditResult(true);
}

} // namespace

EditResult InsertExtraBarlineAt(Score& score, int strand, int cell, int timeInBar, bool doIt, int* splitFlags,
    int* insertedAt, int* barEnd)
{
    return XbInsert(score, strand, cell, timeInBar, doIt, splitFlags, insertedAt, barEnd, false, true);
}

EditResult SplitStrandsAt(Score& score, int strand, int cell, int timeInBar, bool doIt, int* splitFlags, int* boundary)
{
    return XbInsert(score, strand, cell, timeInBar, doIt, splitFlags, boundary, nullptr, false, false);
}
