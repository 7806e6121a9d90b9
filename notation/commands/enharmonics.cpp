/*
 * Re-spells notes by item, by cell and over a range of cells in several strands. A command goes
 * through ApplyEnharmonic, which makes a dry run and, if that succeeds, runs the same choice again
 * to write and then redoes the layout that follows from the spelling. The functions that re-spell
 * a cell by a mode work on a copy and write the items back only when no step failed, so a refused
 * cell keeps its notes.
 */
#include "notation/commands/enharmonics.h"

#include "notation/commands/accidentals.h"
#include "notation/commands/edit_executor.h"
#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/cursor/state.h"
#include "notation/cursor/strand_scope.h"
#include "notation/formatting/format_progress.h"
#include "notation/model/progress_report.h"
#include "notation/score/score.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/formatting/stem_directions.h"
#include "notation/formatting/tie_formatting.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"
#include "notation/model/pitch.h"
#include "notation/model/strand.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kEnharmonicToggle = 0xFFFF;
constexpr int kEnharmonicBest = 0xFFFE;

int EnhCellHasPitched(const LNK* cell)
{
    for (const CPT* node = cell; node != nullptr; node = node->next)
        if (ItemIsPitched(&node->item.word))
            return 1;
    return 0;
}

// The pitched items of a cell in chain order.
std::vector<NOTE*> EnhPitchedItems(LNK* cell)
{
    // The pointers lead into the cell's own chain: writing through them changes the cell, and they
    // last only as long as it does.
    std::vector<NOTE*> items;
    for (CPT* node = cell; node != nullptr; node = node->next)
        if (ItemIsPitched(&node->item.word))
            items.push_back(&node->item.word);
    return items;
}

bool EnhSamePlace(const NOTE* a, const NOTE* b)
{
    return field::scl.Get(a->w) == field::scl.Get(b->w) && field::oct.Get(a->w) == field::oct.Get(b->w);
}

// The range of cells of strand s the range covers (one forward when the start
// stands inside a cell).
std::pair<int, int> EnhCellSpan(const BLOC& range, int s, const Strand& strand)
{
    int first = range.Start().StrandCellIndex(s);
    if (range.Start().StrandCursor(s).CellOffset() != 0)
        ++first;
    // When the end lies before the start, first comes out above last and the callers' loops do
    // nothing: a start inside cell 4 with the end at cell 4 gives 5 and 4.
    const int last = std::min(range.End().StrandCellIndex(s), strand.Count() - 1);
    return { std::max(first, 0), last };
}

} // namespace

bool CellRespellAll(LNK* cell, int mode, bool apply)
{
    if (cell == nullptr)
        return false;
    LNK copy(*cell);
    std::vector<NOTE*> items = EnhPitchedItems(&copy);
    // The answer for each note is ignored, since a note the mode leaves alone is no failure; only
    // a clash is.
    for (NOTE* w : items)
        ItemRespellByMode(w, mode);
    for (std::size_t k = 1; k < items.size(); ++k)
        if (EnhSamePlace(items[k - 1], items[k]))
            return false;
    if (apply) {
        // Only the items are copied over, node by node. The two chains have equal length because
        // one was made from the other.
        CPT* to = cell;
        for (const CPT* from = &copy; from != nullptr && to != nullptr; from = from->next, to = to->next)
            to->item = from->item;
    }
    return true;
}

bool CellRespellChordNote(LNK* cell, const NOTE& note, int mode, bool apply)
{
    if (cell == nullptr)
        return false;
    NOTE respelled = note;
    if (!ItemRespellByMode(&respelled, mode))
        return false;
    const int move = ItemStepDistance(&respelled, &note);
    if (move == 0)
        return false;
    LNK copy(*cell);
    // The note may be a reference into the cell itself, as CellRespellItem passes it. Re-spelling
    // the copy keeps it at its old spelling for the comparisons below, which would go wrong if the
    // cell were changed directly.
    std::vector<NOTE*> items = EnhPitchedItems(&copy);
    const int n = static_cast<int>(items.size());
    // Up: towards flats, from the lowest note, the higher neighbours that
    // then meet it following; down: towards sharps, from the highest note,
    // the lower neighbours following.
    const bool up = move > 0;
    // The caller's low bits end here; only 0x100 is kept. Mode 0x104 becomes 0x102 for an upward
    // move and 0x101 for a downward one.
    const int towards = (up ? 2 : 1) | (mode & 0x100);
    const int step = up ? -1 : 1;
    for (int k = up ? n - 1 : 0; k >= 0 && k < n; k += step) {
        if (!ItemSameSpelling(items[k], &note, false))
            continue;
        if (!ItemRespellByMode(items[k], towards))
            return false;
        // With three items and an upward move, item 2 may land on the place of item 1; item 1 is
        // then moved, and if it lands on the place of item 0, that one moves as well. The loop
        // ends at the first neighbour that stands clear.
        for (int j = k + step; j >= 0 && j < n && EnhSamePlace(items[j], items[j - step]); j += step)
            if (!ItemRespellByMode(items[j], towards))
                return false;
    }
    if (apply) {
        CPT* to = cell;
        for (const CPT* from = &copy; from != nullptr && to != nullptr; from = from->next, to = to->next)
            to->item = from->item;
    }
    return true;
}

bool CellRespellItem(LNK* cell, int index, int mode, bool apply)
{
    if (cell == nullptr)
        return false;
    if (index < 0)
        return CellRespellAll(cell, mode, apply);
    const ITM* chosen = CellItemAt(cell, index);
    if (chosen == nullptr || !ItemIsPitched(&chosen->word))
        return false;
    return CellRespellChordNote(cell, chosen->word, mode, apply);
}

int CellToggleDirection(const LNK* cell)
{
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        const NOTE& w = node->item.word;
        if (!ItemIsPitched(&w) || field::acc.Get(w.w) == 0)
            continue;
        NOTE copy = w;
        // The first altered note decides alone: if it has no other spelling the answer is 0, and
        // later notes are not tried.
        if (!ItemRespell(&copy))
            return 0;
        return ItemStepDistance(&copy, &w) > 0 ? 2 : 1;
    }
    return 0;
}

bool BestEnharmonicAt(BLOC& range, int strandIndex, int cellIndex, int itemIndex, bool apply)
{
    Score* score = range.GetScore();
    if (score == nullptr || strandIndex < 0 || strandIndex >= score->PartCount())
        return false;
    Strand& strand = score->StrandAt(strandIndex);
    if (cellIndex < 0 || cellIndex >= strand.Count())
        return false;
    LNK* cell = &strand.CellAt(cellIndex);
    if (!EnhCellHasPitched(cell))
        return false;
    LNK* next = nullptr;
    for (int j = cellIndex + 1; j < strand.Count(); ++j) {
        LNK* c = &strand.CellAt(j);
        // The changes are tested before the notes, so a cell holding both a key change and notes
        // is not used for the comparison.
        if (CellHasEndOfPart(c) || CellHasKeyChange(c) || CellHasTimeNumeratorChange(c)
            || CellHasTimeDenominatorChange(c))
            break;
        if (EnhCellHasPitched(c)) {
            next = c;
            break;
        }
    }
    // Mode 8 comes first, so the step to the next cell is judged on the preferred spelling. The
    // next cell is read as it stands; in a forward pass its own turn comes later.
    bool result = CellRespellAll(cell, 8, apply);
    if (next == nullptr)
        return result;
    // A chromatic step to the same degree: the altered note goes to the
    // neighbouring degree (do sharpened then do is re flattened then do).
    // In a dry run the cell is left as it was, so the check runs on a copy.
    LNK dry(*cell);
    LNK* here = apply ? cell : &dry;
    if (!apply)
        CellRespellAll(here, 8, true);
    const std::vector<NOTE*> there = EnhPitchedItems(next);
    std::size_t t = 0;
    int index = 0;
    for (CPT* node = here; node != nullptr; node = node->next, ++index) {
        const NOTE w = node->item.word;
        if (!ItemIsPitched(&w) || (itemIndex >= 0 && index != itemIndex))
            continue;
        if (field::acc.Get(w.w) == 0)
            continue;
        // The index t never goes back: a note of the next cell that lies above w is passed over
        // for the rest of the walk too. This relies on both chains running from high to low.
        while (t < there.size() && ItemStepDistance(there[t], &w) > 0)
            ++t;
        if (t >= there.size())
            break;
        if (EnhSamePlace(there[t], &w) && field::acc.Get(there[t]->w) != field::acc.Get(w.w)) {
            const int mode = field::acc.Get(w.w) == 1 ? 2 : 1;
            // The write flag is true even in a dry run, because the cell written to is then the
            // copy.
            if (CellRespellItem(here, index, mode, true))
                result = true;
        }
    }
    return result;
}

EditResult RespellRange(BLOC& range, int mode, bool apply)
{
    Score* score = range.GetScore();
    if (score == nullptr || (mode & 0xFFFF) == 0)
        return EditResult(false);
    bool any = false;
    const StrandScope scope(range);
    for (int s = 0; s < range.StaveCount() && !(any && !apply); ++s) {
        if (!scope.Includes(s))
            continue;
        Strand& strand = score->StrandAt(s);
        const auto [first, last] = EnhCellSpan(range, s, strand);
        // 0 stands for a direction not yet known. With mode 3 the first cell that yields one fixes
        // it for the rest of the strand, and the cells before it are skipped; the next strand
        // starts afresh. With mode 0x103 and an answer of 2, the cells are re-spelled by 0x102.
        int direction = (mode & 0xF) == 3 ? 0 : (mode & 0xF);
        for (int c = first; c <= last; ++c) {
            LNK* cell = &strand.CellAt(c);
            if (CellHasEndOfPart(cell))
                break;
            if (direction == 0)
                direction = CellToggleDirection(cell);
            if (direction == 0)
                continue;
            LNK probe(*cell);
            if (!CellRespellAll(&probe, direction | (mode & 0x100), true))
                continue;
            bool changed = false;
            // CellRespellAll also succeeds when it altered nothing, so the words are compared to
            // find out whether the cell really changed.
            for (const CPT *a = &probe, *b = cell; a != nullptr && b != nullptr; a = a->next, b = b->next)
                changed = changed || !(a->item.word == b->item.word);
            if (!changed)
                continue;
            if (apply)
                CellRespellAll(cell, direction | (mode & 0x100), true);
            any = true;
        }
    }
    return any ? EditResult(true) : EditResult(false).SetBeep(true);
}

EditResult OptimiseEnharmonics(BLOC& range, bool apply)
{
    Score* score = range.GetScore();
    if (score == nullptr)
        return EditResult(false);
    // The accidental pass that follows marks the line done.
    const bool shown = range.ShowsProgress();
    if (shown)
        ProgressMarkStep(kChecklistAccidentals, kChecklistRunning);
    bool any = false;
    bool cancelled = false;
    StrandScopeGuard guard(&range);
    for (int s = 0; s < range.StaveCount() && !cancelled && !(any && !apply); ++s) {
        // The guard, not the range, is asked for the scope, because SelectStrand below points the
        // range at one strand after another.
        if (!guard.Includes(s))
            continue;
        range.SelectStrand(s);
        range.RewindWorking();
        if (shown && ShowStrandProgress(range, "Enharmonic optimisation...") != 0) {
            cancelled = true;
            break;
        }
        const Strand& strand = score->StrandAt(s);
        const auto [first, last] = EnhCellSpan(range, s, strand);
        STATE& w = range.Working();
        for (int c = first; c <= last && c < strand.Count(); ++c) {
            if (CellHasEndOfPart(&strand.CellAt(c)))
                break;
            if (BestEnharmonicAt(range, s, c, -1, apply)) {
                any = true;
                if (!apply)
                    break; // one is enough to know
            }
            if (shown) {
                // Brings the working cursor up to cell c for the progress report. A step that
                // leaves the cell index where it was ends the loop, which could otherwise run for
                // ever.
                while (w.CellIndex() < c && !w.AtEndOfPart()) {
                    const int at = w.CellIndex();
                    w.StepForward(MoveCurrentStrandOnly);
                    if (w.CellIndex() == at)
                        break;
                }
                if (ReportCellProgress(range, nullptr) != 0) {
                    cancelled = true;
                    break;
                }
            }
        }
    }
    range.RewindWorking();
    guard.Release();
    // A cancelled pass keeps what it has written so far and may still return success; the kAborted
    // flag is what tells the caller.
    if (cancelled)
        range.SetFlags(BLOC::kAborted);
    return EditResult(any);
}

EditResult ApplyEnharmonic(EditView& view, BLOC& range, bool invalidate, int mode, int itemIndex)
{
    const bool toggle = (mode & 0xFFFF) == kEnharmonicToggle;
    // The caret names one item of one cell: that note alone is re-spelled
    // (toggle: either way, naturals included; best: its chromatic step).
    const bool named = itemIndex >= 0 && range.Start().CurrentStrand() == range.End().CurrentStrand()
        && range.Start().CellIndex() == range.End().CellIndex();
    auto run = [&](bool apply) {
        if (named) {
            STATE& at = range.Start();
            if (toggle)
                return EditResult(CellRespellItem(at.Cell(), itemIndex, 0x104, apply));
            return EditResult(BestEnharmonicAt(range, at.CurrentStrand(), at.CellIndex(), itemIndex, apply));
        }
        return toggle ? RespellRange(range, 3, apply) : OptimiseEnharmonics(range, apply);
    };
    // The dry run comes before the caret is hidden, so a command with nothing to do ends here with
    // a beep and no layout work.
    EditResult dry = run(false);
    if (!dry.IsOk())
        return dry.SetBeep(true);
    const RangeSnapshot snapshot(range);
    const CaretPosition caret = view.CaretSavedPosition();
    view.HideCaret();
    EditResult result = run(true);
    range.Restore(snapshot);
    {
        // The passes work on a widened copy of the range. Each may move its cursors, so the wide
        // extent is put back before the next one starts.
        BLOC bars(range);
        bars.Widen(1, 1);
        const RangeSnapshot wide(bars);
        SetStemDirections(bars, 64, true);
        bars.Restore(wide);
        FormatAccidentals(bars, 0, -1, kAccidentalsDropOptional, true);
        bars.Restore(wide);
        bars.UpdateChordSymbols();
        bars.Restore(wide);
        FormatTies(bars, 64);
        bars.Restore(wide);
        const std::uint32_t flags = bars.Flags();
        bars.ScopeAllStrands();
        SpacingPass1(bars, true);
        bars.SetFlagWord(flags);
    }
    int firstChanged = -1;
    const bool changed = ReformatAfterEdit(view, range, &firstChanged);
    if (invalidate)
        InvalidateFromChange(view, range, changed, firstChanged);
    range.Restore(snapshot);
    view.CaretGoTo(caret);
    view.ShowCaret();
    view.ResyncOtherViews();
    return result;
}

std::function<EditResult(EditView&)> EnharmonicCommandCallback(int id)
{
    switch (id) {
    case 33078:
    case 33080: {
        const int mode = id == 33078 ? kEnharmonicToggle : kEnharmonicBest;
        // The mode is captured by value, as the callback outlives this call. The displayWord of
        // the edit goes in as the item index, which limits the command to one note when the range
        // stands on one cell.
        return [mode](EditView& v) {
            const EditSnapshot edit = BeginEdit(v);
            EditResult r = ApplyEnharmonic(v, v.Selection(), true, mode, edit.displayWord);
            EndEdit(v, edit);
            return r;
        };
    }
    case 33081:
        return [](EditView& v) {
            const EditSnapshot edit = BeginEdit(v);
            BLOC& range = v.Selection();
            range.Widen(MoveStopMainBarline, MoveStopMainBarline);
            range.RewindWorking();
            // Without an item index the default of -1 applies, so the whole widened range is
            // treated.
            EditResult r = ApplyEnharmonic(v, range, true, kEnharmonicBest);
            EndEdit(v, edit);
            return r;
        };
    default:
        // An empty std::function throws when called, so the caller must test it first.
        return {};
    }
}
