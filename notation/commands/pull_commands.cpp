/*
 * Shifts a cell in time without disturbing the cells around it, by taking stored duration from one
 * side and giving it to the other. PullAtCaret tries the pull on a copy of the caret first and
 * opens an edit only if something would move; PullCell then does the work on the selection's
 * start. The view is invalidated from the change and the caret placed again before the edit
 * closes.
 */
#include "notation/commands/pull_commands.h"

#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/model/cell_queries.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"
#include "notation/model/strand.h"

#include <algorithm>
#include <cstdlib>

// A single item of another kind is enough to refuse the whole cell; a null cell is refused too.
bool CellAllMovable(const LNK* cell)
{
    if (cell == nullptr)
        return false;
    bool any = false;
    for (const CPT* node = cell; node != nullptr; node = node->next) {
        const NOTE* w = &node->item.word;
        if (!(ItemIsPlacedSymbol(w) || ItemIsText(w) || ItemIsGrace(w) || ItemIsClefChange(w)))
            return false;
        any = true;
    }
    return any;
}

// Returns how many units the cell moves, at most the size of n; 0 means refused or no room. A
// negative n pulls towards the cell before.
int PullCell(STATE& at, int n, bool apply)
{
    Score* score = at.GetScore();
    LNK* cell = at.Cell();
    if (score == nullptr || cell == nullptr || n == 0 || at.CellOffset() != 0 || !CellAllMovable(cell))
        return 0;
    Strand& strand = score->StrandAt(at.CurrentStrand());
    const int index = at.CellIndex();
    if (index <= 0 || index + 1 >= strand.Count())
        return 0; // the start and end of the part stay
    bool clefChange = false;
    for (const CPT* node = cell; node != nullptr; node = node->next)
        clefChange = clefChange || ItemIsClefChange(&node->item.word) != 0;
    // A clef change may not go back when several strands share its stave; forwards it is still
    // allowed.
    if (n < 0 && clefChange) {
        const int stave = at.StaveOfStrand(at.CurrentStrand());
        int strandsOnStave = 0;
        for (int s = 0; s < at.StrandCount(); ++s)
            if (at.StaveOfStrand(s) == stave)
                ++strandsOnStave;
        if (strandsOnStave > 1)
            return 0;
    }
    // The cell's stored step is its distance from the cell before; the
    // next cell's its distance from this one. One unit always stays.
    LNK& next = strand.CellAt(index + 1);
    const int room = n < 0 ? CellStoredDuration(cell) - 1 : CellStoredDuration(&next) - 1;
    // With stored steps of 4 here and 6 in the next cell, n = -5 finds room 3; the steps become 1
    // and 9, and the unchanged sum of 10 keeps the later cells in place.
    const int amount = std::min(std::abs(n), std::max(room, 0));
    if (amount <= 0)
        return 0;
    if (apply) {
        const int signedAmount = n < 0 ? -amount : amount;
        cell->SetDuration(CellStoredDuration(cell) + signedAmount);
        next.SetDuration(CellStoredDuration(&next) - signedAmount);
        score->RebuildBarIndex(0);
        score->RebuildLineTable();
        const CursorPosition position = at.Position();
        // The cursor goes back to the start and out again, as durations on its way have changed.
        at.MoveToStart(position.strand);
        at.GoTo(position);
    }
    return amount;
}

EditResult PullAtCaret(EditView& view, int n, int* moved)
{
    if (moved != nullptr)
        *moved = 0;
    STATE& caret = view.CaretCursor();
    if (view.EditDocument() == nullptr || view.IsBlockSelected() || caret.CellOffset() != 0)
        return EditResult(false);
    {
        STATE probe = caret;
        if (PullCell(probe, n, false) == 0)
            return EditResult(false);
    }
    const EditSnapshot snapshot = BeginEdit(view);
    BLOC& range = view.Selection();
    const int line = range.Start().LineCounter();
    view.HideCaret();
    const int amount = PullCell(range.Start(), n, true);
    range.RewindWorking();
    range.End() = range.Start();
    if (amount > 0)
        InvalidateFromChange(view, range, false, line);
    // The caret stays on the pulled cell, at its new place.
    const CursorPosition position = caret.Position();
    caret.MoveToStart(position.strand);
    caret.GoTo(position);
    view.ShowCaret();
    view.ResyncOtherViews();
    EndEdit(view, snapshot);
    if (moved != nullptr)
        *moved = amount;
    return EditResult(amount > 0);
}
