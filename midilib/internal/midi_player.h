// CMidiPlayer: the event list of a MIDI buffer and the thread that plays it.
//
// Events are 32-bit short messages (first byte lowest) with their time in
// milliseconds. Play() opens the default output device and starts the worker
// thread, which sends the controllers and programs before the start position
// (chase), then every event when its time comes on the player's clock, woken by
// one-shot timers set to the exact time of the next event. At the end, after a
// stop or an abort it silences all 16 channels, resets and closes the device
// and posts WM_SX_PLAYDONE to the owner. Markers (the end-of-track event) stay
// in the list for timing but are never sent: 0xFF on the wire is a reset.
#pragma once

#include "platform/core/clock.h"
#include "platform/core/event.h"
#include "platform/core/message_target.h"
#include "platform/core/timer_thread.h"
#include "platform/midi/midi_out.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct MidiPlayerEvent {
    std::uint32_t message = 0; // first byte in the low byte
    std::uint32_t timeMs = 0;
};

class CMidiPlayer {
public:
    // The end-of-track marker as stored (FF 2F 00).
    static constexpr std::uint32_t kEndMarker = 0x002FFF;

    explicit CMidiPlayer(MessageTarget* owner);
    ~CMidiPlayer();

    // Stores up to 4 bytes as one event at `timeMs`; returns the count, 0 when refused.
    int Store(const std::uint8_t* data, int count, std::uint32_t timeMs);

    // Sorts by time; at equal times the end marker last and sounding note-ons after every other
    // event; events that compare equal keep their order.
    void Sort();

    // Opens the default output and starts the worker; a device result (0 on success).
    int Play(int startMs, int stopMs);
    // Milliseconds of music now; -1 before the worker has started.
    int PlaybackTime() const;
    // Ends playback now: the worker wakes at once and ends.
    void Abort();
    // Ends playback at the next wake-up of the worker.
    void Stop();

    // The clock of playback (null: the system clock). Call before Play.
    void SetClock(Clock* clock);

    const std::vector<MidiPlayerEvent>& Events() const { return events_; }

private:
    void Run();
    bool Tick();
    void Send(std::uint32_t message);
    // Milliseconds of music at clock time `ticks`.
    std::int64_t MusicMs(std::int64_t ticks) const;
    // Wakes the worker when the music reaches `musicMs`.
    void ArmTimer(std::int64_t musicMs);
    void KillTimer();
    void CloseDevice();

    std::vector<MidiPlayerEvent> events_;
    std::uint8_t runningStatus_ = 0;
    std::shared_ptr<MessageTargetLink> owner_;
    Clock* clock_;
    std::unique_ptr<TimerThread> timers_;
    std::shared_ptr<Event> wake_;
    std::mutex timerMutex_;
    TimerThread::TimerId timerId_ = 0;
    std::atomic<bool> playing_ { false };
    std::atomic<bool> running_ { false }; // the worker thread exists and has not ended
    std::unique_ptr<MidiOut> out_;
    std::size_t next_ = 0;
    std::atomic<std::int64_t> startTicks_ { 0 }; // clock ticks when playback started
    std::atomic<bool> started_ { false }; // startTicks_ is set
    std::uint32_t startPos_ = 0;
    std::uint32_t stopPos_ = 0xFFFFFFFF;
    std::thread thread_;
};
