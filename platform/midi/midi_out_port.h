// MidiOutPort: one open connection to a MIDI output device (a back end's side).
//
// A port is created by MidiOutDevice::Open and closed by its destructor. The
// MidiOut handle (midi_out.h) serialises every call, so a port is never called
// from two threads at once.
#pragma once

#include "platform/core/geometry.h"
#include "platform/midi/midi_result.h"

class MidiOutPort {
public:
    virtual ~MidiOutPort() = default;

    // Sends one short message: status in the low byte, then up to two data bytes.
    virtual MidiResult Send(DWORD message) = 0;

    // Silences the device: every note off and the sustain released on all 16 channels.
    virtual MidiResult Reset() = 0;

    // Closes the connection and reports whether everything it had to deliver was delivered (a
    // device that writes a file completes it here). Called once; the destructor closes a port that
    // was not closed and ignores the result.
    virtual MidiResult Close() { return kMidiOk; }
};
