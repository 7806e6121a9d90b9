/*
 * Reduces the cell heights under a phrase mark to the points its curve must clear. Coordinates and
 * active flags sit in two parallel arrays that the constructor sizes together. Once the points are
 * set from left to right, the convex pass switches off those inside the outline; it leaves their
 * coordinates alone, so only the flags tell which points count.
 */
#include "notation/cursor/phrase_outline.h"

#include <algorithm>

PhraseOutline::PhraseOutline(int n, int side)
    : points_(static_cast<std::size_t>(std::max(n, 0)))
    , active_(static_cast<std::size_t>(std::max(n, 0)), 0)
    , side_(side)
{
}

void PhraseOutline::SetPoint(int i, int x, int y, bool active)
{
    if (i < 0 || i >= Count())
        return;
    points_[static_cast<std::size_t>(i)] = OutlinePoint { x, y };
    active_[static_cast<std::size_t>(i)] = active ? 1 : 0;
}

OutlinePoint PhraseOutline::First() const
{
    return points_.empty() ? OutlinePoint {} : points_.front();
}
OutlinePoint PhraseOutline::Last() const
{
    return points_.empty() ? OutlinePoint {} : points_.back();
}

bool PhraseOutline::IsActive(int i) const
{
    return i >= 0 && i < Count() && active_[static_cast<std::size_t>(i)] != 0;
}

void PhraseOutline::SetActive(int i, bool on)
{
    if (i >= 0 && i < Count())
        active_[static_cast<std::size_t>(i)] = on ? 1 : 0;
}

int PhraseOutline::ActiveCount() const
{
    return static_cast<int>(std::count_if(active_.begin(), active_.end(), [](int a) { return a != 0; }));
}

int PhraseOutline::FirstActive() const
{
    return NextActive(-1);
}
int PhraseOutline::LastActive() const
{
    return PreviousActive(Count());
}

int PhraseOutline::NextActive(int i) const
{
    // Clamping i + 1 to 0 lets FirstActive start from -1; PreviousActive mirrors this from
    // Count().
    for (int j = std::max(i + 1, 0); j < Count(); ++j)
        if (active_[static_cast<std::size_t>(j)] != 0)
            return j;
    return -1;
}

int PhraseOutline::PreviousActive(int i) const
{
    for (int j = std::min(i - 1, Count() - 1); j >= 0; --j)
        if (active_[static_cast<std::size_t>(j)] != 0)
            return j;
    return -1;
}

int PhraseOutline::HighestActive() const
{
    int best = -1;
    for (int i = FirstActive(); i >= 0; i = NextActive(i)) {
        if (best < 0)
            best = i;
        else if (side_ == 1 ? Point(i).y > Point(best).y : Point(i).y < Point(best).y)
            best = i;
    }
    return best;
}

// A point on the straight line from a to c gives r = 0 and stands out on neither side. With a (0,
// 0), b (1, 5) and c (2, 0), r is 2 * 5 - 0 * 1 = 10, so b stands out for side 1.
bool PhraseOutline::Turns(int side, const OutlinePoint& a, const OutlinePoint& b, const OutlinePoint& c)
{
    // cross(c - a, b - a) in 64 bits.
    const long long ux = static_cast<long long>(c.x) - a.x;
    const long long uy = static_cast<long long>(c.y) - a.y;
    const long long vx = static_cast<long long>(b.x) - a.x;
    const long long vy = static_cast<long long>(b.y) - a.y;
    const long long r = ux * vy - uy * vx;
    return side == 1 ? r > 0 : r < 0;
}

void PhraseOutline::KeepConvex(int side)
{
    if (ActiveCount() < 3)
        return;
    const int first = FirstActive();
    const int last = LastActive();
    int h = first;
    int f = NextActive(h);
    while (f >= 0 && f != last) {
        // f lies before the last active point here, so g is a valid index. For side 1 and heights
        // 0, 1, 5, 0 at x 0 to 3, the second point gives 2 * 1 - 5 * 1 = -3 and is dropped, while
        // the third gives 15 and stays.
        const int g = NextActive(f);
        if (Turns(side, Point(h), Point(f), Point(g))) {
            h = f;
            f = g;
            continue;
        }
        SetActive(f, false);
        if (h == first) {
            f = g;
        } else {
            // The point before may now lie inside the outline: test it again.
            f = h;
            h = PreviousActive(h);
        }
    }
}
