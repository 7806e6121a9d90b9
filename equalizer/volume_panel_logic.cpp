/*
 * Carries out the panel's volume and tone operations on a mixer service. Volumes go through
 * auxiliary devices and need no open mixer, while tones need OpenMixer first. Bass and treble are
 * kept as positions and resolved again for each read or write, so no control pointer is held after
 * the mixer is freed.
 */
#include "equalizer/volume_panel_logic.h"

#include "equalizer/audio_mixer.h"
#include "platform/audio/mixer_device.h"
#include "platform/audio/mixer_service.h"

namespace zudivada {

using sx::audio::AuxCaps;

VolumePanelLogic::VolumePanelLogic(sx::audio::MixerService& service)
    : service_(service)
{
}

// Defined here, where TAudioMixer is complete: the header only declares it, and unique_ptr needs
// the full type to delete it.
VolumePanelLogic::~VolumePanelLogic() = default;

std::array<bool, kVolumeSourceCount> VolumePanelLogic::EnabledVolumeBars() const
{
    std::array<bool, kVolumeSourceCount> enabled {};
    const int count = service_.AuxDeviceCount();
    // count limits the bar index, not the device number: with two devices, bars 0 and 1 are
    // queried, on devices 5 and 0, and the rest stay false.
    for (int k = 0; k < kVolumeSourceCount && k < count; ++k) {
        AuxCaps caps;
        enabled[static_cast<size_t>(k)]
            = service_.GetAuxCaps(AuxDeviceOf(static_cast<VolumeSource>(k)), caps);
    }
    return enabled;
}

std::optional<VolumeReading> VolumePanelLogic::ReadVolume(VolumeSource source) const
{
    if (service_.AuxDeviceCount() < 1)
        return std::nullopt;
    uint32_t word = 0;
    if (!service_.AuxVolume(AuxDeviceOf(source), word))
        return std::nullopt;
    return VolumeReading { VolumeBarPosition(word), sx::audio::VolumeWordLeft(word),
        sx::audio::VolumeWordRight(word) };
}

VolumeChange VolumePanelLogic::ChangeVolume(VolumeSource source, int volumePosition, int balancePosition)
{
    VolumeChange change;
    change.hint = VolumeHint(source, volumePosition);
    change.word = BalanceVolumeWord(volumePosition, balancePosition);
    change.written = service_.SetAuxVolume(AuxDeviceOf(source), change.word);
    // Read back after the write, even a failed one, so the level bars show what the device
    // reports.
    change.master = ReadVolume(VolumeSource::Master);
    return change;
}

void VolumePanelLogic::OpenMixer()
{
    mixer_ = std::make_unique<TAudioMixer>(service_);
    tones_ = FindToneControls(*mixer_);
}

void VolumePanelLogic::CloseMixer()
{
    mixer_.reset();
    tones_ = {};
}

const sx::audio::MixerControl* VolumePanelLogic::ToneControl(ToneKind kind) const
{
    if (mixer_ == nullptr || mixer_->Device() == nullptr)
        return nullptr;
    const auto& ref = kind == ToneKind::Bass ? tones_.bass : tones_.treble;
    return ref ? ResolveToneControl(*mixer_, *ref) : nullptr;
}

std::optional<int> VolumePanelLogic::ReadTone(ToneKind kind) const
{
    const sx::audio::MixerControl* control = ToneControl(kind);
    uint32_t value = 0;
    // A non-null control proves that mixer_ and its device exist, as ToneControl tests both, so
    // the right side may use them.
    if (control == nullptr || !mixer_->Device()->ControlValue(control->controlId, value))
        return std::nullopt;
    return ToneBarPosition(value);
}

bool VolumePanelLogic::SetTone(ToneKind kind, int position)
{
    const sx::audio::MixerControl* control = ToneControl(kind);
    return control != nullptr && mixer_->Device()->SetControlValue(control->controlId, ToneValue(position));
}

} // namespace zudivada
