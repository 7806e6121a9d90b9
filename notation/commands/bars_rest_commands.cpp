/*
 * Works on strand 0 of a single-part score, marking runs of rest bars with a pair of hidden cells
 * or taking the marks out again. The command first tests whether the chosen cells hold or lie in a
 * marked run; if so it removes the markers, otherwise it cuts the range into bars at the main bar
 * lines, gives each bar a content code and marks the runs whose codes fit together. Inserting or
 * removing a cell shifts the indices after it, so both directions edit from the back of the
 * strand. A marker takes over or hands on stored duration, which keeps the strand's total time
 * unchanged.
 */
#include "notation/commands/bars_rest_commands.h"

#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/whole_bar_commands.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_info.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"

#include <algorithm>
#include <vector>

namespace {

bool BarsRestIsMarker(const LNK* cell)
{
    return CellHasBarsRestStart(cell) != 0 || CellHasBarsRestEnd(cell) != 0;
}

// A bar line a multi-bar rest runs on over: a main bar line of standard
// style without repeat dots, break, jump mark, hand number or bracket; the
// other items of its cell may only be rests.
bool BarsRestContinuesOver(const LNK* cell)
{
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        const NOTE& w = node->item.word;
        if (ItemIsRest(&w) != 0)
            continue;
        if (ItemIsMainBarline(&w) == 0)
            return false;
        const ItemInfo& info = node->item.info;
        if (field::sty.Get(w.w) != 0 || field::rpb.Get(w.w) != 0 || field::rpe.Get(w.w) != 0
            || field::lnf.Get(w.w) != 0 || field::drn.Get(w.w) != 0 || infofield::nNo.Get(info.w1) != 0
            || infofield::brktS.Get(info.w2) != 0 || infofield::brktE.Get(info.w2) != 0)
            return false;
    }
    return true;
}

// The next main bar line after cell k, or -1.
int BarsRestNextBar(const Strand& strand, int k)
{
    for (int c = k + 1; c < strand.Count(); ++c)
        if (CellHasMainBarline(&strand.CellAt(c)) != 0)
            return c;
    return -1;
}

// The cell that opens the bar holding cell k: its main bar line, or the last
// cell of the start of the part.
int BarsRestOpening(const Strand& strand, int k)
{
    int s = std::min(k, strand.Count() - 1);
    while (s > 0 && CellHasMainBarline(&strand.CellAt(s)) == 0)
        --s;
    // Cell 0 is not tested for a bar line, so reaching it means that k lies in the first bar,
    // which no bar line opens.
    if (s > 0)
        return s;
    // Steps over the untimed cells at the start of the part: with such cells at 1 to 3 and the
    // first rest at 4, the result is 3.
    s = 1;
    while (s < strand.Count() && CellStoredDuration(&strand.CellAt(s)) == 0 && CellHasNoteOrRest(&strand.CellAt(s)) == 0
        && CellHasBarline(&strand.CellAt(s)) == 0 && CellHasEndOfPart(&strand.CellAt(s)) == 0)
        ++s;
    return s - 1;
}

// Hands the cell's stored duration to the cell after it before removing it, so that later cells
// keep their time. The last cell of a strand has no successor to receive it.
void BarsRestRemoveCell(Strand& strand, int k)
{
    if (k + 1 < strand.Count()) {
        LNK& next = strand.CellAt(k + 1);
        next.SetDuration(CellStoredDuration(&next) + CellStoredDuration(&strand.CellAt(k)));
    }
    strand.RemoveAt(k, 1);
}

LNK BarsRestMarker(std::uint32_t code)
{
    NOTE word;
    ItemMakeHidden(&word, code); // the code, hidden
    LNK cell(ITM { word, ItemInfo {} });
    cell.SetDuration(0);
    return cell;
}

// Cell indices of the first rest of a run's first bar and the last rest of its last bar, both
// inclusive and counted before any marker goes in.
struct BarsRestRun {
    int firstRest;
    int lastRest;
};


} // namespace

int BarsRestContent(const Strand& strand, int open, int close)
{
    if (open < 0 || close <= open || strand.IsIndexOutside(close))
        return 7;
    // A clef cell followed by rests gives 1, rests followed by a clef cell give 2, and rest, clef,
    // rest gives 7, because a multi-bar rest cannot be interrupted.
    int code = 0;
    bool restSeen = false;
    bool afterRests = false;
    for (int k = open + 1; k < close; ++k) {
        const LNK* cell = &strand.CellAt(k);
        if (BarsRestIsMarker(cell))
            continue;
        if (CellHasNote(cell) != 0 || CellHasEndOfPart(cell) != 0)
            return 7;
        if (CellHasRest(cell) != 0) {
            if (afterRests || CellHasLyric(cell) != 0)
                return 7;
            restSeen = true;
            continue;
        }
        if (restSeen) {
            afterRests = true;
            code |= 2;
        } else {
            code |= 1;
        }
    }
    return restSeen ? code : 7;
}

// Walks back from the cell until a start marker (inside) or an end marker or note (outside)
// settles it. A start marker itself counts as inside.
bool InsideBarsRest(const Score& score, int strandIndex, int cell)
{
    if (score.PartCount() != 1 || strandIndex != 0)
        return false;
    const Strand& strand = score.StrandAt(0);
    int k = std::min(cell, strand.Count() - 1);
    // The end marker belongs to its run; without this step the walk would stop on it at once and
    // answer false.
    if (k >= 0 && CellHasBarsRestEnd(&strand.CellAt(k)) != 0)
        --k;
    for (; k > 0; --k) {
        const LNK* c = &strand.CellAt(k);
        if (CellHasBarsRestStart(c) != 0)
            return true;
        if (CellHasBarsRestEnd(c) != 0 || CellHasNote(c) != 0)
            return false;
    }
    return false;
}

int MakeBarsRests(Score& score, int strandIndex, int first, int last)
{
    if (score.PartCount() != 1 || strandIndex != 0)
        return 0;
    // BarsRestContent passes over markers, so a run that is already marked would be found again
    // and get a second pair if the old one stayed.
    RemoveBarsRests(score, 0, first, last);
    Strand& strand = score.StrandAt(0);
    if (strand.IsIndexOutside(first))
        return 0;
    last = std::clamp(last, first, strand.Count() - 1);
    // The bars touched: from the one holding `first` to the one closed at or
    // after `last`.
    std::vector<int> lines { BarsRestOpening(strand, first) };
    // Successive entries of `lines` enclose one bar. When `first` and `last` are the same cell
    // this gives a single bar, which is too short for a run.
    for (int b = BarsRestNextBar(strand, lines.back()); b >= 0; b = BarsRestNextBar(strand, b)) {
        lines.push_back(b);
        if (b >= last)
            break;
    }
    std::vector<BarsRestRun> runs;
    std::size_t i = 0;
    while (i + 1 < lines.size()) {
        int code = BarsRestContent(strand, lines[i], lines[i + 1]);
        // Only a bar with nothing after its rests can open a run; other cells before them (code 1)
        // simply stay in front of the start marker.
        if (code != 0 && code != 1) {
            ++i;
            continue;
        }
        std::size_t j = i; // the run's last bar is lines[j]..lines[j + 1]
        // Codes 1, 0, 2, 0 give a run of the first three bars: bars in the middle must be 0, and a
        // 2 ends the run since its trailing cells must stay behind the end marker.
        while (code != 2 && j + 2 < lines.size() && BarsRestContinuesOver(&strand.CellAt(lines[j + 1]))) {
            const int next = BarsRestContent(strand, lines[j + 1], lines[j + 2]);
            if (next != 0 && next != 2)
                break;
            ++j;
            code = next;
        }
        if (j > i) {
            int firstRest = lines[i] + 1;
            // Needs no bound: a code other than 7 guarantees a rest in the bar. The same holds for
            // the backward scan below.
            while (CellHasRest(&strand.CellAt(firstRest)) == 0)
                ++firstRest;
            int lastRest = lines[j + 1] - 1;
            while (CellHasRest(&strand.CellAt(lastRest)) == 0)
                --lastRest;
            runs.push_back({ firstRest, lastRest });
        }
        // The bar that stopped the run is tried next as the opening of a new one, which a bar of
        // code 1 can be.
        i = j + 1;
    }
    // From the last run back, so the earlier indices hold.
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
        // The end marker goes in before the start marker so that firstRest still holds: for rests
        // 5 to 9 it lands at 10, then the start marker at 5 pushes it to 11.
        strand.InsertAt(it->lastRest + 1, BarsRestMarker(kBarsRestEnd));
        LNK& firstCell = strand.CellAt(it->firstRest);
        LNK start = BarsRestMarker(kBarsRestStart);
        // The start marker takes the first rest's place in time and the rest follows it at
        // duration 0; BarsRestRemoveCell later adds the duration back to the rest.
        start.SetDuration(CellStoredDuration(&firstCell));
        firstCell.SetDuration(0);
        strand.InsertAt(it->firstRest, start);
    }
    return static_cast<int>(runs.size());
}

int RemoveBarsRests(Score& score, int strandIndex, int first, int last)
{
    if (score.PartCount() != 1 || strandIndex != 0)
        return 0;
    Strand& strand = score.StrandAt(0);
    if (strand.IsIndexOutside(first))
        return 0;
    last = std::clamp(last, first, strand.Count() - 1);
    // Out to the markers of runs the cells lie in.
    if (InsideBarsRest(score, 0, first))
        while (first > 0 && CellHasBarsRestStart(&strand.CellAt(first)) == 0)
            --first;
    // A start marker at `last` must bring in its end marker too, or half a pair would be left in
    // the strand.
    if (InsideBarsRest(score, 0, last) || CellHasBarsRestStart(&strand.CellAt(last)) != 0)
        while (last < strand.Count() - 1 && CellHasBarsRestEnd(&strand.CellAt(last)) == 0)
            ++last;
    int removed = 0;
    // Runs backwards so that a removal does not shift the cells still to be looked at. A whole run
    // counts as 2.
    for (int k = last; k >= first; --k) {
        if (!BarsRestIsMarker(&strand.CellAt(k)))
            continue;
        BarsRestRemoveCell(strand, k);
        ++removed;
    }
    return removed;
}

EditResult BarsRestCommand(EditView& view)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    if (score == nullptr || score->PartCount() != 1)
        return EditResult(false).SetBeep(true);
    const bool block = view.IsBlockSelected();
    const BLOC& selection = view.Selection();
    const int first = block ? selection.Start().CellIndex() : caret.CellIndex();
    const int last = block ? std::max(selection.End().CellIndex(), first) : first;
    const Strand& strand = score->StrandAt(0);
    bool touches = InsideBarsRest(*score, 0, first) || InsideBarsRest(*score, 0, last);
    // Finds runs that lie wholly between the two ends, which the tests of the ends alone would
    // miss.
    for (int k = first; k <= last && k < strand.Count() && !touches; ++k)
        touches = BarsRestIsMarker(&strand.CellAt(k));
    view.HideCaret();
    CaretPosition saved = view.CaretSavedPosition();
    EditSnapshot snapshot = BeginEdit(view);
    // The count is of markers in one case and of runs in the other, so only its being above 0 has
    // a meaning here.
    const int changed = touches ? RemoveBarsRests(*score, 0, first, last) : MakeBarsRests(*score, 0, first, last);
    EditResult result(changed > 0);
    if (changed > 0) {
        snapshot.blockSelected = 0; // the cells moved under the block
        saved.strand = 0;
        // Taking markers out shortens the strand, so the old index may lie past its end.
        saved.cell = std::min(first, score->StrandAt(0).Count() - 1);
        saved.offset = 0;
        RelayoutAfterBarChange(view, *score, 0, first);
    } else {
        result.SetBeep(true);
    }
    EndEdit(view, snapshot);
    view.CaretGoTo(saved);
    view.ResyncOtherViews();
    view.ShowCaret();
    return result;
}
