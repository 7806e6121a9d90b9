// Page surroundings of the score drawer: the window background right of and
// below the pages, the page edge, the page separator and the other layout
// guides, the braces and brackets at the left of a system, and the line
// primitives that stave lines, bar lines, stems and ledger lines go through.
#include "notation/render/score_drawer.h"

#include "fontlib/msfont.h"
#include "midilib/bezier.h"
#include "notation/score/score.h"
#include "notation/render/colour_tables.h"
#include "notation/render/symbol_pictures.h"
#include "platform/gdi/cdc.h"

#include <algorithm>
#include <utility>

namespace {
// The colour entry of a guide kind; -1 for an unknown kind.
int GuideEntry(int kind)
{
    switch (kind) {
    case 1:
        return kColourPageBreak;
    case 2:
        return kColourScoreBreak;
    case 4:
    case 8:
    case 16:
        return kColourHeaderBreak;
    default:
        return -1;
    }
}
} // namespace

int CScoreDrawer::PaintRightOfPage()
{
    const CRect& clip = area_.rect;
    const int edge = metrics_.PageWidth();
    if (clip.right < edge || dc_ == nullptr)
        return 0;
    CBrush* oldBrush = SelectSchemeBrush(kColourWindowBackground);
    CPen* oldPen = SelectSchemePen(kColourWindowBackground);
    const CRect fill(std::max<int>(clip.left, edge), clip.top, clip.right + 1, clip.bottom + 1);
    dc_->FillRect(&fill, colours_.Brush(kColourWindowBackground));
    SelectPen(oldPen);
    SelectBrush(oldBrush);
    if (edge >= clip.left)
        DrawPageEdge(edge);
    return 1;
}

int CScoreDrawer::PaintBelowPages(int lastPage)
{
    const CRect& clip = area_.rect;
    const int y = PageTop(lastPage) + metrics_.PageDepth();
    if (clip.bottom < y || dc_ == nullptr)
        return 0;
    CBrush* oldBrush = SelectSchemeBrush(kColourWindowBackground);
    CPen* oldPen = SelectSchemePen(kColourNull);
    const CRect fill(clip.left, std::max<int>(clip.top, y), clip.right + 1, clip.bottom + 1);
    dc_->FillRect(&fill, colours_.Brush(kColourWindowBackground));
    SelectPen(oldPen);
    SelectBrush(oldBrush);
    if (y >= clip.top)
        DrawGuideLine(y);
    return 1;
}

int CScoreDrawer::DrawPageEdge(int x)
{
    const CRect& clip = area_.rect;
    if (dc_ == nullptr || x < clip.left || x > clip.right)
        return 0;
    dc_->MoveTo(x, clip.top);
    dc_->LineTo(x, clip.bottom);
    return 1;
}

int CScoreDrawer::DrawGuideLine(int y)
{
    const CRect& clip = area_.rect;
    if (dc_ == nullptr || y < clip.top || y > clip.bottom)
        return 0;
    const int left = std::max<int>(clip.left, 0);
    const int right = std::min<int>(clip.right, metrics_.PageWidth());
    if (left >= right)
        return 0;
    dc_->MoveTo(left, y);
    dc_->LineTo(right, y);
    return 1;
}

int CScoreDrawer::DrawPageSeparator(int page)
{
    return DrawGuide(PageTop(page + 1), 1);
}

int CScoreDrawer::DrawGuide(int y, int kind)
{
    const int entry = GuideEntry(kind);
    if (entry < 0)
        return 0;
    CPen* oldPen = SelectSchemePen(entry);
    const int drawn = DrawGuideLine(y);
    SelectPen(oldPen);
    return drawn;
}

int CScoreDrawer::DrawSystemBrackets(int x, int systemTop)
{
    const ScoreLayout* score = metrics_.Score();
    if (score == nullptr)
        return 1;
    const ScoreStructure& structure = score->Structure();
    std::pair<int, int> group;
    int result = 1;
    // Each group starts below the one before, so the walk ends.
    for (int kind = structure.FirstBracketGroup(group); kind != 0; kind = structure.NextBracketGroup(group)) {
        if (DrawGroupMark(x, systemTop, kind, group.first, group.second) == 0)
            result = 0;
    }
    return result;
}

int CScoreDrawer::DrawGroupMark(int x, int systemTop, int kind, int firstStave, int lastStave)
{
    const int unitX = metrics_.UnitX();
    const int top = systemTop + metrics_.StaveOffset(systemLine_, firstStave);
    const int bottom = systemTop + metrics_.StaveBottom(systemLine_, lastStave);
    if (kind == 4) {
        const int left = x - (unitX + unitX / 3);
        if (dc_ != nullptr)
            BezierBraceDraw(dc_, CRect(left, top, left + unitX, bottom), unitX / 2);
        return 1;
    }
    if (kind == 2) {
        const int left = x - unitX / 2;
        const int u = metrics_.UnitY();
        if (dc_ != nullptr)
            BezierGroupBracketDraw(
                dc_, CRect(left, top - u, left + unitX + unitX / 3, bottom + u), unitX / 3);
        return 1;
    }
    return 0;
}

void CScoreDrawer::DrawHLine(int y, int x1, int x2, int thickness)
{
    if (dc_ != nullptr)
        DrawThickHorizontalLine(*dc_, y, x1, x2, thickness);
}

void CScoreDrawer::DrawVLine(int x, int y1, int y2, int thickness)
{
    // As the pen lines would cover it: centred on x, the end row left out.
    const int first = x - (std::max(thickness, 1) - 1) / 2;
    FillBand(first, y1, first + std::max(thickness, 1), y2);
}

void CScoreDrawer::FillBand(int left, int top, int right, int bottom)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    if (dc_ == nullptr || left == right || top == bottom)
        return;
    const CPen* pen = dc_->GetCurrentPen();
    LOGPEN lp {};
    if (pen == nullptr || !pen->GetLogPen(&lp) || lp.lopnStyle == PS_NULL)
        return;
    // FillSolidRect leaves its colour as the background colour.
    const COLORREF background = dc_->GetBkColor();
    dc_->FillSolidRect(left, top, right - left, bottom - top, lp.lopnColor);
    dc_->SetBkColor(background);
}

void CScoreDrawer::DrawWideLineAt(DrawPosition from, DrawPosition to, int width, int placement)
{
    if (dc_ == nullptr)
        return;
    const CPoint a = JustifiedPosition(from);
    const CPoint b = JustifiedPosition(to);
    MSFONT::mfDrawLineWithWidth(dc_, a, b, width, static_cast<UINT>(placement));
}

void CScoreDrawer::DrawSlantedLineAt(DrawPosition from, DrawPosition to, int count, int placement)
{
    if (dc_ == nullptr)
        return;
    const CPoint a = JustifiedPosition(from);
    const CPoint b = JustifiedPosition(to);
    if (count < 2 || a.y == b.y) {
        DrawThickSlantedLine(*dc_, a.x, a.y, b.x, b.y, count, placement);
        return;
    }
    // A sloped band is one filled shape (pen and brush of the same colour
    // entry): drawn as parallel one-pixel lines it printed as stripes with
    // hairline gaps in every PDF viewer, wherever the slope met the pixels.
    const int e = placement == 8 ? -count : (placement == 4 ? -count / 2 : 0);
    const POINT band[4] = { { a.x, a.y + e }, { b.x, b.y + e }, { b.x, b.y + e + count - 1 },
        { a.x, a.y + e + count - 1 } };
    dc_->Polygon(band, 4);
}

void CScoreDrawer::DrawHorizontalRun(DrawPosition from, int length, int count, int placement)
{
    if (dc_ == nullptr)
        return;
    const CPoint a = JustifiedPosition(from);
    DrawThickSlantedLine(*dc_, a.x, a.y, a.x + length, a.y, count, placement);
}
