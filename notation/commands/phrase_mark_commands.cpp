/*
 * Puts phrase marks on a strand, removes them or turns them to the other side. PhraseMarkCommand
 * narrows a block to its outer notes or rests, then either hands an exact match to
 * PhraseRemoveOrTurn or inserts a new mark; without a block it looks for the mark around the
 * caret. The work is confined to the current strand.
 */
#include "notation/commands/phrase_mark_commands.h"

#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/phrase_marks.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/formatting/range_clearing.h"
#include "notation/model/cell_tests.h"
#include "notation/model/lnk.h"
#include "notation/model/strand.h"

#include <algorithm>

namespace {

bool PhraseCellTakesEnd(const LNK* cell)
{
    return cell != nullptr && (CellHasNote(cell) || CellHasVisibleRest(cell));
}

// The side (1 above) of the phrase mark that ends at or after the cell.
int PhraseSideAt(const Strand& strand, int from)
{
    // Role 2 ends a mark and carries the side; role 1 starts one. A start in the first cell
    // belongs to the mark looked for, but a later start before any end means another mark, so the
    // search gives up and answers above.
    for (int i = from; i < strand.Count(); ++i) {
        const LNK* cell = &strand.CellAt(i);
        if (CellPhraseRole(cell) == 2)
            return CellPhraseAbove(cell) != 0 ? 1 : 0;
        if (CellPhraseRole(cell) == 1 && i > from)
            break;
    }
    return 1;
}

// Removes the mark around the range or turns it to the direction.
EditResult PhraseRemoveOrTurn(BLOC& range, int direction)
{
    Score* score = range.GetScore();
    const Strand& strand = score->StrandAt(range.Start().CurrentStrand());
    const int side = PhraseSideAt(strand, range.Start().CellIndex());
    if (side == direction)
        return RemovePhraseMarks(range);
    return EditResult(RelayPhraseMarks(range.Start(), range.Start().CurrentStrand(), direction));
}

} // namespace

// The range is moved only on success. With the start inside cell 2, notes in 4 and 6 and bar lines
// in 3 and 7, the range becomes 4 to 6. A single note fails, since first equals last.
bool TrimRangeToNotes(BLOC& range)
{
    Score* score = range.GetScore();
    if (score == nullptr)
        return false;
    const int s = range.Start().CurrentStrand();
    const Strand& strand = score->StrandAt(s);
    int first = range.Start().CellIndex();
    if (range.Start().CellOffset() != 0)
        ++first;
    int last = std::min(range.End().CellIndex(), strand.Count() - 1);
    while (first <= last && !PhraseCellTakesEnd(&strand.CellAt(first)))
        ++first;
    while (last >= first && !PhraseCellTakesEnd(&strand.CellAt(last)))
        --last;
    if (first >= last)
        return false;
    range.Start().MoveToCell(first, MoveCurrentStrandOnly);
    range.End().MoveToCell(last, MoveCurrentStrandOnly);
    range.RewindWorking();
    return true;
}

EditResult PhraseMarkCommand(EditView& view, int direction)
{
    BLOC& selection = view.Selection();
    const bool block = view.IsBlockSelected();
    // A block over several strands is refused on a score of several staves;
    // on one stave the mark goes into the current strand.
    const Score* score = selection.GetScore();
    // Returns before HideCaret, so there is no caret to show again here.
    if (block && score != nullptr && score->Structure().StaveCount() > 1 && !selection.MovesOneStrand())
        return EditResult(false);
    view.HideCaret();
    EditResult result(false);
    const int line = selection.Start().LineCounter();
    if (block) {
        // The trimming and strand scope go to a separate range, leaving the view's selection as
        // the user made it.
        BLOC range(selection);
        range.ScopeCurrentStrandOnly();
        if (TrimRangeToNotes(range)) {
            if (IsExactPhrase(range)) {
                result = PhraseRemoveOrTurn(range, direction);
            } else {
                // Marks in the way are removed before the insertion, so the new one does not
                // overlap them.
                if (PhraseOverlaps(range, false, false) || PhraseContextOf(range.Start(), range.CurrentStrand()) == 4
                    || PhraseContextOf(range.End(), range.CurrentStrand()) == 4)
                    RemovePhraseMarks(range);
                result = EditResult(InsertPhraseMark(range, direction));
            }
        }
    } else {
        STATE& caret = view.CaretCursor();
        // Context 0 means no mark at the caret; the result then stays false and nothing is
        // redrawn.
        if (PhraseContextOf(caret, caret.CurrentStrand()) != 0) {
            BLOC range(caret);
            range.ScopeCurrentStrandOnly();
            FindPhraseAround(range);
            result = PhraseRemoveOrTurn(range, direction);
        }
    }
    if (result.IsOk())
        LineInvalidate(view, line > 0 ? line - 1 : 0, true);
    view.ShowCaret();
    return result;
}

std::function<EditResult(EditView&)> PhraseMarkCommandCallback(int id)
{
    if (id == 32914)
        return [](EditView& v) { return PhraseMarkCommand(v, 1); };
    if (id == 32916)
        return [](EditView& v) { return PhraseMarkCommand(v, 0); };
    // An empty std::function throws when called, so callers must test it first.
    return {};
}
