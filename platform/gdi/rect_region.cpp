/*
 * Does set arithmetic on regions by cutting rectangles into pieces that do not overlap.
 * Subtracting one rectangle is the core step: union, exclusive or and equality are built on it,
 * while intersection pairs up rectangles directly. Pieces are not merged again, so the same area
 * can be held as different lists; equality therefore compares areas, and the reported type follows
 * the number of pieces.
 */
#include "platform/gdi/rect_region.h"

#include <algorithm>

RectRegion::RectRegion(const RECT& r)
{
    const CRect c(r);
    if (!c.IsRectEmpty())
        rects_.push_back(c);
}

void RectRegion::Intersect(const RECT& r)
{
    std::vector<CRect> out;
    for (const CRect& a : rects_) {
        CRect i;
        if (i.IntersectRect(a, r))
            out.push_back(i);
    }
    rects_ = std::move(out);
}

void RectRegion::Intersect(const RectRegion& other)
{
    std::vector<CRect> out;
    // Rectangles within each list are disjoint, so the overlaps of different pairs are disjoint
    // too.
    for (const CRect& a : rects_)
        for (const CRect& b : other.rects_) {
            CRect i;
            if (i.IntersectRect(a, b))
                out.push_back(i);
        }
    rects_ = std::move(out);
}

void RectRegion::Subtract(const RECT& r)
{
    const CRect cut(r);
    if (cut.IsRectEmpty())
        return;
    std::vector<CRect> out;
    // Cutting (5,5,15,15) from (0,0,10,10) overlaps in (5,5,10,10) and leaves (0,0,10,5) above and
    // (0,5,5,10) on the left. The side pieces span only the height of the overlap, so they do not
    // cover the upper and lower ones again.
    for (const CRect& a : rects_) {
        CRect i;
        if (!i.IntersectRect(a, cut)) {
            out.push_back(a);
            continue;
        }
        // Up to four pieces: above, below, left and right of the cut.
        if (a.top < i.top)
            out.emplace_back(a.left, a.top, a.right, i.top);
        if (i.bottom < a.bottom)
            out.emplace_back(a.left, i.bottom, a.right, a.bottom);
        if (a.left < i.left)
            out.emplace_back(a.left, i.top, i.left, i.bottom);
        if (i.right < a.right)
            out.emplace_back(i.right, i.top, a.right, i.bottom);
    }
    rects_ = std::move(out);
}

void RectRegion::Subtract(const RectRegion& other)
{
    for (const CRect& b : other.rects_)
        Subtract(b);
}

void RectRegion::Unite(const RectRegion& other)
{
    RectRegion extra = other;
    extra.Subtract(*this); // keeps the pieces disjoint
    rects_.insert(rects_.end(), extra.rects_.begin(), extra.rects_.end());
}

void RectRegion::Xor(const RectRegion& other)
{
    // Works on copies because the second subtraction still needs this region unchanged.
    RectRegion a = *this;
    a.Subtract(other);
    RectRegion b = other;
    b.Subtract(*this);
    a.rects_.insert(a.rects_.end(), b.rects_.begin(), b.rects_.end());
    *this = std::move(a);
}

void RectRegion::Offset(int dx, int dy)
{
    for (CRect& r : rects_)
        r.OffsetRect(dx, dy);
}

bool RectRegion::Contains(int x, int y) const
{
    return std::any_of(rects_.begin(), rects_.end(), [&](const CRect& r) { return r.PtInRect({ x, y }); });
}

CRect RectRegion::Bounds() const
{
    CRect b;
    for (const CRect& r : rects_)
        b.UnionRect(b, r);
    return b;
}

int RectRegion::Type() const
{
    if (rects_.empty())
        return NULLREGION;
    return rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool RectRegion::operator==(const RectRegion& other) const
{
    // Same area: each covers the other.
    RectRegion a = *this;
    a.Subtract(other);
    RectRegion b = other;
    b.Subtract(*this);
    return a.IsEmpty() && b.IsEmpty();
}
