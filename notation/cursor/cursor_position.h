// CursorPosition: a saved position of a score cursor: strand, cell index and
// cell offset. Restored with STATE::GoTo; meaningful while the strand's
// cells before the position are not changed. Plain value.
#pragma once

#include <cstdint>

struct CursorPosition {
    std::int32_t strand = 0;
    std::int32_t cellIndex = 0;
    std::int32_t cellOffset = 0;

    bool operator==(const CursorPosition&) const = default;
};
