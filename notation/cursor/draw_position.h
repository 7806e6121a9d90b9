// DrawPosition: where a drawing routine of the score drawer puts an item:
// x in the natural (not yet justified) layout of the current score line, y in
// device units, and an x offset in device units that is added after the
// line's justification. Its device point is (justified x + offset, y). Passed
// and returned by value; a plain value.
#pragma once

#include <cstdint>

struct DrawPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t offset = 0;

    constexpr bool operator==(const DrawPosition&) const = default;
};
