/*
 * Keeps at most one mixer device open and passes its change notices to the owner's event handlers.
 * Selecting a device closes the current one, opens the new one, attaches the notifier, copies the
 * capabilities and builds the destinations on top. Closing takes this down again, and the
 * destructor relies on it.
 */
#include "equalizer/audio_mixer.h"

#include "platform/audio/mixer_device.h"
#include "platform/audio/mixer_listener.h"
#include "platform/audio/mixer_service.h"

#include <algorithm>

namespace zudivada {

// Passes the open device's change notices to the component's events.
class TAudioMixer::Notifier : public sx::audio::MixerListener {
public:
    explicit Notifier(TAudioMixer& owner)
        : owner_(owner)
    {
    }
    void LineChanged(uint32_t lineId) override
    {
        if (owner_.OnLineChange)
            owner_.OnLineChange(owner_, owner_.device_.get(), lineId);
    }
    void ControlChanged(uint32_t controlId) override
    {
        if (owner_.OnControlChange)
            owner_.OnControlChange(owner_, owner_.device_.get(), controlId);
    }

private:
    TAudioMixer& owner_;
};

TAudioMixer::TAudioMixer(sx::audio::MixerService& service)
    : service_(service)
    , deviceCount_(std::max(0, service.MixerDeviceCount()))
    , notifier_(std::make_unique<Notifier>(*this))
{
    SetMixerId(0);
}

TAudioMixer::~TAudioMixer()
{
    Close();
}

void TAudioMixer::SetMixerId(int n)
{
    if (deviceCount_ < 1)
        return;
    // With three devices, 7 becomes 2, while a negative number stays negative and only closes the
    // current device.
    n = std::min(n, deviceCount_ - 1);
    Close();
    if (n < 0)
        return;
    device_ = service_.OpenMixer(n);
    if (device_ == nullptr)
        return;
    device_->SetListener(notifier_.get());
    mixerId_ = n;
    const sx::audio::MixerCaps caps = device_->Caps();
    manufacturer_
        = caps.manufacturerId == 1 ? "Microsoft" : std::to_string(caps.manufacturerId) + " = Unknown";
    driverVersion_ = caps.driverVersion;
    productId_ = caps.productId;
    productName_ = caps.productName;
    numberOfLine_ = static_cast<int>(caps.destinations);
    destinations_ = std::make_unique<TMixerDestinations>(*this, *device_);
}

void TAudioMixer::Close()
{
    // The destinations were built on a reference to the device, so they go first; the listener is
    // then detached before the device is released.
    destinations_.reset();
    if (device_ != nullptr) {
        device_->SetListener(nullptr);
        device_.reset();
        mixerId_ = -1;
    }
}

} // namespace zudivada
