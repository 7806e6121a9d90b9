// The pixel store shared by a CBitmap, the memory DCs it is selected into and
// pattern brushes made from it.
#pragma once

#include "platform/gdi/dc_backend.h"

#include <cstdint>
#include <vector>

struct GdiBitmapData {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0; // 1 or 32
    int stride = 0;
    bool bottomUp = false;
    std::vector<std::uint8_t> bits;

    // A store of the given format with every pixel 0 (black); rows padded to
    // `alignBytes` (2 for old-style bitmaps, 4 for sections and colour).
    static std::shared_ptr<GdiBitmapData> Make(
        int width, int height, int bitsPerPixel, int alignBytes, bool bottomUp)
    {
        auto d = std::make_shared<GdiBitmapData>();
        d->width = width;
        d->height = height;
        d->bitsPerPixel = bitsPerPixel;
        const int rowBytes = bitsPerPixel == 1 ? (width + 7) / 8 : width * 4;
        d->stride = (rowBytes + alignBytes - 1) / alignBytes * alignBytes;
        d->bottomUp = bottomUp;
        d->bits.assign(static_cast<std::size_t>(d->stride) * static_cast<std::size_t>(height), 0);
        return d;
    }

    RasterSurface Surface()
    {
        return RasterSurface { bits.data(), width, height, stride, bitsPerPixel, bottomUp };
    }
};
