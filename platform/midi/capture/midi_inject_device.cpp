/*
 * Hands injected messages to gates shared with the ports. A port owns its gate while the device
 * keeps a weak reference, so destroying the port ends delivery without the device being told.
 * Starting, stopping and closing act on the gate, which decides whether a message reaches the
 * callback.
 */
#include "platform/midi/capture/midi_inject_device.h"

#include "platform/midi/internal/midi_in_gate.h"

namespace {
class InjectPort final : public MidiInPort {
public:
    explicit InjectPort(std::shared_ptr<MidiInGate> gate)
        : gate_(std::move(gate))
    {
    }
    ~InjectPort() override { Close(); }
    MidiResult Start() override
    {
        gate_->Start();
        return kMidiOk;
    }
    MidiResult Stop() override
    {
        gate_->Stop();
        return kMidiOk;
    }
    MidiResult Close() override
    {
        gate_->Close();
        return kMidiOk;
    }

private:
    std::shared_ptr<MidiInGate> gate_;
};
} // namespace

MidiInjectDevice::MidiInjectDevice(const Clock& clock, std::string name)
    : clock_(clock)
    , name_(std::move(name))
{
}

MidiResult MidiInjectDevice::Open(MidiInCallback callback, std::unique_ptr<MidiInPort>& port)
{
    auto gate = std::make_shared<MidiInGate>(clock_, std::move(callback));
    {
        std::lock_guard lock(mutex_);
        // Gates of destroyed ports are pruned here, so repeated opens don't grow the list.
        std::erase_if(gates_, [](const std::weak_ptr<MidiInGate>& g) { return g.expired(); });
        gates_.push_back(gate);
    }
    port = std::make_unique<InjectPort>(std::move(gate));
    return kMidiOk;
}

void MidiInjectDevice::Inject(DWORD message)
{
    std::vector<std::shared_ptr<MidiInGate>> gates;
    {
        std::lock_guard lock(mutex_);
        for (const auto& weak : gates_) {
            if (auto gate = weak.lock())
                gates.push_back(std::move(gate));
        }
    }
    // Delivery runs outside the device lock, so a callback can open another port here without
    // deadlock.
    for (const auto& gate : gates)
        gate->Deliver(message);
}
