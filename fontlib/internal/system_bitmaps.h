// The committed bitmaps of the system font, read from their text form.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace sxw32f {

// One monochrome bitmap: rows top-down, each padded to a multiple of 16 bits,
// leftmost pixel in the most significant bit, 0 bits ink (black), 1 bits paper.
struct MonoBitmapData {
    int code = 0;
    int width = 0;
    int height = 0;
    int originX = 0;
    int originY = 0;
    std::vector<std::uint8_t> rows;
};

// Largest width or height a bitmap may have.
constexpr int kMaxBitmapSide = 256;

// Reads the text form: lines "bitmap <id> <code> <width> <height> <origin x>
// <origin y>" each followed by <height> rows of <width> characters ('#' ink,
// '.' paper); '#' lines before the first entry are comments. Sizes are bounded
// by kMaxBitmapSide and ids must not repeat. Stops at the first malformed entry,
// keeping those before it, and then sets `error` (when given) to what was wrong.
std::map<unsigned, MonoBitmapData> ParseSystemBitmaps(std::string_view text, std::string* error = nullptr);

} // namespace sxw32f
