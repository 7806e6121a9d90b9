// MidiOutDevice: a MIDI output device that can be opened (one per back end:
// the built-in synthesizer, an ALSA sequencer port, the capture device).
#pragma once

#include "platform/midi/midi_out_port.h"

#include <memory>
#include <string>

class MidiOutDevice {
public:
    virtual ~MidiOutDevice() = default;

    // The name shown for the device. Thread-safe.
    virtual std::string Name() const = 0;

    // Opens the device. On success stores the new port in `port` and returns kMidiOk; otherwise
    // leaves `port` empty and returns the reason. Thread-safe.
    virtual MidiResult Open(std::unique_ptr<MidiOutPort>& port) = 0;

    // Whether an open now would be quick: false while the device has still to
    // load what it plays with (the synthesizer's SoundFont, seconds of work).
    // Never blocks. Thread-safe.
    virtual bool IsReady() const { return true; }
    // Loads what the device plays with, so that a later open is quick; may take
    // long, so callers run it off the user-interface thread. Thread-safe.
    virtual void Prepare() {}
};
