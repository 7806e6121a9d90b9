// CMetronome: the play-in metronome. A periodic timer wakes a worker thread
// of the metronome, which on every beat sounds a click (a beep, a sound file
// or a MIDI note on channel 10 that the main frame plays), drives the
// pendulum control with WM_SX_METROBEAT on every timer tick and takes the
// high-resolution counter at the first downbeat, to which the play-in
// recording is later synchronised.
//
// Setup/Vary/Start/Stop are called on the user-interface thread. The timer
// callback only sets an event; the worker sends its messages synchronously
// (SendMessage), so the frame plays a MIDI click on the user-interface thread
// while the worker waits. Counters shared with the user-interface thread are
// atomics. Time comes from an injected clock (a ManualClock in tests).
#pragma once

#include "platform/core/clock.h"
#include "platform/core/event.h"
#include "platform/core/message_target.h"
#include "platform/core/timer_thread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

inline constexpr UINT WM_SX_METROBEAT = 0x8007;
inline constexpr UINT WM_SX_MIDISHORT = 0x8009;

// How clicks sound outside MIDI mode. The application installs one that plays
// through the sound card; the built-in one is silent.
class MetronomeSounds {
public:
    virtual ~MetronomeSounds() = default;
    // The system beep (click mode 0).
    virtual void Beep() { }
    // Plays a sound file to its end (click mode 1); called on the worker.
    virtual void PlayFile(const std::string& /*path*/) { }
};

// The click settings read at each set-up (from the application's preferences).
struct MetronomePreferences {
    int clickMode = 1; // 0 beep, 1 sound file, 2 MIDI
    std::uint32_t midiTock = 0; // byte 0 beat key, 1 beat velocity, 2 bar key, 3 bar velocity; 0: defaults
    std::string beatSound; // full path of "tock.wav"
    std::string barSound; // full path of "tockbar.wav"
};

class AppSettings;

// The click settings of the application's preferences: the click mode
// (ShowOptions 0x800/0x1000), the MIDI click notes ("MetronomeMidiTock") and
// "tock.wav" / "tockbar.wav" in the data folder.
MetronomePreferences MetronomePreferencesFrom(const AppSettings& settings);

class CMetronome {
public:
    // `clock` drives the timer and the downbeat counter; it must outlive the
    // metronome's worker (a stopped worker may still be finishing a send).
    // `sounds` may be null (silent beeps and files); it must live as long.
    explicit CMetronome(Clock& clock = SystemClock(), MetronomeSounds* sounds = nullptr);
    ~CMetronome();
    CMetronome(const CMetronome&) = delete;
    CMetronome& operator=(const CMetronome&) = delete;

    // The window that plays MIDI clicks (the main frame).
    void SetFrameWindow(TargetHandle frame) { frame_ = std::move(frame); }
    // Stops a running metronome; sub-ticks 0 counts as 1; period = ms per
    // beat / sub-ticks; counters cleared, pendulum counter = sub-ticks.
    void Setup(TargetHandle target, int msPerBeat, int beatsPerBar, int subTicks,
        const MetronomePreferences& preferences);
    // Variant 1 (subdivide): twice the clicks at half the period; variant 2
    // with group != 1 (compound): clicks / group at period x group.
    void Vary(int variant, int group);
    // Sends the first WM_SX_METROBEAT, starts the worker and the periodic timer.
    void Start();
    // Kills the timer, clears the running flag and wakes the worker, which
    // then ends by itself. Never waits for the worker, so the user-interface
    // thread cannot block on a worker that is sending to it.
    void Stop();
    bool Running() const;
    // True once the last started worker has ended (tests wait for it while
    // they dispatch messages).
    bool WorkerEnded() const;

    std::int64_t FirstDownbeat() const;
    // The clock the metronome runs on (the play-in recording reads it too).
    Clock& TimeSource() const { return clock_; }
    int ClicksPerBar() const { return config_.clicksPerBar; }
    int Period() const { return config_.period; }
    int SubTicks() const { return config_.subTicks; }
    MetronomeSounds* Sounds() const { return sounds_; }

    // What one run of the worker uses; shared with the worker thread.
    struct Config {
        int subTicks = 6;
        int clicksPerBar = 4;
        int period = 0;
        int clickMode = 1;
        int beatKey = 60;
        int barKey = 60;
        int beatVelocity = 96;
        int barVelocity = 127;
        std::string beatSound;
        std::string barSound;
    };
    struct Run;

private:
    Clock& clock_;
    MetronomeSounds* sounds_;
    TargetHandle frame_;
    TargetHandle target_;
    Config config_;
    std::shared_ptr<Run> run_;
    std::unique_ptr<TimerThread> timer_;
};
