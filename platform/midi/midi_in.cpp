#include "platform/midi/midi_in.h"

MidiIn::MidiIn(std::unique_ptr<MidiInPort> port, std::string name)
    : port_(std::move(port))
    , name_(std::move(name))
{
}

MidiIn::~MidiIn()
{
    Close();
}

MidiResult MidiIn::Open(int id, MidiInCallback callback, std::unique_ptr<MidiIn>& out)
{
    out.reset();
    std::shared_ptr<MidiInDevice> device = MidiInDevices::Get(id);
    if (device == nullptr)
        return kMidiErrBadDeviceId;
    std::unique_ptr<MidiInPort> port;
    const MidiResult result = device->Open(std::move(callback), port);
    if (result != kMidiOk)
        return result;
    if (port == nullptr)
        return kMidiErrUnspecified;
    out.reset(new MidiIn(std::move(port), device->Name()));
    return kMidiOk;
}

int MidiIn::DeviceCount()
{
    return MidiInDevices::Count();
}

MidiResult MidiIn::Start()
{
    std::lock_guard lock(mutex_);
    return port_ == nullptr ? kMidiErrInvalidHandle : port_->Start();
}

MidiResult MidiIn::Stop()
{
    std::lock_guard lock(mutex_);
    return port_ == nullptr ? kMidiErrInvalidHandle : port_->Stop();
}

MidiResult MidiIn::Reset()
{
    std::lock_guard lock(mutex_);
    return port_ == nullptr ? kMidiErrInvalidHandle : port_->Reset();
}

MidiResult MidiIn::Close()
{
    std::lock_guard lock(mutex_);
    if (port_ == nullptr)
        return kMidiErrInvalidHandle;
    const MidiResult result = port_->Close();
    port_.reset();
    return result;
}
