// The controls of one mixer line.
#pragma once

#include "equalizer/pointer_list.h"
#include "platform/audio/mixer_types.h"

#include <vector>

namespace sx::audio {
class MixerDevice;
}

namespace zudivada {

// One owned block of control records for a line and a list that points at
// each record in order. When the device cannot list the line's controls the
// list stays empty.
class TMixerControls {
public:
    TMixerControls(const sx::audio::MixerDevice& device, const sx::audio::MixerLine& line);
    TMixerControls(const TMixerControls&) = delete;
    TMixerControls& operator=(const TMixerControls&) = delete;

    int Count() const { return list_.Count(); }
    // Control record i, or null when i is out of range.
    const sx::audio::MixerControl* Item(int i) const { return list_.Item(i); }

private:
    std::vector<sx::audio::MixerControl> block_;
    TPointerList<sx::audio::MixerControl> list_; // does not own
};

} // namespace zudivada
