// Where the systems of a page stand: each system goes down from its place in
// the page plan as far as what is drawn above its top stave needs (high
// notes, stems, flags, beams, multiplet numbers, phrase marks, tempo marks,
// texts), and the gap between two systems takes what hangs below the upper
// one and what stands above the lower one, so that nothing leaves the page
// or meets the neighbouring system. Inside a system, two staves stand
// further apart where what hangs below the upper one would come near what
// stands above the lower one (a low ledger-line note over a multiplet
// number), as far as the page has room left, or else as far as the system's
// other staves can close up without meeting. The reach of each system and
// the gaps its staves need are measured by drawing the page's music once on
// a measuring device; the room comes from the page's free depth under its
// last system.
#include "notation/render/score_drawer.h"

#include "notation/score/score.h"
#include "notation/render/colour_tables.h"
#include "notation/render/layout_probe.h"
#include "notation/render/probe_device.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_objects.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// Marks that belong to one stave and move with it (a bar line, a stave's
// name and what is drawn outside a mark do not).
bool MovesWithStave(const DrawnMark& m)
{
    switch (m.kind) {
    case DrawnKind::kBarline:
    case DrawnKind::kStaveName:
    case DrawnKind::kPageText:
    case DrawnKind::kOther:
        return false;
    default:
        return true;
    }
}

// The nearest two staves of a system come when staves close up to give a
// gap elsewhere: this many units (spaces of half a unit) between the bottom
// line of one and the top line of the next.
constexpr int kClosestStaves = 8;

// The gaps one system's staves need beyond the plan's distance, from the
// marks of the system by stave (drawn with the system's top stave at y):
// what hangs below stave s (a stave's own lines count) keeps a clearance
// from what stands above stave s + 1 wherever the two stand side by side.
// Only what leaves its stave takes part, so the walk stays short. Where two
// staves need no gap, `slack` tells how much nearer each other they could
// stand: what hangs and what stands keep a space apart, and the staves'
// lines no nearer than the closest staves.
std::vector<int> GapsBetweenStaves(const PageMetrics& m, int y, const std::vector<std::vector<const DrawnMark*>>& marks,
    std::vector<int>* slack)
{
    const int staves = static_cast<int>(marks.size());
    std::vector<int> gaps(static_cast<std::size_t>(std::max(0, staves - 1)), 0);
    slack->assign(gaps.size(), 0);
    const int clear = m.UnitY(); // half a space
    std::vector<CRect> hanging;
    std::vector<CRect> standing;
    std::vector<bool> hangingLines;
    std::vector<bool> standingLines;
    std::vector<bool> hangingNotes;
    std::vector<bool> standingNotes;
    const auto isNote = [](const DrawnMark* mark) {
        return mark->kind == DrawnKind::kNote || mark->kind == DrawnKind::kStem || mark->kind == DrawnKind::kLedger
            || mark->kind == DrawnKind::kAccidental;
    };
    for (int s = 0; s + 1 < staves; ++s) {
        const int top = y + m.PlanStaveOffset(s);
        const int bottom = top + m.StaveDepth(s);
        const int nextTop = y + m.PlanStaveOffset(s + 1);
        const int nextBottom = nextTop + m.StaveDepth(s + 1);
        hanging.clear();
        standing.clear();
        hangingLines.clear();
        standingLines.clear();
        hangingNotes.clear();
        standingNotes.clear();
        // On a stave without lines (chord symbols) everything drawn counts:
        // it has no lines to keep the next stave's music away.
        const ScoreStructure* structure = m.Score() != nullptr ? &m.Score()->Structure() : nullptr;
        const bool lineless = structure != nullptr && !structure->StaveHasLines(s);
        const bool nextLineless = structure != nullptr && !structure->StaveHasLines(s + 1);
        // The staves' own lines are drawn with the page, not with the
        // music measured here: the upper stave's lines hang, the lower
        // one's stand, so that a note reaching into the neighbouring stave
        // finds its lines.
        if (!lineless) {
            hanging.emplace_back(m.LeftMargin(), top, m.RightEdge(), bottom);
            hangingLines.push_back(true);
            hangingNotes.push_back(false);
        }
        if (!nextLineless) {
            standing.emplace_back(m.LeftMargin(), nextTop, m.RightEdge(), nextBottom);
            standingLines.push_back(true);
            standingNotes.push_back(false);
        }
        CRect ink[2];
        for (const DrawnMark* mark : marks[static_cast<std::size_t>(s)]) {
            const bool lines = mark->kind == DrawnKind::kStave;
            // What reaches from above the stave into the next one joins
            // the two and moves with neither.
            if (!lines && mark->box.top <= top && mark->box.bottom >= nextTop)
                continue;
            if (!lines && !lineless && mark->box.bottom <= bottom)
                continue;
            for (int k = 0, n = InkBoxes(*mark, ink); k < n; ++k) {
                hanging.push_back(ink[k]);
                hangingLines.push_back(lines);
                hangingNotes.push_back(isNote(mark));
            }
        }
        for (const DrawnMark* mark : marks[static_cast<std::size_t>(s + 1)]) {
            const bool lines = mark->kind == DrawnKind::kStave;
            if (!lines && mark->box.bottom >= nextBottom && mark->box.top <= bottom)
                continue;
            if (!lines && !nextLineless && mark->box.top >= nextTop)
                continue;
            for (int k = 0, n = InkBoxes(*mark, ink); k < n; ++k) {
                standing.push_back(ink[k]);
                standingLines.push_back(lines);
                standingNotes.push_back(isNote(mark));
            }
        }
        int need = 0;
        int spare = nextTop - bottom - kClosestStaves * m.UnitY();
        for (std::size_t i = 0; i < hanging.size(); ++i) {
            const CRect& a = hanging[i];
            for (std::size_t j = 0; j < standing.size(); ++j) {
                const CRect& b = standing[j];
                if (hangingLines[i] && standingLines[j])
                    continue; // the plan's distance
                // A stave's lines keep clear of the other stave's notes
                // only (its marks under or over the stave have their own
                // lines to keep).
                if ((hangingLines[i] && !standingNotes[j]) || (standingLines[j] && !hangingNotes[i]))
                    continue;
                if (a.left < b.right + clear && b.left < a.right + clear) {
                    need = std::max(need, a.bottom + clear - b.top);
                    spare = std::min(spare, b.top - a.bottom - 2 * clear);
                }
            }
        }
        gaps[static_cast<std::size_t>(s)] = need;
        (*slack)[static_cast<std::size_t>(s)] = need > 0 ? 0 : std::max(spare, 0);
    }
    return gaps;
}

// Takes `want` from the slack of a system's stave pairs, the most from the
// pairs with the most to spare, so that the staves that close up stay as
// evenly apart as they can; each pair's share goes into `moves`. False (and
// nothing taken) where the pairs have less to spare than that.
bool CloseUpStaves(std::vector<int>& slack, int want, std::vector<int>& moves)
{
    long long spare = 0;
    for (const int v : slack)
        spare += v;
    if (want <= 0 || spare < want)
        return false;
    while (want > 0) {
        const auto most = std::max_element(slack.begin(), slack.end());
        int next = 0;
        for (auto it = slack.begin(); it != slack.end(); ++it) {
            if (it != most)
                next = std::max(next, *it);
        }
        const int take = std::min(want, std::max(1, *most - next));
        *most -= take;
        moves[static_cast<std::size_t>(most - slack.begin())] -= take;
        want -= take;
    }
    return true;
}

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
    // A page measures the same few symbols and texts over and over: each
    // font and text once.
    CDC* const real = dc_;
    ProbeTextMeasure measure;
    std::map<std::string, SIZE> measured;
    if (real != nullptr) {
        measure = [real, &measured](const LOGFONT& font, std::string_view text, SIZE* size) {
            std::string key(reinterpret_cast<const char*>(&font), sizeof font);
            key.append(text);
            if (const auto found = measured.find(key); found != measured.end()) {
                *size = found->second;
                return true;
            }
            CFont f;
            if (!f.CreateFontIndirect(&font))
                return false;
            CFont* old = real->SelectObject(&f);
            const CSize extent = real->GetTextExtent(text);
            if (old != nullptr)
                real->SelectObject(old);
            *size = extent;
            measured.emplace(std::move(key), extent);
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
    // The shared mark lines are found again for the measuring draw and
    // again after it, where the marks may stand elsewhere.
    markLines_.clear();
    measuringReach_ = true;
    DrawLines(first, last, true);
    measuringReach_ = false;
    markLines_.clear();
    dc_ = real;
    probe_ = outerProbe;
    area_ = area;
    line_ = lineContext;
    systemLine_ = systemLine;
    voiceSpansLine_ = -1;

    const int bottomLine = metrics_.PlanStaveOffset(staves - 1) + metrics_.StaveDepth(staves - 1);
    std::vector<std::vector<std::vector<const DrawnMark*>>> byStave(reach.size(),
        std::vector<std::vector<const DrawnMark*>>(static_cast<std::size_t>(staves)));
    for (const DrawnMark& m : probe.Marks()) {
        if (m.line < first || m.line > last || m.box.IsRectEmpty())
            continue;
        const int y = metrics_.LineY(m.line, area_.page);
        const std::size_t i = static_cast<std::size_t>(m.line - first);
        SystemReach& r = reach[i];
        r.above = std::max(r.above, y - m.box.top);
        r.below = std::max(r.below, m.box.bottom - (y + bottomLine));
        if (m.stave >= 0 && m.stave < staves && MovesWithStave(m))
            byStave[i][static_cast<std::size_t>(m.stave)].push_back(&m);
    }
    for (std::size_t i = 0; i < reach.size(); ++i) {
        const int line = first + static_cast<int>(i);
        reach[i].gaps = GapsBetweenStaves(metrics_, metrics_.LineY(line, area_.page), byStave[i], &reach[i].slack);
    }
    return reach;
}

void CScoreDrawer::PlaceSystemsOfPage(int page)
{
    if (page < 0 || metrics_.HasLineShifts(page) || metrics_.Score() == nullptr)
        return;
    // A page of a system printed in parts shows its part at the plan's
    // places (the part was made to fit the page's room).
    if (metrics_.SystemParts() > 1) {
        metrics_.SetLineShifts(page, {});
        return;
    }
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
    const int edge = IsScreenDrawer() ? 0 : metrics_.PaperEdge();
    const int topMargin = std::max(margin, edge - metrics_.TopArea(kind));
    const int bottomLine = metrics_.PlanStaveOffset(staves - 1) + metrics_.StaveDepth(staves - 1);
    const std::size_t count = reach.size();
    // Each system's extra depth over its plan room: the first under the
    // page's header and title, every other under the system above, whose
    // staves stand `grown` further apart than the plan has them.
    std::vector<int> need(count);
    std::vector<int> room(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int n = first + static_cast<int>(i);
        const int y = metrics_.LineY(n, page);
        need[i] = reach[i].above + topMargin;
        room[i] = y - metrics_.TopArea(kind);
        if (i > 0) {
            need[i] = reach[i].above + margin + reach[i - 1].below + margin;
            room[i] = y - (metrics_.LineY(n - 1, page) + bottomLine);
        }
    }
    std::vector<int> grown(count, 0);
    const auto extraOf = [&](std::size_t i) {
        return std::max(0, need[i] - room[i] + (i > 0 ? grown[i - 1] : 0));
    };
    // The room under the last system down to the footer.
    // On paper the room a page gives its music ends as far from the bottom
    // edge (and a page number printed near it) as the top rule keeps it
    // from the top one.
    const int floor = metrics_.PageDepth() - std::max(metrics_.FooterDepth(kind), edge);
    const int lastY = metrics_.LineY(last, page);
    const int lastBottom = lastY
        + std::max(bottomLine + reach.back().below + margin, metrics_.ScoreDepth() + metrics_.LineSpace(0));
    const int available = std::max(0, floor - lastBottom);
    int total = 0;
    for (std::size_t i = 0; i < count; ++i)
        total += extraOf(i);
    // What the systems leave of the free depth moves staves apart inside
    // them, system by system and gap by gap from the top, as far as it
    // goes. A gap the page has no room for is taken from the system's other
    // stave pairs where they have room to spare (they close up, and the
    // system keeps its depth); failing that it keeps the plan's distance.
    std::vector<std::vector<int>> staveShifts(count);
    int left = available - total;
    for (std::size_t i = 0; i < count; ++i) {
        const std::vector<int>& gaps = reach[i].gaps;
        std::vector<int> slack = reach[i].slack;
        std::vector<int> moves(gaps.size(), 0);
        for (std::size_t s = 0; s < gaps.size(); ++s) {
            if (gaps[s] <= 0)
                continue;
            // Growing this system takes from the room above the next one,
            // or from the page's foot under the last one.
            const int before = i + 1 < count ? extraOf(i + 1) : grown[i];
            grown[i] += gaps[s];
            const int after = i + 1 < count ? extraOf(i + 1) : grown[i];
            if (left > 0 && after - before <= left) {
                left -= after - before;
                moves[s] += gaps[s];
                continue;
            }
            grown[i] -= gaps[s];
            if (CloseUpStaves(slack, gaps[s], moves))
                moves[s] += gaps[s];
        }
        std::vector<int> shifts(static_cast<std::size_t>(staves), 0);
        bool moved = false;
        for (std::size_t s = 0; s < moves.size(); ++s) {
            shifts[s + 1] = shifts[s] + moves[s];
            moved = moved || shifts[s + 1] != 0;
        }
        if (moved)
            staveShifts[i] = std::move(shifts);
    }
    total = 0;
    std::vector<int> extra(count);
    for (std::size_t i = 0; i < count; ++i) {
        extra[i] = extraOf(i);
        total += extra[i];
    }
    // Where the page cannot give every system its room (no stave has moved
    // then), the first system first takes what keeps its music off the
    // paper's edge, then each takes its share of what is left.
    const int offPage = std::max(0, reach.front().above + edge - metrics_.LineY(first, page));
    const int firstTake = total > available ? std::min({ offPage, available, extra.front() }) : 0;
    const int rest = available - firstTake;
    const int restTotal = total - firstTake;
    std::vector<int> shifts;
    int shift = 0;
    for (std::size_t i = 0; i < count; ++i) {
        int e = extra[i] - (i == 0 ? firstTake : 0);
        if (total > available)
            e = restTotal > 0 ? static_cast<int>(static_cast<long long>(e) * rest / restTotal) : 0;
        shift += e + (i == 0 ? firstTake : 0);
        shifts.push_back(shift);
    }
    // The last system's music reaching below the page's floor (its low
    // notes over the page number) moves the systems up into the room the
    // page has above them: what the gaps between systems and the room under
    // the top area hold beyond their music's needs, the lowest gaps first
    // (so that the fewest systems move), as far as it goes.
    int below = lastY + bottomLine + reach.back().below + margin - floor;
    for (std::size_t i = count; i-- > 0 && below > 0;) {
        const int take = std::min(below, std::max(0, room[i] - need[i] - (shifts[i] - (i > 0 ? shifts[i - 1] : 0))));
        for (std::size_t j = i; j < count; ++j)
            shifts[j] -= take;
        below -= take;
    }
    metrics_.SetLineShifts(page, std::move(shifts), std::move(staveShifts));
}
