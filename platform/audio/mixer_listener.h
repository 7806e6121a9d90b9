// Receiver of change notices from an open mixer.
#pragma once

#include <cstdint>

namespace sx::audio {

// Told when a line or a control of an open mixer changed, by this program or
// by another one. Called on the thread that drives the mixer (the one calling
// MixerDevice::HandleEvents or changing a value).
class MixerListener {
public:
    virtual ~MixerListener() = default;
    virtual void LineChanged(uint32_t lineId) = 0;
    virtual void ControlChanged(uint32_t controlId) = 0;
};

} // namespace sx::audio
