#include "notation/commands/time_signature_commands.h"

#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/signature_layout.h"
#include "notation/commands/signature_prompts.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/mplt_info.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/formatting/beaming.h"
#include "notation/formatting/range_context.h"
#include "notation/formatting/score_checks.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/formatting/stem_directions.h"
#include "notation/formatting/strand_runs.h"
#include "notation/model/app_services.h"
#include "notation/model/app_settings.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_deletion.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_info.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The stretch of one strand a time-signature change works on: the cell
// where it starts (a bar line or the start of the part) and the cell where
// it ends (a time change, a bar line or the end of the part).
struct TsStretch {
    int strand = 0;
    int first = 0;
    int last = 0;
};

int TsCellEndsRange(const LNK* cell)
{
    return CellHasTimeChange(cell) || CellHasEndOfPart(cell);
}

bool TsSame(const TIMESIG& a, const TIMESIG& b)
{
    return TimeSigNumerator(a) == TimeSigNumerator(b) && TimeSigDenominator(a) == TimeSigDenominator(b);
}

bool TsAtPartStart(const STATE& cursor)
{
    return cursor.AtStartOfPart() || cursor.CellIndex() == 0;
}

// The musical times of the cells first..last of a strand from the first
// cell: the notes' values, multiplets scaled (stored steps also hold the
// room the spacing gave, so they are not read).
std::vector<int> TsCellTimes(const Strand& strand, int first, int last)
{
    std::vector<int> pos(static_cast<std::size_t>(last - first + 1), 0);
    const std::vector<int> steps = StrandMusicSteps(strand, first, last);
    for (std::size_t k = 0; k < steps.size(); ++k)
        pos[k + 1] = pos[k] + steps[k];
    return pos;
}

int TsStartTest(const LNK* cell)
{
    return CellHasMainBarline(cell) || CellHasStartOfPart(cell);
}

int TsEndTest(const LNK* cell)
{
    return CellHasMainBarline(cell) || CellHasTimeChange(cell) || CellHasEndOfPart(cell);
}

// The cell of the strand at the time (times from TsCellTimes from cell 0)
// that passes the test, looking on from cell `from`; -1 when there is none.
int TsCellAtTime(const Strand& strand, const std::vector<int>& times, int from, int time, CellTest test)
{
    for (int i = from; i < strand.Count(); ++i) {
        const int at = times[static_cast<std::size_t>(i)];
        if (at > time)
            return -1;
        if (at == time && test(&strand.CellAt(i)) != 0)
            return i;
    }
    return -1;
}

// The stretch of every strand: the cells at the times of the range's start
// and end cells in its current strand (bar lines meet in every strand).
// Empty when some strand has no such cells.
std::vector<TsStretch> TsStretches(const BLOC& range)
{
    std::vector<TsStretch> out;
    Score* score = range.GetScore();
    if (score == nullptr)
        return out;
    const int current = range.Start().CurrentStrand();
    const Strand& main = score->StrandAt(current);
    const int first = range.Start().CellIndex();
    const int last = range.End().StrandCellIndex(current);
    const std::vector<int> mainTimes = TsCellTimes(main, 0, last);
    const int startTime = mainTimes[static_cast<std::size_t>(first)];
    const int endTime = mainTimes[static_cast<std::size_t>(last)];
    for (int s = 0; s < range.Start().StrandCount(); ++s) {
        if (s == current) {
            out.push_back({ s, first, last });
            continue;
        }
        const Strand& strand = score->StrandAt(s);
        if (strand.Count() == 0)
            return {};
        const std::vector<int> times = TsCellTimes(strand, 0, strand.Count() - 1);
        const int f = TsCellAtTime(strand, times, 0, startTime, TsStartTest);
        const int l = f < 0 ? -1 : TsCellAtTime(strand, times, f + 1, endTime, TsEndTest);
        if (l < 0)
            return {}; // the bar lines do not meet: nothing can be done
        out.push_back({ s, f, l });
    }
    return out;
}

// The signatures around a range, read before anything changes.
struct TsContext {
    TIMESIG old; // in force at the start (with its change)
    TIMESIG before; // in force before the start cell
    TIMESIG after; // in force after the end cell (with its change)
    bool startIsPart = false;
    bool endIsPart = false;
};

// The range ends at the bar line that closes the music: no note, rest or bar
// line follows it in its strand, so a way back to the old signature would
// announce nothing (and print a lone signature after the final bar line).
bool TsEndClosesMusic(const BLOC& range)
{
    const STATE& end = range.End();
    const Score* score = range.GetScore();
    if (score == nullptr || !end.AtMainBarline())
        return false;
    const Strand& strand = score->StrandAt(end.CurrentStrand());
    for (int k = end.CellIndex() + 1; k < strand.Count(); ++k) {
        const LNK* cell = &strand.CellAt(k);
        if (CellHasNoteOrRest(cell) || CellHasBarline(cell))
            return false;
    }
    return true;
}

TsContext TsReadContext(const BLOC& range)
{
    TsContext c;
    const STATE& start = range.Start();
    const STATE& end = range.End();
    c.old = start.TimeSignatureAt(MoveForward);
    c.startIsPart = TsAtPartStart(start);
    c.before = c.startIsPart ? c.old : start.TimeSignatureAt(MoveBackward);
    c.endIsPart = end.AtEndOfPart() || TsEndClosesMusic(range);
    // Without a change at the end the music after it stays in the old
    // signature.
    c.after = end.HasTimeChange() ? end.TimeSignatureAt(MoveForward) : c.old;
    return c;
}

// Writes the new signature at the start (the score's start setting at the
// start of the part) and the way back at the end of every stretch.
void TsWriteEnds(Score* score, std::vector<Strand*>& strands, const std::vector<TsStretch>& stretches,
    const std::vector<int>& lasts, const TsContext& c, const TIMESIG& ts)
{
    if (c.startIsPart) {
        if (score != nullptr)
            score->TuneSettings().SetTimeSig(ts);
    }
    for (std::size_t k = 0; k < stretches.size(); ++k) {
        Strand& strand = *strands[k];
        if (!c.startIsPart)
            SetCellTimeChange(&strand.CellAt(stretches[k].first), ts, c.before);
        if (!c.endIsPart && lasts[k] != stretches[k].first)
            SetCellTimeChange(&strand.CellAt(lasts[k]), c.after, ts);
    }
}

// The clef, key and time signature kept on the bar lines, the bar index and
// the line table after the music changed.
void TsRefreshScore(Score* score)
{
    if (score == nullptr)
        return;
    score->RebuildBarIndex(0);
    score->RebuildLineTable();
    FirstFlaggedBarOfScore(*score);
}

// The unit value of the cell's first multiplet start or end; -1 when none.
int TsMultipletUnit(const LNK* cell)
{
    for (const CPT* p = cell; p != nullptr; p = p->next)
        if (ItemIsMultipletStartOrEnd(&p->item.word))
            return MpltUnit(&p->item.info);
    return -1;
}

// Every multiplet start and end of the cell takes its unit shifted.
void TsShiftMultipletUnits(LNK* cell, int shift)
{
    for (CPT* p = cell; p != nullptr; p = p->next)
        if (ItemIsMultipletStartOrEnd(&p->item.word))
            p->item.info.w2 = infofield::mpltUnit.Set(p->item.info.w2, static_cast<std::uint32_t>(MpltUnit(&p->item.info) + shift));
}

EditResult TsMessage(int id)
{
    EditResult result(false);
    result.SetMessage(id);
    return result;
}

bool TsInnerCellMatches(const Strand& strand, const TsStretch& st, CellTest test)
{
    for (int i = st.first + 1; i < st.last; ++i)
        if (test(&strand.CellAt(i)) != 0)
            return true;
    return false;
}

// A bar line that stays as an extra bar line where the bars move: one with a
// key change, a repeat sign or a jump mark.
bool TsBarlineMustStay(const LNK* cell)
{
    if (CellHasKeyChange(cell))
        return true;
    const ITM* bar = CellFindItem(cell, ItemIsMainBarline);
    if (bar == nullptr)
        return false;
    return field::rpb.Get(bar->word.w) != 0 || field::rpe.Get(bar->word.w) != 0
        || field::drn.Get(bar->word.w) != 0;
}

// Re-bars one stretch of a strand under the signature: old bar lines go
// (or stay as extra bar lines), new ones come at every bar length from the
// stretch's start, and music across a new bar line is cut there into tied
// pieces. The index of the stretch's end cell afterwards goes to *newLast.
bool TsRebarStrand(Strand& strand, const TsStretch& st, const TIMESIG& ts, int* newLast, bool* cutsMultiplet)
{
    const std::vector<int> pos = TsCellTimes(strand, st.first, st.last);
    const int endTime = pos.back();
    const int len = TimeSigBarLength(ts);
    if (len <= 0)
        return false;
    std::vector<int> bars;
    for (int t = len; t < endTime; t += len)
        bars.push_back(t);
    std::vector<char> barStands(bars.size(), 0);
    StrandRebuild out(strand, ts, 0, bars);
    for (int i = st.first + 1; i < st.last; ++i) {
        const LNK& c = strand.CellAt(i);
        const int s = pos[static_cast<std::size_t>(i - st.first)];
        if (CellHasMultipletStart(&c)) {
            // A multiplet a new bar line falls inside becomes one note of
            // its length, cut there; any other keeps its notes.
            int j = i + 1;
            while (j < st.last && !CellHasMultipletEnd(&strand.CellAt(j)))
                ++j;
            if (j >= st.last)
                return false;
            const int from = pos[static_cast<std::size_t>(i - st.first)];
            const int to = pos[static_cast<std::size_t>(j - st.first)];
            if (!out.SpansOneBar(from, to))
                *cutsMultiplet = true;
            if (!out.Multiplet(strand, i, j, &pos[static_cast<std::size_t>(i - st.first)], 0))
                return false;
            i = j;
            continue;
        }
        if (CellHasMainBarline(&c) && s == endTime) {
            out.Fixed(s, c);
            continue;
        }
        if (CellHasMainBarline(&c)) {
            const std::size_t k = static_cast<std::size_t>(s / len) - 1;
            if (s % len == 0 && s > 0 && k < bars.size() && barStands[k] == 0) {
                barStands[k] = 1; // the old bar line stays where a new one is due
                out.Fixed(s, c);
                continue;
            }
            LNK kept(c);
            if (TsBarlineMustStay(&c)) {
                if (ITM* bar = CellFindItem(&kept, ItemIsMainBarline))
                    bar->word.w = field::xtr.Set(bar->word.w, 1);
                out.Fixed(s, kept);
                continue;
            }
            DeleteMatchingItems(&kept, ItemIsMainBarline, nullptr, 0);
            CellRemoveZombies(&kept);
            if (kept.item.word.w != kNullItem && !ItemIsZombie(&kept.item.word))
                out.Marking(s, kept);
            continue;
        }
        if (StrandCellKeepsTime(&c)) {
            out.Fixed(s, c);
            continue;
        }
        const int d = CellDuration(&c);
        if (d <= 0) {
            out.Marking(s, c);
            continue;
        }
        if (!out.Timed(s, std::min(s + d, endTime), c, false))
            return false;
    }
    for (std::size_t k = 0; k < bars.size(); ++k) {
        if (barStands[k] == 0)
            out.Fixed(bars[k], LNK(ITM { ItemMakeBarline(true), ItemInfo {} }));
    }
    *newLast = out.Commit(st.first + 1, st.last, endTime);
    return true;
}

// When every stretch ends on the end of the part and its last bar holds
// less than a bar of the new signature, that bar is left out of the
// re-barring: each stretch then ends on its last main bar line. Whether the
// stretches were shortened.
bool TsLeaveOutShortLastBar(const Score& score, std::vector<TsStretch>& stretches, int newLength)
{
    std::vector<int> bars;
    for (const TsStretch& st : stretches) {
        const Strand& strand = score.StrandAt(st.strand);
        if (!CellHasEndOfPart(&strand.CellAt(st.last)))
            return false;
        int i = st.last;
        while (i > st.first && !CellHasMainBarline(&strand.CellAt(i)))
            --i;
        const std::vector<int> times = TsCellTimes(strand, i, st.last);
        const int filled = times.back();
        if (i <= st.first || filled >= newLength)
            return false;
        bars.push_back(i);
    }
    for (std::size_t k = 0; k < stretches.size(); ++k)
        stretches[k].last = bars[k];
    return !stretches.empty();
}

// Formatting of the changed range: beams, stems and spacing.
void TsFormatRange(BLOC& range, bool secondSpacing)
{
    BLOC work(range);
    work.ScopeAllStrands();
    for (int s = 0; s < work.Start().StrandCount(); ++s) {
        BLOC one(work);
        one.SelectStrand(s);
        FormatBeams(one, true, 0);
    }
    SetStemDirections(work, kStemRuleKeep, true);
    BLOC wide(work);
    WidenOneUnit(wide);
    SpacingPass1(wide, true);
    if (secondSpacing)
        SpacingPass2(wide, true);
}

// Re-reads the range's cursors after the strands changed: the start keeps
// its cell in strand `strand`, the end goes to the cell given.
void TsReseatRange(BLOC& range, int strand, int firstCell, int lastCell)
{
    Score* score = range.GetScore();
    if (score == nullptr)
        return;
    STATE start(score, strand);
    start.MoveToCell(firstCell, 0);
    start.AlignStrands();
    STATE end(score, strand);
    end.MoveToCell(lastCell, 0);
    end.AlignStrands();
    range.Start() = start;
    range.End() = end;
    range.RewindWorking();
}

bool TsRangeHoldsMusic(const BLOC& range)
{
    Score* score = range.GetScore();
    if (score == nullptr)
        return false;
    for (const TsStretch& st : TsStretches(range)) {
        if (TsInnerCellMatches(score->StrandAt(st.strand), st, CellHasNoteOrRest))
            return true;
    }
    return false;
}

} // namespace

void SetCellTimeChange(LNK* cell, const TIMESIG& after, const TIMESIG& before)
{
    if (cell == nullptr)
        return;
    if (CellFindItem(cell, ItemIsTimeChange) != nullptr) {
        DeleteMatchingItems(cell, ItemIsTimeChange, nullptr, 0);
        CellRemoveZombies(cell);
    }
    if (TsSame(after, before))
        return;
    const AppSettings* settings = GlobalOptions();
    const int common = settings != nullptr && (settings->ShowOptions() & AppSettings::kShowCommonTime) ? 1 : 0;
    for (NOTE word : { ItemMakeTimeNumeratorChange(after, before), ItemMakeTimeDenominatorChange(after, before) }) {
        ITM item {};
        item.word = word;
        ItemInfoSetSty1(&item.info, common);
        CellAddItem(cell, item);
    }
}


bool RangeForTimeSignature(BLOC& range, bool block)
{
    STATE& start = range.Start();
    STATE& end = range.End();
    if (!block)
        end = start;
    if (!start.AtMainBarline() && !TsAtPartStart(start))
        start.Seek(CellHasMainBarlineOrStart, MoveBackward | MoveStepFirst | MoveCurrentStrandOnly);
    if (!start.AtMainBarline() && !TsAtPartStart(start))
        return false;
    start.AlignStrands();
    if (block) {
        if (!end.AtMainBarlineOrEnd())
            end.Seek(CellHasMainBarlineOrEnd, MoveForward | MoveStepFirst | MoveCurrentStrandOnly);
    } else {
        end = start;
        end.Seek(TsCellEndsRange, MoveForward | MoveStepFirst | MoveCurrentStrandOnly);
    }
    if (!end.AtMainBarlineOrEnd() && !end.HasTimeChange())
        return false;
    end.AlignStrands();
    range.RewindWorking();
    return true;
}

EditResult WriteTimeSignatureOverRange(BLOC& range, const TIMESIG& ts)
{
    Score* score = range.GetScore();
    if (score == nullptr)
        return EditResult(false);
    const TsContext c = TsReadContext(range);
    const std::vector<TsStretch> stretches = TsStretches(range);
    if (stretches.empty())
        return EditResult(false).SetBeep(true);
    std::vector<Strand*> strands;
    std::vector<int> lasts;
    for (const TsStretch& st : stretches) {
        strands.push_back(&score->StrandAt(st.strand));
        lasts.push_back(st.last);
    }
    TsWriteEnds(score, strands, stretches, lasts, c, ts);
    TsRefreshScore(score);
    TsReseatRange(range, range.Start().CurrentStrand(), stretches[range.Start().CurrentStrand()].first,
        stretches[range.Start().CurrentStrand()].last);
    return EditResult();
}

EditResult RebarForNumerator(BLOC& range, int numerator, bool apply, bool* cutsMultiplets)
{
    Score* score = range.GetScore();
    if (score == nullptr)
        return EditResult(false);
    const TsContext c = TsReadContext(range);
    TIMESIG ts;
    TimeSigInit(ts, numerator, TimeSigDenominator(c.old));
    std::vector<TsStretch> stretches = TsStretches(range);
    if (stretches.empty())
        return EditResult(false).SetBeep(true);
    TsContext ends = c;
    if (TsLeaveOutShortLastBar(*score, stretches, TimeSigBarLength(ts)))
        ends.endIsPart = true; // the short last bar follows the new signature as it is
    for (const TsStretch& st : stretches) {
        const Strand& strand = score->StrandAt(st.strand);
        if (TsInnerCellMatches(strand, st, CellHasTimeChange))
            return TsMessage(kMsgTimeChangeInside);
    }
    const int current = range.Start().CurrentStrand();
    const TsStretch& main = stretches[static_cast<std::size_t>(current)];
    const int span = TsCellTimes(score->StrandAt(current), main.first, main.last).back();
    if (span % TimeSigBarLength(ts) != 0) {
        const int beat = std::max(1, TimeSigBeatLength(c.old));
        return EditResult(false).SetMessageNumbers(kMsgTimeBeatsNotDivisible, span / beat, numerator);
    }
    // Every strand is re-barred aside; the score changes only when all could be.
    std::vector<Strand> rebuilt;
    std::vector<int> lasts;
    rebuilt.reserve(stretches.size());
    bool cut = false;
    for (const TsStretch& st : stretches) {
        rebuilt.push_back(score->StrandAt(st.strand));
        int last = st.last;
        if (!TsRebarStrand(rebuilt.back(), st, ts, &last, &cut))
            return EditResult(false).SetBeep(true);
        lasts.push_back(last);
    }
    if (cutsMultiplets != nullptr)
        *cutsMultiplets = cut;
    if (!apply)
        return EditResult();
    std::vector<Strand*> targets;
    for (Strand& s : rebuilt)
        targets.push_back(&s);
    TsWriteEnds(score, targets, stretches, lasts, ends, ts);
    for (std::size_t k = 0; k < stretches.size(); ++k)
        score->StrandAt(stretches[k].strand) = std::move(rebuilt[k]);
    TsRefreshScore(score);
    TsReseatRange(range, current, main.first, lasts[static_cast<std::size_t>(current)]);
    return EditResult();
}

EditResult RescaleForDenominator(BLOC& range, int denominator, bool apply)
{
    Score* score = range.GetScore();
    if (score == nullptr)
        return EditResult(false);
    const TsContext c = TsReadContext(range);
    const int oldDenominator = TimeSigDenominator(c.old);
    if (denominator == oldDenominator)
        return EditResult();
    TIMESIG ts;
    TimeSigInit(ts, TimeSigNumerator(c.old), denominator);
    int shift = 0;
    for (int d = oldDenominator; d < denominator; d *= 2)
        ++shift;
    for (int d = denominator; d < oldDenominator; d *= 2)
        --shift;
    const std::vector<TsStretch> stretches = TsStretches(range);
    if (stretches.empty())
        return EditResult(false).SetBeep(true);
    for (const TsStretch& st : stretches) {
        const Strand& strand = score->StrandAt(st.strand);
        if (TsInnerCellMatches(strand, st, CellHasTimeChange))
            return TsMessage(kMsgTimeChangeInside);
        for (int i = st.first + 1; i < st.last; ++i) {
            const LNK* cell = &strand.CellAt(i);
            // A multiplet's unit value scales with its notes.
            if (const int unit = TsMultipletUnit(cell); unit >= 0 && (unit + shift < 0 || unit + shift > 7))
                return EditResult(false).SetMessage(kMsgTimeNotesTooShortOrLong, shift > 0 ? "short" : "long");
            if (CellDuration(cell) <= 0 || CellHasWholeBar(cell))
                continue;
            const NOTE timed = StrandCellTimedWord(cell);
            const int value = ItemValue(&timed) + shift;
            if (value < 0 || value > 7)
                return EditResult(false).SetMessage(kMsgTimeNotesTooShortOrLong, shift > 0 ? "short" : "long");
        }
    }
    if (!apply)
        return EditResult();
    std::vector<Strand*> strands;
    std::vector<int> lasts;
    const KEY key = range.Start().KeyAt(MoveForward);
    for (const TsStretch& st : stretches) {
        Strand& strand = score->StrandAt(st.strand);
        for (int i = st.first + 1; i < st.last; ++i) {
            LNK* cell = &strand.CellAt(i);
            TsShiftMultipletUnits(cell, shift);
            if (CellHasWholeBar(cell)) {
                CellFitWholeBarItems(cell, ts);
                continue;
            }
            if (CellDuration(cell) <= 0)
                continue;
            const NOTE timed = StrandCellTimedWord(cell);
            CellSetValue(cell, ItemValue(&timed) + shift);
        }
        StrandRetimeCells(strand, key, st.first, st.last);
        strands.push_back(&strand);
        lasts.push_back(st.last);
    }
    TsWriteEnds(score, strands, stretches, lasts, c, ts);
    TsRefreshScore(score);
    const int current = range.Start().CurrentStrand();
    TsReseatRange(range, current, stretches[static_cast<std::size_t>(current)].first,
        stretches[static_cast<std::size_t>(current)].last);
    return EditResult();
}

EditResult RelabelTimeSignature(BLOC& range, const TIMESIG& ts, bool apply)
{
    Score* score = range.GetScore();
    if (score == nullptr)
        return EditResult(false);
    for (const TsStretch& st : TsStretches(range)) {
        if (TsInnerCellMatches(score->StrandAt(st.strand), st, CellHasTimeChange))
            return TsMessage(kMsgTimeChangeInside);
    }
    if (!apply)
        return EditResult();
    return WriteTimeSignatureOverRange(range, ts);
}

EditResult ApplyTimeSignature(EditView& view, BLOC& range, bool redraw, const TIMESIG& ts)
{
    const TIMESIG old = range.Start().TimeSignatureAt(MoveForward);
    if (TsSame(old, ts))
        return EditResult();
    const bool music = TsRangeHoldsMusic(range);
    const int on = TimeSigNumerator(old);
    const int od = TimeSigDenominator(old);
    const int nn = TimeSigNumerator(ts);
    const int nd = TimeSigDenominator(ts);
    enum class Way { Write, Rebar, Rescale, Relabel } way = Way::Write;
    if (music) {
        if (od == nd)
            way = Way::Rebar;
        else if (on == nn)
            way = Way::Rescale;
        else if (on * nd == nn * od)
            way = Way::Relabel;
        else
            return TsMessage(kMsgTimeChangeNotAllowed).SetBeep(true);
    }
    const auto run = [&](bool apply) {
        switch (way) {
        case Way::Rebar:
            return RebarForNumerator(range, nn, apply);
        case Way::Rescale:
            return RescaleForDenominator(range, nd, apply);
        case Way::Relabel:
            return RelabelTimeSignature(range, ts, apply);
        case Way::Write:
        default:
            return apply ? WriteTimeSignatureOverRange(range, ts) : EditResult();
        }
    };
    BLOC check(range);
    EditResult result = run(false);
    if (!result.IsOk())
        return result.SetBeep(true);
    // A multiplet a new bar line falls inside keeps only its first note (as
    // one note of its span, tied across the bar line), as any note the new
    // bar line cuts is tied across it: the new signature asks no more.
    range.Start() = check.Start();
    range.End() = check.End();

    const int line = range.Start().LineCounter();
    const CaretPosition caretAt = view.CaretSavedPosition();
    view.HideCaret();
    result = run(true);
    if (result.IsOk()) {
        TsFormatRange(range, way == Way::Rebar);
        STATE at = range.Start();
        LayoutLineStart(at);
        if (!range.End().AtEndOfPart()) {
            STATE endAt = range.End();
            LayoutLineStart(endAt);
        }
    }
    int firstChanged = -1;
    const bool changed = ReformatAfterEdit(view, range, &firstChanged);
    if (redraw)
        InvalidateFromChange(view, range, changed, firstChanged >= 0 ? std::min(firstChanged, line) : line);
    RemoveZombiesInRange(view, range);
    CaretPosition back = caretAt;
    view.CaretGoTo(back);
    view.ResyncOtherViews();
    view.ShowCaret();
    return result;
}

EditResult EditTimeSignature(EditView& view)
{
    const EditSnapshot edit = BeginEdit(view);
    BLOC& range = view.Selection();
    const bool block = edit.blockSelected != 0;
    if (!block)
        range.Start() = view.CaretCursor();
    if (!RangeForTimeSignature(range, block)) {
        EndEdit(view, edit);
        return EditResult(false).SetBeep(true);
    }
    TIMESIG ts = range.Start().TimeSignatureAt(MoveForward);
    SignaturePrompts* prompts = view.Prompts();
    view.EndWaitCursor();
    const bool chosen = prompts != nullptr && prompts->AskTimeSignature(ts, TsRangeHoldsMusic(range));
    view.BeginWaitCursor();
    EditResult result;
    if (chosen)
        result = ApplyTimeSignature(view, range, true, ts);
    else
        result = EditResult(false);
    EndEdit(view, edit);
    return result;
}

EditResult EditTimeSignatureProperties(EditView& view)
{
    STATE& caret = view.CaretCursor();
    SignaturePrompts* prompts = view.Prompts();
    const LNK* cell = caret.GetScore() != nullptr ? caret.Cell() : nullptr;
    const ITM* item = cell != nullptr ? CellFindItem(cell, ItemIsTimeChangeAny) : nullptr;
    if (item == nullptr || prompts == nullptr)
        return EditResult(false);
    const TIMESIG ts = caret.TimeSignatureAt(MoveForward);
    const bool before = infofield::sty1.Get(item->info.w1) != 0;
    bool drawAs = before;
    if (!prompts->AskTimeSignatureProperties(ts, drawAs))
        return EditResult(false);
    // Only 4/4 and 2/2 have a symbol to draw instead of the numbers.
    if (!TimeSigIsCommonOrCut(ts))
        return EditResult(false);
    view.HideCaret();
    STATE at = caret;
    const bool changed = at.SetTimeStyleAtSameTime(drawAs ? 1 : 0);
    view.ShowCaret();
    if (!changed)
        return EditResult(false);
    EditResult result(true);
    result.SetUpdateAllViews();
    return result;
}
