// MidiInPort: one open connection to a MIDI input device (a back end's side).
//
// Messages reach the callback given to MidiInDevice::Open only between Start()
// and Stop(), stamped with the milliseconds since the last Start(). The port is
// closed by Close() or its destructor; after that the callback is not called.
#pragma once

#include "platform/midi/midi_result.h"

class MidiInPort {
public:
    virtual ~MidiInPort() = default;
    virtual MidiResult Start() = 0;
    virtual MidiResult Stop() = 0;
    // Stops the input; nothing is pending in these back ends, so that is all a reset does.
    virtual MidiResult Reset() { return Stop(); }
    virtual MidiResult Close() = 0;
};
