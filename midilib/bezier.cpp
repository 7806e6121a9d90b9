// Ties, slurs, phrase marks, braces and group brackets as cubic Bezier curves.
#include "midilib/bezier.h"

#include "midilib/c2_vect.h"
#include "platform/gdi/cdc.h"

#include <algorithm>
#include <cmath>

namespace {
// PolyBezier takes the start, two control points and the end, so four points make one curve.
void Curve(CDC& dc, POINT a, POINT b, POINT c, POINT d)
{
    const POINT points[4] = { a, b, c, d };
    dc.PolyBezier(points, 4);
}

bool SamePoint(POINT a, POINT b)
{
    return a.x == b.x && a.y == b.y;
}
} // namespace

void BezierPhraseDraw(CDC* dc, POINT from, POINT to, C2Vector bulge, int thickness, double ratio, int adjust)
{
    // Coincident ends have no chord to bend: nothing is drawn.
    if (dc == nullptr || SamePoint(from, to))
        return;
    const C2Vector a(from), b(to);
    const C2Vector h = (a - b) / 2;
    if (adjust != 0 && from.y != to.y && h.x != 0) {
        // For a bulge at right angles to the chord, ratio k puts one control point at the same x
        // as its end; a smaller ratio would make the curve overhang that end. A half chord of 50
        // at slope 1 with a bulge of 10 gives k = 0.4, so a ratio of 0.25 becomes 0.4.
        const double k = std::fabs(2 * bulge.Cross(h) / h.Dot(h) * h.y / h.x);
        if (ratio < k) {
            if (k >= 1) {
                bulge = bulge / k;
                ratio = 1;
            } else {
                ratio = k;
            }
        }
    }
    const C2Vector c1 = h * ratio * 2 / 3;
    // Moving both control points moves the middle of a cubic by 3/4 as much, so 4/3 puts it
    // exactly one bulge from the chord.
    const C2Vector c2 = bulge * 4 / 3;
    const C2Vector step = bulge.ScaledTo(1);
    C2Vector p1 = b + c1 + c2;
    C2Vector p2 = a - c1 + c2;
    // Each pass moves the middle by 3/4 unit while the ends stay put, so thickness 3 needs 4
    // passes.
    const int passes = thickness * 4 / 3;
    for (int i = 0; i < passes; ++i) {
        Curve(*dc, to, p1.ToPoint(), p2.ToPoint(), from);
        p1 += step;
        p2 += step;
    }
}

void BezierBowDraw(CDC* dc, POINT from, POINT to, int height, int thickness, unsigned percent, int adjust)
{
    if (dc == nullptr || SamePoint(from, to))
        return;
    const C2Vector a(from), b(to);
    C2Vector n = ((a - b) / 2).Orthogonal().ScaledTo(1);
    if (height == 0)
        height = 3;
    if (height > 0) {
        // y grows downwards, so a negative n.y points up: a level chord with height 5 gets the
        // bulge (0, -5).
        if (n.y > 0)
            n = -n;
    } else {
        if (n.y < 0)
            n = -n;
        height = -height;
    }
    n = n * height;
    BezierPhraseDraw(dc, from, to, n, thickness, percent / 100.0, adjust);
}

void BezierBraceDraw(CDC* dc, RECT r, int thickness)
{
    if (dc == nullptr)
        return;
    const int n = (std::max(thickness, 1) + 1) / 2;
    const C2Vect m(r.left, (r.top + r.bottom) / 2);
    const int c = (r.right - r.left) * 4 / 3;
    auto half = [&](C2Vect g, C2Vect end) {
        const C2Vect v = g * c;
        // One handle grows by g per pass as the other shrinks; width 30 and thickness 4 give
        // lengths of 39, 40 and 41.
        C2Vect e = v - g * (n - 1);
        C2Vect f = v + g * (n - 1);
        for (int k = n - 1; k >= -(n - 1); --k) {
            Curve(*dc, m, m + e, end - f, end);
            e += g;
            f -= g;
        }
    };
    half(C2Vect(1, -1), C2Vect(r.right, r.top));
    half(C2Vect(1, 1), C2Vect(r.right, r.bottom));
}

void BezierGroupBracketDraw(CDC* dc, RECT r, int thickness)
{
    if (dc == nullptr)
        return;
    const int w = r.right - r.left;
    const POINT p0 { r.right, r.top - w };
    const POINT q1 { r.right, r.top - w / 2 };
    const POINT q2 { r.right, r.bottom + w / 2 };
    const POINT p3 { r.right, r.bottom + w };
    for (int i = 0; i < std::max(thickness, 1); ++i) {
        const POINT s { r.left + i, r.top };
        const POINT e { r.left + i, r.bottom };
        // The tips p0 and p3 are the same for each stroke, so the hooks taper towards them.
        Curve(*dc, p0, q1, q1, s);
        dc->MoveTo(s);
        dc->LineTo(e);
        Curve(*dc, e, q2, q2, p3);
    }
}

double BezierCubicSolution(double a, double b)
{
    // The result solves b x^3 - (b + 1) x + a = 0; for a tiny b the cubic term is dropped, as the
    // other formula divides by b.
    if (b < 0.00001)
        return a / (b + 1);
    const double d = (b + 1) / 3;
    // An argument outside -1 to 1 would give NaN. a = b = 1 leads to about 0.618.
    const double theta = std::acos(a * 0.5 * std::sqrt(b / (d * d * d)));
    const double pi = 4 * std::atan(1.0);
    return 2 * std::sqrt(d / b) * std::cos((theta + pi) / 3);
}
