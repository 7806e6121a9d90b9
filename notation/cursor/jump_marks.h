// JumpMarks: where the jump marks of a strand stand, filled by
// ItemCursor::ScanJumpMarks. Index fields are -1 when absent. Plain value.
#pragma once

#include <cstdint>

struct JumpMarks {
    std::int32_t strand = 0;
    std::int32_t cursorIndex = 0;
    std::int32_t segno = -1;
    std::int32_t toCoda = -1;
    std::int32_t fine = -1;
    std::int32_t dsJump = -1;
    std::int32_t dcJump = -1;
    std::int32_t coda = -1;
    std::int32_t barBehind = 0; // bar length behind the cursor
    std::int32_t barAhead = 0; // bar length ahead of the cursor
    std::int32_t barBehindToCoda = 0;
    std::int32_t barAheadCoda = 0;
    std::int32_t barBehindCoda = 0;
    std::int32_t dsAlFine = 0;
    std::int32_t dsAlCoda = 0;
    std::int32_t dcAlFine = 0;
    std::int32_t dcAlCoda = 0;
};
