#include "notation/formatting/strand_runs.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/mplt_info.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_tests.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_deletion.h"
#include "notation/model/item_words.h"
#include "notation/model/item_fields.h"
#include "notation/model/lnk.h"
#include "notation/score/stave_kind.h"
#include "notation/document/strand_start.h"
#include "notation/model/cell_walks.h"
#include "notation/model/tempo.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>
#include <utility>

int CombineItemTimes(const LNK* cell, const LNK* next)
{
    if (cell == nullptr || next == nullptr)
        return 0;
    return CellDuration(cell);
}

std::unique_ptr<Strand> StrandOfItem(TextStore* link, const TIMESIG& ts, int from, int to, NOTE item)
{
    if (to <= from)
        return nullptr;
    const bool isNote = ItemIsNoteOrChordSymbol(&item) != 0;
    auto strand = std::make_unique<Strand>(link, 6);
    int previous = 0;
    for (int piece = SplitterStartWithWord(ts, from, to, &item); piece != 0;
         piece = SplitterNext(ts, isNote, true)) {
        NOTE word = item;
        if (!ItemSetDuration(&word, piece))
            return nullptr;
        LNK cell(word);
        cell.SetDuration(previous);
        strand->AppendCell(std::move(cell));
        previous = piece;
    }
    if (strand->Count() == 0)
        return nullptr;
    return strand;
}

int StrandDurationBetween(const Strand& strand, int i, int j)
{
    const int n = strand.Count();
    if (n == 0)
        return 0;
    if (j < 0 || j >= n)
        j = n - 1;
    if (i < 0)
        i = 0;
    int sum = 0;
    for (int k = i + 1; k <= j; ++k)
        sum += CellStoredDuration(&strand.CellAt(k));
    return sum;
}

void StrandRetimeCells(Strand& strand, KEY /*key*/, int first, int last)
{
    const int n = strand.Count();
    if (n < 2)
        return;
    if (last < 0 || last >= n)
        last = n - 1;
    if (first < 0)
        first = 0;
    const std::vector<int> steps = StrandMusicSteps(strand, first, last);
    for (int k = first; k < last; ++k)
        strand.CellAt(k + 1).SetDuration(steps[static_cast<std::size_t>(k - first)]);
}

std::vector<int> StrandMusicSteps(const Strand& strand, int first, int last)
{
    std::vector<int> steps;
    steps.reserve(static_cast<std::size_t>(std::max(last - first, 0)));
    // Inside a multiplet n:m the written durations take m/n of their time;
    // the steps are rounded so that the multiplet's cells add up exactly.
    int ratioN = 0;
    int ratioM = 0;
    int written = 0;
    for (int k = first; k < last; ++k) {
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
        steps.push_back(step);
    }
    return steps;
}

bool StrandRemoveDeadCells(Strand& strand)
{
    // One pass forward: the kept cells close up in place, a dead cell's step
    // carried on to the next cell kept.
    bool changed = false;
    const int n = strand.Count();
    int kept = 0;
    int carried = 0;
    for (int k = 0; k < n; ++k) {
        LNK& cell = strand.CellAt(k);
        if (CellHoldsOnlyDeletedItems(&cell)) {
            carried += CellStoredDuration(&cell);
            changed = true;
            continue;
        }
        if (CellHasDeletedItem(&cell))
            changed = CellRemoveZombies(&cell) > 0 || changed;
        if (carried != 0) {
            cell.SetDuration(CellStoredDuration(&cell) + carried);
            carried = 0;
        }
        if (kept != k)
            strand.CellAt(kept) = std::move(cell);
        ++kept;
    }
    if (kept < n)
        strand.RemoveAt(kept, n - kept);
    return changed;
}

std::unique_ptr<Strand> StrandOfEmptyCells(TextStore* link, const TIMESIG& ts, int from, int to, bool pitched)
{
    if (to <= from)
        return nullptr;
    auto strand = std::make_unique<Strand>(link, 6);
    int previous = 0;
    for (int piece = SplitterStart(ts, from, to, pitched); piece != 0; piece = SplitterNext(ts, pitched, true)) {
        LNK cell;
        cell.SetDuration(previous);
        strand->AppendCell(std::move(cell));
        previous = piece;
    }
    if (strand->Count() == 0)
        return nullptr;
    return strand;
}

int StrandMultipletStandIn(const Strand& strand, int open, int close)
{
    int rest = -1;
    for (int k = open + 1; k < close; ++k) {
        const LNK* c = &strand.CellAt(k);
        if (CellHasNoteOrChordSymbol(c) != 0)
            return k;
        if (rest < 0 && CellDuration(c) > 0)
            rest = k;
    }
    return rest;
}

int StrandMultipletLastTimed(const Strand& strand, int open, int close)
{
    int k = close - 1;
    while (k > open && CellDuration(&strand.CellAt(k)) == 0)
        --k;
    return k;
}

bool StrandCellKeepsTime(const LNK* cell)
{
    return CellHasBarLevelItem(cell) != 0 || CellHasClef(cell) != 0 || CellHasMainBarline(cell) != 0;
}

NOTE StrandCellTimedWord(const LNK* cell)
{
    for (const CPT* p = cell; p; p = p->next)
        if (ItemHasDuration(&p->item.word))
            return p->item.word;
    return NOTE(kNullItem);
}

StrandRebuild::StrandRebuild(Strand& strand, const TIMESIG& ts, int barStart, std::vector<int> barTimes)
    : strand_(strand)
    , ts_(ts)
    , barStart_(barStart)
    , barTimes_(std::move(barTimes))
{
}

void StrandRebuild::Fixed(int time, const LNK& cell) { out_.push_back({ time, 0, cell }); }
void StrandRebuild::Marking(int time, const LNK& cell) { out_.push_back({ time, 1, cell }); }
void StrandRebuild::Rigid(int time, const LNK& cell, bool closing)
{
    out_.push_back({ time, closing ? -1 : 2, cell });
}

// The time [from, to) cut at the bar lines and then into note values
// (start, duration); false when a piece has no note form.
bool StrandRebuild::CutAtBars(int from, int to, bool pitched, std::vector<std::pair<int, int>>* pieces) const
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
// first piece keeps the lyrics, every piece of a note after the first is tied
// from the one before. The first piece keeps the cell's own ties (from the
// note before it), or is tied with tieFirst. False when a piece has no note
// form.
bool StrandRebuild::Timed(int from, int to, const LNK& cell, bool tieFirst, bool keepLyrics)
{
    const NOTE main = StrandCellTimedWord(&cell);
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
                if (isNote && ItemIsNote(&w) && (i > 0 || tieFirst))
                    w.w = field::tie.Set(w.w, 1);
            } else if ((i > 0 || !keepLyrics) && ItemIsLyric(&w)) {
                ZombifyItem(&w, 2);
            }
        }
        if (i > 0 || !keepLyrics)
            CellRemoveZombies(&copy);
        out_.push_back({ pieces[i].first, 2, std::move(copy) });
    }
    return true;
}

bool StrandRebuild::Multiplet(const Strand& strand, int open, int close, const int* times, int shift)
{
    const int from = times[0] + shift;
    const int to = times[close - open] + shift;
    if (!SpansOneBar(from, to))
        return MultipletAsNote(strand, open, close, from, to, false);
    for (int k = open; k <= close; ++k)
        Rigid(times[k - open] + shift, strand.CellAt(k), k == close);
    return true;
}

bool StrandRebuild::MultipletAsNote(
    const Strand& strand, int open, int close, int from, int to, bool tieFirst, bool keepLyrics)
{
    if (to <= from)
        return true;
    const int standIn = StrandMultipletStandIn(strand, open, close);
    if (standIn < 0)
        return Empty(from, to);
    LNK cell(strand.CellAt(standIn));
    CellSetTjn(&cell, CellTjn(&strand.CellAt(StrandMultipletLastTimed(strand, open, close))));
    return Timed(from, to, cell, tieFirst, keepLyrics);
}

bool StrandRebuild::Empty(int from, int to)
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
int StrandRebuild::Commit(int first, int last, int endTime)
{
    std::stable_sort(out_.begin(), out_.end(),
        [](const Placed& a, const Placed& b) { return a.time != b.time ? a.time < b.time : a.order < b.order; });
    Strand fresh(strand_.TextStoreLink(), 0); // growth by an eighth: linear in the cells placed
    int previous = barStart_;
    for (Placed& p : out_) {
        p.cell.SetDuration(p.time - previous);
        previous = p.time;
        fresh.AppendCell(std::move(p.cell));
    }
    strand_.CellAt(last).SetDuration(endTime - previous);
    strand_.RemoveAt(first, last - first);
    const int placed = fresh.Count();
    if (placed > 0)
        strand_.InsertCellsFrom(first, fresh, 0, placed);
    out_.clear();
    return first + placed;
}

bool SpanPieceSizes(TextStore* link, const TIMESIG& ts, int from, int to, bool pitched, std::vector<int>* sizes)
{
    auto run = StrandOfEmptyCells(link, ts, from, to, pitched);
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

bool RestPieceSizes(TextStore* link, const TIMESIG& ts, int from, int to, std::vector<int>* sizes)
{
    int beat = TimeSigBeatLength(ts);
    if (TimeSigIsCompound(ts) && beat > 0 && beat % 3 != 0 && ts.barLength % (3 * beat) == 0)
        beat *= 3; // a compound bar is counted in dotted beats
    if (beat <= 0 || from < 0 || to <= from || to > ts.barLength)
        return false;
    const int half = ts.barLength / 2;
    const bool halves = ts.barLength % beat == 0 && ts.barLength / beat >= 4 && (ts.barLength / beat) % 2 == 0;
    NOTE probe;
    for (int t = from; t < to;) {
        int piece = 0;
        if (t % beat != 0) {
            const int upTo = std::min(to, (t / beat + 1) * beat);
            if (!SpanPieceSizes(link, ts, t, upTo, false, sizes))
                return false;
            t = upTo;
            continue;
        }
        if (halves && t % half == 0 && t + half <= to && ItemMakeGhostRestOfDuration(&probe, half))
            piece = half;
        else if (t + beat <= to)
            piece = beat;
        if (piece == 0) {
            // Less than a beat is left.
            if (!SpanPieceSizes(link, ts, t, to, false, sizes))
                return false;
            break;
        }
        if (!ItemMakeGhostRestOfDuration(&probe, piece))
            return false;
        sizes->push_back(piece);
        t += piece;
    }
    return true;
}

// The notatable pieces that cut [from, to) of a bar at its beats; false
// when they do not add up to the span.
bool StrandRebuild::PieceSizes(int from, int to, bool pitched, std::vector<int>* sizes) const
{
    return SpanPieceSizes(strand_.TextStoreLink(), ts_, from, to, pitched, sizes);
}

int StrandRebuild::BarStartAt(int t) const
{
    // The bar times are in ascending order.
    const auto after = std::upper_bound(barTimes_.begin(), barTimes_.end(), t);
    if (after == barTimes_.begin())
        return barStart_;
    return std::max(barStart_, *(after - 1));
}

namespace {

// The items of a guide bar line a part of its own keeps: the bar line
// itself and the score-wide changes at it.
bool RunsKeepsBarlineItem(const NOTE* word)
{
    return ItemIsBarline(word) != 0 || ItemIsKeyChange(word) != 0 || ItemIsTimeChangeAny(word) != 0
        || ItemIsTempoChange(word) != 0;
}

} // namespace

Strand StrandOfRestsLike(const Strand& guide, CLEF clef)
{
    Strand out(guide.TextStoreLink(), 16);
    if (guide.Count() == 0)
        return out;
    CLEF ignored {};
    KEY key = 0;
    TIMESIG time {};
    BarInfoGetContext(&guide.CellAt(0).item.info, &ignored, &key, &time);
    out.AppendCell(MakeStartOfPartCell(clef, key, time, false));
    int sinceBar = 0; // time since the last cell written
    bool barHasTime = false;
    auto appendRest = [&] {
        LNK rest(ItemMakeWholeBarRest(time, true));
        rest.SetDuration(0);
        out.AppendCell(std::move(rest));
    };
    for (int i = 1; i < guide.Count(); ++i) {
        const LNK& cell = guide.CellAt(i);
        const int step = CellStoredDuration(&cell);
        sinceBar += step;
        barHasTime = barHasTime || step > 0;
        if (CellHasEndOfPart(&cell)) {
            if (barHasTime)
                appendRest();
            LNK end = MakeEndOfPartCell(clef, key, time);
            end.SetDuration(sinceBar);
            out.AppendCell(std::move(end));
            break;
        }
        if (!CellHasMainBarline(&cell))
            continue;
        if (barHasTime)
            appendRest();
        // The bar line cell: the main bar line (with its context) first,
        // then the changes.
        const CPT* barline = &cell;
        while (barline != nullptr && ItemIsMainBarline(&barline->item.word) == 0)
            barline = barline->next;
        if (barline == nullptr)
            continue;
        LNK bar(barline->item);
        bar.SetDuration(sinceBar);
        for (const CPT* p = &cell; p != nullptr; p = p->next)
            if (p != barline && RunsKeepsBarlineItem(&p->item.word))
                bar.AppendItem(p->item);
        CLEF guideClef {};
        BarInfoGetContext(&barline->item.info, &guideClef, &key, &time);
        BarInfoSetClef(&bar.item.info, clef);
        out.AppendCell(std::move(bar));
        sinceBar = 0;
        barHasTime = false;
    }
    return out;
}

Strand StrandOfRests(TextStore* link, const TIMESIG& ts, int count, bool ghost)
{
    Strand out(link, 6);
    NOTE rest = ItemMakeWholeBarRest(ts, true);
    if (ghost)
        ItemToGhostRest(&rest);
    ItemInfo context;
    BarInfoSetContext(&context, ClefFromCode(kClefTreble), 0, ts);
    for (int b = 0; b < count; ++b) {
        LNK restCell(rest);
        restCell.SetDuration(0);
        out.AppendCell(std::move(restCell));
        LNK bar(ITM { ItemMakeBarline(true), context });
        bar.SetDuration(ts.barLength);
        out.AppendCell(std::move(bar));
    }
    return out;
}

int StrandMainBarlineCount(const Strand& strand)
{
    int n = 0;
    for (const LNK& cell : strand)
        n += CellHasMainBarline(&cell) ? 1 : 0;
    return n;
}

int StrandBarCount(const Strand& strand)
{
    if (strand.Count() == 0)
        return 0;
    int n = StrandMainBarlineCount(strand);
    if (!CellHasMainBarline(&strand.CellAt(0)))
        ++n;
    if (CellHasMainBarline(&strand.CellAt(strand.Count() - 1)))
        --n;
    return n;
}

int StrandLastMusicIndex(const Strand& strand)
{
    int i = strand.Count();
    while (i > 0) {
        const LNK* before = &strand.CellAt(i - 1);
        if (!CellHasBarline(before) && !CellHasEndOfPart(before))
            break;
        --i;
    }
    return i;
}

int StrandTrailingTime(const Strand& strand)
{
    int time = 0;
    for (int i = StrandLastMusicIndex(strand) - 1; i > 0; --i) {
        const LNK* cell = &strand.CellAt(i);
        if (CellHasNoteOrRest(cell) && !CellHasGhostRest(cell))
            break;
        time += CellStoredDuration(cell);
    }
    return time;
}

CLEF StrandStartClef(const Strand& strand)
{
    for (const LNK& cell : strand) {
        if (CellHasEndOfPart(&cell) || CellHasNoteOrRest(&cell))
            break;
        if (const ITM* clef = CellFindItem(&cell, ItemIsClef))
            return ClefFromCode(ItemClef(&clef->word));
    }
    return ClefFromCode(kClefNone);
}

bool StrandSetStartClef(Strand& strand, CLEF clef)
{
    if (strand.Count() == 0)
        return false;
    LNK& first = strand.CellAt(0);
    for (CPT* p = &first; p != nullptr; p = p->next) {
        if (ItemIsClef(&p->item.word)) {
            NOTE word;
            ItemSetClef(&word, clef);
            p->item.word = word;
            return true;
        }
    }
    NOTE word;
    ItemSetClef(&word, clef);
    first.AppendItem(ITM { word, ItemInfo {} });
    return true;
}

bool StrandFitStartClefToStave(Strand& strand, char staveKind)
{
    const CLEF now = StrandStartClef(strand);
    CLEF wanted = now;
    if (StaveKindIsStandard(staveKind)) {
        if (!ClefIsPitched(now))
            wanted = ClefFromCode(kClefTreble);
    } else if (StaveKindIsPercussion(staveKind)) {
        wanted = ClefFromCode(kClefPercussion);
    } else {
        wanted = ClefFromCode(kClefNone);
    }
    if (wanted.code == now.code)
        return false;
    return StrandSetStartClef(strand, wanted);
}

int StrandShiftOctaves(Strand& strand, int n)
{
    int moved = 0;
    if (n == 0)
        return 0;
    for (LNK& cell : strand)
        if (CellHasNoteOrGrace(&cell) && CellShiftOctaves(&cell, n, false) != 0)
            moved += CellShiftOctaves(&cell, n, true) != 0 ? 1 : 0;
    return moved;
}

int StrandUnghostRests(Strand& strand)
{
    int changed = 0;
    for (LNK& cell : strand)
        if (CellHasGhostRest(&cell) && CellShowGhostRest(&cell))
            ++changed;
    return changed;
}

int StrandSetPhraseMark(Strand& strand, int role, int above)
{
    int first = -1;
    int last = -1;
    for (int i = 0; i < strand.Count(); ++i) {
        LNK& cell = strand.CellAt(i);
        if (!CellHasNoteOrRest(&cell))
            continue;
        CellSetPhraseRole(&cell, 0);
        CellSetPhraseAbove(&cell, 0);
        if (first < 0)
            first = i;
        last = i;
    }
    const int at = role == 1 ? first : role == 2 ? last : -1;
    if (at < 0)
        return -1;
    CellSetPhraseRole(&strand.CellAt(at), role);
    if (role == 1)
        CellSetPhraseAbove(&strand.CellAt(at), above);
    return at;
}

int StrandRemoveMultiBarRestCells(Strand& strand)
{
    // One pass: the kept cells move down; a removed cell's step goes to the
    // next cell kept, so that the times stay.
    const int count = strand.Count();
    int kept = 0;
    int carried = 0;
    for (int i = 0; i < count; ++i) {
        LNK& cell = strand.CellAt(i);
        const bool multiBarRest = i < count - 1
            && (CellFindItem(&cell, ItemIsBarsRestStart) != nullptr || CellFindItem(&cell, ItemIsBarsRestEnd) != nullptr);
        if (multiBarRest) {
            carried += CellStoredDuration(&cell);
            continue;
        }
        if (carried != 0) {
            cell.SetDuration(CellStoredDuration(&cell) + carried);
            carried = 0;
        }
        if (kept != i)
            strand.CellAt(kept) = std::move(cell);
        ++kept;
    }
    const int removed = count - kept;
    if (removed > 0)
        strand.RemoveAt(kept, removed);
    return removed;
}

namespace {

constexpr int kRunsTempoChangeOffset = 14;

bool RunsSameTempo(const TEMPO& a, const TEMPO& b)
{
    return a.perMinute == b.perMinute && a.beat.w == b.beat.w;
}

// A tempo change of a guide strand and its place: the main bar lines before
// it and its time after the last of them, in 64ths x 15 (whole numbers in
// triplets and quintuplets too).
struct RunsTempoPlace {
    std::size_t bar;
    long at;
    TEMPO tempo;
    NOTE word; // the guide's item word (its showing) ...
    int height = 0; // ... and height
};

// The copy of a guide's tempo change: shown or hidden and placed as the
// guide's own, the copy's offset past the bar line.
ITM RunsTempoItem(const RunsTempoPlace& place)
{
    ItemInfo info;
    TempoChangeInfoMake(&info, kRunsTempoChangeOffset, place.height, place.tempo);
    return ITM { place.word, info };
}

bool RunsPlaceNotAfter(const RunsTempoPlace& p, std::size_t bar, long at)
{
    return p.bar < bar || (p.bar == bar && p.at <= at);
}

// Calls visit(cell, bar, at) for every cell of the strand with the place
// where it stands (a bar-line cell starts its bar).
template <class StrandT, class Visit>
void RunsWalkPlaces(StrandT& strand, Visit visit)
{
    std::size_t bar = 0;
    long at = 0;
    int first = 0;
    int second = 0;
    bool filler = false;
    for (auto& cell : strand) {
        // An empty cell of an import (the null item alone) fills time that
        // the cell after it stores as its step.
        if (filler)
            at += 15L * CellStoredDuration(&cell);
        filler = ItemIsNullItem(&cell.item.word) && cell.next == nullptr;
        if (CellHasMainBarline(&cell)) {
            ++bar;
            at = 0;
        }
        if (const ITM* start = CellMultipletStartItem(&cell)) {
            first = MpltFirstNumber(&start->info);
            second = MpltSecondNumber(&start->info);
        }
        visit(cell, bar, at);
        if (CellHasNoteOrRest(&cell) != 0 || CellHasGhostRest(&cell) != 0) {
            const long d = 15L * CellDuration(&cell);
            at += first > 0 ? d * second / first : d;
        }
        if (CellMultipletEndItem(&cell) != nullptr)
            first = second = 0;
    }
}

} // namespace

namespace {

std::vector<RunsTempoPlace> RunsTempoPlaces(const Strand& guide)
{
    std::vector<RunsTempoPlace> places;
    RunsWalkPlaces(guide, [&](const LNK& cell, std::size_t bar, long at) {
        if (const ITM* change = CellFindItem(&cell, ItemIsTempoChange))
            places.push_back({ bar, at, TempoFromInfo(&change->info), change->word,
                static_cast<std::int16_t>(InfoHighHalf(&change->info)) });
    });
    return places;
}

} // namespace

namespace {

bool RunsCopyTempoPlaces(Strand& strand, const std::vector<RunsTempoPlace>& places)
{
    std::optional<TEMPO> inForce;
    std::size_t next = 0;
    bool added = false;
    int index = -1;
    std::vector<std::pair<int, RunsTempoPlace>> before; // tempo cells to insert before these cells
    RunsWalkPlaces(strand, [&](LNK& cell, std::size_t bar, long at) {
        ++index;
        ITM* own = CellFindItem(&cell, ItemIsTempoChange);
        if (own != nullptr)
            inForce = TempoFromInfo(&own->info);
        const bool barLine = CellHasMainBarline(&cell) != 0;
        if (!barLine && CellHasNoteOrRest(&cell) == 0 && CellHasGhostRest(&cell) == 0)
            return;
        std::optional<RunsTempoPlace> wanted;
        while (next < places.size() && RunsPlaceNotAfter(places[next], bar, at))
            wanted = places[next++];
        if (!wanted || (inForce && RunsSameTempo(*inForce, wanted->tempo)))
            return;
        inForce = wanted->tempo;
        added = true;
        if (!barLine) {
            before.emplace_back(index, *wanted);
            return;
        }
        const ITM item = RunsTempoItem(*wanted);
        if (own != nullptr)
            *own = item;
        else
            CellAddItem(&cell, item);
    });
    // Inside a bar the change stands in a cell of its own just before the
    // note or rest (a tempo change sounds from the cell after the one that
    // holds it); the new cell takes the note's step.
    for (auto it = before.rbegin(); it != before.rend(); ++it) {
        LNK change(RunsTempoItem(it->second));
        LNK& at = strand.CellAt(it->first);
        change.SetDuration(CellStoredDuration(&at));
        at.SetDuration(0);
        strand.InsertAt(it->first, change);
    }
    return added;
}

} // namespace

bool StrandCopyTempoChanges(Strand& strand, const Strand& guide)
{
    return RunsCopyTempoPlaces(strand, RunsTempoPlaces(guide));
}

namespace {

// Calls visit(cell, time) for every cell of the strand with its time from
// the strand's start: the sum of the stored steps up to it (each cell
// stores the time from the cell before it), as the score cursors count.
template <class StrandT, class Visit>
void RunsWalkTimes(StrandT& strand, Visit visit)
{
    long time = 0;
    for (auto& cell : strand) {
        time += CellStoredDuration(&cell);
        visit(cell, time);
    }
}

// A cell where a tempo change can stand: a main bar line, a note or a rest.
bool RunsTakesTempo(const LNK& cell)
{
    return CellHasMainBarline(&cell) != 0 || CellHasNoteOrRest(&cell) != 0 || CellHasGhostRest(&cell) != 0;
}

} // namespace

bool StrandsCopyTempoChangesAtCommonOnsets(const std::vector<Strand*>& strands, const Strand& guide)
{
    if (strands.empty())
        return false;
    // The times at which every strand has a bar line or starts a note or rest.
    std::vector<long> common;
    for (std::size_t i = 0; i < strands.size(); ++i) {
        std::vector<long> times;
        RunsWalkTimes(*strands[i], [&](const LNK& cell, long time) {
            if (RunsTakesTempo(cell))
                times.push_back(time);
        });
        times.erase(std::unique(times.begin(), times.end()), times.end());
        if (i == 0) {
            common = std::move(times);
            continue;
        }
        std::vector<long> both;
        std::set_intersection(common.begin(), common.end(), times.begin(), times.end(), std::back_inserter(both));
        common = std::move(both);
    }
    std::vector<long> barTimes; // of the first strand's main bar lines
    RunsWalkTimes(*strands.front(), [&](const LNK& cell, long time) {
        if (CellHasMainBarline(&cell) != 0)
            barTimes.push_back(time);
    });
    // The guide's changes moved on to the next common time (the last of
    // several that come to one time is kept); `at` holds the time.
    std::vector<RunsTempoPlace> places;
    RunsWalkTimes(guide, [&](const LNK& cell, long time) {
        const ITM* change = CellFindItem(&cell, ItemIsTempoChange);
        if (change == nullptr)
            return;
        const auto next = std::lower_bound(common.begin(), common.end(), time);
        if (next == common.end())
            return;
        const std::size_t bar = static_cast<std::size_t>(std::upper_bound(barTimes.begin(), barTimes.end(), *next) - barTimes.begin());
        const RunsTempoPlace place { bar, *next, TempoFromInfo(&change->info), change->word,
            static_cast<std::int16_t>(InfoHighHalf(&change->info)) };
        if (!places.empty() && places.back().at == place.at)
            places.back() = place;
        else
            places.push_back(place);
    });
    std::size_t shownBar = static_cast<std::size_t>(-1);
    for (RunsTempoPlace& place : places) {
        // One mark a bar: the later changes of a bar (the steps of a
        // ritardando) sound but are not shown.
        if (place.bar == shownBar)
            place.word.w = field::hid.Set(place.word.w, kTempoHidHidden);
        else if (field::hid.Get(place.word.w) != kTempoHidHidden)
            shownBar = place.bar;
    }
    bool added = false;
    for (Strand* strand : strands) {
        std::optional<TEMPO> inForce;
        std::size_t next = 0;
        int index = -1;
        std::vector<std::pair<int, std::size_t>> before; // (cell, place): a tempo cell of its own before the cell
        RunsWalkTimes(*strand, [&](LNK& cell, long time) {
            ++index;
            ITM* own = CellFindItem(&cell, ItemIsTempoChange);
            if (own != nullptr)
                inForce = TempoFromInfo(&own->info);
            if (next >= places.size() || places[next].at != time || !RunsTakesTempo(cell))
                return;
            const RunsTempoPlace& place = places[next++];
            if (inForce && RunsSameTempo(*inForce, place.tempo))
                return;
            inForce = place.tempo;
            added = true;
            if (CellHasMainBarline(&cell) == 0) {
                before.emplace_back(index, next - 1);
                return;
            }
            const ITM item = RunsTempoItem(place);
            if (own != nullptr)
                *own = item;
            else
                CellAddItem(&cell, item);
        });
        // The new cell takes the note's step: the change sounds from the note.
        for (auto it = before.rbegin(); it != before.rend(); ++it) {
            LNK change(RunsTempoItem(places[it->second]));
            LNK& at = strand->CellAt(it->first);
            change.SetDuration(CellStoredDuration(&at));
            at.SetDuration(0);
            strand->InsertAt(it->first, change);
        }
    }
    return added;
}

bool StrandToPercussionNotes(Strand& strand)
{
    bool any = false;
    for (LNK& cell : strand) {
        if (CellFindItem(&cell, ItemIsNoteOrGrace) == nullptr && CellFindItem(&cell, ItemIsChordSymbol) == nullptr)
            continue;
        any = CellMakePercussionNote(&cell, 0) || any;
    }
    return any;
}
