#include "platform/midi/midi_out.h"

MidiOut::MidiOut(std::unique_ptr<MidiOutPort> port, std::string name)
    : port_(std::move(port))
    , name_(std::move(name))
{
}

MidiOut::~MidiOut()
{
    Close();
}

MidiResult MidiOut::Close()
{
    std::lock_guard lock(mutex_);
    if (port_ == nullptr)
        return kMidiErrInvalidHandle;
    const MidiResult result = port_->Close();
    port_.reset();
    return result;
}

MidiResult MidiOut::Open(int id, std::unique_ptr<MidiOut>& out)
{
    out.reset();
    std::shared_ptr<MidiOutDevice> device = MidiOutDevices::Get(id);
    if (device == nullptr)
        return id == MidiOutDevices::kMapper ? kMidiErrNoDevice : kMidiErrBadDeviceId;
    std::unique_ptr<MidiOutPort> port;
    const MidiResult result = device->Open(port);
    if (result != kMidiOk)
        return result;
    if (port == nullptr)
        return kMidiErrUnspecified;
    out.reset(new MidiOut(std::move(port), device->Name()));
    return kMidiOk;
}

int MidiOut::DeviceCount()
{
    return MidiOutDevices::Count();
}

MidiResult MidiOut::ShortMsg(DWORD message)
{
    if ((message & 0x80) == 0)
        return kMidiErrInvalidParam;
    std::lock_guard lock(mutex_);
    return port_ == nullptr ? kMidiErrInvalidHandle : port_->Send(message);
}

MidiResult MidiOut::Reset()
{
    std::lock_guard lock(mutex_);
    return port_ == nullptr ? kMidiErrInvalidHandle : port_->Reset();
}
