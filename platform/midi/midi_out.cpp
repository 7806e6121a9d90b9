/*
 * Looks up a device, opens a port on it and passes messages to that port through OpenPort. An
 * output already held in `out` is destroyed first, so its device is closed before the new open is
 * tried.
 */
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
    return port_.Close();
}

MidiResult MidiOut::Open(int id, std::unique_ptr<MidiOut>& out)
{
    out.reset();
    std::shared_ptr<MidiOutDevice> device = MidiOutDevices::Get(id);
    if (device == nullptr)
        return id == MidiOutDevices::kMapper ? kMidiErrNoDevice : kMidiErrBadDeviceId;
    std::unique_ptr<MidiOutPort> port;
    const MidiResult opened = device->Open(port);
    const MidiResult result = OpenedPortResult(opened, port);
    // The constructor is private, so std::make_unique could not call it.
    if (result == kMidiOk)
        out.reset(new MidiOut(std::move(port), device->Name()));
    return result;
}

int MidiOut::DeviceCount()
{
    return MidiOutDevices::Count();
}

MidiResult MidiOut::ShortMsg(DWORD message)
{
    // A status byte has bit 7 set: 0x90 passes, 0x3C is refused here.
    if ((message & 0x80) == 0)
        return kMidiErrInvalidParam;
    return port_.With([message](MidiOutPort& port) { return port.Send(message); });
}

MidiResult MidiOut::Reset()
{
    return port_.With([](MidiOutPort& port) { return port.Reset(); });
}
