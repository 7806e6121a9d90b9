// Line context, justification, page geometry and visible ranges of the score
// drawer.
#include "notation/render/score_drawer.h"

#include "notation/render/drawer_shared.h"

#include "notation/score/score.h"

#include <algorithm>


void CScoreDrawer::SetLineContext(int line, int stave)
{
    SetLineContextAt(line, stave, metrics_.StaveCentreY(line, stave, area_.page));
}

void CScoreDrawer::SetLineContextAt(int line, int stave, int centreY)
{
    const int first = metrics_.FirstPositionOfLine(line);
    if (line < 0) {
        line_.Set(line, stave, first, centreY, 0, 1, 1, false);
        return;
    }
    const int x = metrics_.UnitX();
    const int margin = metrics_.LineMargin(line) * x;
    const int origin = metrics_.KeptWidth() + metrics_.LineLeft(line) + margin;
    const int available = metrics_.StaveWidth() - metrics_.LineIndent(line) - margin;
    int natural = metrics_.LineNaturalWidth(line);
    const int nextRoom = metrics_.LineEndWord(line + 1);
    // The next line's key and time changes stand at this line's end as
    // courtesy signatures: their room (note widths) comes after the note
    // width the natural width keeps for the closing bar line.
    if (nextRoom > 0)
        natural += nextRoom * x;
    // Every line but the last of the line table is stretched to the stave
    // width when the drawer justifies. A line wider than the stave (a bar
    // that does not fit a line even alone) is squeezed onto it, justified
    // or not, last line or not: nothing runs past the stave's end.
    const bool overfull = natural > available && available > 0;
    const bool justified = (IsJustified() && line < metrics_.LineTableCount() - 1) || overfull;
    if (!justified) {
        line_.Set(line, stave, first, centreY, 0, 1, 1, false);
        return;
    }
    // What stands right of the closing bar line's cell is drawn at device
    // offsets that are not stretched: the bar line one note width right of
    // its cell, the courtesy signatures after it. Only the positions up to
    // that cell stretch, onto the width less that tail, so the closing bar
    // line ends the stave (the whole natural width stretched left the bar
    // line short of the stave's end by the stretch of one note width).
    // Both widths count from the origin, right of the kept width that is
    // never stretched.
    const int tail = x + std::max(nextRoom, 0) * x + metrics_.KeptWidth();
    if (natural > tail && available > tail)
        line_.Set(line, stave, first, centreY, origin, available - tail, natural - tail, true);
    else
        line_.Set(line, stave, first, centreY, origin, available, natural, true);
}

CPoint CScoreDrawer::NaturalPointInLine(int x, int y, int line, int stave)
{
    SetLineContext(line, stave);
    return NaturalPoint(x, y);
}

CPoint CScoreDrawer::NaturalPoint(int x, int y) const
{
    line_.ToNatural(x);
    return CPoint(x, y);
}

CPoint CScoreDrawer::JustifyPoint(int x, int y) const
{
    line_.ToJustified(x);
    return CPoint(x, y);
}

void CScoreDrawer::JustifyPair(int& x1, int& x2) const
{
    line_.ToJustified(x1);
    line_.ToJustified(x2);
}

void CScoreDrawer::JustifyRect(RECT& rect) const
{
    int left = rect.left;
    int right = rect.right;
    JustifyPair(left, right);
    rect.left = left;
    rect.right = right;
}

int CScoreDrawer::PageOfY(int y) const
{
    const int depth = metrics_.PageDepth();
    if (depth <= 0)
        return area_.page;
    return area_.page + drawer::FloorDiv(y, depth);
}

int CScoreDrawer::PageNumberOfY(int y) const
{
    const ScoreLayout* score = metrics_.Score();
    const int first = score != nullptr ? score->NumberingValue(ScoreMusic::kFirstPageNumber) : 1;
    return PageOfY(y) + first;
}

CRect CScoreDrawer::LineRect(int line) const
{
    const int y = metrics_.LineY(line, area_.page);
    return CRect(0, y - metrics_.LineSpace(1), metrics_.PageWidth(),
        y + metrics_.LineDepth(line) + metrics_.LineSpace(0));
}

CRect CScoreDrawer::StaveRect(int line, int stave) const
{
    const int top = metrics_.LineY(line, area_.page) + metrics_.StaveOffset(line, stave);
    return CRect(0, top - metrics_.StaveSpace(stave, 1), metrics_.PageWidth(),
        top + metrics_.StaveDepth(stave) + metrics_.StaveSpace(stave, 0));
}

CPoint CScoreDrawer::AnchorPoint(int code, int page) const
{
    const PageMetrics& m = metrics_;
    int x = 0;
    switch (code & 0xFF) {
    case 1:
        x = m.LeftMargin();
        break;
    case 2:
        x = m.PageWidth() / 2;
        break;
    case 3:
        x = (m.LeftMargin() + m.RightEdge()) / 2;
        break;
    case 4:
        x = m.RightEdge();
        break;
    case 5:
        x = m.PageWidth();
        break;
    default:
        break;
    }
    const int kind = page == 0 ? 0 : 1;
    int y = 0;
    switch ((code >> 8) & 0xFF) {
    case 1:
        y = m.HeaderDepth(kind);
        break;
    case 2:
        y = m.HeaderDepth(kind) + m.TitleDepth(kind);
        break;
    case 3:
        y = m.PageDepth() / 2;
        break;
    case 4:
        y = m.HeaderDepth(kind) + m.TitleDepth(kind) + m.UsedDepth(kind);
        break;
    case 5:
        y = m.PageDepth() - m.FooterDepth(kind);
        break;
    case 6:
        y = m.PageDepth();
        break;
    default:
        break;
    }
    return CPoint(x, y + PageTop(page));
}

bool CScoreDrawer::IsFirstLinedStave(int s) const
{
    const ScoreLayout* score = metrics_.Score();
    return score != nullptr && score->Structure().IsTopLinedStave(s);
}

bool CScoreDrawer::IsLastLinedStave(int s) const
{
    const ScoreLayout* score = metrics_.Score();
    return score != nullptr && score->Structure().IsBottomLinedStave(s);
}

int CScoreDrawer::LastLineWidth(int n) const
{
    if (colourTable_ != 1 || !IsJustified() || PrintsEmptyStaves())
        return 0;
    if (n != metrics_.LineTableCount() - 1 || n != metrics_.LineCount() - 1)
        return 0;
    // An overfull last line is squeezed onto the stave (SetLineContextAt).
    return metrics_.LineMarginWidth(n) + std::min(metrics_.LineNaturalWidth(n), metrics_.LineAvailableWidth(n));
}

int CScoreDrawer::OverhangReach() const
{
    // Clefs, ledger lines and stems reach beyond their staves: while a
    // window is painted, lines and staves this near the painted area are
    // drawn too (the device clips them), so an edge of the window never cuts
    // them off. Printed pages keep to their own lines.
    if ((drawFlags_ & kDrawDeviceRect) == 0)
        return 0;
    return 8 * std::max(1, metrics_.UnitY());
}

std::pair<int, int> CScoreDrawer::VisiblePages() const
{
    const int reach = OverhangReach();
    const int first = std::max(0, PageOfY(area_.rect.top - reach));
    const int last = std::min(metrics_.PageCount() - 1, PageOfY(area_.rect.bottom + reach - 1));
    return { first, last };
}

std::pair<int, int> CScoreDrawer::VisibleLinesOfPage(int p) const
{
    const int reach = OverhangReach();
    auto lines = metrics_.LinesInRect(p, area_.page, area_.rect.top - reach, area_.rect.bottom + reach);
    if ((modeWord_ & 2u) != 0) {
        const int lastLaidOut = metrics_.LineCount() - 1;
        if (lastLaidOut >= 0 && lastLaidOut < lines.second)
            lines.second = lastLaidOut;
    }
    return lines;
}

std::pair<int, int> CScoreDrawer::VisibleLines() const
{
    const auto [first, last] = VisiblePages();
    return { VisibleLinesOfPage(first).first, VisibleLinesOfPage(last).second };
}

std::pair<int, int> CScoreDrawer::VisibleStaves(int line) const
{
    const int y = metrics_.LineY(line, area_.page);
    int first = 0;
    int last = metrics_.StaveCount() - 1;
    const int reach = OverhangReach();
    while (first <= last
        && y + metrics_.StaveOffset(line, first) + metrics_.StaveDepth(first) + metrics_.StaveSpace(first, 0)
            <= area_.rect.top - reach)
        ++first;
    while (last >= first && y + metrics_.StaveOffset(line, last) >= area_.rect.bottom + reach)
        --last;
    return { first, last };
}
