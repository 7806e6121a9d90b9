// MidiInGate: the part of an input port shared with the thread that delivers
// its messages: the started flag, the start time and the callback.
#pragma once

#include "platform/core/clock.h"
#include "platform/midi/midi_in_device.h"

#include <mutex>

class MidiInGate {
public:
    MidiInGate(const Clock& clock, MidiInCallback callback)
        : clock_(clock)
        , callback_(std::move(callback))
    {
    }

    void Start()
    {
        std::lock_guard lock(mutex_);
        startMs_ = clock_.NowMs();
        started_ = true;
    }
    void Stop()
    {
        std::lock_guard lock(mutex_);
        started_ = false;
    }
    // Stops for good: later messages are dropped. Waits for a delivery in progress.
    void Close()
    {
        std::lock_guard lock(mutex_);
        started_ = false;
        closed_ = true;
    }
    // Passes a message to the callback when the input is started.
    void Deliver(DWORD message)
    {
        std::lock_guard lock(mutex_);
        if (started_ && !closed_ && callback_)
            callback_(message, static_cast<DWORD>(clock_.NowMs() - startMs_));
    }

private:
    const Clock& clock_;
    MidiInCallback callback_;
    std::mutex mutex_;
    std::int64_t startMs_ = 0;
    bool started_ = false;
    bool closed_ = false;
};
