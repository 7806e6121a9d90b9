// C2Vect: a two-dimensional vector of 32-bit integers (x, then y), exported by
// the MIDI library for the curve code of braces and brackets and the drawing
// code of the notation editor. A value type; not shared between threads.
#pragma once

#include "platform/core/export.h"
#include "platform/core/geometry.h"

class SX_EXPORT C2Vect {
public:
    int x = 0;
    int y = 0;

    C2Vect() = default;
    C2Vect(int vx, int vy);
    C2Vect(POINT p);
    C2Vect(const C2Vect& other) = default;
    C2Vect& operator=(const C2Vect& other);

    operator POINT() const;
    // (-x, -y)
    C2Vect operator-() const;
    // x k, y k
    C2Vect& operator*=(long k);
    // x / k, y / k truncating; a k of 0 counts as 1
    C2Vect& operator/=(long k);
    C2Vect& operator+=(const C2Vect& other);
    C2Vect& operator-=(const C2Vect& other);

    // x * x + y * y
    long squareModulus() const;
    // sqrt(x * x + y * y), truncated
    long modulus() const;
    // (-y, x)
    C2Vect orthogonal() const;
    // Scales the vector to about `length` (x length / modulus); a zero vector stays unchanged.
    void normalise(long length);

    friend C2Vect operator+(C2Vect a, const C2Vect& b) { return a += b; }
    friend C2Vect operator-(C2Vect a, const C2Vect& b) { return a -= b; }
    friend C2Vect operator*(C2Vect a, long k) { return a *= k; }
    friend C2Vect operator*(long k, C2Vect a) { return a *= k; }
    friend bool operator==(const C2Vect& a, const C2Vect& b) { return a.x == b.x && a.y == b.y; }
};
