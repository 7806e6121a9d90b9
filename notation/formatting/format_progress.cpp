// The progress and cancel protocol of the formatting passes.
#include "notation/formatting/format_progress.h"

#include "notation/cursor/item_cursor.h"
#include "notation/model/progress_report.h"

#include <cstdio>

namespace {

// The last percentage ReportCellProgress sent on this thread.
thread_local int lastPercent = 0;

} // namespace

void SetCellProgressLine(BLOC& range, int level)
{
    // SetProgressLines takes both levels at once, so the strand line is read back and passed on
    // unchanged.
    range.SetProgressLines(level, range.ProgressLine(1));
}

void SetStrandProgressLine(BLOC& range, int level)
{
    // Keeps the cell line the same way; the two setters can run in either order.
    range.SetProgressLines(range.ProgressLine(0), level);
}

int CellProgressLine(const BLOC& range)
{
    return range.ProgressLine(0);
}

int StrandProgressLine(const BLOC& range)
{
    return range.ProgressLine(1);
}

long SendProgress(int level, int percent, const char* text)
{
    return ProgressShowText(level, percent, text);
}

long ReportCellProgress(BLOC& range, const char* text, int level)
{
    if (level <= 0)
        level = CellProgressLine(range);
    if (level <= 0)
        return 0;
    const long long a = range.Start().CellIndex();
    const long long w = range.Working().CellIndex();
    const long long e = range.End().CellIndex();
    // Also keeps the division below from a zero divisor when start and end share a cell.
    if (a >= e)
        return 0;
    // With start 10, end 50 and the working cursor at 20 this gives 10 * 100 / 40 = 25, which is
    // sent if the last report was lower; at 25 it gives 37, which is not a multiple of 5 and is
    // dropped.
    const int percent = static_cast<int>((w - a) * 100 / (e - a));
    if (w != a && (percent <= 0 || percent <= lastPercent || percent % 5 != 0))
        return 0;
    // At the start cell the percentage is 0, so each new strand lowers the mark again; without
    // that, a strand following one that reached 95 would report almost nothing.
    lastPercent = percent;
    return SendProgress(level, percent, text);
}

long ShowStrandProgress(BLOC& range, const char* title)
{
    const int n = range.StaveCount();
    const int i = range.CurrentStrand();
    long answers = 0;
    if (CellProgressLine(range) > 0) {
        char text[64] = {};
        std::snprintf(text, sizeof text, "Strand %d of %d", i + 1, n);
        answers += ReportCellProgress(range, text, CellProgressLine(range));
    }
    // A single strand would divide by zero here. With five strands the values are 0, 25, 50, 75
    // and 100.
    if (StrandProgressLine(range) > 0 && n > 1)
        answers += SendProgress(StrandProgressLine(range), i * 100 / (n - 1), title);
    return answers;
}

long ReportItemCursorProgress(const ItemCursor& cursor, int level, int first, int last)
{
    return ProgressShowRange(level, cursor.Index(), first, last, nullptr);
}

PassProgress::PassProgress(BLOC& range, int checklistLine)
    : range_(range)
    , line_(checklistLine)
    , shown_(range.ShowsProgress())
{
    if (shown_)
        ProgressMarkStep(line_, kChecklistRunning);
}

bool PassProgress::StartStrand(const char* title)
{
    if (shown_)
        Note(ShowStrandProgress(range_, title));
    return cancelled_;
}

bool PassProgress::Cells(const char* text, int level)
{
    if (shown_)
        Note(ReportCellProgress(range_, text, level));
    return cancelled_;
}

void PassProgress::Finish()
{
    if (shown_)
        ProgressMarkStep(line_, kChecklistDone);
    // The abort bit is set only here, so a pass that stops on a cancel must still reach Finish for
    // later passes to see it.
    if (cancelled_)
        range_.SetFlags(BLOC::kAborted);
}
