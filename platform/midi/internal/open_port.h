// OpenPort: the port of an open MIDI input or output and the lock its calls
// share, for MidiIn and MidiOut.
#pragma once

#include "platform/midi/midi_result.h"

#include <memory>
#include <mutex>
#include <utility>

// Holds the port a device opened until Close(). Calls reach the port one at a
// time; once closed they return kMidiErrInvalidHandle. Thread-safe.
template<class Port> class OpenPort {
public:
    explicit OpenPort(std::unique_ptr<Port> port)
        : port_(std::move(port))
    {
    }

    // Runs `call(port)` under the lock and returns its result, or
    // kMidiErrInvalidHandle when the port is closed.
    template<class Call> MidiResult With(Call call)
    {
        std::lock_guard lock(mutex_);
        return port_ == nullptr ? kMidiErrInvalidHandle : call(*port_);
    }

    // Closes the port and releases it; returns the port's result, or
    // kMidiErrInvalidHandle when it was closed already.
    MidiResult Close()
    {
        std::lock_guard lock(mutex_);
        if (port_ == nullptr)
            return kMidiErrInvalidHandle;
        const MidiResult result = port_->Close();
        port_.reset();
        return result;
    }

private:
    std::mutex mutex_;
    std::unique_ptr<Port> port_;
};

// The end of opening a device: the device's result, kMidiErrUnspecified when
// it reported success without a port, otherwise kMidiOk.
template<class Port> MidiResult OpenedPortResult(MidiResult result, const std::unique_ptr<Port>& port)
{
    if (result != kMidiOk)
        return result;
    return port == nullptr ? kMidiErrUnspecified : kMidiOk;
}
