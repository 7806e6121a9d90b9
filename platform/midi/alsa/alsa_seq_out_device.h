// AlsaSeqOutDevice: an output device that sends to a writable ALSA sequencer
// port of another client (a hardware MIDI port, a software synthesizer).
#pragma once

#include "platform/midi/alsa/alsa_seq_client.h"
#include "platform/midi/midi_out_device.h"

class AlsaSeqOutDevice final : public MidiOutDevice {
public:
    AlsaSeqOutDevice(std::shared_ptr<AlsaSeqClient> client, AlsaSeqPortInfo port);
    std::string Name() const override { return port_.name; }
    MidiResult Open(std::unique_ptr<MidiOutPort>& port) override;

private:
    std::shared_ptr<AlsaSeqClient> client_;
    AlsaSeqPortInfo port_;
};
