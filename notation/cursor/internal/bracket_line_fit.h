// A straight line fitted by least squares through points (x, y): the fitted
// value at any x. Used to place multiplet brackets along the extreme notes of
// their chords. Internal to notation/cursor; plain value.
#pragma once

#include <cmath>
#include <vector>

namespace cursorfit {

class LineFit {
public:
    void Add(double x, double y) { points_.push_back({ x, y }); }
    int Count() const { return static_cast<int>(points_.size()); }
    // The fitted value at x, rounded to the nearest integer; 0 without points.
    int At(double x) const
    {
        const int n = Count();
        if (n == 0)
            return 0;
        double sx = 0;
        double sy = 0;
        for (const Point& p : points_) {
            sx += p.x;
            sy += p.y;
        }
        const double mx = sx / n;
        const double my = sy / n;
        double sxx = 0;
        double sxy = 0;
        for (const Point& p : points_) {
            sxx += (p.x - mx) * (p.x - mx);
            sxy += (p.x - mx) * (p.y - my);
        }
        const double slope = sxx > 0 ? sxy / sxx : 0.0;
        return static_cast<int>(std::lround(my + slope * (x - mx)));
    }

private:
    struct Point {
        double x;
        double y;
    };
    std::vector<Point> points_;
};

} // namespace cursorfit
