// The machine's mixers and auxiliary volume devices.
#pragma once

#include "platform/audio/mixer_types.h"

#include <cstdint>
#include <memory>

namespace sx::audio {

class MixerDevice;

// Entry point to the sound hardware's volume controls: mixer devices that
// open into a tree of lines and controls, and auxiliary volume devices that
// each carry one stereo volume word. Device numbers of auxiliary devices run
// from 0 to AuxDeviceCount() - 1; a number inside that range may still be
// absent (AuxCaps fails). Not thread-safe: use from one thread.
class MixerService {
public:
    virtual ~MixerService() = default;

    // Number of mixer devices (0 when there is none).
    virtual int MixerDeviceCount() const = 0;

    // Opens mixer device id; null when id is out of range or it cannot open.
    virtual std::unique_ptr<MixerDevice> OpenMixer(int id) = 0;

    // Number of auxiliary device numbers.
    virtual int AuxDeviceCount() const = 0;

    // Identity of auxiliary device n; false when it is absent.
    virtual bool GetAuxCaps(int device, AuxCaps& caps) const = 0;

    // Volume word of auxiliary device n (low 16 bits left, high 16 bits
    // right); false when absent or unreadable.
    virtual bool AuxVolume(int device, uint32_t& word) const = 0;

    // Sets the volume word of auxiliary device n; false when absent or refused.
    virtual bool SetAuxVolume(int device, uint32_t word) = 0;
};

} // namespace sx::audio
