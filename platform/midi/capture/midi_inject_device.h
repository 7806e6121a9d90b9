// MidiInjectDevice: an input device whose messages a test injects.
//
// Inject() hands a message to the open, started port on the calling thread
// (which plays the part of the driver's thread), stamped with the milliseconds
// since the port was started on the device's clock. Thread-safe.
#pragma once

#include "platform/core/clock.h"
#include "platform/midi/midi_in_device.h"

#include <memory>
#include <mutex>
#include <vector>

class MidiInGate;

class MidiInjectDevice final : public MidiInDevice {
public:
    // `clock` must outlive the device and its ports.
    explicit MidiInjectDevice(const Clock& clock = SystemClock(), std::string name = "Inject device");
    std::string Name() const override { return name_; }
    MidiResult Open(MidiInCallback callback, std::unique_ptr<MidiInPort>& port) override;

    // Delivers `message` to every open port (a stopped port drops it).
    void Inject(DWORD message);

private:
    const Clock& clock_;
    std::string name_;
    std::mutex mutex_;
    std::vector<std::weak_ptr<MidiInGate>> gates_;
};
