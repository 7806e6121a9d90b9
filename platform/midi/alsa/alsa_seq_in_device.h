// AlsaSeqInDevice: an input device fed by a readable ALSA sequencer port of
// another client (a keyboard). Messages arrive on the client's reader thread.
#pragma once

#include "platform/core/clock.h"
#include "platform/midi/alsa/alsa_seq_client.h"
#include "platform/midi/midi_in_device.h"

class AlsaSeqInDevice final : public MidiInDevice {
public:
    // `clock` stamps the messages; it must outlive every port opened.
    AlsaSeqInDevice(
        std::shared_ptr<AlsaSeqClient> client, AlsaSeqPortInfo port, const Clock& clock = SystemClock());
    std::string Name() const override { return port_.name; }
    MidiResult Open(MidiInCallback callback, std::unique_ptr<MidiInPort>& port) override;

private:
    std::shared_ptr<AlsaSeqClient> client_;
    AlsaSeqPortInfo port_;
    const Clock& clock_;
};
