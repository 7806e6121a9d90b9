/*
 * Keeps one list of input devices behind a mutex and answers lookups from it. The sequencer is
 * scanned on the first lookup that needs it, and the result stays until Rescan; a non-empty
 * override hides that list without discarding it. Functions ending in Locked expect the caller to
 * hold the mutex.
 */
#include "platform/midi/midi_in_devices.h"

#include "platform/midi/alsa/alsa_seq_client.h"
#include "platform/midi/alsa/alsa_seq_in_device.h"

#include <mutex>

namespace {
struct InDeviceTable {
    std::mutex mutex;
    bool scanned = false;
    std::vector<std::shared_ptr<MidiInDevice>> devices;
    std::vector<std::shared_ptr<MidiInDevice>> override;

    // Marks the table as scanned even when there is no sequencer client, so an empty list is kept
    // rather than retried on later lookups.
    void ScanLocked()
    {
        devices.clear();
        if (auto client = AlsaSeqClient::Instance()) {
            for (const AlsaSeqPortInfo& port : client->Inputs()) {
                if (devices.size() == MidiInDevices::kMaxDevices)
                    break;
                devices.push_back(std::make_shared<AlsaSeqInDevice>(client, port));
            }
        }
        scanned = true;
    }
    const std::vector<std::shared_ptr<MidiInDevice>>& CurrentLocked()
    {
        if (!override.empty())
            return override;
        if (!scanned)
            ScanLocked();
        return devices;
    }
};

InDeviceTable& TheInTable()
{
    static InDeviceTable table;
    return table;
}
} // namespace

int MidiInDevices::Count()
{
    InDeviceTable& t = TheInTable();
    std::lock_guard lock(t.mutex);
    return static_cast<int>(t.CurrentLocked().size());
}

std::string MidiInDevices::Name(int id)
{
    // Get takes and releases the lock itself; the shared pointer keeps the device alive while its
    // name is read outside the lock.
    const std::shared_ptr<MidiInDevice> device = Get(id);
    return device == nullptr ? std::string() : device->Name();
}

std::shared_ptr<MidiInDevice> MidiInDevices::Get(int id)
{
    InDeviceTable& t = TheInTable();
    std::lock_guard lock(t.mutex);
    const auto& devices = t.CurrentLocked();
    if (id < 0 || id >= static_cast<int>(devices.size()))
        return nullptr;
    return devices[static_cast<std::size_t>(id)];
}

void MidiInDevices::SetOverride(std::vector<std::shared_ptr<MidiInDevice>> devices)
{
    if (devices.size() > kMaxDevices)
        devices.resize(kMaxDevices);
    InDeviceTable& t = TheInTable();
    std::lock_guard lock(t.mutex);
    t.override = std::move(devices);
}

void MidiInDevices::Rescan()
{
    InDeviceTable& t = TheInTable();
    std::lock_guard lock(t.mutex);
    t.ScanLocked();
}
