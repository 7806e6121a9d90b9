// One edit region of a file: a cut, a cue (a cut with start = end) or a gain
// region. Offsets are file offsets of frame starts; the region covers
// start <= offset < end. Gains are signed steps of 1.5 dB of the Layer III
// global_gain field.
#pragma once

#include <cstdint>

namespace mpegedit {

inline constexpr uint8_t kRegionCut = 0; // a cut, or a cue when start = end
inline constexpr uint8_t kRegionGain = 1;

struct EditRegion {
    uint8_t kind = kRegionCut;
    int32_t start = -1;
    int32_t end = -1;
    int32_t gainStart = 0;
    int32_t gainEnd = 0;

    bool IsCut() const { return kind == kRegionCut; }
    bool IsGain() const { return kind == kRegionGain; }
    bool IsCue() const { return kind == kRegionCut && start == end; }
    // True when `offset` lies inside the region (start <= offset < end); a cue
    // contains nothing.
    bool Contains(int64_t offset) const { return start <= offset && offset < end; }

    friend bool operator==(const EditRegion&, const EditRegion&) = default;
};

} // namespace mpegedit
