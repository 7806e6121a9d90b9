#include "notation/dialogs/sheets/page_format_work.h"

#include <algorithm>

PageFormatWork::PageFormatWork(const PageMetrics& plan, const CDeviceCaps& device, int size, bool scalable)
    : metrics(plan)
    , printer(device)
    , scalableAvailable(scalable)
    , trueType(scalable)
    , fontSize_(size)
    , initialSize_(size)
{
}

C2Vect PageFormatWork::CellOf(int size) const
{
    return printer.DefaultMusicFontCell(size);
}

void PageFormatWork::SetFontSize(int size)
{
    if (size == fontSize_ || size < kSmallestSize)
        return;
    const int oldWidth = std::max(1, CellOf(fontSize_).x);
    const C2Vect cell = CellOf(size);
    const int newWidth = std::max(1, cell.x);
    const PageMetrics old = metrics;
    PageMetrics plan(old.Score(), printer.horzRes, printer.vertRes, newWidth, std::max(1, cell.y));
    plan.CopyVerticalPlan(old);
    plan.SetNameColumn(old.NameWidth(), old.NameColumn().cy);
    const int page = plan.PageWidth();
    const auto cells
        = [&](int units) { return static_cast<int>(static_cast<long long>(units) * oldWidth / newWidth); };
    if (preserveAspect) {
        const int stave = std::min(old.StaveWidth(), page);
        // The whole line scales with the size: the stave and its left margin
        // keep their widths in cells, the margin giving way where the page
        // is too narrow for both.
        const int left = std::clamp(old.LeftMargin(), 0, std::max(0, page - stave));
        plan.SetMargins(left, page - left - stave);
    } else {
        const int left = cells(old.LeftMargin());
        const int right = cells(old.RightMargin());
        // A page too narrow for the margins keeps the centred default stave.
        plan.SetMargins(left, right);
    }
    plan.ComputePagePlan();
    metrics = plan;
    fontSize_ = size;
    fontChanged = true;
}

int PageFormatWork::LargestSize(bool keepAspect) const
{
    if (!keepAspect)
        return kLargestSize;
    // The stave in cells at the present size; wider cells make it wider.
    const long long stave = metrics.StaveWidth();
    int largest = kSmallestSize;
    for (int size = kSmallestSize; size <= kLargestSize; ++size) {
        if (stave * CellOf(size).x > printer.horzRes)
            break;
        largest = size;
    }
    return largest;
}

int PageFormatWork::LyricPoints() const
{
    const int height = lyricFont.lfHeight < 0 ? -lyricFont.lfHeight : lyricFont.lfHeight;
    return fontSize_ * height / 16;
}

void PageFormatWork::SetLyricFont(const LOGFONT& font, int pointSize10)
{
    lyricFont = font;
    const int height = fontSize_ > 0 ? std::max(1, pointSize10 * 16 / (fontSize_ * 10)) : 1;
    lyricFont.lfHeight = height;
    lyricChanged = true;
    metrics.SetLyricLineDepth(height * 3 / 5); // rounded up to even
}
