// C2Vector: a two-dimensional vector of doubles for the curve geometry of the
// Bezier functions (bezier.h), passed by value.
#pragma once

#include "platform/core/geometry.h"

#include <algorithm>
#include <cmath>

struct C2Vector {
public:
    double x = 0;
    double y = 0;

    constexpr C2Vector() = default;
    constexpr C2Vector(double vx, double vy)
        : x(vx)
        , y(vy)
    {
    }
    constexpr C2Vector(int vx, int vy)
        : x(vx)
        , y(vy)
    {
    }
    constexpr explicit C2Vector(POINT p)
        : x(p.x)
        , y(p.y)
    {
    }

    constexpr C2Vector operator+(C2Vector o) const { return { x + o.x, y + o.y }; }
    constexpr C2Vector operator-(C2Vector o) const { return { x - o.x, y - o.y }; }
    constexpr C2Vector operator-() const { return { -x, -y }; }
    constexpr C2Vector operator*(double k) const { return { x * k, y * k }; }
    constexpr C2Vector operator/(double k) const { return { x / k, y / k }; }
    constexpr C2Vector& operator+=(C2Vector o) { return x += o.x, y += o.y, *this; }

    // x1 x2 + y1 y2
    constexpr double Dot(C2Vector o) const { return x * o.x + y * o.y; }
    // x1 y2 - y1 x2
    constexpr double Cross(C2Vector o) const { return x * o.y - y * o.x; }
    double Length() const { return std::sqrt(x * x + y * y); }
    // The vector with each component x length / current length; the zero vector stays zero.
    C2Vector ScaledTo(double length) const
    {
        const double current = Length();
        return current == 0 ? C2Vector() : C2Vector(x * length / current, y * length / current);
    }
    // (-y, x)
    constexpr C2Vector Orthogonal() const { return { -y, x }; }
    // Each component truncated towards zero (limited to the range of a coordinate; NaN gives 0).
    POINT ToPoint() const { return { ToCoordinate(x), ToCoordinate(y) }; }

private:
    static LONG ToCoordinate(double v)
    {
        if (!(v == v))
            return 0;
        return static_cast<LONG>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
    }
};
