// MidiInDevices: the process-wide table of MIDI input devices: the readable
// ALSA sequencer ports of other clients, at most 8. Tests replace the table
// with their own devices (an inject device). All functions are thread-safe.
#pragma once

#include "platform/midi/midi_in_device.h"

#include <memory>
#include <string>
#include <vector>

class MidiInDevices {
public:
    static constexpr int kMaxDevices = 8;

    // Number of input devices, at most 8.
    static int Count();
    // Name of device `id`; empty when there is none.
    static std::string Name(int id);
    // Device `id`; null when there is none.
    static std::shared_ptr<MidiInDevice> Get(int id);

    // Replaces the table by `devices` (the first 8); an empty list goes back to the sequencer's ports.
    static void SetOverride(std::vector<std::shared_ptr<MidiInDevice>> devices);

    // Reads the sequencer's ports again.
    static void Rescan();
};
