// Drawing the selection line by line.
#include "notation/formatting/range_selection.h"

#include "notation/cursor/strand_scope.h"

namespace {

// The line a drawing start on the cursor lies on (a line-break bar line
// opens the next line).
int StartLine(const STATE& cursor)
{
    return cursor.LineIndex(MoveForward);
}

} // namespace

SelectionEnds SelectionEndsOf(const BLOC& selection)
{
    SelectionEnds ends;
    // The result holds pointers into the selection, so the selection must outlive it.
    ends.range = &selection;
    const bool fromStart = selection.TestFlags(BLOC::kChangedToWorking);
    const bool toEnd = selection.TestFlags(BLOC::kChangedFromWorking);
    if (!fromStart && !toEnd) {
        ends.from = &selection.Start();
        ends.to = &selection.End();
    } else {
        ends.from = fromStart ? &selection.Start() : &selection.Working();
        ends.to = toEnd ? &selection.End() : &selection.Working();
    }
    ends.ok = true;
    return ends;
}

std::pair<int, int> SelectionLineRange(const BLOC& selection)
{
    const SelectionEnds ends = SelectionEndsOf(selection);
    return { StartLine(*ends.from), ends.to->LineCounter() };
}

SelectionEnds SetUpSelectionLine(BLOC& range, const BLOC& selection, int& line)
{
    SelectionEnds ends = SelectionEndsOf(selection);
    if (StartLine(*ends.from) > line)
        line = StartLine(*ends.from);
    if (ends.to->LineCounter() < line) {
        ends.ok = false;
        return ends;
    }
    // Must come before ScopeMoveFlags, which reads the scope set here.
    StrandScope(selection).ApplyTo(range);
    const int flags = range.ScopeMoveFlags();
    STATE& start = range.Start();
    start = *ends.from;
    if (!selection.IsBlockSelected())
        start.MoveToStart(selection.CurrentStrand());
    // Measured again on start, not on from, since MoveToStart may have put it on an earlier line.
    if (StartLine(start) < line)
        start.MoveToLine(line, flags);
    range.Working() = start;
    STATE& end = range.End();
    if (ends.to->LineCounter() == line) {
        end = *ends.to;
    } else {
        end = start;
        end.SeekLineBreak(MoveForward | MoveInclusive | flags);
    }
    return ends;
}

bool NextSelectionLine(BLOC& range, int lastLine, const STATE& to)
{
    STATE& end = range.End();
    const int next = end.LineCounter() + 1;
    if (next > lastLine || end.AtEndOfPart() || STATE::ComparePosition(end, to) >= 0)
        return false;
    const int flags = range.ScopeMoveFlags();
    // Both copies are taken before end moves; afterwards they would hold the new line's end.
    range.Start() = end;
    range.Working() = end;
    // In the other case the end may stand on the break that closed its line; MoveStepFirst takes
    // it off, or the seek could stop there again.
    if (to.LineCounter() == next)
        end = to;
    else
        end.SeekLineBreak(MoveForward | MoveStepFirst | flags);
    return true;
}

bool DrawHighlight(const BLOC& selection, HighlightPainter& painter)
{
    const auto [first, last] = SelectionLineRange(selection);
    // DrawSelection takes a non-const range; the copy keeps its changes off the caller's
    // selection.
    BLOC copy(selection, true);
    painter.AcquireDC();
    painter.BeginDraw(kHighlightDrawMode, kHighlightDrawFlags);
    painter.DrawSelection(copy, first, last);
    painter.EndDraw();
    painter.ReleaseDC();
    return true;
}
