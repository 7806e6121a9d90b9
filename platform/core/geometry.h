// Points, sizes, rectangles and colours in the form the programs use them.
//
// POINT, SIZE and RECT are plain records of 32-bit signed values (RECT is
// left, top, right, bottom with right and bottom exclusive); CPoint, CSize and
// CRect are the same records with the usual helpers. COLORREF is 0x00BBGGRR.
#pragma once

#include <algorithm>
#include <cstdint>

using LONG = std::int32_t;
using DWORD = std::uint32_t;
using UINT = unsigned int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using BOOL = int;
using COLORREF = std::uint32_t;

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c) { return static_cast<int>(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

class CPoint : public POINT {
public:
    constexpr CPoint() = default;
    constexpr CPoint(LONG px, LONG py) : POINT{px, py} {}
    constexpr CPoint(const POINT& p) : POINT(p) {}
    constexpr void Offset(LONG dx, LONG dy) { x += dx, y += dy; }
    constexpr CPoint operator+(const SIZE& s) const { return {x + s.cx, y + s.cy}; }
    constexpr CPoint operator-(const SIZE& s) const { return {x - s.cx, y - s.cy}; }
    constexpr CPoint operator+(const POINT& p) const { return {x + p.x, y + p.y}; }
    constexpr CPoint operator-(const POINT& p) const { return {x - p.x, y - p.y}; }
    constexpr CPoint operator-() const { return {-x, -y}; }
    constexpr CPoint& operator+=(const SIZE& s) { return x += s.cx, y += s.cy, *this; }
    constexpr CPoint& operator-=(const SIZE& s) { return x -= s.cx, y -= s.cy, *this; }
    constexpr bool operator==(const POINT& p) const { return x == p.x && y == p.y; }
};

class CSize : public SIZE {
public:
    constexpr CSize() = default;
    constexpr CSize(LONG w, LONG h) : SIZE{w, h} {}
    constexpr CSize(const SIZE& s) : SIZE(s) {}
    constexpr bool operator==(const SIZE& s) const { return cx == s.cx && cy == s.cy; }
};

class CRect : public RECT {
public:
    constexpr CRect() = default;
    constexpr CRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
    constexpr CRect(const RECT& r) : RECT(r) {}
    constexpr CRect(POINT p, SIZE s) : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}

    // A CRect passes where the programs' calls take a RECT pointer.
    constexpr operator RECT*() { return this; }
    constexpr operator const RECT*() const { return this; }

    constexpr LONG Width() const { return right - left; }
    constexpr LONG Height() const { return bottom - top; }
    constexpr CSize Size() const { return {Width(), Height()}; }
    constexpr CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    // Empty: no area (width or height zero or negative).
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // Right and bottom are outside the rectangle.
    constexpr bool PtInRect(POINT p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    constexpr void SetRect(LONG l, LONG t, LONG r, LONG b) { left = l, top = t, right = r, bottom = b; }
    constexpr void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    constexpr void OffsetRect(LONG dx, LONG dy) { left += dx, right += dx, top += dy, bottom += dy; }
    constexpr void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
    constexpr void InflateRect(LONG dx, LONG dy) { left -= dx, right += dx, top -= dy, bottom += dy; }
    constexpr void DeflateRect(LONG dx, LONG dy) { InflateRect(-dx, -dy); }
    constexpr void NormalizeRect()
    {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    // Intersection of a and b; empty (all zero) when they do not overlap. Returns whether non-empty.
    constexpr bool IntersectRect(const RECT& a, const RECT& b)
    {
        CRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom));
        if (r.IsRectEmpty())
            r.SetRectEmpty();
        *this = r;
        return !IsRectEmpty();
    }
    // Smallest rectangle holding both; an empty operand is ignored. Returns whether non-empty.
    constexpr bool UnionRect(const RECT& a, const RECT& b)
    {
        const CRect ra(a), rb(b);
        if (ra.IsRectEmpty())
            *this = rb;
        else if (rb.IsRectEmpty())
            *this = ra;
        else
            *this = CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom));
        if (IsRectEmpty())
            SetRectEmpty();
        return !IsRectEmpty();
    }
    constexpr bool operator==(const RECT& r) const
    {
        return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
    }
};
