// MonoDibSection: a monochrome device-independent bitmap that the copy of a
// print image draws into and hands to the clipboard as a packed bitmap: a
// 48-byte header (a 40-byte bitmap information header: size 40, width
// rounded up to a multiple of 32, height, 1 plane, 1 bit per pixel, no
// compression, image size 0, no resolution, 2 colours used and important;
// then the colour table black, white) followed by the pixel rows, bottom row
// first, each padded to 32 bits (bit 0 black, bit 1 white, leftmost pixel in
// the most significant bit). Not thread-safe.
#pragma once

#include "platform/gdi/gdi_objects.h"

#include <array>
#include <cstdint>
#include <vector>

class CDC;

class MonoDibSection {
public:
    static constexpr int kHeaderSize = 48;

    // The header only (no bitmap: PackForClipboard gives nothing).
    MonoDibSection(int width, int height);
    // The header and the section (all pixels 0, black). A size outside
    // 1..32767 makes no bitmap.
    MonoDibSection(const CDC& dc, int width, int height);
    MonoDibSection(const MonoDibSection&) = delete;
    MonoDibSection& operator=(const MonoDibSection&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The bitmap to select into a memory DC; empty when none was made.
    CBitmap& Bitmap() { return bitmap_; }
    bool HasBitmap() const { return bitmap_.GetSafeHandle() != nullptr; }
    // The 48 header bytes (little-endian fields).
    const std::array<std::uint8_t, kHeaderSize>& Header() const { return header_; }
    // The header followed by the pixel rows (48 + row bytes x height bytes);
    // empty when there is no bitmap.
    std::vector<std::uint8_t> PackForClipboard() const;

private:
    void BuildHeader();

    int width_;
    int height_;
    std::array<std::uint8_t, kHeaderSize> header_ {};
    CBitmap bitmap_;
};
