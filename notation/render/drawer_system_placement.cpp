// Where the systems of a page stand: each system goes down from its place in
// the page plan as far as what is drawn above its top stave needs (high
// notes, stems, flags, beams, multiplet numbers, phrase marks, tempo marks,
// texts), and the gap between two systems takes what hangs below the upper
// one and what stands above the lower one, so that nothing leaves the page
// or meets the neighbouring system. The reach of each system is measured by
// drawing the page's music once on a measuring device; the room comes from
// the page's free depth under its last system.
#include "notation/render/score_drawer.h"

#include "notation/render/colour_tables.h"
#include "notation/render/layout_probe.h"
#include "notation/render/probe_device.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_objects.h"

#include <algorithm>
#include <vector>

namespace {

// The nearest the printed music comes to the paper's top edge: this part of
// the page's depth (about 6 mm on A4 and Letter paper).
constexpr int kPageEdgeDivisor = 50;

} // namespace

std::vector<CScoreDrawer::SystemReach> CScoreDrawer::MeasureSystemReach(int first, int last)
{
    std::vector<SystemReach> reach(static_cast<std::size_t>(std::max(0, last - first + 1)));
    const int staves = metrics_.StaveCount();
    if (reach.empty() || staves <= 0 || DrawnScore() == nullptr)
        return reach;
    LayoutProbe probe;
    probe.SetPage(area_.page);
    // Texts are measured on the device the page is drawn on, so that what
    // is placed by a text's width stands as it will be drawn.
    CDC* const real = dc_;
    ProbeTextMeasure measure;
    if (real != nullptr) {
        measure = [real](const LOGFONT& font, std::string_view text, SIZE* size) {
            CFont f;
            if (!f.CreateFontIndirect(&font))
                return false;
            CFont* old = real->SelectObject(&f);
            const CSize extent = real->GetTextExtent(text);
            if (old != nullptr)
                real->SelectObject(old);
            *size = extent;
            return true;
        };
    }
    const int dpi = real != nullptr ? real->GetDeviceCaps(LOGPIXELSY) : 0;
    const int width = std::max(metrics_.PageWidth(), 1);
    const int depth = std::max(metrics_.PageDepth(), 1);
    CDC measuring(MakeProbeBackend(probe, width, depth, dpi > 0 ? dpi : 300, std::move(measure)));
    // The drawer draws the lines on the measuring device with nothing cut
    // off, then takes its own state back.
    LayoutProbe* const outerProbe = probe_;
    const DrawArea area = area_;
    const LineContext lineContext = line_;
    const int systemLine = systemLine_;
    dc_ = &measuring;
    probe_ = &probe;
    area_.rect = CRect(-width, metrics_.LineY(first, area_.page) - depth, 2 * width,
        metrics_.LineY(last, area_.page) + 2 * depth);
    SelectSchemePen(kColourMusic);
    SelectSchemeBrush(kColourMusic);
    DrawLines(first, last, true);
    dc_ = real;
    probe_ = outerProbe;
    area_ = area;
    line_ = lineContext;
    systemLine_ = systemLine;
    voiceSpansLine_ = -1;

    const int bottomLine = metrics_.StaveOffset(staves - 1) + metrics_.StaveDepth(staves - 1);
    for (const DrawnMark& m : probe.Marks()) {
        if (m.line < first || m.line > last || m.box.IsRectEmpty())
            continue;
        const int y = metrics_.LineY(m.line, area_.page);
        SystemReach& r = reach[static_cast<std::size_t>(m.line - first)];
        r.above = std::max(r.above, y - m.box.top);
        r.below = std::max(r.below, m.box.bottom - (y + bottomLine));
    }
    return reach;
}

void CScoreDrawer::PlaceSystemsOfPage(int page)
{
    if (page < 0 || metrics_.HasLineShifts(page) || metrics_.Score() == nullptr)
        return;
    auto [first, last] = metrics_.LinesOfPage(page);
    if (metrics_.LineCount() > 0)
        last = std::min(last, metrics_.LineCount() - 1);
    const int staves = metrics_.StaveCount();
    const int u = metrics_.UnitY();
    // The page is measured at its plan places (and placed once).
    metrics_.SetLineShifts(page, {});
    if (first > last || staves <= 0 || u <= 0)
        return;
    const std::vector<SystemReach> reach = MeasureSystemReach(first, last);
    const int margin = 2 * u; // a space between the music and whatever is above or below it
    const int kind = page == 0 ? 0 : 1;
    // On paper the music keeps clear of the top edge as a printed page's
    // margin would (a page without a header or title has no top area, and a
    // PDF page no printer margin): a space under the top area, and never
    // nearer the edge than a fiftieth of the page's depth.
    const int edge = IsScreenDrawer() ? 0 : metrics_.PageDepth() / kPageEdgeDivisor;
    const int topMargin = std::max(margin, edge - metrics_.TopArea(kind));
    const int bottomLine = metrics_.StaveOffset(staves - 1) + metrics_.StaveDepth(staves - 1);
    // Each system's extra depth over its plan room: the first under the
    // page's header and title, every other under the system above.
    std::vector<int> extra;
    int total = 0;
    for (int n = first; n <= last; ++n) {
        const SystemReach& r = reach[static_cast<std::size_t>(n - first)];
        const int y = metrics_.LineY(n, page);
        int need = r.above + topMargin;
        int room = y - metrics_.TopArea(kind);
        if (n > first) {
            const SystemReach& before = reach[static_cast<std::size_t>(n - first - 1)];
            need = r.above + margin + before.below + margin;
            room = y - (metrics_.LineY(n - 1, page) + bottomLine);
        }
        extra.push_back(std::max(0, need - room));
        total += extra.back();
    }
    // The room under the last system down to the footer.
    const int floor = metrics_.PageDepth() - metrics_.FooterDepth(kind);
    const int lastY = metrics_.LineY(last, page);
    const int lastBottom = lastY
        + std::max(bottomLine + reach.back().below + margin, metrics_.ScoreDepth() + metrics_.LineSpace(0));
    const int available = std::max(0, floor - lastBottom);
    // Where the page cannot give every system its room, the first system
    // first takes what keeps its music off the paper's edge, then each takes
    // its share of what is left.
    const int offPage = std::max(0, reach.front().above + edge - metrics_.LineY(first, page));
    const int firstTake = total > available ? std::min({ offPage, available, extra.front() }) : 0;
    const int rest = available - firstTake;
    const int restTotal = total - firstTake;
    std::vector<int> shifts;
    int shift = 0;
    for (std::size_t i = 0; i < extra.size(); ++i) {
        int e = extra[i] - (i == 0 ? firstTake : 0);
        if (total > available)
            e = restTotal > 0 ? static_cast<int>(static_cast<long long>(e) * rest / restTotal) : 0;
        shift += e + (i == 0 ? firstTake : 0);
        shifts.push_back(shift);
    }
    metrics_.SetLineShifts(page, std::move(shifts));
}
