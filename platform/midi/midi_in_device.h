// MidiInDevice: a MIDI input device that can be opened (an ALSA sequencer port
// of another client, or the inject device of tests).
#pragma once

#include "platform/core/geometry.h"
#include "platform/midi/midi_in_port.h"

#include <functional>
#include <memory>
#include <string>

// Receives one short message (status in the low byte) and its time in milliseconds since the input
// was started. Called on the device's thread (the sequencer reader thread, or the thread that
// injects), one message at a time.
using MidiInCallback = std::function<void(DWORD message, DWORD timeMs)>;

class MidiInDevice {
public:
    virtual ~MidiInDevice() = default;
    virtual std::string Name() const = 0;
    // Opens the device; messages go to `callback` once the port is started. Thread-safe.
    virtual MidiResult Open(MidiInCallback callback, std::unique_ptr<MidiInPort>& port) = 0;
};
