// MidiOut: an open MIDI output, as the programs use it.
//
// Open a device by id (MidiOutDevices::kMapper for the default device), send
// short messages, reset, and destroy the object to close the device. Short
// messages from several threads are serialised: each call completes before the
// next one reaches the device.
#pragma once

#include "platform/midi/internal/open_port.h"
#include "platform/midi/midi_out_devices.h"

#include <memory>
#include <string>

class MidiOut {
public:
    ~MidiOut(); // resets nothing; closes the device when Close() was not called

    // Opens device `id` (-1: the default device). On success stores the open output in `out` and
    // returns kMidiOk; otherwise `out` is left empty and the result says why (kMidiErrBadDeviceId
    // for an id outside the table). Thread-safe.
    static MidiResult Open(int id, std::unique_ptr<MidiOut>& out);

    // Number of output devices (MidiOutDevices::Count). Thread-safe.
    static int DeviceCount();

    // Sends one short message (status in the low byte, then the data bytes). A low byte below 0x80
    // is not a message: kMidiErrInvalidParam. Thread-safe.
    MidiResult ShortMsg(DWORD message);

    // Every note off and the sustain released on all 16 channels. Thread-safe.
    MidiResult Reset();

    // Closes the device and reports whether everything was delivered (a device that writes a file
    // completes it here). Later calls do nothing and return kMidiErrInvalidHandle. Thread-safe.
    MidiResult Close();

private:
    MidiOut(std::unique_ptr<MidiOutPort> port, std::string name);

    OpenPort<MidiOutPort> port_;
    std::string name_;
};
