// ItemMetrics: the few measures of a chord that the drawing of stems and the
// stacking of accents need, in the units of a drawing scale: stem length,
// chord height, the scale they are given at, the stem side, the note-head
// shape and whether the item is a plain grace note or small. Rescaled to
// another scale by a rounding-up rule. Plain value; thread-safe.
#pragma once

#include "platform/core/geometry.h"

#include <cstdint>

class ItemHandle;

// Draws one straight line of a given pen width and colour (the music font
// library's line drawer on the device being drawn on).
class StemLineDrawer {
public:
    virtual ~StemLineDrawer() = default;
    virtual void DrawLineWithWidth(int x1, int y1, int x2, int y2, int width, COLORREF colour) = 0;
};

class ItemMetrics {
public:
    ItemMetrics() = default;
    virtual ~ItemMetrics() = default;
    ItemMetrics(const ItemMetrics&) = default;
    ItemMetrics& operator=(const ItemMetrics&) = default;

    // The five words (base raised to 1 when not positive); plain grace and
    // small 0.
    void Set(int length, int height, int base, int stemUp, int headShape);
    // From the handle's chord at scale s (raised to 1): height = the chord's
    // span, base s, stem up 1, head shape 0, plain grace and small from the
    // current item; an item with a stem (a pitched note, grace note or chord
    // symbol shorter than a semibreve) also gets length = s x stem length,
    // its head shape and stem side.
    static ItemMetrics FromChord(const ItemHandle& handle, int scale);
    // The length (height) at scale s (raised to 1): unchanged at the base
    // scale, else s x value / base rounded up (0 stays 0).
    int ScaledLength(int s) const { return Scaled(length, s); }
    int ScaledHeight(int s) const { return Scaled(height, s); }
    // False (nothing changed) for s below 0; s = 0 counts as 1; a different
    // scale rescales length and height and becomes the base. True.
    bool Rescale(int s);
    // Draws the stem from the head at (x, y): up from y - o to y - length,
    // down from y + o to y + length, o = base for head shape 1, else 0. False,
    // nothing drawn, without a stem side (stem up neither 0 nor 1).
    bool DrawStem(StemLineDrawer& drawer, int x, int y, int penWidth, COLORREF colour) const;

    std::int32_t length = 0;
    std::int32_t height = 0;
    std::int32_t base = 1;
    std::int32_t stemUp = 1;
    std::int32_t headShape = 0;
    std::int32_t plainGrace = 0;
    std::int32_t small = 0;

protected:
    int Scaled(int value, int s) const;
};
