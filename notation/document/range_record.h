// RangeRecord: a part's pitch range on its stave (low and high staff positions
// in diatonic steps from the middle line) and the number of octaves it was
// moved by, with the moves that fit it onto a stave. Plain value; thread-safe.
#pragma once

#include <cstdint>

struct RangeRecord {
    std::int32_t low = 0;
    std::int32_t high = 0;
    std::int32_t octaves = 0;

    bool operator==(const RangeRecord&) const = default;

    // low and high + 7, octaves - 1.
    void OctaveUp();
    // low and high - 7, octaves + 1.
    void OctaveDown();
    // Moves the range by octaves towards the window -h..h (a range above it
    // moves down while it can, one below moves up, and octaves taken earlier
    // are given back where the window allows). Returns how far it still
    // reaches outside the window: max(-h - low, high - h, 0).
    int FitToStave(int halfRange);
    // (low + high) / 2.
    int Middle() const { return (low + high) / 2; }
};
