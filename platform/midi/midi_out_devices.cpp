/*
 * Keeps the output list, the default id and the override behind one mutex. Lookups scan on first
 * use and reuse the result until Rescan, which builds new ALSA device objects but lists the same
 * synthesizer object again. The override answers only for kMapper; it does not change Count or a
 * numbered lookup.
 */
#include "platform/midi/midi_out_devices.h"

#include "platform/midi/alsa/alsa_seq_client.h"
#include "platform/midi/alsa/alsa_seq_out_device.h"
#include "platform/midi/fluidsynth/fluid_synth_device.h"

#include <mutex>
#include <vector>

namespace {
struct OutDeviceTable {
    std::mutex mutex;
    bool scanned = false;
    std::shared_ptr<FluidSynthDevice> synth = std::make_shared<FluidSynthDevice>();
    std::vector<std::shared_ptr<MidiOutDevice>> devices;
    std::shared_ptr<MidiOutDevice> override;
    int defaultId = 0;

    void ScanLocked()
    {
        devices.clear();
        // Without a SoundFont the synthesizer is left out and the first ALSA port takes id 0.
        if (synth->SoundFontPresent())
            devices.push_back(synth);
        if (auto client = AlsaSeqClient::Instance()) {
            for (const AlsaSeqPortInfo& port : client->Outputs())
                devices.push_back(std::make_shared<AlsaSeqOutDevice>(client, port));
        }
        scanned = true;
    }
    void EnsureLocked()
    {
        if (!scanned)
            ScanLocked();
    }
};

OutDeviceTable& TheOutTable()
{
    static OutDeviceTable table;
    return table;
}
} // namespace

int MidiOutDevices::Count()
{
    OutDeviceTable& t = TheOutTable();
    std::lock_guard lock(t.mutex);
    t.EnsureLocked();
    return static_cast<int>(t.devices.size());
}

std::string MidiOutDevices::Name(int id)
{
    const std::shared_ptr<MidiOutDevice> device = Get(id);
    return device == nullptr ? std::string() : device->Name();
}

std::shared_ptr<MidiOutDevice> MidiOutDevices::Get(int id)
{
    OutDeviceTable& t = TheOutTable();
    std::lock_guard lock(t.mutex);
    if (id == kMapper) {
        if (t.override != nullptr)
            return t.override;
        t.EnsureLocked();
        // The default is checked at lookup, not when it is set: with 2 devices a default of 5
        // gives id 0, and with an empty table id 0 then fails the range check below.
        id = (t.defaultId >= 0 && t.defaultId < static_cast<int>(t.devices.size())) ? t.defaultId : 0;
    }
    t.EnsureLocked();
    if (id < 0 || id >= static_cast<int>(t.devices.size()))
        return nullptr;
    return t.devices[static_cast<std::size_t>(id)];
}

void MidiOutDevices::SetDefault(int id)
{
    OutDeviceTable& t = TheOutTable();
    std::lock_guard lock(t.mutex);
    t.defaultId = id;
}

int MidiOutDevices::Default()
{
    OutDeviceTable& t = TheOutTable();
    std::lock_guard lock(t.mutex);
    return t.defaultId;
}

std::shared_ptr<MidiOutDevice> MidiOutDevices::SetMapperOverride(std::shared_ptr<MidiOutDevice> device)
{
    OutDeviceTable& t = TheOutTable();
    std::lock_guard lock(t.mutex);
    // After the swap the parameter holds the former override, which a test can put back when it
    // ends.
    std::swap(t.override, device);
    return device;
}

void MidiOutDevices::Rescan()
{
    OutDeviceTable& t = TheOutTable();
    std::lock_guard lock(t.mutex);
    t.ScanLocked();
}
