// The "SYS" resource of the bitmap system font: its metrics header and the
// bitmap id and reference point of each of the 158 symbols.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace sxw32f {

// Size of the resource: a 44-byte header and 158 records of 16 bytes.
constexpr std::size_t kSysResourceSize = 44 + 16 * 158;
constexpr std::size_t kSysHeaderSize = 44;
constexpr std::size_t kSysRecordSize = 16;

struct SysOrigin {
    std::int16_t x;
    std::int16_t y;
};

// Where the reference point of each symbol lies in its bitmap (pixels from
// the bitmap's top-left corner at the 6 by 2 cell).
extern const std::array<SysOrigin, 158> kSysOrigins;

// The resource bytes as the library carries them (little-endian 16-bit
// values; see the header layout in bitmap_music_font.cpp). Thread-safe.
std::span<const std::uint8_t> SysResource();

} // namespace sxw32f
