// JPEG pictures decoded with libjpeg.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace lumidia {

// An 8-bit RGB picture, rows top to bottom, 3 bytes per pixel, no padding.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Pictures above this many pixels are refused before any pixel memory is taken.
inline constexpr uint64_t kMaxJpegPixels = 50'000'000;

// Decodes a JPEG held in memory (baseline or progressive; grey, YCbCr, RGB,
// CMYK and YCCK). Returns false with a message in error (Portuguese, for the
// user) for data that is no JPEG, is damaged or cut short, or is too large;
// image is then left empty. Thread-safe (no shared state).
bool DecodeJpeg(std::span<const uint8_t> data, RgbImage& image, std::string& error);

// Reads the file (at most 256 MiB) and decodes it; false with a message when
// it cannot be read or decoded.
bool DecodeJpegFile(const std::filesystem::path& path, RgbImage& image, std::string& error);

} // namespace lumidia
