/*
 * Opens an output by having the client create a connected local port, then wraps the port number
 * in an object that sends through it and deletes it on close. A number of -1 marks a closed port.
 */
#include "platform/midi/alsa/alsa_seq_out_device.h"

namespace {
class AlsaSeqOutPort final : public MidiOutPort {
public:
    AlsaSeqOutPort(std::shared_ptr<AlsaSeqClient> client, int localPort)
        : client_(std::move(client))
        , localPort_(localPort)
    {
    }
    ~AlsaSeqOutPort() override { Close(); }

    MidiResult Send(DWORD message) override
    {
        return localPort_ < 0 ? kMidiErrInvalidHandle : client_->Send(localPort_, message);
    }

    // Sends two controllers on each of 16 channels, 32 messages in all. A failure does not stop
    // the loop; the first error is returned.
    MidiResult Reset() override
    {
        MidiResult result = kMidiOk;
        for (DWORD channel = 0; channel < 16; ++channel) {
            for (const DWORD controller : { 64u, 123u }) { // sustain off, all notes off
                // The value byte stays 0: channel 2 with controller 64 gives 0x000040B2.
                const MidiResult r = Send(0xB0 | channel | (controller << 8));
                if (result == kMidiOk)
                    result = r;
            }
        }
        return result;
    }

    MidiResult Close() override
    {
        if (localPort_ >= 0)
            client_->ClosePort(localPort_);
        localPort_ = -1;
        return kMidiOk;
    }

private:
    std::shared_ptr<AlsaSeqClient> client_;
    int localPort_;
};
} // namespace

AlsaSeqOutDevice::AlsaSeqOutDevice(std::shared_ptr<AlsaSeqClient> client, AlsaSeqPortInfo port)
    : client_(std::move(client))
    , port_(std::move(port))
{
}

MidiResult AlsaSeqOutDevice::Open(std::unique_ptr<MidiOutPort>& port)
{
    // Releases a port the caller still holds before opening the new one, and leaves null on
    // failure.
    port.reset();
    int local = -1;
    const MidiResult result = client_->OpenOutput(port_, local);
    if (result == kMidiOk)
        port = std::make_unique<AlsaSeqOutPort>(client_, local);
    return result;
}
