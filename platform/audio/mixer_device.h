// One open mixer device: its destinations, the sources connected to them and
// the controls of every line, with one unsigned value per control.
#pragma once

#include "platform/audio/mixer_types.h"

#include <cstdint>
#include <vector>

namespace sx::audio {

class MixerListener;

// An open mixer, returned by MixerService::OpenMixer and closed by deleting it.
// Every query fails with false (and leaves its output alone) when the device
// cannot answer it; nothing throws. Not thread-safe: use one open mixer from
// one thread.
class MixerDevice {
public:
    virtual ~MixerDevice() = default;

    // The device's identity and number of destinations.
    virtual MixerCaps Caps() const = 0;

    // Destination line d (0-based). False when d is out of range or the
    // device refuses the request.
    virtual bool DestinationLine(uint32_t destination, MixerLine& line) const = 0;

    // Source line s of destination d.
    virtual bool SourceLine(uint32_t destination, uint32_t source, MixerLine& line) const = 0;

    // All controls of the line with identifier lineId, in order; false when
    // the line is unknown or its controls cannot be listed.
    virtual bool LineControls(uint32_t lineId, std::vector<MixerControl>& controls) const = 0;

    // The control's value, one channel (the channels' mean for a stereo
    // control); false for an unknown control.
    virtual bool ControlValue(uint32_t controlId, uint32_t& value) const = 0;

    // Sets the control's value on every channel, clamped to its range;
    // false for an unknown control or when the device refuses.
    virtual bool SetControlValue(uint32_t controlId, uint32_t value) = 0;

    // The receiver of change notices (null for none); not owned.
    virtual void SetListener(MixerListener* listener) = 0;

    // File descriptors to poll for change notices, and the call that turns
    // pending notices into listener calls. Back ends without outside changes
    // return none and do nothing.
    virtual std::vector<int> PollDescriptors() const { return {}; }
    virtual void HandleEvents() { }
};

} // namespace sx::audio
