// Page and line arithmetic of the page plan: which lines a page holds, where
// a line and a stave lie on a page, and which lines meet a rectangle. Every
// operation is constant time (the page walks are closed forms).
#include "notation/render/page_metrics.h"

#include <algorithm>
#include <utility>

int PageMetrics::FirstLineOfPage(int p) const
{
    if (p <= 0)
        return 0;
    if (SystemParts() > 1)
        return p / SystemParts();
    return systemsPerPage_[0] + (p - 1) * systemsPerPage_[1];
}

int PageMetrics::PageOfLine(int n) const
{
    if (SystemParts() > 1)
        return std::max(n, 0) * SystemParts();
    // Walking the pages and adding their systems until the sum passes n, as
    // a closed form; a page kind without systems on the way gives -1.
    const int first = systemsPerPage_[0];
    if (first <= 0)
        return -1;
    if (n < first)
        return 0;
    const int following = systemsPerPage_[1];
    if (following <= 0)
        return -1;
    return 1 + (n - first) / following;
}

std::pair<int, int> PageMetrics::LinesOfPage(int p) const
{
    const int first = FirstLineOfPage(p);
    return { first, first + SystemsOnPage(p) - 1 };
}

int PageMetrics::LineY(int n, int p) const
{
    if (SystemParts() > 1) {
        // Page p of the line shows its part at the top of its room; other
        // pages see the line as if the pages were stacked from that one.
        const int first = PageOfLine(n);
        const int at = p >= first && p < first + SystemParts() ? p : first;
        return LineSpace(1) + PartRoomTop(at) - partTop_[static_cast<std::size_t>(at - first)]
            - (p - at) * pageDepth_;
    }
    const int page = PageOfLine(n);
    const int kind = Kind(page);
    return LineSpace(1) + topArea_[kind] + (n - FirstLineOfPage(page)) * (scoreDepth_ + scoreGap_)
        - (p - page) * pageDepth_ + LineShift(n);
}

std::pair<int, int> PageMetrics::PartBand(int p, int current) const
{
    const int pageTop = (p - current) * pageDepth_;
    const int parts = SystemParts();
    if (parts <= 1)
        return { pageTop, pageTop + pageDepth_ };
    const int n = FirstLineOfPage(p);
    const int j = p - PageOfLine(n);
    const int y = LineY(n, p) + pageTop;
    // Halfway between the last stave of one part and the first of the next.
    const auto between = [&](int k) {
        const int s = PartFirstStave(k);
        return y + PlanStaveOffset(s) - StaveSpace(s, 1);
    };
    return { j > 0 ? std::max(pageTop, between(j)) : pageTop,
        j + 1 < parts ? std::min(pageTop + pageDepth_, between(j + 1)) : pageTop + pageDepth_ };
}

void PageMetrics::SetLineShifts(int p, std::vector<int> shifts, std::vector<std::vector<int>> staveShifts)
{
    lineShifts_[p] = PageShifts { std::move(shifts), std::move(staveShifts) };
}

const PageMetrics::PageShifts* PageMetrics::ShiftsOfLine(int n, int& index) const
{
    if (lineShifts_.empty())
        return nullptr;
    const int page = PageOfLine(n);
    const auto it = lineShifts_.find(page);
    if (it == lineShifts_.end())
        return nullptr;
    index = n - FirstLineOfPage(page);
    return index >= 0 ? &it->second : nullptr;
}

int PageMetrics::LineShift(int n) const
{
    int index = 0;
    const PageShifts* shifts = ShiftsOfLine(n, index);
    return shifts != nullptr && index < static_cast<int>(shifts->lines.size()) ? shifts->lines[index] : 0;
}

int PageMetrics::StaveShift(int n, int s) const
{
    int index = 0;
    const PageShifts* shifts = ShiftsOfLine(n, index);
    if (shifts == nullptr || s <= 0 || index >= static_cast<int>(shifts->staves.size()))
        return 0;
    const std::vector<int>& staves = shifts->staves[index];
    return s < static_cast<int>(staves.size()) ? staves[s] : 0;
}

int PageMetrics::PlanStaveOffset(int s) const
{
    if (s <= 0 || s >= StaveCount())
        return 0;
    int offset = 0;
    for (int i = 0; i < s; ++i)
        offset += StaveDepth(i) + StaveSpace(i, i == 0 ? 0 : 2);
    return offset + StaveSpace(s, 1);
}

int PageMetrics::DepthForLines(int n, int i) const
{
    return DepthForLines(n, i, scoreDepth_, scoreGap_);
}

int PageMetrics::DepthForLines(int n, int i, int scoreDepth, int scoreGap) const
{
    return topArea_[Kind(i)] + footerDepth_[Kind(i)] + n * (scoreDepth + scoreGap);
}

std::pair<int, int> PageMetrics::LinesInRect(int p, int currentPage, int top, int bottom) const
{
    auto [first, last] = LinesOfPage(p);
    const int above = LineSpace(1);
    const int below = LineSpace(0);
    while (first <= last && LineY(first, currentPage) + LineDepth(first) + below <= top)
        ++first;
    while (last >= first && LineY(last, currentPage) - above >= bottom)
        --last;
    return { first, last };
}
