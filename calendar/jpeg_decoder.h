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

// The memory a picture may take. Nothing shows a picture larger than the
// page's frame printed at 600 dpi (about 4100 x 3600 pixels): a picture is
// decoded at most kMaxPictureSide pixels wide and high (48 MiB as RGB), one
// declared larger is scaled down while it is decoded (by n/8, the largest
// that fits), and one that does not fit even at 1/8 is refused. The
// decoder's own memory (above all the coefficients that a progressive or
// multi-scan picture keeps for the whole picture) stays within
// kMaxDecoderBytes: a picture that needs more is refused before anything is
// decoded.
inline constexpr int kMaxPictureSide = 4096;
inline constexpr uint64_t kMaxDecoderBytes = 96u << 20;

// Decodes a JPEG held in memory (baseline or progressive; grey, YCbCr, RGB,
// CMYK and YCCK), scaled down to kMaxPictureSide when larger. Returns false
// with a message in error (Portuguese, for the user) for data that is no
// JPEG, is damaged or cut short, or is too large; image is then left empty.
// Thread-safe (no shared state).
bool DecodeJpeg(std::span<const uint8_t> data, RgbImage& image, std::string& error);

// Reads a picture file whole: false with a message (Portuguese) when it
// cannot be read, or with `tooLarge` when it holds more than maxBytes.
bool ReadPictureFile(const std::filesystem::path& path, std::uintmax_t maxBytes, const char* tooLarge,
    std::vector<uint8_t>& bytes, std::string& error);

// Reads the file (at most 256 MiB) and decodes it; false with a message when
// it cannot be read or decoded.
bool DecodeJpegFile(const std::filesystem::path& path, RgbImage& image, std::string& error);

} // namespace lumidia
