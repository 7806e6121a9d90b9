#include "notation/render/phrase_point_list.h"

#include "midilib/bezier.h"
#include "platform/gdi/cdc.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

C2Vect PointDifference(const C2Vect& a, const C2Vect& b)
{
    return C2Vect(a.x - b.x, a.y - b.y);
}

long long Cross(const C2Vect& u, const C2Vect& v)
{
    return static_cast<long long>(u.x) * v.y - static_cast<long long>(u.y) * v.x;
}

C2Vect Midpoint(int x1, int y1, int x2, int y2)
{
    return C2Vect((x1 + x2) / 2, (y1 + y2) / 2);
}

PhrasePointList::PhrasePointList(int n, int side)
    : points_(static_cast<std::size_t>(std::max(n, 0)))
    , active_(static_cast<std::size_t>(std::max(n, 0)), 0)
    , side_(side)
{
}

void PhrasePointList::SetPoint(int i, int x, int y, bool active)
{
    if (i < 0 || i >= Count())
        return;
    points_[static_cast<std::size_t>(i)] = C2Vect(x, y);
    active_[static_cast<std::size_t>(i)] = active ? 1 : 0;
}

C2Vect PhrasePointList::First() const
{
    return points_.empty() ? C2Vect() : points_.front();
}
C2Vect PhrasePointList::Last() const
{
    return points_.empty() ? C2Vect() : points_.back();
}

bool PhrasePointList::IsActive(int i) const
{
    return i >= 0 && i < Count() && active_[static_cast<std::size_t>(i)] != 0;
}

void PhrasePointList::SetActive(int i, bool on)
{
    if (i >= 0 && i < Count())
        active_[static_cast<std::size_t>(i)] = on ? 1 : 0;
}

int PhrasePointList::ActiveCount() const
{
    return static_cast<int>(std::count_if(active_.begin(), active_.end(), [](int a) { return a != 0; }));
}

int PhrasePointList::FirstActive() const
{
    return NextActive(-1);
}
int PhrasePointList::LastActive() const
{
    return PreviousActive(Count());
}

int PhrasePointList::NextActive(int i) const
{
    for (int j = std::max(i + 1, 0); j < Count(); ++j)
        if (active_[static_cast<std::size_t>(j)] != 0)
            return j;
    return -1;
}

int PhrasePointList::PreviousActive(int i) const
{
    for (int j = std::min(i - 1, Count() - 1); j >= 0; --j)
        if (active_[static_cast<std::size_t>(j)] != 0)
            return j;
    return -1;
}

int PhrasePointList::HighestActive() const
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

bool PhrasePointList::Turns(int side, const C2Vect& a, const C2Vect& b, const C2Vect& c)
{
    const long long r = Cross(PointDifference(c, a), PointDifference(b, a));
    return side == 1 ? r > 0 : r < 0;
}

void PhrasePointList::KeepConvex(int side)
{
    if (ActiveCount() < 3)
        return;
    const int first = FirstActive();
    const int last = LastActive();
    int h = first;
    int f = NextActive(h);
    while (f >= 0 && f != last) {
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

void PhrasePointList::Place(int x0, int y0, int ux, int uy, int xDivisor)
{
    const int fx = First().x;
    const int d = xDivisor > 0 ? xDivisor : 1;
    for (auto& p : points_)
        p = C2Vect(x0 + (p.x - fx) * ux / d, y0 - uy * p.y);
}

void PhrasePointList::Shift(int dx, int dy)
{
    for (auto& p : points_)
        p = C2Vect(p.x + dx, p.y + dy);
}

int PhrasePointList::InitialHeight(int* index, int h) const
{
    if (Count() < 2)
        return 0;
    C2Vect c = PointDifference(Last(), First());
    c /= 2;
    const long m = c.modulus();
    if (m == 0)
        return 0;
    const int ah = std::abs(h);
    const int h0 = static_cast<int>(std::min<long>(3L * ah, std::max<long>(m / 10, ah)));
    const int sign = h < 0 ? -1 : 1;
    if (Count() == 2)
        return sign * h0;

    const C2Vect mid = Midpoint(First().x, First().y, Last().x, Last().y);
    const C2Vect minusC = -c;
    long long smallest = 0;
    long long largest = 0;
    int smallIndex = -1;
    int largeIndex = -1;
    for (int i = 1; i + 1 < Count(); ++i) {
        const long long g = Cross(minusC, PointDifference(Point(i), mid));
        if (smallIndex < 0 || g < smallest) {
            smallest = g;
            smallIndex = i;
        }
        if (largeIndex < 0 || g > largest) {
            largest = g;
            largeIndex = i;
        }
    }
    const bool takeLargest = -smallest < largest;
    const long long g = takeLargest ? largest : smallest;
    if (index)
        *index = takeLargest ? largeIndex : smallIndex;
    // g > 0 lies above the chord in device space (y down), where a positive h points.
    if ((g > 0 && h < 0) || (g < 0 && h > 0))
        return sign * h0;
    const long long distance = std::llabs(g) / m;
    return sign * static_cast<int>(std::max<long long>(distance, h0));
}

bool PhrasePointList::CurveShape(C2Vector* bulge, double* tension, int h) const
{
    if (Count() < 2)
        return false;
    int index = -1;
    const int initial = InitialHeight(&index, h);
    double height = std::abs(initial);
    const C2Vector first(First().x, First().y);
    const C2Vector last(Last().x, Last().y);
    const C2Vector mid = (first + last) / 2.0;
    const C2Vector c = (last - first) / 2.0;
    C2Vector n = c.Orthogonal().ScaledTo(1.0);
    if ((initial < 0 && n.y < 0) || (initial > 0 && n.y > 0))
        n = -n;
    constexpr double t = 1.0 / 12.0;
    constexpr double k = (1.0 - 3.0 * t) / 2.0;
    const double l2 = c.Dot(c);
    if (l2 > 0) {
        for (int i = 1; i + 1 < Count(); ++i) {
            const C2Vector v = C2Vector(Point(i).x, Point(i).y) - mid;
            const double u = v.Dot(c) / l2;
            const double d = v.Dot(n);
            const double s = BezierCubicSolution(u, k);
            const double denominator = 1.0 - s * s;
            if (denominator > 1e-9)
                height = std::max(height, d / denominator);
        }
    }
    if (bulge)
        *bulge = n * height;
    if (tension)
        *tension = 3.0 * t;
    return true;
}

void PhrasePointList::DrawOutline(CDC& dc) const
{
    int i = FirstActive();
    if (i < 0)
        return;
    dc.MoveTo(Point(i));
    for (i = NextActive(i); i >= 0; i = NextActive(i))
        dc.LineTo(Point(i));
}

void PhrasePointList::DrawPolyline(CDC& dc) const
{
    if (Count() < 2)
        return;
    std::vector<POINT> pts;
    pts.reserve(points_.size());
    for (const auto& p : points_)
        pts.push_back(p);
    dc.Polyline(pts.data(), static_cast<int>(pts.size()));
}
