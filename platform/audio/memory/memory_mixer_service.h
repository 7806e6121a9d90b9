// In-memory mixer: a mixer service with no hardware behind it. It serves the
// panel on machines without a sound card and lets tests describe any mixer
// layout, including lines whose requests fail.
#pragma once

#include "platform/audio/mixer_service.h"
#include "platform/audio/mixer_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sx::audio {

// A control as the layout describes it; its identifier is given by the service.
struct MemoryControlSpec {
    uint32_t controlType = kMixerControlVolume;
    std::string name;
    uint32_t value = 0;
    uint32_t minimum = 0;
    uint32_t maximum = 65535;
};

// A line as the layout describes it (destination or source).
struct MemoryLineSpec {
    std::string name;
    uint32_t componentType = 0;
    std::vector<MemoryControlSpec> controls;
    std::vector<MemoryLineSpec> sources; // only for destinations
    bool failLineRequest = false; // the line request for this line fails
    bool failControlRequest = false; // listing this line's controls fails
};

struct MemoryMixerSpec {
    MixerCaps caps;
    std::vector<MemoryLineSpec> destinations;
};

struct MemoryAuxSpec {
    int device = 0;
    AuxCaps caps;
    uint32_t volume = 0;
};

// The whole machine: its mixer devices and auxiliary devices.
struct MemoryMixerSetup {
    std::vector<MemoryMixerSpec> mixers;
    int auxDeviceCount = 0;
    std::vector<MemoryAuxSpec> aux; // devices not listed here are absent

    // A card like a common sound card: one mixer whose destination 0
    // ("Master", speakers) carries volume, mute, bass and treble and connects
    // "PCM", "Synth", "CD" and "Line"; destination 1 ("Capture") connects
    // "Mic" and "Line". Auxiliary devices 0 wave, 1 MIDI, 2 CD, 3 line and
    // 5 master (device 4 absent), all at three quarters.
    static MemoryMixerSetup Standard();
};

struct MemoryMixerState; // one device's lines and values (internal)

// Mixer service over a MemoryMixerSetup. A value set through one open mixer
// is seen by every other mixer opened on the same device, and each of them is
// told through its listener, synchronously. Not thread-safe.
class MemoryMixerService : public MixerService {
public:
    explicit MemoryMixerService(MemoryMixerSetup setup = MemoryMixerSetup::Standard());
    ~MemoryMixerService() override;
    MemoryMixerService(const MemoryMixerService&) = delete;
    MemoryMixerService& operator=(const MemoryMixerService&) = delete;

    int MixerDeviceCount() const override;
    std::unique_ptr<MixerDevice> OpenMixer(int id) override;
    int AuxDeviceCount() const override;
    bool GetAuxCaps(int device, AuxCaps& caps) const override;
    bool AuxVolume(int device, uint32_t& word) const override;
    bool SetAuxVolume(int device, uint32_t word) override;

    // Number of mixers currently open on device id (for tests of closing).
    int OpenCount(int id) const;

private:
    std::vector<std::shared_ptr<MemoryMixerState>> mixers_;
    int auxDeviceCount_ = 0;
    std::vector<MemoryAuxSpec> aux_;
};

} // namespace sx::audio
