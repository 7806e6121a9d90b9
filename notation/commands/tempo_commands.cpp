// Score > Tempo... and Item > Symbol > Tempo: the start tempo, tempo changes
// and the visible tempo marking.
#include "notation/commands/signature_commands.h"

#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/extra_barline.h"
#include "notation/commands/signature_prompts.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/formatting/range_context.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_deletion.h"
#include "notation/model/item_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// "This item must go at the same point in all parallel strands ..."
constexpr int kMsgTempoNotAligned = 10003;
// Height of a new tempo item: half steps above the stave's middle line.
constexpr int kTempoDefaultHeight = kTempoMarkHeight;

// The height of a tempo item entered at the caret: its usual place above
// the stave while the caret stands on or near the stave, else where the
// caret has been moved to (above or below the stave).
int TempoHeightAtCaret(EditView& view)
{
    const int step = view.CaretSavedPosition().stepOffset;
    const STATE& caret = view.CaretCursor();
    const int lines = caret.GetScore() != nullptr ? caret.StaveLineCount() : 5;
    if (std::abs(step) <= lines + 1)
        return kTempoDefaultHeight;
    return 2 * step;
}

bool TempoSame(const TEMPO& a, const TEMPO& b)
{
    return a.perMinute == b.perMinute && (a.beat.w & 0x1F) == (b.beat.w & 0x1F);
}

ITM TempoItem(std::uint32_t code, const TEMPO& tempo, bool show, int height)
{
    return TempoMarkItem(code, tempo, show, height);
}

// The cells of every strand at the cursor's moment; false when some strand
// is inside a cell there (the item could not stand at one point).
// With `lines`, the line count of each cell's stave alongside.
bool TempoCellsAt(STATE& cursor, std::vector<LNK*>& cells, std::vector<int>* lines = nullptr)
{
    cursor.AlignStrands();
    cells.clear();
    if (lines != nullptr)
        lines->clear();
    for (int s = 0; s < cursor.StrandCount(); ++s) {
        if (cursor.StrandCellOffset(s) != 0 || cursor.StrandCell(s) == nullptr)
            return false;
        cells.push_back(cursor.StrandCell(s));
        if (lines != nullptr)
            lines->push_back(cursor.StaveLineCountOf(cursor.StaveOfStrand(s)));
    }
    return true;
}

// The height of a tempo item on a stave of `lines` lines for a height given
// against a five-line stave: the same distance from the stave's own edge
// (kept as it is on five lines; heights within the stave are not moved).
int TempoPlacedHeight(int height, int lines)
{
    if (std::abs(height) < 8)
        return height;
    const int d = lines > 0 ? 2 * lines - 2 : 0;
    return height < 0 ? 8 - d - std::abs(height) : d + std::abs(height) - 8;
}

int TempoRemoveItems(const std::vector<LNK*>& cells, ItemTest test)
{
    int removed = 0;
    for (LNK* cell : cells) {
        if (CellFindItem(cell, test) == nullptr)
            continue;
        DeleteMatchingItems(cell, test, nullptr, 0);
        CellRemoveZombies(cell);
        ++removed;
    }
    return removed;
}

// Puts the tempo item into every cell, replacing one that passes the test,
// each placed for its stave's line count.
void TempoPutItem(const std::vector<LNK*>& cells, const std::vector<int>& lines, std::uint32_t code,
    const TEMPO& tempo, bool show, int height, ItemTest test)
{
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const ITM item = TempoItem(code, tempo, show, TempoPlacedHeight(height, i < lines.size() ? lines[i] : 5));
        if (ITM* existing = CellFindItem(cells[i], test))
            *existing = item;
        else
            CellAddItem(cells[i], item);
    }
}

// True when every cell already holds the very item TempoPutItem would put.
bool TempoAlreadyThere(const std::vector<LNK*>& cells, const std::vector<int>& lines, std::uint32_t code,
    const TEMPO& tempo, bool show, int height, ItemTest test)
{
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const ITM* existing = CellFindItem(cells[i], test);
        if (existing == nullptr
            || !(*existing == TempoItem(code, tempo, show, TempoPlacedHeight(height, i < lines.size() ? lines[i] : 5))))
            return false;
    }
    return true;
}

// Writes the tempo at the cursor against the tempo in force before it: the
// score's start tempo (and its marking) at the start of the music, else a
// tempo change in every strand, removed when it would change nothing.
void TempoWriteAt(STATE& cursor, const TEMPO& tempo, const TEMPO& old, bool show, int height, bool atStart)
{
    std::vector<LNK*> cells;
    std::vector<int> lines;
    TempoCellsAt(cursor, cells, &lines);
    if (atStart) {
        if (Score* score = cursor.GetScore())
            score->TuneSettings().SetTempo(tempo);
        if (show)
            TempoPutItem(cells, lines, kTempoMarking, tempo, true, height, ItemIsTempoMarking);
        else
            TempoRemoveItems(cells, ItemIsTempoMarking);
        return;
    }
    if (TempoSame(tempo, old)) {
        TempoRemoveItems(cells, ItemIsTempoChange);
        return;
    }
    TempoPutItem(cells, lines, kTempoChange, tempo, show, height, ItemIsTempoChange);
}

// Bar 0 at time 0, before the first bar line.
bool TempoAtMusicStart(const STATE& cursor)
{
    return cursor.TimePosition() == 0 && cursor.BarNumberAt(MoveBackward) == 0 && !cursor.AtMainBarline();
}

EditResult TempoNotAligned()
{
    EditResult result(false);
    result.SetMessage(kMsgTempoNotAligned);
    result.SetBeep(true);
    return result;
}

// A point of the range where some strand is inside a cell: the strand, cell
// and time in the bar of the range's cursor there.
struct TempoSplitPoint {
    bool needed = false;
    int strand = 0;
    int cell = 0;
    int timeInBar = 0;
};

TempoSplitPoint TempoSplitPointAt(const STATE& at)
{
    TempoSplitPoint point;
    point.strand = at.CurrentStrand();
    point.cell = at.CellIndex();
    point.timeInBar = at.TimeInBar();
    STATE probe = at;
    std::vector<LNK*> cells;
    point.needed = !TempoAtMusicStart(probe) && !TempoCellsAt(probe, cells);
    return point;
}

// The check run of the splits the tempo change needs (the later point
// first, as it is split first); the split flags gathered.
EditResult TempoCheckSplits(Score& score, const TempoSplitPoint& first, const TempoSplitPoint& second, int* flags)
{
    *flags = 0;
    for (const TempoSplitPoint* point : { &second, &first }) {
        if (!point->needed)
            continue;
        int found = 0;
        const EditResult check = SplitStrandsAt(score, point->strand, point->cell, point->timeInBar, false, &found);
        if (!check.IsOk()) {
            if (check.HasMessage())
                return EditResult(check).SetBeep(true);
            return TempoNotAligned();
        }
        *flags |= found;
    }
    return EditResult();
}

// Splits the strands at the range's points (the end first, so the start's
// cell index still holds) and puts the view's range back on them.
EditResult TempoDoSplits(EditView& view, Score& score, TempoSplitPoint first, TempoSplitPoint second, bool block)
{
    int endCell = second.cell;
    if (second.needed) {
        const EditResult result
            = SplitStrandsAt(score, second.strand, second.cell, second.timeInBar, true, nullptr, &endCell);
        if (!result.IsOk())
            return result;
    }
    int startCell = first.cell;
    if (first.needed) {
        const int before = score.StrandAt(second.strand).Count();
        const EditResult result = SplitStrandsAt(score, first.strand, first.cell, first.timeInBar, true, nullptr,
            &startCell);
        if (!result.IsOk())
            return result;
        endCell += score.StrandAt(second.strand).Count() - before; // the pieces all lie before the end
    }
    score.RebuildBarIndex(0);
    score.RebuildLineTable();
    BLOC& range = view.Selection();
    const std::uint32_t scope = range.Flags();
    STATE start(&score, first.strand);
    start.MoveToCell(std::clamp(startCell, 0, score.StrandAt(first.strand).Count() - 1), 0);
    start.AlignStrands();
    range.SetAllCursors(start);
    if (block) {
        STATE end(&score, second.strand);
        end.MoveToCell(std::clamp(endCell, 0, score.StrandAt(second.strand).Count() - 1), 0);
        end.AlignStrands();
        range.End() = end;
    }
    range.SetFlagWord(scope);
    view.CaretGoTo(CaretPosition { first.strand, startCell, 0 });
    return EditResult();
}

} // namespace

EditResult EditTempo(EditView& view)
{
    STATE& caret = view.CaretCursor();
    const int mode = TempoAtMusicStart(caret) ? 1 : 3;
    TEMPO tempo = caret.TempoAt(MoveForward);
    bool show = true;
    SignaturePrompts* prompts = view.Prompts();
    if (prompts == nullptr)
        return EditResult(false);
    view.EndWaitCursor();
    const bool chosen = prompts->AskTempo(tempo, mode, show);
    view.BeginWaitCursor();
    if (!chosen)
        return EditResult();
    return ApplyTempo(view, tempo, show);
}

EditResult ApplyTempo(EditView& view, const TEMPO& tempo, bool show)
{
    // Where some strand is inside a note, rest or multiplet at the range's
    // start or end, it is split there into tied pieces first, when the user
    // agrees (16010), so that the tempo change stands at one point in all
    // strands.
    const bool block = view.IsBlockSelected();
    const STATE& from = block ? view.Selection().Start() : view.CaretCursor();
    const TempoSplitPoint first = TempoSplitPointAt(from);
    // Without a block the selection's end is not looked at (it may be left
    // over from an earlier command).
    TempoSplitPoint second = first;
    second.needed = false;
    if (block && view.Selection().End().TimePosition() > from.TimePosition())
        second = TempoSplitPointAt(view.Selection().End());
    Score* score = view.CaretCursor().GetScore();
    if ((first.needed || second.needed) && score != nullptr) {
        int flags = 0;
        const EditResult check = TempoCheckSplits(*score, first, second, &flags);
        if (!check.IsOk())
            return check;
        const char* what = (flags & kSplitMultiplet) != 0 ? "multiplets"
            : (flags & kSplitNote) != 0                   ? "notes"
                                                          : "rests";
        if ((flags & (kSplitMultiplet | kSplitNote | kSplitRest)) != 0 && !view.AskYesNoText(16010, what))
            return EditResult(false).SetBeep(true);
    }
    const EditSnapshot edit = BeginEdit(view);
    if (edit.blockSelected == 0)
        view.Selection().Start() = view.CaretCursor();
    EditResult result;
    if ((first.needed || second.needed) && score != nullptr)
        result = TempoDoSplits(view, *score, first, second, block);
    if (result.IsOk())
        result = SetTempo(view, view.Selection(), true, tempo, show);
    EndEdit(view, edit);
    return result;
}

EditResult SetTempo(EditView& view, BLOC& range, bool redraw, const TEMPO& tempo, bool show)
{
    STATE start = range.Start();
    STATE end = range.End();
    const bool block = end.TimePosition() > start.TimePosition();
    const bool atStart = TempoAtMusicStart(start);
    if (atStart) {
        start.Rewind();
        if (!block)
            end = start;
    }
    std::vector<LNK*> cells;
    if (!TempoCellsAt(start, cells) || (block && !TempoCellsAt(end, cells)))
        return TempoNotAligned();
    const int height = TempoHeightAtCaret(view);
    const TEMPO before = atStart ? start.StartTempo() : start.TempoAt(MoveBackward);
    const TEMPO after = end.TempoAt(MoveForward);

    const int line = start.LineCounter();
    const CaretPosition caretAt = view.CaretSavedPosition();
    view.HideCaret();
    if (block) {
        // Tempo changes strictly inside the block go; the music after it
        // keeps its tempo.
        start.AlignStrands();
        end.AlignStrands();
        Score* score = start.GetScore();
        for (int s = 0; s < start.StrandCount() && score != nullptr; ++s) {
            Strand& strand = score->StrandAt(s);
            std::vector<LNK*> inside;
            for (int i = start.StrandCellIndex(s) + 1; i < end.StrandCellIndex(s) && i < strand.Count(); ++i)
                inside.push_back(&strand.CellAt(i));
            TempoRemoveItems(inside, ItemIsTempoChange);
        }
        TempoWriteAt(end, after, tempo, show, height, false);
    }
    TempoWriteAt(start, tempo, before, show, height, atStart);

    BLOC work(start);
    work.End() = block ? end : start;
    work.ScopeAllStrands();
    BLOC wide(work);
    WidenOneUnit(wide);
    SpacingPass1(wide, true);
    int firstChanged = -1;
    const bool changed = ReformatAfterEdit(view, work, &firstChanged);
    if (redraw)
        InvalidateFromChange(view, work, changed, firstChanged >= 0 ? std::min(firstChanged, line) : line);
    RemoveZombiesInRange(view, work);
    view.CaretGoTo(caretAt);
    view.ResyncOtherViews();
    view.ShowCaret();
    return EditResult();
}

EditResult InsertTempoMarking(EditView& view)
{
    const EditSnapshot edit = BeginEdit(view);
    STATE at = view.CaretCursor();
    std::vector<LNK*> cells;
    std::vector<int> lines;
    EditResult result;
    const bool aligned = TempoCellsAt(at, cells, &lines);
    const TEMPO tempo = at.TempoAt(MoveForward);
    const int height = TempoHeightAtCaret(view);
    if (!aligned) {
        result = TempoNotAligned();
    } else if (TempoAlreadyThere(cells, lines, kTempoMarking, tempo, true, height, ItemIsTempoMarking)) {
        // The same marking stands here in every stave: nothing to add.
        result = EditResult(false).SetBeep(true);
    } else {
        const CaretPosition caretAt = view.CaretSavedPosition();
        view.HideCaret();
        TempoPutItem(cells, lines, kTempoMarking, tempo, true, height, ItemIsTempoMarking);
        BLOC work(at);
        int firstChanged = -1;
        const bool changed = ReformatAfterEdit(view, work, &firstChanged);
        InvalidateFromChange(view, work, changed, firstChanged);
        view.CaretGoTo(caretAt);
        view.ResyncOtherViews();
        view.ShowCaret();
    }
    EndEdit(view, edit);
    return result;
}
