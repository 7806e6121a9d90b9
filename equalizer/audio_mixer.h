// One mixer device wrapped in a tree of destinations, connections and controls.
#pragma once

#include "equalizer/mixer_destinations.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sx::audio {
class MixerDevice;
class MixerService;
} // namespace sx::audio

namespace zudivada {

class TAudioMixer;

// Change notice: the mixer, the open device and the line or control identifier.
using TMixerChange = std::function<void(TAudioMixer& sender, sx::audio::MixerDevice* mixer, uint32_t id)>;

// The audio mixer component: opens one mixer device of a mixer service and
// builds its tree. Writing MixerId reopens; the tree reflects the device as it
// was when opened. With no mixer device nothing opens and MixerId stays -1.
// Used from the UI thread only; the service must outlive the mixer.
class TAudioMixer {
public:
    // Counts the mixer devices once, then opens device 0 when there is one.
    explicit TAudioMixer(sx::audio::MixerService& service);
    ~TAudioMixer();
    TAudioMixer(const TAudioMixer&) = delete;
    TAudioMixer& operator=(const TAudioMixer&) = delete;

    // -1 when no mixer is open.
    int MixerId() const { return mixerId_; }

    // Opens mixer n: only when at least one device exists; n beyond the last
    // device opens the last one. The open mixer is closed and its tree freed
    // first; a negative n, or a device that does not open, leaves it closed.
    void SetMixerId(int n);

    // Closes the open mixer (MixerId -1) and frees the tree.
    void Close();

    int DeviceCount() const { return deviceCount_; }
    const std::string& Manufacturer() const { return manufacturer_; }
    const std::string& ProductName() const { return productName_; }
    int NumberOfLine() const { return numberOfLine_; }

    // The tree, null while closed.
    const TMixerDestinations* Destinations() const { return destinations_.get(); }

    // The open device for reading and writing control values, null while closed.
    sx::audio::MixerDevice* Device() const { return device_.get(); }

    TMixerChange OnLineChange;
    TMixerChange OnControlChange;

private:
    class Notifier;

    sx::audio::MixerService& service_;
    int deviceCount_ = 0;
    int mixerId_ = -1;
    std::unique_ptr<sx::audio::MixerDevice> device_;
    std::unique_ptr<Notifier> notifier_;
    std::unique_ptr<TMixerDestinations> destinations_;
    std::string manufacturer_;
    uint16_t productId_ = 0;
    std::string productName_;
    uint32_t driverVersion_ = 0;
    int numberOfLine_ = 0;
};

} // namespace zudivada
