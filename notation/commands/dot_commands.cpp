#include "notation/commands/dot_commands.h"

#include "notation/commands/bar_operations.h"
#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/commands/note_entry_commands.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/mplt_info.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/formatting/beaming.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/formatting/stem_directions.h"
#include "notation/formatting/strand_runs.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/model/strand.h"

#include <algorithm>

namespace {

constexpr int kDotCommandSingle = 32793;
constexpr int kDotCommandDouble = 32794;

// The time one or two dots add to a note of this undotted length.
int DotExtraTime(int base, int dots)
{
    if (dots >= 2)
        return base / 2 + base / 4;
    if (dots == 1)
        return base / 2;
    return 0;
}

// The dotted cell: the last cell with a musical item at or before the cursor
// (stepping off the end of the part first). False when there is none in the
// bar's reach.
bool DotFindCell(STATE& at)
{
    if (at.AtEndOfPart() || at.CellOffset() == 0)
        at.StepBack(MoveCurrentStrandOnly);
    for (int guard = at.CellIndex(); guard >= 0; --guard) {
        const LNK* cell = at.Cell();
        if (cell == nullptr || CellHasStartOfPart(cell) || CellHasBarline(cell))
            return false;
        if (CellHasNoteOrRest(cell) || CellHasChordSymbol(cell))
            return true;
        const int index = at.CellIndex();
        at.StepBack(MoveCurrentStrandOnly);
        if (at.CellIndex() == index)
            return false;
    }
    return false;
}

// Whether a multiplet the cell lies in takes `extra` more written time: its
// written length (n times its unit) must hold the written time of its cells
// from its start up to and including this one, plus the extra. A cell
// outside any multiplet always has room.
bool DotRoomInMultiplet(const STATE& at, int extra)
{
    const int state = at.MultipletState();
    if (state != 1 && state != 3)
        return true;
    const Strand* strand = at.CurrentTimeCursor().GetStrand();
    if (strand == nullptr)
        return false;
    int written = 0;
    for (int i = at.CellIndex(); i >= 0; --i) {
        const LNK* cell = &strand->CellAt(i);
        if (const ITM* start = CellMultipletStartItem(cell)) {
            if (CellHasTimedItem(cell))
                written += CellDuration(cell);
            return written + extra <= MpltSpan(&start->info, 0);
        }
        if (CellHasTimedItem(cell))
            written += CellDuration(cell);
        if (CellHasBarline(cell) || CellHasStartOfPart(cell))
            break;
    }
    return false;
}

} // namespace

EditResult ToggleDotsOnRange(EditView& view, BLOC& range, bool invalidate, bool doubleDots)
{
    STATE& start = range.Start();
    Score* score = start.GetScore();
    if (score == nullptr || !AtEndOfMusic(start))
        return EditResult(false).SetBeep(true);
    const int line = start.LineCounter();
    const int strandIndex = start.CurrentStrand();
    const std::uint32_t flags = range.Flags();
    range.ScopeCurrentStrandOnly();

    // The rule check on the dotted cell's main item.
    STATE at = start;
    if (!DotFindCell(at)) {
        range.SetFlagWord(flags);
        return EditResult(false).SetBeep(true);
    }
    LNK* cell = at.Cell();
    const NOTE main = CellMainItemWord(cell);
    // A note, a shown rest or a shown chord symbol.
    const bool shown = ItemIsNote(&main) || (ItemIsRest(&main) && !CellHasGhostRest(cell))
        || (ItemIsChordSymbol(&main) && !ItemIsHidden(&main));
    if (!shown || ItemIsWholeBar(&main)) {
        range.SetFlagWord(flags);
        return EditResult(false).SetBeep(true);
    }
    const int present = ItemDots(&main);
    int wanted = doubleDots ? 2 : 1;
    if (present == wanted)
        wanted = 0;
    const int value = ItemValue(&main);
    if (wanted > 0 && (value >= 7 || (wanted == 2 && value == 6))) {
        range.SetFlagWord(flags);
        return EditResult(false).SetBeep(true);
    }
    const int base = 128 >> std::clamp(value, 0, 7);
    const int extra = DotExtraTime(base, wanted) - DotExtraTime(base, present);
    if (extra > 0) {
        if (!DotRoomInMultiplet(at, extra)) {
            range.SetFlagWord(flags);
            return EditResult(false).SetMessage(kMessageNoRoomInMultiplet);
        }
        STATE ended(score, strandIndex);
        ended.MoveToEnd(0);
        const int barLength = ended.BarLength();
        const int used = ended.TimeInBar() >= barLength ? barLength : ended.TimeInBar();
        if (used + extra > barLength) {
            range.SetFlagWord(flags);
            return EditResult(false).SetMessage(kMessageNoRoomInBar);
        }
    }

    // The real run: the dots, the strand re-timed from the dotted cell, the
    // other strands brought up, and the bar closed when it became full.
    const int dotted = at.CellIndex();
    const int timeInBar = at.CurrentTimeInBarAt(MoveBackward);
    CellToggleDots(cell, doubleDots ? 2 : 1);
    Strand& strand = score->StrandAt(strandIndex);
    StrandRetimeCells(strand, at.KeyAt(MoveBackward), dotted, -1);
    score->RebuildBarIndex(0);
    score->RebuildLineTable();
    STATE placed(score, strandIndex);
    placed.MoveToCell(dotted, 0);
    const NOTE now = CellMainItemWord(placed.Cell());
    if (placed.StrandCount() > 1)
        CatchUpOtherStrands(placed, timeInBar + ItemDuration(&now));
    range.SetAllCursors(placed);
    range.Start().SeekClass(MoveBackward | MoveStepFirst | MoveStopMainBarline);
    range.End().MoveToEnd(0);
    range.RewindWorking();
    FormatAfterRun(range, 0, false);
    STATE ended(score, strandIndex);
    ended.MoveToEnd(0);
    if (ended.TimeInBar() == ended.BarLength())
        CloseMusic(range, 0);

    int first = -1;
    STATE onDotted(score, strandIndex);
    onDotted.MoveToCell(dotted, 0);
    range.SetAllCursors(onDotted);
    const bool changed = ReformatAfterEdit(view, range, &first);
    if (invalidate)
        InvalidateFromChange(view, range, changed, first >= 0 ? std::min(first, line) : line);
    STATE caret(score, strandIndex);
    caret.MoveToEnd(0);
    CaretPosition place = view.CaretSavedPosition();
    place.strand = caret.CurrentStrand();
    place.cell = caret.CellIndex();
    place.offset = caret.CellOffset();
    view.CaretGoTo(place);
    view.CaretScrollIntoView();
    view.ResyncOtherViews();
    range.SetFlagWord(flags);
    return EditResult(true);
}

EditResult ToggleDotsAtCaret(EditView& view, bool doubleDots)
{
    STATE& caret = view.CaretCursor();
    if (view.EditDocument() == nullptr || caret.GetScore() == nullptr)
        return EditResult(false);
    // The dots act on the note just entered, never on a block: a beep, and
    // nothing changes.
    if (view.IsBlockSelected())
        return EditResult(false).SetBeep(true);
    const bool ghostRoad = caret.GhostRestAround();
    // Only the note just entered takes dots: anywhere else in the music the
    // command refuses with a beep, so that the key is never silently lost.
    if (!ghostRoad && !((caret.CellOffset() != 0 || caret.AtEndOfPart()) && AtEndOfMusic(caret)))
        return EditResult(false).SetBeep(true);
    const EditSnapshot snapshot = BeginEdit(view);
    EditResult result(false);
    if (!snapshot.blockSelected) {
        view.HideCaret();
        if (ghostRoad)
            result = InsertDottedRunOnRange(view, view.Selection(), true, doubleDots);
        else
            result = ToggleDotsOnRange(view, view.Selection(), true, doubleDots);
        view.ShowCaret();
    }
    EndEdit(view, snapshot);
    return result;
}

EditCallback DotCommandCallback(int id)
{
    if (id == kDotCommandSingle)
        return [](EditView& v) { return ToggleDotsAtCaret(v, false); };
    if (id == kDotCommandDouble)
        return [](EditView& v) { return ToggleDotsAtCaret(v, true); };
    return {};
}
