// PhrasePointList: the outline of a phrase mark, one point per cell of one
// line of the phrase, and the shape of the curve drawn over it.
//
// While a phrase is laid out the points are (time since the first cell of
// the line segment in 64ths, outer height of the cell in stave steps with
// up positive); a cell that contributes nothing holds (-1, 0) and is
// inactive. KeepConvex leaves active only the points on the convex outline
// on the phrase's side: those are the control notes the curve must clear.
// For drawing, Place maps the points into device space (y down), and
// CurveShape gives the bulge vector and tension for BezierPhraseDraw.
//
// A plain value owning its arrays; not shared between threads.
#pragma once

#include "midilib/c2_vect.h"
#include "midilib/c2_vector.h"
#include "notation/cursor/phrase_outline.h"

#include <utility>
#include <vector>

class CDC;

// a - b.
C2Vect PointDifference(const C2Vect& a, const C2Vect& b);
// u.x v.y - u.y v.x, in 64 bits so that device coordinates never overflow.
long long Cross(const C2Vect& u, const C2Vect& v);
// ((x1 + x2) / 2, (y1 + y2) / 2), integer division.
C2Vect Midpoint(int x1, int y1, int x2, int y2);

class PhrasePointList : public PhraseOutline {
public:
    // n points at (0, 0), all inactive; side 1 (above). A negative n counts as 0.
    explicit PhrasePointList(int n = 0, int side = 1)
        : PhraseOutline(n, side)
    {
    }
    // The outline the score's phrase layout computed.
    explicit PhrasePointList(PhraseOutline outline)
        : PhraseOutline(std::move(outline))
    {
    }

    // ---- Placing and shaping -----------------------------------------------------------
    // Every point becomes (x0 + (x - first x) ux / xDivisor, y0 - uy y).
    void Place(int x0, int y0, int ux, int uy, int xDivisor = 1);
    void Shift(int dx, int dy);
    // The starting height of the curve for signed height h (the sign is the
    // side, in device space: positive above): 0 for fewer than two points or
    // coincident ends; with m the half-chord length and H0 = min(3|h|, max(m / 10, |h|)),
    // H0 for two points, else the distance of the inner point lying furthest
    // from the chord (its index in *index) when it lies on h's side and beyond
    // H0. Signed like h.
    int InitialHeight(int* index, int h) const;
    // The bulge vector (pointing to the phrase's side) and tension of the curve
    // over the points for signed height h, high enough to clear every inner
    // point. False (nothing set) for fewer than two points.
    bool CurveShape(C2Vector* bulge, double* tension, int h) const;

};
