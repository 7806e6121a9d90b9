/*
 * Opens an input by wrapping the callback in a gate, giving the client a sink that feeds the gate,
 * and returning a port that controls it. A message thus passes from the reader thread through the
 * gate to the callback. Sink and port share ownership of the gate, so a delivery that comes just
 * after closing still finds it alive.
 */
#include "platform/midi/alsa/alsa_seq_in_device.h"

#include "platform/midi/internal/midi_in_gate.h"

namespace {
class AlsaSeqInPort final : public MidiInPort {
public:
    AlsaSeqInPort(std::shared_ptr<AlsaSeqClient> client, std::shared_ptr<MidiInGate> gate)
        : client_(std::move(client))
        , gate_(std::move(gate))
    {
    }
    ~AlsaSeqInPort() override { Close(); }

    void SetLocalPort(int port) { localPort_ = port; }

    MidiResult Start() override
    {
        if (localPort_ < 0)
            return kMidiErrInvalidHandle;
        gate_->Start();
        return kMidiOk;
    }
    MidiResult Stop() override
    {
        gate_->Stop();
        return localPort_ < 0 ? kMidiErrInvalidHandle : kMidiOk;
    }
    MidiResult Close() override
    {
        // The gate closes before the port goes, because a message already collected may still
        // arrive after ClosePort.
        gate_->Close();
        if (localPort_ >= 0)
            client_->ClosePort(localPort_);
        // Makes a second Close, such as the destructor's, skip the deletion.
        localPort_ = -1;
        return kMidiOk;
    }

private:
    std::shared_ptr<AlsaSeqClient> client_;
    std::shared_ptr<MidiInGate> gate_;
    int localPort_ = -1;
};
} // namespace

AlsaSeqInDevice::AlsaSeqInDevice(
    std::shared_ptr<AlsaSeqClient> client, AlsaSeqPortInfo port, const Clock& clock)
    : client_(std::move(client))
    , port_(std::move(port))
    , clock_(clock)
{
}

MidiResult AlsaSeqInDevice::Open(MidiInCallback callback, std::unique_ptr<MidiInPort>& port)
{
    port.reset();
    auto gate = std::make_shared<MidiInGate>(clock_, std::move(callback));
    int local = -1;
    const MidiResult result = client_->OpenInput(
        port_, [gate](DWORD message) { gate->Deliver(message); }, local);
    if (result != kMidiOk)
        return result;
    auto open = std::make_unique<AlsaSeqInPort>(client_, gate);
    open->SetLocalPort(local);
    port = std::move(open);
    return kMidiOk;
}
