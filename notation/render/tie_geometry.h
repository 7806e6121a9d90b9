// What the drawing of ties needs of the music and its geometry: the cell a
// tie comes from, the outermost tied notes of a chord, the partner note of a
// tied note, and the bow a tie is drawn as. Plain values and functions.
#pragma once

#include "notation/cursor/item_handle.h"
#include "notation/cursor/draw_position.h"

#include <cstdint>

class STATE;

// Where the notes a cursor's tied notes come from.
struct TieStartReport {
    bool found = false;
    // The tie is carried over from a bow drawn on an earlier line.
    bool continued = false;
    // Time from the earlier to the later notes, in 64ths.
    int distance = 0;
    // The second distance a continued tie is clipped by.
    int second = 0;
    // The time the copy stepped back.
    int stepped = 0;
};

// How far left of its note a tie that comes from an earlier line shows on
// the note's line, in positions (tenths of a note width).
inline constexpr int kContinuedTieLead = 15;

// Moves the copy (current strand only) back to the previous cell with a
// note or chord symbol; not found (copy unchanged) when there is none. A
// tie from an earlier line is continued: its second distance is the part
// of the bow shown on the later line (at most kContinuedTieLead).
TieStartReport FindTieStart(STATE& copy);

struct TiedChordReport {
    // 0xF0 when several notes of the chord are tied.
    std::uint32_t flags = 0;
    ItemRef top;
    ItemRef bottom;
};
// The highest and lowest tied notes (tie bit set) of the handle's chord.
TiedChordReport TiedChordExtremes(const ItemHandle& chord);
// The note of the earlier chord with the later note's step and octave (for a
// chord symbol: the earlier chord symbol); a null reference when none.
ItemRef FindTiedPartner(const ItemRef& later, const ItemHandle& earlierChord);

// One tie bow: its ends, height (device units) and side (1 above).
struct TieGeometry {
    DrawPosition start;
    DrawPosition end;
    int height = 0;
    int side = 0;
};
// The bow between two tied notes placed at start and end, for unit x `u` and
// vertical unit `v`: height 2v (2/3 of it for notes of the same step or a
// beamable grace note); an outer tie moves away from the heads by 2v and is
// trimmed U + U/6 from a far start (centred with U/2 offsets when the notes
// are 2 units apart or less); an inner tie keeps its y and is trimmed
// U + 2 (U/6) - 1 and 2 (U/6).
TieGeometry TieBowGeometry(const ItemHandle& startNote, const ItemHandle& endNote, DrawPosition start,
    DrawPosition end, bool inner, int u, int v);
