#include "notation/commands/bar_operations.h"

#include "notation/cursor/cursor_position.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/score/score.h"
#include "notation/document/strand_start.h"
#include "notation/formatting/strand_wholes.h"
#include "notation/formatting/beaming.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/formatting/stem_directions.h"
#include "notation/formatting/strand_runs.h"
#include "notation/formatting/tie_formatting.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_info.h"
#include "notation/model/item_words.h"
#include "notation/model/note.h"
#include "notation/model/item_tests.h"

#include <algorithm>
#include <memory>
#include <vector>

int TrimFreeSpace(BLOC& range, int allowance)
{
    const RangeSnapshot snapshot(range);
    const std::uint32_t flags = range.Flags();
    range.ScopeAllStrands();
    STATE& working = range.Working();
    working.MoveToEnd(0);
    const int excess = working.NearestDistance(MoveBackward, kAllStrands) - std::max(allowance, 0);
    int result = 0;
    if (excess > 0 && working.RemoveSpace(excess, MoveBackward) > 0)
        result = 1;
    range.SetFlagWord(flags);
    range.Restore(snapshot);
    return result;
}

bool CellItemIsStructural(const STATE& cursor, int n)
{
    const LNK* cell = cursor.Cell();
    if (cell == nullptr)
        return false;
    const ITM* item = CellItemAt(cell, n);
    if (item == nullptr)
        return false;
    const NOTE* w = &item->word;
    return ItemIsMainBarline(w) || ItemIsClef(w) || ItemIsClefChange(w) || ItemIsKeyChange(w)
        || ItemIsTimeChange(w) || ItemIsTimeSignature(w);
}

namespace {

ITM* MainBarlineIn(LNK* cell)
{
    if (cell == nullptr)
        return nullptr;
    const int n = CellItemCount(cell);
    for (int k = 0; k < n; ++k) {
        ITM* item = CellItemAt(cell, k);
        if (item != nullptr && ItemIsMainBarline(&item->word))
            return item;
    }
    return nullptr;
}

} // namespace

int AppendClosingBarline(STATE& cursor)
{
    Score* score = cursor.GetScore();
    if (score == nullptr)
        return 0;
    const ITM bar { NOTE(kNewBarlineWord), ItemInfo {} };
    const ITM got = cursor.InsertCellItems(MoveBackward, bar, 0);
    if (got.word.w != kNewBarlineWord)
        return 0;
    const int strands = cursor.StrandCount();
    for (int i = 0; i < strands; ++i) {
        ITM* item = MainBarlineIn(cursor.StrandCell(i));
        if (item == nullptr)
            continue;
        item->info.w1 = infofield::nNo.Set(item->info.w1, 0u);
        BarInfoSetContext(&item->info, cursor.StrandClefAt(MoveBackward, i), cursor.Key(), cursor.TimeSignature());
    }
    score->Bars().AddBar(cursor.TimePosition());
    score->Lines().IncrementLastBar();
    return 1;
}

namespace {

// The rests that fill a bar from `from` to `to`, cut as rests are; the first
// cell's step is 0, each other's the piece before it. Null when a piece has
// no rest form.
std::unique_ptr<Strand> RestFill(const Strand& strand, const TIMESIG& ts, int from, int to, bool ghost)
{
    std::unique_ptr<Strand> run = StrandOfEmptyCells(strand.TextStoreLink(), ts, from, to);
    if (!run || run->Count() == 0)
        return nullptr;
    const int n = run->Count();
    int used = 0;
    for (int k = 1; k < n; ++k)
        used += CellStoredDuration(&run->CellAt(k));
    for (int k = 0; k < n; ++k) {
        const int piece = k + 1 < n ? CellStoredDuration(&run->CellAt(k + 1)) : to - from - used;
        NOTE w;
        if (piece <= 0 || !ItemMakeGhostRestOfDuration(&w, piece))
            return nullptr;
        if (!ghost)
            ItemToRest(&w);
        LNK cell(w);
        cell.SetDuration(CellStoredDuration(&run->CellAt(k)));
        run->SetAt(k, cell);
    }
    return run;
}

// Puts the cells of `run` before the strand's end of part (cell `end`) with
// the steps of written music: each new cell, and then the end, steps by the
// time of the cell before it. The end's own step is not passed on: the
// alignment of the strands gives it the room of the music that other
// strands hold after this one's end, and a first new cell standing there
// would move that moment of every strand as far right. The spacing gives
// the new cells their room. False when nothing went in.
bool InsertBeforeEnd(Strand& strand, int end, Strand& run)
{
    if (run.Count() == 0 || end <= 0 || end >= strand.Count() || !CellHasEndOfPart(&strand.CellAt(end)))
        return false;
    int step = CellDuration(&strand.CellAt(end - 1));
    for (LNK& cell : run) {
        cell.SetDuration(step);
        step = CellDuration(&cell);
    }
    strand.CellAt(end).SetDuration(step);
    return strand.InsertCellsFrom(end, run, 0, -1) > 0;
}

struct PendingFill {
    int strand;
    int endIndex;
    int timeInBar;
    TIMESIG ts;
};

// Puts a run of rests before the end of part of each pending strand, from
// its time in the bar up to `upTo`: the first rest takes the end's place
// after the last item and the end of the part comes after the last rest.
// Returns how many strands got their run.
int InsertRestFills(Score& score, const std::vector<PendingFill>& fills, int upTo, bool ghost)
{
    int count = 0;
    for (const PendingFill& f : fills) {
        Strand& strand = score.StrandAt(f.strand);
        std::unique_ptr<Strand> run = RestFill(strand, f.ts, f.timeInBar, upTo, ghost);
        if (run && InsertBeforeEnd(strand, f.endIndex, *run))
            ++count;
    }
    return count;
}

} // namespace

namespace {

int MainBarlineCount(const Strand& strand)
{
    int n = 0;
    for (const LNK& cell : strand)
        if (LNK::FindMainBarline(&cell) != 0)
            ++n;
    return n;
}

// The cells that even out one strand's end, in order, each with the stored
// step of written music (the time of the timed cell before it).
class EndRun {
public:
    explicit EndRun(TextStore* link)
        : run_(link, 8)
    {
    }
    void Add(const ITM& item)
    {
        LNK cell(item);
        cell.SetDuration(0);
        run_.AppendCell(std::move(cell));
    }
    bool AddRests(const TIMESIG& ts, int from, int to)
    {
        const std::unique_ptr<Strand> rests = RestFill(run_, ts, from, to, false);
        if (!rests)
            return false;
        for (const LNK& cell : *rests)
            run_.AppendCell(cell);
        return true;
    }
    bool InsertInto(Strand& strand) { return InsertBeforeEnd(strand, strand.Count() - 1, run_); }

private:
    Strand run_;
};

} // namespace

bool EvenStrandEnds(Score& score)
{
    const int n = std::min(score.PartCount(), ScoreMusic::kStrandCount);
    if (n < 2)
        return false;
    STATE cursor(&score, 0);
    cursor.MoveToEnd(0);
    struct End {
        int bars;
        int time;
    };
    std::vector<End> ends;
    End longest { 0, 0 };
    for (int s = 0; s < n; ++s) {
        const End e { MainBarlineCount(score.StrandAt(s)), cursor.TimeInBarAt(s, MoveForward) };
        ends.push_back(e);
        if (e.bars > longest.bars || (e.bars == longest.bars && e.time > longest.time))
            longest = e;
    }
    bool changed = false;
    for (int s = 0; s < n; ++s) {
        End e = ends[static_cast<std::size_t>(s)];
        // A strand that ends inside the longest one's last bar is filled
        // with that bar (the completion of the last bar).
        if (e.bars == longest.bars && (e.time > 0 || longest.time == 0))
            continue;
        const TIMESIG ts = cursor.StrandCursor(s).TimeSignatureAt(MoveBackward);
        ItemInfo barInfo;
        BarInfoSetContext(&barInfo, cursor.StrandClefAt(MoveBackward, s), cursor.StrandKeyFor(MoveBackward, s), ts);
        const ITM bar { NOTE(kNewBarlineWord), barInfo };
        Strand& strand = score.StrandAt(s);
        EndRun run(strand.TextStoreLink());
        if (e.bars < longest.bars && e.time > 0) {
            if (e.time < ts.barLength && !run.AddRests(ts, e.time, ts.barLength))
                continue;
            run.Add(bar);
            ++e.bars;
        }
        for (; e.bars < longest.bars; ++e.bars) {
            run.Add(ITM { ItemMakeWholeBarRest(ts, true), ItemInfo {} });
            run.Add(bar);
        }
        if (longest.time > 0)
            run.Add(ITM { ItemMakeWholeBarRest(ts, true), ItemInfo {} });
        changed = run.InsertInto(strand) || changed;
    }
    if (changed) {
        score.RebuildBarIndex(0);
        score.RebuildLineTable();
    }
    return changed;
}

int PadLastBars(STATE& cursor, int barLength, int filterFlags, bool ghost)
{
    Score* score = cursor.GetScore();
    if (score == nullptr)
        return 0;
    const int original = cursor.CurrentStrand();
    cursor.MoveToEnd(0);
    if (barLength <= 0)
        return 0;

    // Gather first: the strands change under the cursor afterwards.
    std::vector<PendingFill> fills;
    const int n = cursor.StrandCount();
    std::vector<bool> chosen(static_cast<std::size_t>(n), false);
    for (int i = 0; i < n; ++i) {
        if ((filterFlags & MoveCurrentStrandOnly) != 0)
            chosen[static_cast<std::size_t>(i)] = i == original;
        else if ((filterFlags & MoveFilteredStrands) != 0)
            chosen[static_cast<std::size_t>(i)] = cursor.IsOnCurrentStave(i);
        else
            chosen[static_cast<std::size_t>(i)] = true;
    }
    for (int i = 0; i < n; ++i) {
        if (!chosen[static_cast<std::size_t>(i)])
            continue;
        cursor.SelectStrand(i);
        if (!cursor.AtEndOfPart())
            continue;
        const int t = cursor.TimeInBar();
        if (t <= 0 || t >= barLength)
            continue;
        fills.push_back({ i, cursor.CellIndex(), t, cursor.TimeSignature() });
    }
    cursor.SelectStrand(original);

    const int count = InsertRestFills(*score, fills, barLength, ghost);
    if (count > 0) {
        score->RebuildBarIndex(0);
        score->RebuildLineTable();
        cursor = STATE(score, original);
    }
    cursor.MoveToEnd(0);
    return count;
}

int CatchUpOtherStrands(STATE& cursor, int timeInBar)
{
    Score* score = cursor.GetScore();
    if (score == nullptr || timeInBar <= 0)
        return 0;
    const int original = cursor.CurrentStrand();
    std::vector<PendingFill> fills;
    const int n = cursor.StrandCount();
    for (int i = 0; i < n; ++i) {
        if (i == original)
            continue;
        STATE end(score, i);
        end.MoveToEnd(0);
        if (!end.AtEndOfPart())
            continue;
        int t = end.TimeInBar();
        if (t >= end.BarLength())
            t = 0;
        if (t >= timeInBar)
            continue;
        fills.push_back({ i, end.CellIndex(), t, end.TimeSignature() });
    }
    const int count = InsertRestFills(*score, fills, timeInBar, true);
    if (count > 0) {
        score->RebuildBarIndex(0);
        score->RebuildLineTable();
        const int cell = cursor.CellIndex();
        cursor = STATE(score, original);
        cursor.MoveToCell(cell, 0);
    }
    return count;
}

int CloseMusic(BLOC& range, int paddingKind)
{
    STATE& start = range.Start();
    STATE& end = range.End();
    if (Score* score = start.GetScore(); score != nullptr && EvenStrandEnds(*score)) {
        const CursorPosition at = start.Position();
        start.MoveToStart(at.strand);
        start.GoTo(at);
    }
    start.SeekClass(MoveBackward | MoveStepFirst | MoveBarlineClasses);
    end.MoveToEnd(0);
    PadLastBars(end, end.TimeSignature().barLength, 0, paddingKind == 0);

    end = start;
    end.MoveToEnd(0);
    // A bar with no time (music already closed, or none at all) gets no
    // second bar line.
    if (end.TimeInBar() > 0)
        AppendClosingBarline(end);
    end.MoveToEnd(0);
    end.SeekClass(MoveBackward | MoveInclusive | MoveBarlineClasses);

    start = end;
    start.SeekClass(MoveBackward | MoveStepFirst | MoveStopMainBarline);
    if (start.AtStartOfPart() && CellHasTimeSignature(start.Cell()))
        start.StepForward(0);

    start.ApplyBarNumberInterval();
    range.RewindWorking();
    FormatBeams(range, true, 1);
    SetStemDirections(range, 0, true);
    FormatTies(range, 0);
    range.ScopeAllStrands();
    STATE& working = range.Working();
    working = start;
    working.MoveToEnd(0);
    // From the closing bar line, so that the bar just filled is spaced with
    // it (its padding rests were inserted without room of their own).
    working.SeekClass(MoveBackward | MoveInclusive | MoveBarlineClasses);
    start = working;
    end = working;
    // The spacing covers the last bar: from the end the first main bar line
    // back is the closing one, so the start goes on to the bar line before
    // it (a range from the closing bar line spans no time, and the padding
    // rests kept the steps of their ticks, standing on the bar line).
    start.SeekClass(MoveBackward | MoveInclusive | MoveStopMainBarline);
    start.SeekClass(MoveBackward | MoveStepFirst | MoveStopMainBarline);
    end.SeekClass(MoveForward | MoveStepFirst | MoveStopMainBarline);
    range.RewindWorking();
    SpacingPass1(range, true);
    // The music ends at its closing bar line: the end of the part stands on
    // it (room the walk left there would draw stave lines past it).
    if (Score* score = range.GetScore(); score != nullptr) {
        bool moved = false;
        for (int s = 0; s < std::min(score->PartCount(), ScoreMusic::kStrandCount); ++s) {
            Strand& strand = score->StrandAt(s);
            const int last = strand.Count() - 1;
            if (last < 1 || !CellHasEndOfPart(&strand.CellAt(last)) || CellStoredDuration(&strand.CellAt(last)) == 0)
                continue;
            const LNK* bar = &strand.CellAt(last - 1);
            if (LNK::FindMainBarline(bar) == 0 || CellHasSignatureChange(bar))
                continue;
            strand.CellAt(last).SetDuration(0);
            moved = true;
        }
        if (moved) {
            score->RebuildBarIndex(0);
            score->RebuildLineTable();
            range.End().MoveToEnd(0);
        }
    }
    return 1;
}

int CloseMusicAndAppendBars(BLOC& range, int n, int paddingKind)
{
    const RangeSnapshot snapshot(range);
    const std::uint32_t flags = range.Flags();
    range.End().MoveToEnd(0);
    CloseMusic(range, paddingKind);
    int count = 1;

    Score* score = range.GetScore();
    if (n >= 2 && score != nullptr) {
        STATE end = range.End();
        end.MoveToEnd(0);
        const TIMESIG ts = end.TimeSignature();
        NOTE rest = ItemMakeWholeBarRest(ts, true);
        ItemToGhostRest(&rest);
        const int strands = end.StrandCount();
        bool added = false;
        for (int i = 0; i < strands; ++i) {
            Strand& strand = score->StrandAt(i);
            const int last = strand.Count() - 1;
            if (last <= 0 || !CellHasEndOfPart(&strand.CellAt(last)))
                continue;
            ItemInfo context;
            BarInfoSetContext(&context, end.StrandClefAt(MoveBackward, i), end.Key(), ts);
            Strand run;
            run.SetTextStoreLink(strand.TextStoreLink());
            for (int b = 0; b < n - 1; ++b) {
                LNK restCell(rest);
                restCell.SetDuration(b == 0 ? CellStoredDuration(&strand.CellAt(last)) : 0);
                run.AppendCell(restCell);
                LNK barCell(ITM { NOTE(kNewBarlineWord), context });
                barCell.SetDuration(ts.barLength);
                run.AppendCell(barCell);
            }
            strand.CellAt(last).SetDuration(0);
            if (strand.InsertCellsFrom(last, run, 0, -1) > 0)
                added = true;
        }
        if (added) {
            score->RebuildBarIndex(0);
            score->RebuildLineTable();
            count += n - 1;
        }
    }
    range.SetFlagWord(flags);
    range.Restore(snapshot);
    range.RewindWorking();
    return count;
}

bool BuildEmptyStrandStart(Strand& strand, CLEF clef, KEY key, const TIMESIG& time, bool showTempo)
{
    return StrandBuildStart(strand, StrandStartContext { clef, key, time, showTempo });
}
