// The two spacing passes over a range.
#include "notation/formatting/spacing_passes.h"

#include "notation/cursor/cursor_position.h"
#include "notation/cursor/space_walk.h"
#include "notation/score/score.h"
#include "notation/formatting/format_progress.h"
#include "notation/formatting/strand_alignment.h"

#include <optional>

namespace {

// Steps the ends onto cell boundaries inside the range; false when the
// range spans no time or no cell.
bool PrepareEnds(BLOC& range)
{
    if (range.End().CellOffset() > 0)
        range.End().StepBack(0);
    if (range.Start().CellOffset() > 0)
        range.Start().StepForward(0);
    return range.Start().TimePosition() < range.End().TimePosition()
        && range.Start().CellIndex() < range.End().CellIndex();
}

bool AtEndCell(const STATE& w, const STATE& end)
{
    return w.CurrentStrand() == end.CurrentStrand() && w.CellIndex() >= end.CellIndex();
}

// At the end of the part on the last strand: no cell of any strand is left.
bool AtLastEnd(const STATE& w)
{
    return w.AtEndOfPart() && w.CurrentStrand() == w.StrandCount() - 1;
}

// One step to the next time point; false when the cursor did not move.
bool NextTimePoint(STATE& w)
{
    const CursorPosition before = w.Position();
    const int time = w.TimePosition();
    w.StepEvent(MoveForward);
    return !(w.Position() == before && w.TimePosition() == time);
}

// The number of cells of every strand: a bound on the time points of a walk.
long long WalkBound(const STATE& cursor)
{
    long long cells = 16;
    const int n = cursor.StrandCount();
    for (int i = 0; i < n; ++i)
        cells += cursor.StrandItemCursor(i).StrandCellCount();
    return cells * 4;
}

// The end of both passes: cell progress " " and the working cursor at the
// first change (or at the start position).
void FinishPass(BLOC& range, PassProgress& progress, int line, const std::optional<CursorPosition>& first,
    const CursorPosition& start)
{
    if (progress.Shown())
        ReportCellProgress(range, " ", line);
    range.Working().GoTo(first ? *first : start);
    progress.Finish();
}

// Puts a cursor back on its cell after the positions of the strands changed.
void Reseat(STATE& cursor)
{
    const CursorPosition at = cursor.Position();
    cursor.MoveToStart(at.strand);
    cursor.GoTo(at);
}

// One time walk gives every moment one position in every strand; the
// range's cursors stay on their cells.
void AlignMoments(BLOC& range)
{
    Score* score = range.Start().GetScore();
    if (score == nullptr || !AlignStrandTimes(*score))
        return;
    Reseat(range.Start());
    Reseat(range.End());
    Reseat(range.Working());
}

} // namespace

int SpacingPass1(BLOC& range, bool apply)
{
    // The moments of every strand first share one position (one time walk
    // over all strands); the overlaps are measured from there.
    if (apply)
        AlignMoments(range);
    if (!PrepareEnds(range))
        return 0;
    const int line = StrandProgressLine(range);
    int bound = range.End().TimePosition();
    const CursorPosition startPosition = range.Start().Position();
    const CursorPosition endPosition = range.End().Position();
    PassProgress progress(range, kChecklistSpacing);
    range.Working() = range.Start();
    range.Start().SeekClass(MoveBackward | MoveStepFirst);
    STATE& w = range.Working();
    if (w.CellOffset() > 0)
        w.StepForward(0);
    int total = 0;
    std::optional<CursorPosition> first;
    const bool walk = w.TimePosition() < bound;
    // Each insertion's walk goes on from the last one's (see space_walk.h).
    SpaceWalk insertions;
    for (long long guard = walk ? WalkBound(w) : 0; guard > 0; --guard) {
        if (progress.Cells(nullptr, line))
            break;
        const int d = w.MissingSpaceHere(MoveBackward, apply, &insertions);
        total += d;
        if (d > 0 && !first)
            first = w.Position();
        if (apply)
            bound += d;
        // The walk ends after the range's last moment in every strand: the
        // end's strand reaches its end cell (at the end of the part, its
        // end-of-part cell) before the later strands reach their cells of
        // that moment (their closing bar lines), whose room before them is
        // still to be measured.
        if (AtLastEnd(w) || !NextTimePoint(w) || w.TimePosition() > bound)
            break;
    }
    w.AlignStrands();
    range.Start().GoTo(startPosition);
    range.Working() = range.Start();
    range.End() = range.Start();
    range.End().GoTo(endPosition);
    FinishPass(range, progress, line, first, startPosition);
    // Space inserted or removed at a moment that one strand reaches inside a
    // cell leaves that strand's later moments apart: the walk brings them
    // back together.
    if (apply)
        AlignMoments(range);
    return total;
}

int SpacingPass2(BLOC& range, bool apply)
{
    if (!PrepareEnds(range))
        return 0;
    const int line = StrandProgressLine(range);
    int bound = range.End().TimePosition();
    const CursorPosition startPosition = range.Start().Position();
    const CursorPosition endPosition = range.End().Position();
    PassProgress progress(range, kChecklistSpacing);
    const int current = range.CurrentStrand();
    const int n = range.StaveCount();
    STATE& start = range.Start();
    if ((start.AtBarline() || start.AtStartOfPart()) && start.CellOffset() == 0)
        start.SelectStrand(n - 1);
    range.Working() = start;
    STATE& w = range.Working();
    if (w.CellOffset() > 0)
        w.StepForward(0);
    const auto atLastEnd = [&] { return w.AtEndOfPart() && w.CurrentStrand() == n - 1; };
    int total = 0;
    std::optional<CursorPosition> first;
    for (long long guard = WalkBound(w); guard > 0 && w.TimePosition() < bound; --guard) {
        if (progress.Cells(nullptr, line))
            break;
        w.CompleteOffsets(0);
        const int g = w.SpareSpace(MoveForward, apply);
        total += g;
        const int t = w.TimePosition();
        if (g > 0 && !first)
            first = w.Position();
        if (apply)
            bound -= g;
        while (
            w.TimePosition() == t && w.TimePosition() < bound && !AtEndCell(w, range.End()) && !atLastEnd()) {
            if (!NextTimePoint(w) || --guard <= 0)
                break;
        }
        if (w.TimePosition() >= bound || AtEndCell(w, range.End()) || w.AtEndOfPart())
            break;
    }
    w.AlignStrands();
    start.SelectStrand(current);
    range.Working() = start;
    range.End() = start;
    range.End().GoTo(endPosition);
    FinishPass(range, progress, line, first, startPosition);
    // Space inserted or removed at a moment that one strand reaches inside a
    // cell leaves that strand's later moments apart: the walk brings them
    // back together.
    if (apply)
        AlignMoments(range);
    return total;
}
