/*
 * Does vector arithmetic in whole units for code that works with integer points. The compound
 * operators change the object in place, and the header's binary operators run them on a copy.
 * Division, length and scaling all drop fractions, so a short vector can lose its direction: (3,
 * 4) normalised to 2 becomes (1, 1).
 */
#include "midilib/c2_vect.h"

#include <cmath>

C2Vect::C2Vect(int vx, int vy)
    : x(vx)
    , y(vy)
{
}

C2Vect::C2Vect(POINT p)
    : x(p.x)
    , y(p.y)
{
}

C2Vect& C2Vect::operator=(const C2Vect& other) = default;

C2Vect::operator POINT() const
{
    return { x, y };
}

C2Vect C2Vect::operator-() const
{
    return { -x, -y };
}

C2Vect& C2Vect::operator*=(long k)
{
    x = static_cast<int>(x * k);
    y = static_cast<int>(y * k);
    return *this;
}

C2Vect& C2Vect::operator/=(long k)
{
    if (k == 0)
        k = 1;
    x = static_cast<int>(x / k);
    y = static_cast<int>(y / k);
    return *this;
}

C2Vect& C2Vect::operator+=(const C2Vect& other)
{
    x += other.x;
    y += other.y;
    return *this;
}

C2Vect& C2Vect::operator-=(const C2Vect& other)
{
    x -= other.x;
    y -= other.y;
    return *this;
}

long C2Vect::squareModulus() const
{
    return static_cast<long>(x) * x + static_cast<long>(y) * y;
}

long C2Vect::modulus() const
{
    return static_cast<long>(std::sqrt(static_cast<double>(squareModulus())));
}

C2Vect C2Vect::orthogonal() const
{
    return { -y, x };
}

void C2Vect::normalise(long length)
{
    const long m = modulus();
    // Any non-zero integer vector has a modulus of at least 1, so only the zero vector stops here.
    if (m == 0)
        return;
    x = static_cast<int>(static_cast<long>(x) * length / m);
    y = static_cast<int>(static_cast<long>(y) * length / m);
}
