// MultipletGeometry: where the bracket and number of a multiplet go. Filled
// from the score by MultipletBracketGeometry in score terms (each point: time
// offset from the asking cursor in 64ths, height in stave steps, x-shift
// flag) and then placed into drawing positions by
// CScoreDrawer::PlaceMultipletBracket. A plain value.
#pragma once

#include "notation/cursor/draw_position.h"

#include <cstdint>

class STATE;

struct MultipletGeometry {
    // Before placement x = time offset, y = height, offset = x-shift flag;
    // after it drawing positions.
    DrawPosition middle;
    DrawPosition start;
    DrawPosition end;
    std::int32_t number = 0; // the number shown
    std::int32_t side = 0; // 1 above the notes
    std::int32_t kind = 0; // 1 square bracket, 2 curved, other values the number only
    std::uint32_t fit = 0;
    std::int32_t firstStemUp = 1;
    std::int32_t lastStemUp = 1;
    std::int32_t firstTailJoin = 0;
    std::int32_t lastTailJoin = 0;
    std::int32_t smallEnd = 0; // a small last note, or a chord-symbols stave
    std::int32_t bowHeight = 2; // stave steps; device units once placed
    std::int32_t bowRatio = 10; // per cent

    // The three points zeroed.
    void Clear() { middle = start = end = DrawPosition {}; }
};

// The geometry of the multiplet the cursor's cell lies in (or closes), its
// offsets counted from the cursor's time position. False (nothing set) when
// the cursor is not inside a multiplet or the multiplet has no note.
bool MultipletBracketGeometry(const STATE& cursor, MultipletGeometry* out);
