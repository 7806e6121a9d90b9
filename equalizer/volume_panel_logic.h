// What the volume and tone panel does, without its window.
#pragma once

#include "equalizer/tone_controls.h"
#include "equalizer/volume_rules.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace sx::audio {
class MixerService;
}

namespace zudivada {

class TAudioMixer;

enum class ToneKind { Bass = 2, Treble = 3 };

// A volume read from an auxiliary device.
struct VolumeReading {
    int barPosition = 0; // where the source's volume bar goes
    uint16_t left = 0;
    uint16_t right = 0;
};

// The outcome of moving a volume or balance bar.
struct VolumeChange {
    std::string hint; // new hint of the volume bar
    uint32_t word = 0; // volume word sent to the device
    bool written = false; // the device took it
    std::optional<VolumeReading> master; // the master device read back for the level bars
};

// The panel's behaviour over a mixer service: which volume bars are usable,
// reading and writing volumes with the balance rule, and reading and writing
// bass and treble on the mixer's tone controls. The service must outlive the
// logic. UI thread only.
class VolumePanelLogic {
public:
    explicit VolumePanelLogic(sx::audio::MixerService& service);
    ~VolumePanelLogic();

    // Which volume bars (master, wave, MIDI, CD, line) are enabled: bar k is
    // enabled when k is below the number of auxiliary devices and the device
    // the bar addresses is present.
    std::array<bool, kVolumeSourceCount> EnabledVolumeBars() const;

    // Reads the source's device; nullopt when there is no auxiliary device or
    // the read fails (the bar and level bars then stay as they are).
    std::optional<VolumeReading> ReadVolume(VolumeSource source) const;

    // Applies volume bar position V and balance position b to the source's
    // device with the balance rule, then reads the master device back.
    VolumeChange ChangeVolume(VolumeSource source, int volumePosition, int balancePosition);

    // Opens mixer device 0 and remembers its bass and treble controls.
    void OpenMixer();
    // Frees the mixer; the tone controls are forgotten.
    void CloseMixer();

    // The tone bar position read from the control; nullopt when the mixer or
    // the control is missing or unreadable (the bar is then disabled).
    std::optional<int> ReadTone(ToneKind kind) const;

    // Writes position * -4000 to the tone control; false when the mixer or
    // the control is missing or the write fails (the bar is then disabled).
    bool SetTone(ToneKind kind, int position);

    const TAudioMixer* Mixer() const { return mixer_.get(); }
    const ToneControlRefs& ToneControls() const { return tones_; }

private:
    const sx::audio::MixerControl* ToneControl(ToneKind kind) const;

    sx::audio::MixerService& service_;
    std::unique_ptr<TAudioMixer> mixer_;
    ToneControlRefs tones_;
};

} // namespace zudivada
