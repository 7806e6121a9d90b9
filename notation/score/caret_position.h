// CaretPosition: a caret place stored with a score: the strand, the cell
// index, the offset inside the cell and the vertical step offset. Plain value.
#pragma once

#include <cstdint>

struct CaretPosition {
    std::int32_t strand = 0;
    std::int32_t cell = 0;
    std::int32_t offset = 0;
    std::int32_t stepOffset = 0;

    bool operator==(const CaretPosition&) const = default;
};
