// MidiIn: an open MIDI input, as the programs use it.
//
// Open a device with a callback, Start() to receive messages (time stamps count
// from the start), Stop() to pause, and Close() or destroy the object to close.
// After Close() returns the callback is no longer called.
#pragma once

#include "platform/midi/internal/open_port.h"
#include "platform/midi/midi_in_devices.h"

#include <memory>
#include <string>

class MidiIn {
public:
    ~MidiIn();

    // Opens input device `id`. On success stores the open input in `out`; otherwise `out` stays
    // empty and the result says why (kMidiErrBadDeviceId for an id outside the table). Thread-safe.
    static MidiResult Open(int id, MidiInCallback callback, std::unique_ptr<MidiIn>& out);

    // Number of input devices (at most 8). Thread-safe.
    static int DeviceCount();

    MidiResult Start();
    MidiResult Stop();
    MidiResult Reset();
    // Closes the input; later calls return kMidiErrInvalidHandle.
    MidiResult Close();

private:
    MidiIn(std::unique_ptr<MidiInPort> port, std::string name);

    OpenPort<MidiInPort> port_;
    std::string name_;
};
