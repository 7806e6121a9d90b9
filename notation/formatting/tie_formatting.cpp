// Tie formatting over a range.
#include "notation/formatting/tie_formatting.h"

#include "notation/cursor/strand_scope.h"
#include "notation/formatting/format_progress.h"
#include "notation/formatting/range_context.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"
#include "notation/model/progress_report.h"

#include <vector>

namespace {

// The last cell index of strand i's walk: the first note or rest cell after
// the end cursor (moved on by the smallest time step), or the strand's last
// cell.
int LastWalkIndex(BLOC& range, int strand)
{
    range.Working() = range.End();
    range.Working().MoveByTime(1, 0);
    ItemCursor last = range.Working().StrandItemCursor(strand);
    if (!last.IsOnLastCell())
        last.Seek(CellHasNoteOrRest, MoveForward | MoveStepFirst);
    return last.Index();
}

// The tie and side bits of every item of a cell.
std::vector<std::uint32_t> TieBits(const LNK* cell)
{
    std::vector<std::uint32_t> bits;
    for (const CPT* node = cell; node != nullptr; node = node->next)
        bits.push_back(node->item.word.w & ((1u << 13) | (1u << 15)));
    return bits;
}

// The ties of the item cursor's cell formatted; whether a tie or its side
// changed.
bool FormatTieAt(const ItemCursor& c, bool force)
{
    const std::vector<std::uint32_t> before = TieBits(c.Cell());
    ItemCursor at = c;
    const bool reported = at.SetTieDirections(force);
    return reported || TieBits(c.Cell()) != before;
}

// The item cursor's progress on the cell line, sent only when the
// percentage moved on (one message per percent at most).
class TieProgress {
public:
    TieProgress(int level, int first, int last)
        : level_(level)
        , first_(first)
        , last_(last)
    {
    }
    long Report(const ItemCursor& c, bool always)
    {
        const int percent = last_ > first_
            ? static_cast<int>((static_cast<long long>(c.Index()) - first_) * 100 / (last_ - first_))
            : 0;
        if (!always && percent == sent_)
            return 0;
        sent_ = percent;
        return ReportItemCursorProgress(c, level_, first_, last_);
    }

private:
    int level_;
    int first_;
    int last_;
    int sent_ = -1;
};

} // namespace

bool FormatTies(BLOC& range, int flags)
{
    const bool force = (flags & kTiesForce) != 0;
    PassProgress progress(range, kChecklistTies);
    const int cellLine = CellProgressLine(range);
    const bool cellReports = progress.Shown() && cellLine > 0;
    StrandScopeGuard guard(&range);
    bool changed = false;
    const int n = range.StaveCount();
    for (int i = 0; i < n && !progress.Cancelled(); ++i) {
        if (!guard.Includes(i))
            continue;
        if ((flags & kTiesSingleStrandStaves) != 0 && StrandSharesStave(range.Start(), i))
            continue;
        const int lastIndex = LastWalkIndex(range, i);
        const int firstIndex = range.Start().StrandCellIndex(i);
        range.SelectStrand(i);
        range.RewindWorking();
        if (progress.StartStrand("Formatting ties..."))
            break;
        ItemCursor c = range.Start().StrandItemCursor(i);
        if (range.Start().StrandCellOffset(i) > 0)
            c.Next();
        TieProgress report(cellLine, firstIndex, lastIndex);
        while (c.IsValid() && c.Index() <= lastIndex && !c.IsOnLastCell()) {
            if (cellReports && progress.Note(report.Report(c, false)))
                break;
            if (c.HasPitchedNote() && CellFindFirst(c.Cell(), ItemIsTied) != 0)
                changed |= FormatTieAt(c, force);
            if (!c.Next())
                break;
        }
        if (!progress.Cancelled() && cellReports)
            progress.Note(report.Report(c, true));
    }
    range.RewindWorking();
    if (progress.Shown()) {
        ShowStrandProgress(range, " ");
        ReportCellProgress(range, " ");
    }
    guard.Release();
    progress.Finish();
    return changed;
}
