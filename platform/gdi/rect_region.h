// A region of the plane as a list of disjoint rectangles (right and bottom
// exclusive), as the clip regions of a device context need it. Plain value
// type; not thread-safe.
#pragma once

#include "platform/core/geometry.h"
#include "platform/gdi/gdi_types.h"

#include <span>
#include <vector>

class RectRegion {
public:
    RectRegion() = default;
    explicit RectRegion(const RECT& r);

    // Region operations; each keeps the rectangles disjoint and drops empty ones.
    void Intersect(const RECT& r);
    void Intersect(const RectRegion& other);
    void Subtract(const RECT& r);
    void Subtract(const RectRegion& other);
    void Unite(const RectRegion& other);
    void Xor(const RectRegion& other);
    void Offset(int dx, int dy);

    bool IsEmpty() const { return rects_.empty(); }
    bool Contains(int x, int y) const;
    // Bounding rectangle (all zero when empty).
    CRect Bounds() const;
    // NULLREGION, SIMPLEREGION (one rectangle) or COMPLEXREGION.
    int Type() const;
    std::span<const CRect> Rects() const { return rects_; }

    bool operator==(const RectRegion& other) const;

private:
    std::vector<CRect> rects_;
};
