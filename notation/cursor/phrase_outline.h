// PhraseOutline: the outline of a phrase mark, one point per cell of one
// line of the phrase, in score terms: (time since the first cell of the line
// segment in 64ths, outer height of the cell in stave steps with up
// positive); a cell that contributes nothing holds (-1, 0) and is inactive.
// KeepConvex leaves active only the points on the convex outline on the
// phrase's side: those are the control notes the curve must clear. The
// drawer's PhrasePointList builds on it to place and shape the curve.
//
// A plain value owning its arrays; not shared between threads.
#pragma once

#include <vector>

struct OutlinePoint {
    int x = 0;
    int y = 0;

    constexpr bool operator==(const OutlinePoint&) const = default;
};

class PhraseOutline {
public:
    // n points at (0, 0), all inactive; side 1 (above). A negative n counts as 0.
    explicit PhraseOutline(int n = 0, int side = 1);

    int Count() const { return static_cast<int>(points_.size()); }
    int Side() const { return side_; }
    OutlinePoint& Point(int i) { return points_[static_cast<std::size_t>(i)]; }
    const OutlinePoint& Point(int i) const { return points_[static_cast<std::size_t>(i)]; }
    void SetPoint(int i, int x, int y, bool active);
    // The first and last points ((0, 0) for an empty list).
    OutlinePoint First() const;
    OutlinePoint Last() const;

    // ---- Active points (-1 when there is none) -------------------------------------
    bool IsActive(int i) const;
    void SetActive(int i, bool on);
    int ActiveCount() const;
    int FirstActive() const;
    int LastActive() const;
    int NextActive(int i) const;
    int PreviousActive(int i) const;
    // The active point with the largest y for side 1 (smallest otherwise), the
    // first one on ties.
    int HighestActive() const;

    // ---- Outline --------------------------------------------------------------------
    // Whether b stands out of the chain a..c on the side: r = cross(c - a, b - a);
    // side 1 wants r > 0, any other side r < 0.
    static bool Turns(int side, const OutlinePoint& a, const OutlinePoint& b, const OutlinePoint& c);
    // Deactivates every active point inside the outline on the side (a monotone
    // chain from left to right); the first and last active points stay. Fewer
    // than 3 active points: nothing changes.
    void KeepConvex(int side);

protected:
    std::vector<OutlinePoint> points_;
    std::vector<int> active_;
    int side_ = 1;
};
