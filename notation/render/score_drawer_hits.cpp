// Hit testing of the score drawer: the zone of a page a point lies in, and
// the conversions between a point and (line, stave, layout position, step).
//
// Zone codes (16 bits): bits 8-11 the vertical band: 0x000 above the first
// page, 0x100 header, 0x200 title, 0x300 music, 0x400 free depth, 0x500
// footer, 0x600 below the last page. Bits 0-7 the horizontal band: 0 left of
// the page, 1 left margin, 2 stave column, 4 right margin, 5 right of the
// page. Bits 12-15, in the music band only: 0x1000 off the staves, 0x2000
// the lyric lines above a stave, 0x3000 those below it, 0x4000 on a stave,
// 0x7000 on a percussion stave.
#include "notation/render/score_drawer.h"

#include "notation/render/drawer_shared.h"

#include "notation/score/score.h"
#include "notation/score/stave_kind.h"

#include <algorithm>

namespace {

// A y moved into its page by whole page depths, with the page index.
struct PageY {
    int page;
    int y;
};

PageY IntoPage(int y, int page, int depth)
{
    if (depth <= 0)
        return { page, y };
    const int pages = drawer::FloorDiv(y, depth);
    return { page + pages, y - pages * depth };
}

constexpr int kMusicBand = 0x300;

// Where the music of a page ends: the plan's music band, or lower where the
// page's systems, once placed, reach further into the free depth.
int PlacedMusicEnd(const PageMetrics& m, int page, int planEnd)
{
    if (!m.HasLineShifts(page))
        return planEnd;
    const int last = std::min(m.LinesOfPage(page).second, m.LineCount() - 1);
    if (last < 0)
        return planEnd;
    return std::max(planEnd, m.LineY(last, page) + m.LineDepth(last) + m.LineSpace(0));
}
constexpr int kStaveColumn = 0x02;
} // namespace

int CScoreDrawer::PageZone(int x, int y, int page) const
{
    const PageMetrics& m = metrics_;
    const PageY at = IntoPage(y, page, m.PageDepth());
    int vertical = 0;
    int kind = at.page == 0 ? 0 : 1;
    const int header = m.HeaderDepth(kind);
    const int top = header + m.TitleDepth(kind);
    const int music = top + m.UsedDepth(kind);
    if (at.page < 0)
        vertical = 0x000;
    else if (at.page >= m.PageCount())
        vertical = 0x600;
    else if (at.y < header)
        vertical = 0x100;
    else if (at.y < top)
        vertical = 0x200;
    else if (at.y < PlacedMusicEnd(m, at.page, music))
        vertical = kMusicBand;
    else if (at.y < music + m.FreeDepth(kind))
        vertical = 0x400;
    else
        vertical = 0x500;

    int horizontal = 0;
    if (x >= m.PageWidth())
        horizontal = 5;
    else if (x >= m.RightEdge())
        horizontal = 4;
    else if (x >= m.LeftMargin())
        horizontal = kStaveColumn;
    else if (x >= 0)
        horizontal = 1;

    int staves = 0;
    const int pitch = m.ScoreDepth() + m.ScoreGap();
    if (vertical == kMusicBand && pitch > 0) {
        // Walk the stave bands of the system from the top of the first one
        // (its stave top less the space above it), as PointToPosition does.
        int d = (at.y - top) % pitch - (m.LineSpace(1) - m.StaveSpace(0, 1));
        staves = 0x1000;
        const ScoreLayout* score = m.Score();
        for (int i = 0; i < m.StaveCount(); ++i) {
            if (d < 0)
                break;
            const int band = m.StaveSpace(i, 2) + m.StaveDepth(i);
            if (d < band) {
                const int lyricsAbove = m.StaveSpace(i, 1) - m.StaveSpace(i, 3);
                if (lyricsAbove > 0 && d < lyricsAbove)
                    staves = 0x2000;
                else if (d > m.StaveDepth(i) + m.StaveSpace(i, 3) + m.StaveSpace(i, 1))
                    staves = 0x3000;
                else
                    staves = (score != nullptr && score->Structure().IsPercussionStave(i)) ? 0x7000 : 0x4000;
                break;
            }
            d -= band;
        }
    }
    return staves | vertical | horizontal;
}

bool CScoreDrawer::PointToPosition(int x, int y, int page, PointTarget& out)
{
    const PageMetrics& m = metrics_;
    out = PointTarget {};
    const PageY at = IntoPage(y, page, m.PageDepth());
    out.page = at.page;
    // The systems stand where the page's drawing puts them.
    if (at.page >= 0 && at.page < m.PageCount())
        PlaceSystemsOfPage(at.page);
    out.zone = PageZone(x, y, page);
    if ((out.zone & 0x0F0F) != (kMusicBand | kStaveColumn) || at.page < 0 || at.page >= m.PageCount())
        return false;

    // The line whose slot holds the point.
    const int pitch = m.ScoreDepth() + m.ScoreGap();
    const auto [firstLine, lastLine] = m.LinesOfPage(at.page);
    for (int n = firstLine; n <= lastLine; ++n) {
        const int slotTop = m.LineY(n, at.page) - m.LineSpace(1);
        if (at.y >= slotTop && at.y < slotTop + pitch + (m.LineDepth(n) - m.ScoreDepth())) {
            out.line = n;
            break;
        }
    }
    if (out.line < 0)
        return false;

    // The stave whose band holds it: each stave's band reaches from its top
    // less the space above it; where the line moves a stave apart from the
    // one above, the room between them is shared half and half.
    const int lineY = m.LineY(out.line, at.page);
    const auto bandTopOf = [&](int j) {
        const int shift = m.StaveShift(out.line, j);
        const int shiftAbove = j > 0 ? m.StaveShift(out.line, j - 1) : 0;
        return lineY + m.PlanStaveOffset(j) - m.StaveSpace(j, 1) + shiftAbove + (shift - shiftAbove) / 2;
    };
    if (at.y < bandTopOf(0))
        return false;
    const int staves = m.StaveCount();
    for (int j = 0; j < staves; ++j) {
        const int bandEnd = j + 1 < staves ? bandTopOf(j + 1)
                                           : lineY + m.StaveBottom(out.line, j) + m.StaveSpace(j, 0);
        if (at.y < bandEnd) {
            out.stave = j;
            break;
        }
    }
    if (out.stave < 0)
        return false;
    const int j = out.stave;
    const int above = lineY + m.StaveOffset(out.line, j) + m.StaveDepth(j) / 2 - at.y;
    out.above = above;
    out.step = m.UnitY() != 0 ? above / m.UnitY() : 0;
    out.strandEntry = m.StaveStrandAt(j, above);

    // The layout position, from the natural (unjustified) x.
    const int first = m.FirstPositionOfLine(out.line);
    if (out.line != 0 && first == 0)
        return false;
    const CPoint natural = NaturalPointInLine(x, at.y, out.line, j);
    out.position = std::max(1, m.XToPositions(natural.x - m.LineLeft(out.line) - m.LineMarginWidth(out.line))) + first;
    return true;
}

bool CScoreDrawer::PointToCaretTarget(int direction, int x, int y, int page, PointTarget& out)
{
    const PageMetrics& m = metrics_;
    const bool backwards = direction == 256;
    const int staveCount = m.StaveCount();
    if (PointToPosition(x, y, page, out)) {
        const int last = m.LastPositionOfLine(out.line);
        if (out.position > last) {
            if (backwards) {
                out.position = last;
            } else {
                out.line += 1;
                out.position = last + 1;
            }
        }
    } else {
        const int vertical = out.zone & 0xF00;
        const int horizontal = out.zone & 0xFF;
        const PageY at = IntoPage(y, page, m.PageDepth());
        const int firstOfPage = m.FirstLineOfPage(std::max(at.page, 0));
        // The line of the slot the point is in, within the music band.
        int lineHere = -1;
        if (vertical == kMusicBand) {
            const int pitch = m.ScoreDepth() + m.ScoreGap();
            const int top = m.TopArea(at.page == 0 ? 0 : 1);
            if (pitch > 0)
                lineHere = firstOfPage + (at.y - top) / pitch;
        }
        const bool above = vertical <= 0x200;
        if (vertical != kMusicBand) {
            if (!backwards) {
                out.line = above ? firstOfPage : m.FirstLineOfPage(std::max(at.page, 0) + 1);
                out.stave = 0;
            } else {
                out.line = above ? firstOfPage - 1 : firstOfPage + m.SystemsOnPage(at.page) - 1;
                out.stave = staveCount - 1;
            }
        } else if (horizontal == kStaveColumn) {
            return false; // between the staves of the column: nothing changes
        } else if (horizontal <= 1) {
            out.line = backwards ? lineHere - 1 : lineHere;
        } else {
            out.line = backwards ? lineHere : lineHere + 1;
        }
        if (out.stave < 0)
            out.stave = backwards ? staveCount - 1 : 0;
        out.position = backwards ? m.LastPositionOfLine(out.line) : m.FirstPositionOfLine(out.line);
    }
    out.stave = std::clamp(out.stave, 0, std::max(staveCount - 1, 0));
    const int lastLine = m.LineTableCount() - 1;
    if (lastLine >= 0 && out.line > lastLine) {
        out.line = lastLine;
        out.position = m.LastPositionOfLine(lastLine);
    }
    return out.line >= 0 && out.position >= 0;
}

CPoint CScoreDrawer::PositionToPoint(int stave, int position, int step)
{
    const PageMetrics& m = metrics_;
    const int line = m.LineOfPosition(position);
    if (line < 0 || line >= std::max(m.LineTableCount(), 1))
        return CPoint(0, 0);
    PlaceSystemsOfPage(m.PageOfLine(line));
    CPoint point(m.KeptWidth() + m.LineLeft(line), m.StaveCentreY(line, stave, area_.page));
    point.y -= step * m.UnitY();
    point.x += m.LineMarginWidth(line) + m.PositionsToX(position - m.FirstPositionOfLine(line));
    SetLineContext(line, stave);
    return point;
}
