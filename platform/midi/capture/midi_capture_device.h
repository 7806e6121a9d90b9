// MidiCaptureDevice: an output device that records every message with its time.
//
// Tests put it behind the default device (MidiOutDevices::SetMapperOverride)
// and read back what a player sent, when, and how the device was opened, reset
// and closed. Times come from the clock given at construction. Any number of
// opens may be active at once. Thread-safe.
#pragma once

#include "platform/core/clock.h"
#include "platform/midi/midi_out_device.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

struct CapturedMidi {
    enum class Kind { Open, Message, Reset, Close };
    Kind kind = Kind::Message;
    DWORD message = 0; // for Kind::Message
    std::int64_t timeMs = 0; // clock milliseconds
    std::int64_t ticks = 0; // clock ticks (high resolution)
};

class MidiCaptureDevice final : public MidiOutDevice {
public:
    // `clock` must outlive the device and its ports.
    explicit MidiCaptureDevice(const Clock& clock = SystemClock(), std::string name = "Capture device");

    std::string Name() const override { return name_; }
    MidiResult Open(std::unique_ptr<MidiOutPort>& port) override;

    // Makes later opens fail with `result` (kMidiOk: succeed again).
    void SetOpenResult(MidiResult result);

    // Everything recorded, in order.
    std::vector<CapturedMidi> Entries() const;
    // The short messages only, in order.
    std::vector<CapturedMidi> Messages() const;
    // Number of ports open now.
    int OpenPorts() const;
    void Clear();

    // Blocks until `done` holds for the entries or `timeoutMs` of real time have passed (a guard for
    // tests whose messages come from another thread; it never paces a test). Returns whether `done` held.
    bool WaitUntil(
        const std::function<bool(const std::vector<CapturedMidi>&)>& done, int timeoutMs = 20000) const;

    void Record(CapturedMidi::Kind kind, DWORD message);

private:
    const Clock& clock_;
    std::string name_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<CapturedMidi> entries_;
    MidiResult openResult_ = kMidiOk;
    int openPorts_ = 0;
    friend class CapturePort;
};
