// AccentLayout: where the marks of a note's accents stand: the item's
// metrics (ItemMetrics) plus whether its stem-base note sits on a stave line,
// the accent bits of its cell (the diacritical item's bits and, on a
// percussion stave, the percussion mark bits 10 and 11), the chord's extent
// from the item to the stem base, the note value and whether it is a rest.
// The offsets are fourteen values: 0-11 the vertical offset of the mark of
// accent bit i (negative above the note's reference line), 12 the top extent
// and 13 the bottom extent of the item with its marks. Plain value;
// thread-safe beyond its score.
#pragma once

#include "notation/cursor/item_metrics.h"

#include <array>
#include <cstdint>

class AccentLayout : public ItemMetrics {
public:
    static constexpr int kOffsets = 14;
    using Offsets = std::array<std::int32_t, kOffsets>;

    AccentLayout() = default;
    // The metrics of the handle's chord at the scale (ItemMetrics::FromChord),
    // then the members from the handle's current item.
    static AccentLayout FromItem(const ItemHandle& handle, int scale);
    // The given metrics, then the members from the handle's current item.
    static AccentLayout FromMetrics(const ItemHandle& handle, const ItemMetrics& metrics);

    // RestOffsets for a rest, else NoteOffsets (the scale a raised to 1).
    // Whether a mark was placed (NoteOffsets always true).
    bool ComputeOffsets(int scale, Offsets& out) const;
    bool NoteOffsets(int scale, Offsets& out) const;
    bool RestOffsets(int scale, Offsets& out) const;
    // Value 12 (the top extent) when which is 1, else value 13.
    int Extent(int which, int scale) const;
    // The chord extent scaled like ItemMetrics::ScaledLength.
    int ScaledExtent(int s) const { return Scaled(chordExtent, s); }

    std::int32_t onLine = 1;
    std::int32_t accentBits = 0;
    std::int32_t chordExtent = 0;
    std::int32_t noteValue = 0;
    std::int32_t isRest = 0;

private:
    void TakeMembers(const ItemHandle& handle);
};
