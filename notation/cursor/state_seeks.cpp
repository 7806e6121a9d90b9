// STATE: the seek engine, the named seeks, the walks to tail-join and
// multiplet boundaries and the moves that an item-cursor search guides.
#include "notation/cursor/state.h"

#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"

#include <cstdlib>

// Moves the position through the cells until a test, a code, a bar line class, a time step or the
// end of the strand stops it, and answers the time travelled. The named seeks supply a stop
// condition to one engine, which reads direction and stopping rules from the flags. Other moves
// let a copy of the item cursor search first and bring the state over only on success, so a failed
// search leaves the position alone. Walks that step the state also stop when a step changes
// nothing, which prevents endless loops. When the flags ask for all strands, the others are
// aligned after the current one has arrived.
template<class Stop> int STATE::SeekBody(Stop stop, int flags)
{
    if (score_ == nullptr)
        return 0;
    const int g = flags & MoveOneStrandMask;
    const int classes = MoveFlagsBarlineClasses(flags);
    const bool stopAtStep = (flags & MoveStopAtTimeStep) != 0;
    const bool stepFirst = (flags & MoveStepFirst) != 0;
    const int s = timePosition_;
    const auto atEnd = [this] { return AtEndOfPart() || CurrentTimeCursor().AtEnd(); };
    // A pending offset on the first cell still leaves time to go back over, so that is not yet the
    // start.
    const auto atStart
        = [this] { return CellOffset() == 0 && (AtStartOfPart() || CurrentTimeCursor().AtStart()); };
    const auto classStop = [&] { return classes != 0 && HasBarlineClass(classes); };
    int result = 0;
    switch (MoveFlagsDirection(flags)) {
    case MoveForward:
        if (stopAtStep && TimeToNextCell() != 0)
            break;
        // With an offset pending the cell is already behind, so it is left even without
        // MoveStepFirst and cannot match as its own successor.
        if (CellOffset() > 0 || (stepFirst && !atEnd()))
            StepForward(g);
        // The end is checked before the stop condition, so a match on the end cell is not tested;
        // arriving there looks the same to the caller as finding nothing.
        while (!atEnd()) {
            if (stop() || classStop() || (stopAtStep && TimeToNextCell() != 0))
                break;
            const int index = CellIndex();
            StepForward(g);
            if (CellIndex() == index)
                break;
        }
        result = timePosition_ - s;
        break;
    case MoveBackward: {
        // The time just behind the position is the offset when inside a span, otherwise the
        // duration of the current cell.
        const auto stepStop = [this] { return (CellOffset() > 0 ? CellOffset() : CellDuration()) != 0; };
        if (stopAtStep && stepStop())
            break;
        if (CellOffset() > 0 || (stepFirst && !atStart()))
            StepBack(g);
        while (!atStart()) {
            if (stop() || classStop() || (stopAtStep && stepStop()))
                break;
            const int index = CellIndex();
            const int offset = CellOffset();
            StepBack(g);
            // The offset is compared too, since a step back may change only the offset and remain
            // on the same cell.
            if (CellIndex() == index && CellOffset() == offset)
                break;
        }
        // Subtracted the other way round than in the forward case, so a move back also yields a
        // positive time.
        result = s - timePosition_;
        break;
    }
    default:
        break;
    }
    if (MoveFlagsAllStrands(flags))
        AlignStrands();
    return result;
}

int STATE::Seek(CellTest test, int flags)
{
    // A null test never stops the walk, leaving only the flags and the strand's bounds; SeekClass
    // relies on this.
    return SeekBody([&] { return test != nullptr && TestCell(test); }, flags);
}

int STATE::SeekCode(std::uint32_t code, int flags)
{
    return SeekBody([&] { return code != 0 && HasCode(code); }, flags);
}

int STATE::SeekClass(int flags)
{
    // Without any class in the flags the null test would let the seek run to the end, so the full
    // set is filled in.
    if (MoveFlagsBarlineClasses(flags) == 0)
        flags |= MoveBarlineClasses;
    return Seek(nullptr, flags);
}

bool STATE::AllStrandsToNextBarline(int flags)
{
    SeekClass(0x220C | (flags & 3));
    const int n = StrandCount();
    for (int i = 0; i < n; ++i) {
        if (i == current_)
            continue;
        TimeCursor& c = sub_[static_cast<std::size_t>(i)];
        if (flags & MoveStepFirst)
            c.StepForward();
        // Each remaining strand looks for a bar line among its own cells, so strands with
        // different cell counts in the bar still reach one of their own.
        while (!c.AtBarline() && !c.AtEnd()) {
            const int index = c.Index();
            c.StepForward();
            if (c.Index() == index)
                break;
        }
    }
    return true;
}

namespace {

// Steps with `step` until `done` holds or the cursor stops moving; the total
// time stepped.
template<class Step, class Done> int WalkUntil(STATE& s, Step step, Done done)
{
    int total = 0;
    while (!done()) {
        const int index = s.CellIndex();
        const int offset = s.CellOffset();
        total += step();
        if (s.CellIndex() == index && s.CellOffset() == offset)
            break;
    }
    return total;
}

} // namespace

int STATE::StepToTailJoinEnd(int flags)
{
    return WalkUntil(
        *this, [&] { return StepForward(flags); }, [&] { return TailJoinState() == 2 || AtEndOfPart(); });
}

int STATE::StepToTailJoinStart(int flags)
{
    int total = WalkUntil(
        *this, [&] { return StepBack(flags); }, [&] { return TailJoinState() == 1 || AtStartOfPart(); });
    // The walk can stop with an offset pending; one more step back takes it off, and that time
    // joins the total.
    if (CellOffset() > 0)
        total += StepBack(flags);
    return total;
}

int STATE::StepToMultipletEnd(int flags)
{
    return WalkUntil(
        *this, [&] { return StepForward(flags); }, [&] { return AtMultipletEnd() || AtEndOfPart(); });
}

int STATE::StepToMultipletStart(int flags)
{
    return WalkUntil(
        *this, [&] { return StepBack(flags); }, [&] { return AtMultipletStart() || AtStartOfPart(); });
}

int STATE::MoveToFound(const ItemCursor& found, int flags, bool zeroOffset)
{
    const int before = timePosition_;
    MoveToCell(found.Index(), flags);
    if (zeroOffset)
        SetCellOffset(0, flags);
    if (MoveFlagsAllStrands(flags))
        AlignStrands();
    // The distance has no sign, and 0 may also mean that the target lies at the same time, so
    // callers cannot read it as failure.
    return std::abs(timePosition_ - before);
}

int STATE::MoveToBracketEnd(int flags)
{
    ItemCursor c = CurrentItemCursor();
    if (!c.SeekBracketEndBarline(flags))
        return 0;
    return MoveToFound(c, flags & MoveOneStrandMask, true);
}

int STATE::MoveToBracketStart(int flags)
{
    ItemCursor c = CurrentItemCursor();
    if (!c.SeekBracketStartBarline(flags))
        return 0;
    return MoveToFound(c, flags & MoveOneStrandMask, true);
}

bool STATE::MoveToBracketEndAhead(int flags)
{
    // A caller that asks to step off first gets no move when it already stands on a bracket end.
    if ((flags & MoveStepFirst) && AtBracketEnd())
        return false;
    ItemCursor c = CurrentItemCursor();
    constexpr int kAhead = MoveForward | MoveStepFirst | MoveStopMainBarline | MoveStopExtraBarline;
    do {
        const int index = c.Index();
        c.SeekClass(kAhead);
        // The search passes plain bar lines but halts at the first bracket or repeat bar line.
        if (c.Index() == index)
            break;
    } while (!c.AtEnd() && !c.HasBracketBarline() && !c.HasRepeatStartBarline() && !c.HasRepeatEndBarline());
    // Meeting a bracket start or a repeat first ends the search without success, and the state has
    // not moved.
    if (!c.HasBracketEndBarline())
        return false;
    MoveToFound(c, flags & MoveOneStrandMask, true);
    return true;
}

bool STATE::MoveToFirstSegno(int flags)
{
    ItemCursor c = CurrentItemCursor();
    if (!c.MoveToFirstSegno())
        return false;
    MoveToFound(c, flags & MoveOneStrandMask, true);
    return true;
}

namespace {

// The far end of the run of grace cells after (or before) the cursor's cell,
// stopping at a bar line, a note cell or the strand's end; the number of
// grace cells passed and the index of the last one (-1 when none).
int GraceRun(ItemCursor c, bool forward, int* last)
{
    int count = 0;
    *last = -1;
    while (forward ? (c.Next() && c.IsValid()) : c.Prev()) {
        // Cells with neither grace nor a stopping item are passed without being counted, so the
        // count can be smaller than the distance in cells.
        if (c.AtBarline() || c.HasPitchedNote() || (forward ? c.AtEnd() : c.AtStart()))
            break;
        if (c.HasGrace()) {
            *last = c.Index();
            ++count;
        }
    }
    return count;
}

// The far end of the run of ghost-rest cells at or next to the cursor's cell
// in a direction (the cell itself tested first), markup-only cells skipped and
// bar lines ending the run; -1 when the first cell that counts is no ghost.
int GhostRunEnd(ItemCursor c, bool forward)
{
    int far = -1;
    while (c.IsValid()) {
        // Markup-only cells let the walk go on without moving the far end, so the result is the
        // index of a ghost-rest cell.
        if (c.HoldsOnlyGhostRests())
            far = c.Index();
        else if (!c.HoldsOnlyMarkup() || c.TestCell(CellHasBarline) || (forward ? c.AtEnd() : c.AtStart()))
            break;
        if (forward ? (c.AtEnd() || !c.Next()) : !c.Prev())
            break;
    }
    return far;
}

} // namespace

int STATE::MoveToFirstGraceBehind()
{
    int last = -1;
    // Walking backward, the last grace cell found is the first in reading order. With grace cells
    // at 7, 8 and 9 before the cell at 10, the state moves to 7 and 3 is returned, a count and not
    // a time.
    const int count = GraceRun(CurrentItemCursor(), false, &last);
    if (last >= 0)
        MoveToCell(last, 0);
    return count;
}

int STATE::MoveOverGhostRests(int flags)
{
    ItemCursor from = CurrentItemCursor();
    // A run reaching back from here wins and gives its first cell; only without one is the run
    // ahead tried, giving its last cell.
    int far = GhostRunEnd(from, false);
    if (far < 0)
        far = GhostRunEnd(from, true);
    // Inside the span after a cell that ends the search at once, a run may still begin at the next
    // cell, so the cursor moves there and looks again.
    if (far < 0 && CellOffset() > 0 && from.Next() && from.IsValid()) {
        far = from.HoldsOnlyGhostRests() ? from.Index() : -1;
        const int further = GhostRunEnd(from, true);
        if (further >= 0)
            far = further;
    }
    if (far < 0)
        return 0;
    ItemCursor target = from;
    target.SetIndex(far);
    return MoveToFound(target, flags, false);
}

int STATE::MoveToPitchedCell(NoteGroupStart* out, int flags)
{
    ItemCursor c = CurrentItemCursor();
    if (!c.MoveToNoteGroupStart(out))
        return 0;
    const int before = timePosition_;
    MoveToFound(c, flags, true);
    // Signed, unlike the distance from MoveToFound: going back from 480 to 384 gives 96, and a
    // move forward gives a negative number.
    return before - timePosition_;
}

