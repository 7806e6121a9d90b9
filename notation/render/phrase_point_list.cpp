/*
 * Maps the points of a phrase outline to device space and works out how far the curve over them
 * must bulge. Place comes first, because the height rules take y as growing downwards.
 * InitialHeight then makes an estimate in whole units from the ends and the furthest inner point,
 * and CurveShape raises it in floating point where an inner point needs more.
 */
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

namespace {
C2Vect PhraseVect(const OutlinePoint& p)
{
    return C2Vect(p.x, p.y);
}
} // namespace

void PhrasePointList::Place(int x0, int y0, int ux, int uy, int xDivisor)
{
    // Read before the loop, which overwrites the first point along with the rest.
    const int fx = First().x;
    const int d = xDivisor > 0 ? xDivisor : 1;
    for (auto& p : points_)
        p = OutlinePoint { x0 + (p.x - fx) * ux / d, y0 - uy * p.y };
}

void PhrasePointList::Shift(int dx, int dy)
{
    for (auto& p : points_)
        p = OutlinePoint { p.x + dx, p.y + dy };
}

int PhrasePointList::InitialHeight(int* index, int h) const
{
    if (Count() < 2)
        return 0;
    C2Vect c = PointDifference(PhraseVect(Last()), PhraseVect(First()));
    c /= 2;
    const long m = c.modulus();
    if (m == 0)
        return 0;
    const int ah = std::abs(h);
    // The base height is a tenth of the half chord, kept between |h| and 3|h|: for h = 8, m = 200
    // gives 20, m = 50 gives 8 and m = 400 gives 24.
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
        const long long g = Cross(minusC, PointDifference(PhraseVect(Point(i)), mid));
        if (smallIndex < 0 || g < smallest) {
            smallest = g;
            smallIndex = i;
        }
        if (largeIndex < 0 || g > largest) {
            largest = g;
            largeIndex = i;
        }
    }
    // A tie takes the smallest. The index is stored even when the point turns out to lie on the
    // wrong side.
    const bool takeLargest = -smallest < largest;
    const long long g = takeLargest ? largest : smallest;
    if (index)
        *index = takeLargest ? largeIndex : smallIndex;
    // g > 0 lies above the chord in device space (y down), where a positive h points.
    if ((g > 0 && h < 0) || (g < 0 && h > 0))
        return sign * h0;
    // The cross product is distance times half chord: with c = (100, 0) and a point 30 above the
    // middle, g = 3000 and the distance is 30.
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
            // The curve's height is taken to fall off as 1 - s * s from the middle, so a point 30
            // off the chord at s = 0.5 needs 30 / 0.75 = 40. Near the ends the divisor vanishes
            // and the point is skipped.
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

