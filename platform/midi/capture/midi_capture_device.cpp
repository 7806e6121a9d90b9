/*
 * Stands in for an output device by logging what its ports are asked to do. Open() counts a port
 * and creates it; the port turns its opening, messages, resets and closing into Record() calls,
 * which stamp them from the clock and wake WaitUntil(). The log, the port count and the open
 * result share one non-recursive mutex, so Record() must be called without holding it. Ports keep
 * a plain reference to the device, which must therefore outlive them.
 */
#include "platform/midi/capture/midi_capture_device.h"

#include <chrono>

class CapturePort final : public MidiOutPort {
public:
    explicit CapturePort(MidiCaptureDevice& device)
        : device_(device)
    {
        device_.Record(CapturedMidi::Kind::Open, 0);
    }
    ~CapturePort() override { Close(); }

    MidiResult Send(DWORD message) override
    {
        if (closed_)
            return kMidiErrInvalidHandle;
        device_.Record(CapturedMidi::Kind::Message, message);
        return kMidiOk;
    }
    MidiResult Reset() override
    {
        if (closed_)
            return kMidiErrInvalidHandle;
        device_.Record(CapturedMidi::Kind::Reset, 0);
        return kMidiOk;
    }
    MidiResult Close() override
    {
        if (closed_)
            return kMidiOk;
        closed_ = true;
        {
            // The count drops before the Close entry is logged, so a waiter that sees the entry
            // also sees the lower count.
            std::lock_guard lock(device_.mutex_);
            --device_.openPorts_;
        }
        device_.Record(CapturedMidi::Kind::Close, 0);
        return kMidiOk;
    }

private:
    MidiCaptureDevice& device_;
    bool closed_ = false;
};

MidiCaptureDevice::MidiCaptureDevice(const Clock& clock, std::string name)
    : clock_(clock)
    , name_(std::move(name))
{
}

MidiResult MidiCaptureDevice::Open(std::unique_ptr<MidiOutPort>& port)
{
    // Destroying a port of this device locks the same mutex, so the old one goes before the lock
    // is taken.
    port.reset();
    {
        std::lock_guard lock(mutex_);
        if (openResult_ != kMidiOk)
            return openResult_;
        ++openPorts_;
    }
    port = std::make_unique<CapturePort>(*this);
    return kMidiOk;
}

void MidiCaptureDevice::SetOpenResult(MidiResult result)
{
    std::lock_guard lock(mutex_);
    openResult_ = result;
}

void MidiCaptureDevice::Record(CapturedMidi::Kind kind, DWORD message)
{
    CapturedMidi entry;
    entry.kind = kind;
    entry.message = message;
    entry.ticks = clock_.NowTicks();
    entry.timeMs = clock_.NowMs();
    {
        std::lock_guard lock(mutex_);
        entries_.push_back(entry);
    }
    changed_.notify_all();
}

std::vector<CapturedMidi> MidiCaptureDevice::Entries() const
{
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<CapturedMidi> MidiCaptureDevice::Messages() const
{
    std::lock_guard lock(mutex_);
    std::vector<CapturedMidi> messages;
    for (const CapturedMidi& e : entries_) {
        if (e.kind == CapturedMidi::Kind::Message)
            messages.push_back(e);
    }
    return messages;
}

int MidiCaptureDevice::OpenPorts() const
{
    std::lock_guard lock(mutex_);
    return openPorts_;
}

void MidiCaptureDevice::Clear()
{
    std::lock_guard lock(mutex_);
    entries_.clear();
}

bool MidiCaptureDevice::WaitUntil(
    const std::function<bool(const std::vector<CapturedMidi>&)>& done, int timeoutMs) const
{
    // The predicate runs with the mutex held, so it must not call back into this device.
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done(entries_); });
}
