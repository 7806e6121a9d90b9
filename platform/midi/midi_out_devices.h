// MidiOutDevices: the process-wide table of MIDI output devices.
//
// Device 0 is the built-in software synthesizer (present when its SoundFont is
// installed); the writable ALSA sequencer ports of other clients follow when the
// sequencer exists. Device id -1 is the default device (the "mapper"): the
// device chosen with SetDefault, or the override that tests install (a capture
// device). All functions are thread-safe.
#pragma once

#include "platform/midi/midi_out_device.h"

#include <memory>
#include <string>

class FluidSynthDevice;

class MidiOutDevices {
public:
    // The id of the default device in Open calls.
    static constexpr int kMapper = -1;

    // Number of output devices (0 when there is none at all).
    static int Count();

    // Name of device `id` (-1: the default device); empty when there is no such device.
    static std::string Name(int id);

    // Device `id`, or for -1 the override or the default device; null when there is none.
    static std::shared_ptr<MidiOutDevice> Get(int id);

    // Makes device `id` the default; an id outside the table later falls back to device 0.
    static void SetDefault(int id);
    static int Default();

    // Makes every open of the default device open `device` instead (null removes the override).
    // Returns the override it replaces. Tests use it to put a capture device behind the default.
    static std::shared_ptr<MidiOutDevice> SetMapperOverride(std::shared_ptr<MidiOutDevice> device);

    // Reads the device list again (the synthesizer and the current ALSA sequencer ports).
    static void Rescan();
};
