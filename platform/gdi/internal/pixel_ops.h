// Pixel values and raster operations shared by the raster back end and the
// bitmap objects.
//
// Inside the engine a pixel value is 0x00RRGGBB; a monochrome surface holds
// only 0 (black) and 0xFFFFFF (white). Raster operations work on every bit of
// such values.
#pragma once

#include "platform/gdi/dc_backend.h"

#include <cstdint>
#include <cstring>

namespace gdi {

constexpr std::uint32_t kWhite = 0xFFFFFF;

// COLORREF (0x00BBGGRR) to a pixel value and back.
constexpr std::uint32_t ToPixel(COLORREF c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr COLORREF ToColorRef(std::uint32_t p)
{
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

// The monochrome value of a colour: white when its brightness is at least half.
constexpr std::uint32_t ToMono(std::uint32_t pixel)
{
    const std::uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    return (r * 30 + g * 59 + b * 11) >= 128 * 100 ? kWhite : 0;
}

// A colour as it can be stored on `s` (reduced to black or white on monochrome).
inline std::uint32_t Reduce(const RasterSurface& s, std::uint32_t pixel)
{
    return s.bitsPerPixel == 1 ? ToMono(pixel) : pixel & kWhite;
}

inline std::uint32_t GetPx(const RasterSurface& s, int x, int y)
{
    const std::uint8_t* row = s.Row(y);
    if (s.bitsPerPixel == 1)
        return ((row[x >> 3] >> (7 - (x & 7))) & 1) != 0 ? kWhite : 0;
    std::uint32_t v;
    std::memcpy(&v, row + x * 4, 4);
    return v & kWhite;
}

inline void PutPx(const RasterSurface& s, int x, int y, std::uint32_t value)
{
    std::uint8_t* row = s.Row(y);
    if (s.bitsPerPixel == 1) {
        const std::uint8_t bit = static_cast<std::uint8_t>(0x80u >> (x & 7));
        if ((value & 1) != 0)
            row[x >> 3] |= bit;
        else
            row[x >> 3] &= static_cast<std::uint8_t>(~bit);
        return;
    }
    const std::uint32_t v = 0xFF000000u | (value & kWhite);
    std::memcpy(row + x * 4, &v, 4);
}

// Binary raster operation (R2_*) of pen value p on destination d.
constexpr std::uint32_t Rop2(int rop2, std::uint32_t p, std::uint32_t d)
{
    const unsigned t = static_cast<unsigned>(rop2 - 1) & 0xF;
    std::uint32_t r = 0;
    if (t & 1)
        r |= ~p & ~d;
    if (t & 2)
        r |= ~p & d;
    if (t & 4)
        r |= p & ~d;
    if (t & 8)
        r |= p & d;
    return r & kWhite;
}

// Ternary raster operation of pattern p, source s and destination d.
constexpr std::uint32_t Rop3(DWORD rop, std::uint32_t p, std::uint32_t s, std::uint32_t d)
{
    const unsigned t = (rop >> 16) & 0xFF;
    switch (t) {
    case 0x00:
        return 0;
    case 0xFF:
        return kWhite;
    case 0xCC:
        return s & kWhite;
    case 0xF0:
        return p & kWhite;
    case 0x55:
        return ~d & kWhite;
    case 0xAA:
        return d & kWhite;
    default:
        break;
    }
    std::uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i)
        if (t & (1u << i))
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    return r & kWhite;
}

// Whether a ternary operation reads the source / the pattern.
constexpr bool RopUsesSource(DWORD rop)
{
    const unsigned t = (rop >> 16) & 0xFF;
    return (((t >> 2) ^ t) & 0x33) != 0;
}
constexpr bool RopUsesPattern(DWORD rop)
{
    const unsigned t = (rop >> 16) & 0xFF;
    return (((t >> 4) ^ t) & 0x0F) != 0;
}
constexpr bool RopUsesDestination(DWORD rop)
{
    const unsigned t = (rop >> 16) & 0xFF;
    return (((t >> 1) ^ t) & 0x55) != 0;
}

} // namespace gdi
