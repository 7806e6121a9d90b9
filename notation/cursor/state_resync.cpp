// STATE: resynchronising the strands bar by bar through a time-entry list,
// and aligning the bar-level items of all strands.
#include "notation/cursor/state.h"
#include "notation/cursor/timed_entry_list.h"
#include "notation/model/progress_report.h"

#include <algorithm>
#include <vector>

// Brings the strands back into step, either through a list of timed entries or by padding stored
// steps. The resync at one position covers all strands, and the walk repeats it at successive
// bar-level stops until the end, a cancel or a step that goes nowhere. The alignment instead runs
// one item cursor per strand from one bar-level item to the next. Each operation reports whether
// it changed anything.
bool STATE::ResyncHere()
{
    TimedEntryList list(*this, kAllStrands, true);
    return list.Resync(*this);
}

bool STATE::WalkWithProgress(int progressLine, int* cancelled)
{
    if (cancelled)
        *cancelled = 0;
    if (score_ == nullptr)
        return false;
    const int first = StrandCellIndex(0);
    const int last = StrandCursor(0).LastIndex();
    bool changed = false;
    while (!AtEndOfPart() && !CurrentTimeCursor().AtEnd()) {
        // A nonzero answer from the progress report cancels the walk. Bars already resynchronised
        // stay so, and the return value still reports their changes.
        if (progressLine > 0
            && ProgressShowRange(progressLine, StrandCellIndex(0), first, last, nullptr) != 0) {
            if (cancelled)
                *cancelled = 1;
            break;
        }
        changed |= ResyncHere();
        const CursorPosition before = Position();
        SeekBarLevel(MoveForward | MoveStepFirst);
        // A seek that leaves the position as it was would repeat the same bar forever.
        if (Position() == before)
            break;
    }
    return changed;
}

bool STATE::AlignBarLevelItems(int progress)
{
    const int n = StrandCount();
    if (n == 0)
        return false;
    std::vector<ItemCursor> cursors;
    cursors.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        cursors.push_back(StrandItemCursor(i));
        // Starting from the bar-level item at or before each position gives the strands a common
        // kind of starting point.
        cursors.back().Seek(CellHasBarLevelItem, MoveBackward | MoveInclusive);
    }
    const int first = cursors[0].Index();
    const int last = cursors[0].LastIndex();
    bool changed = false;
    std::vector<int> moved(static_cast<std::size_t>(n));
    while (cursors[0].IsValid() && !cursors[0].AtEnd()) {
        if (progress > 0)
            ProgressShowRange(progress, cursors[0].Index(), first, last, nullptr);
        int largest = 0;
        bool any = false;
        for (int i = 0; i < n; ++i) {
            ItemCursor& c = cursors[static_cast<std::size_t>(i)];
            const int index = c.Index();
            int d = 0;
            c.Seek(CellHasBarLevelItem, MoveForward | MoveStepFirst, &d);
            any |= c.Index() != index;
            moved[static_cast<std::size_t>(i)] = std::max(d, 0);
            largest = std::max(largest, moved[static_cast<std::size_t>(i)]);
        }
        if (!any)
            break;
        for (int i = 0; i < n; ++i) {
            const int d = moved[static_cast<std::size_t>(i)];
            if (d < largest && cursors[static_cast<std::size_t>(i)].IsValid()) {
                // Strands that moved 96, 96 and 72 differ by 24, which is added to the step of the
                // cell the third has reached, so that all have covered 96.
                cursors[static_cast<std::size_t>(i)].AddToStoredStep(largest - d);
                changed = true;
            }
        }
    }
    return changed;
}
