/*
 * Looks up an input device by id, opens it and wraps the resulting port so that starting,
 * stopping, resetting and closing go through OpenPort's lock, one at a time.
 */
#include "platform/midi/midi_in.h"

MidiIn::MidiIn(std::unique_ptr<MidiInPort> port, std::string name)
    : port_(std::move(port))
    , name_(std::move(name))
{
}

MidiIn::~MidiIn()
{
    // After an explicit Close() this gets kMidiErrInvalidHandle, which is ignored.
    Close();
}

MidiResult MidiIn::Open(int id, MidiInCallback callback, std::unique_ptr<MidiIn>& out)
{
    out.reset();
    std::shared_ptr<MidiInDevice> device = MidiInDevices::Get(id);
    if (device == nullptr)
        return kMidiErrBadDeviceId;
    std::unique_ptr<MidiInPort> port;
    const MidiResult opened = device->Open(std::move(callback), port);
    const MidiResult result = OpenedPortResult(opened, port);
    // The constructor is private, so std::make_unique can't be used here.
    if (result == kMidiOk)
        out.reset(new MidiIn(std::move(port), device->Name()));
    return result;
}

int MidiIn::DeviceCount()
{
    return MidiInDevices::Count();
}

MidiResult MidiIn::Start()
{
    return port_.With([](MidiInPort& port) { return port.Start(); });
}

MidiResult MidiIn::Stop()
{
    return port_.With([](MidiInPort& port) { return port.Stop(); });
}

MidiResult MidiIn::Reset()
{
    return port_.With([](MidiInPort& port) { return port.Reset(); });
}

MidiResult MidiIn::Close()
{
    return port_.Close();
}
