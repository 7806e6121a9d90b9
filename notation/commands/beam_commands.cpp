/*
 * Joins and breaks the tails of notes by setting or clearing the tjn mark of cells, then has
 * stems, ties, spacing and lines redone around the change. A marked cell is joined to what follows
 * it, so the last note of a group carries no mark. The main command acts as a switch: joins found
 * in the range are broken, and only when there are none are tails joined, by the default pattern
 * for a block or between two notes at the caret. The formatting passes work on the caller's range,
 * which is why its cursors are saved and put back around them.
 */
#include "notation/commands/beam_commands.h"

#include "notation/commands/accidentals.h"
#include "notation/commands/edit_scaffold.h"
#include "notation/commands/edit_view.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/range_snapshot.h"
#include "notation/cursor/state.h"
#include "notation/cursor/strand_scope.h"
#include "notation/score/score.h"
#include "notation/formatting/beaming.h"
#include "notation/formatting/spacing_passes.h"
#include "notation/formatting/stem_directions.h"
#include "notation/formatting/tie_formatting.h"
#include "notation/model/cell_edits.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"
#include "notation/model/strand.h"

#include <algorithm>

namespace {

// The command ids that BeamCommandCallback answers to.
constexpr int kBeamJoin = 32810;
constexpr int kBeamJoinBarTails = 32790;

bool BeamCellTimed(const LNK* cell)
{
    return (CellFindFirst(cell, ItemHasDuration) != 0);
}

// A pitched note or chord symbol.
bool BeamCellPitched(const LNK* cell)
{
    return CellHasNoteOrChordSymbol(cell) != 0;
}

// A cell whose note can take a beam: pitched, a quaver or shorter.
bool BeamCellJoinable(const LNK* cell)
{
    if (!BeamCellPitched(cell))
        return false;
    const NOTE main = CellMainItemWord(cell);
    return ItemValue(&main) >= 4 && !ItemIsWholeBar(&main);
}

// The next (direction > 0) or previous cell with a timed item from `index`
// (not included), passing over bar lines and other untimed cells; -1 at the
// end or start of the part.
int BeamTimedNeighbour(const Strand& strand, int index, int direction)
{
    // Cell 0 is not returned, so callers may take a result above 0 as found. Timed rests count as
    // neighbours, and because bar lines are passed over a group can run across one.
    for (int k = index + direction; k > 0 && k < strand.Count(); k += direction) {
        const LNK* cell = &strand.CellAt(k);
        if (CellHasEndOfPart(cell) || CellHasStartOfPart(cell))
            return -1;
        if (BeamCellTimed(cell))
            return k;
    }
    return -1;
}

// Stems, ties and the first spacing pass over the range (as it stands), then
// the lines laid out again and repainted from `line`; the range comes back.
void BeamFormatAfter(EditView& view, BLOC& range, int line, bool invalidate)
{
    const RangeSnapshot snapshot(range);
    range.Widen(2, 1);
    // Every pass below starts from this same widened range, so it is restored between them.
    const RangeSnapshot widened(range);
    SetStemDirections(range, 0, true);
    range.Restore(widened);
    FormatTies(range, 0);
    range.Restore(widened);
    const std::uint32_t flags = range.Flags();
    // Spacing is done over all strands even when the edit was limited to one; the flag word saved
    // above brings the caller's scope back.
    range.ScopeAllStrands();
    SpacingPass1(range, true);
    range.SetFlagWord(flags);
    range.Restore(widened);
    int first = -1;
    const bool relaid = ReformatAfterEdit(view, range, &first);
    if (invalidate)
        InvalidateFromChange(view, range, relaid, first >= 0 ? std::min(first, line) : line);
    // The cursors return to where they stood before the widening.
    range.Restore(snapshot);
}

} // namespace

// With `doIt` false this only looks: it returns at the first mark found and changes nothing. With
// `doIt` true it clears the marks in each strand in scope and reports whether the range held one.
bool BreakTailsInRange(BLOC& range, bool doIt)
{
    Score* score = range.GetScore();
    if (score == nullptr)
        return false;
    const StrandScope scope(range);
    bool found = false;
    for (int s = 0; s < range.StaveCount(); ++s) {
        if (!scope.Includes(s))
            continue;
        Strand& strand = score->StrandAt(s);
        const int last = std::min(range.End().StrandCellIndex(s), strand.Count() - 1);
        int from = range.Start().StrandCellIndex(s);
        // A start before cell 6 also cuts the join that leads into cell 6. If cell 5 is a rest and
        // cell 4 a note, the search goes back to 4, whose mark carries the beam over the rest.
        if (range.Start().StrandCellOffset(s) == 0 && from > 0)
            --from;
        while (from > 0 && !BeamCellPitched(&strand.CellAt(from)))
            --from;
        int k = from;
        for (; k <= last; ++k) {
            LNK* cell = &strand.CellAt(k);
            if (CellTjn(cell) == 0)
                continue;
            found = true;
            if (!doIt)
                return true;
            CellSetTjn(cell, 0);
        }
        // The marks beyond the range are cleared only along with the others; they do not count as
        // found.
        if (!doIt)
            continue;
        // On to the next pitched note: the group does not run on past it.
        for (; k < strand.Count(); ++k) {
            LNK* cell = &strand.CellAt(k);
            if (BeamCellPitched(cell) || CellHasEndOfPart(cell))
                break;
            if (CellTjn(cell) != 0)
                CellSetTjn(cell, 0);
        }
    }
    // The marks changed under the three cursors, so their tail context is renewed, for the current
    // strand alone when the range moves in one strand.
    if (found && doIt) {
        range.Start().RefreshTailContext(range.IsOneStrandMove() ? MoveCurrentStrandOnly : 0);
        range.End().RefreshTailContext(range.IsOneStrandMove() ? MoveCurrentStrandOnly : 0);
        range.Working().RefreshTailContext(range.IsOneStrandMove() ? MoveCurrentStrandOnly : 0);
    }
    return found;
}

// Lets FormatBeams choose the groups. The range is widened first so that a bare caret also has
// notes to work on, and it is put back on success and on refusal alike.
EditResult JoinTailsByPatternOnRange(EditView& view, BLOC& range, bool invalidate)
{
    if (range.GetScore() == nullptr)
        return EditResult(false).SetBeep(true);
    const RangeSnapshot before(range);
    // Taken before the widening, which may move the start to an earlier line.
    const int line = range.Start().LineCounter();
    range.Widen(1, 1);
    if (STATE::SamePosition(range.Start(), range.End()))
        range.Widen(2, 1);
    const RangeSnapshot widened(range);
    // The call with false decides whether there is anything to do; the call with true follows from
    // the same widened range.
    if (!FormatBeams(range, false, 0)) {
        range.Restore(before);
        return EditResult(false).SetBeep(true);
    }
    range.Restore(widened);
    FormatBeams(range, true, 0);
    range.Restore(widened);
    BeamFormatAfter(view, range, line, invalidate);
    range.Restore(before);
    return EditResult(true);
}

EditResult JoinOrBreakTailsCommand(EditView& view)
{
    STATE& caret = view.CaretCursor();
    Score* score = caret.GetScore();
    if (view.EditDocument() == nullptr || score == nullptr)
        return EditResult(false).SetBeep(true);
    view.HideCaret();
    const EditSnapshot snapshot = BeginEdit(view);
    BLOC& range = view.Selection();
    const int line = range.Start().LineCounter();
    // Stays a refusal with a beep unless one of the branches below succeeds.
    EditResult result = EditResult(false).SetBeep(true);
    // The search reaches back to the note before the range, so a caret between two joined notes
    // breaks them instead of joining them again.
    if (BreakTailsInRange(range, false)) {
        const RangeSnapshot before(range);
        BreakTailsInRange(range, true);
        range.Restore(before);
        BeamFormatAfter(view, range, line, true);
        result = EditResult(true);
    } else {
        // A block of whole cells takes the default pattern; at a caret the
        // notes either side of it are joined.
        bool wholeCell = false;
        const StrandScope scope(range);
        for (int s = 0; s < range.StaveCount() && !wholeCell; ++s)
            if (scope.Includes(s))
                wholeCell = range.Start().StrandCellIndex(s) + (range.Start().StrandCellOffset(s) != 0 ? 1 : 0)
                    < range.End().StrandCellIndex(s);
        if (wholeCell && view.IsBlockSelected()) {
            result = JoinTailsByPatternOnRange(view, range, true);
        } else {
            const int strandIndex = caret.CurrentStrand();
            Strand& strand = score->StrandAt(strandIndex);
            const int here = caret.CellIndex();
            const LNK* cell = caret.Cell();
            const bool atStart = caret.CellOffset() == 0 && !caret.AtEndOfPart();
            int first = -1;
            int second = -1;
            // At a ghost rest nothing is joined, unless the caret stands before a cell that also
            // holds a pitched item.
            if (cell != nullptr && !(CellHasGhostRest(cell) && !(atStart && BeamCellPitched(cell)))) {
                // Before a note, that note is joined to the next one. Inside or after a timed cell
                // the cell itself is the first. Before a bar line at 7 with notes at 6 and 8, the
                // pair is 6 and 8.
                if (atStart && BeamCellPitched(cell))
                    first = here;
                else if (atStart && BeamCellTimed(cell))
                    first = BeamTimedNeighbour(strand, here, -1); // the notes either side of a rest
                else
                    first = BeamCellTimed(cell) ? here : BeamTimedNeighbour(strand, here, -1);
                if (first > 0)
                    second = BeamTimedNeighbour(strand, std::max(first, here), 1);
            }
            // A neighbour may be a rest or a crotchet; then nothing is joined and the beep stands.
            if (first > 0 && second > first && BeamCellJoinable(&strand.CellAt(first))
                && BeamCellJoinable(&strand.CellAt(second))) {
                // Whole groups: back to the first note joined into the start,
                // on to the last note of the group the end begins.
                for (int prev = BeamTimedNeighbour(strand, first, -1);
                     prev > 0 && CellTjn(&strand.CellAt(prev)) != 0; prev = BeamTimedNeighbour(strand, prev, -1))
                    first = prev;
                // With 4 and 5 joined, 6 and 7 joined, and the caret between 5 and 6, the pair 5
                // and 6 grows to 4 and 7.
                while (CellTjn(&strand.CellAt(second)) != 0) {
                    const int next = BeamTimedNeighbour(strand, second, 1);
                    if (next <= 0)
                        break;
                    second = next;
                }
                bool changed = false;
                // Stops before `second`, so the group's last note stays unmarked. Timed rests in
                // between are marked too, which lets the beam run over them; BreakTailsInRange
                // clears those marks again.
                for (int k = first; k < second; ++k) {
                    LNK* c = &strand.CellAt(k);
                    if (BeamCellTimed(c))
                        changed = CellSetTjn(c, 1) || changed;
                }
                if (changed) {
                    STATE at(score, strandIndex);
                    at.MoveToCell(first, 0);
                    const RangeSnapshot before(range);
                    // The range is moved onto the group and limited to the caret's strand for the
                    // formatting; its flags and cursors are put back afterwards.
                    range.SetAllCursors(at);
                    range.End().MoveToCell(second, MoveCurrentStrandOnly);
                    const std::uint32_t flags = range.Flags();
                    range.ScopeCurrentStrandOnly();
                    range.Start().RefreshTailContext(MoveCurrentStrandOnly);
                    BeamFormatAfter(view, range, line, true);
                    range.SetFlagWord(flags);
                    range.Restore(before);
                    result = EditResult(true);
                }
            }
        }
    }
    EndEdit(view, snapshot);
    view.ShowCaret();
    return result;
}

// Applies the default pattern whether or not tails are already joined, unlike
// JoinOrBreakTailsCommand, which would break them.
EditResult JoinBarTailsCommand(EditView& view)
{
    if (view.EditDocument() == nullptr || view.CaretCursor().GetScore() == nullptr)
        return EditResult(false).SetBeep(true);
    view.HideCaret();
    const EditSnapshot snapshot = BeginEdit(view);
    EditResult result = JoinTailsByPatternOnRange(view, view.Selection(), true);
    EndEdit(view, snapshot);
    view.ShowCaret();
    return result;
}

EditCallback BeamCommandCallback(int id)
{
    if (id == kBeamJoin)
        return [](EditView& v) { return JoinOrBreakTailsCommand(v); };
    if (id == kBeamJoinBarTails)
        return [](EditView& v) { return JoinBarTailsCommand(v); };
    // Any other id gets an empty callback.
    return {};
}
