/*
 * Turns a periodic timer into metronome clicks, pendulum messages and one downbeat time. Start
 * copies the settings into a fresh Run and shares it with a detached worker and the timer
 * callback; a timer wake makes the worker do one Tick. Setup and Vary therefore act only on the
 * next Start. Stop drops the timer and flags the run, which stays readable for its downbeat and
 * end flag.
 */
#include "notation/midi/metronome.h"

#include "notation/model/app_services.h"
#include "notation/model/app_settings.h"

#include <algorithm>
#include <thread>

// One run of the worker: its settings, counters and event, kept alive by the
// worker thread itself so that a stopped metronome never waits for it.
struct CMetronome::Run {
    Run(Clock& c, MetronomeSounds* s, TargetHandle f, TargetHandle t, Config cfg)
        : clock(c)
        , sounds(s)
        , frame(std::move(f))
        , target(std::move(t))
        , config(std::move(cfg))
    {
    }

    Clock& clock;
    MetronomeSounds* sounds;
    TargetHandle frame;
    TargetHandle target;
    Config config;
    int subTickCount = 0;
    int clickIndex = 0;
    int pendulum = 0;
    // 0 means that this run has had no downbeat yet.
    std::atomic<std::int64_t> firstDownbeat { 0 };
    std::atomic<bool> running { true };
    std::atomic<bool> ended { false };
    Event wake { Event::ResetMode::Auto };

    void SendMidi(std::uint32_t message) { SendMessage(frame, WM_SX_MIDISHORT, static_cast<WPARAM>(message), 0); }

    void Tick()
    {
        const Config& c = config;
        ++subTickCount;
        // Read before clickIndex advances, so that the note-off one sub-tick after a click picks
        // the key of that click.
        const bool lastWasDownbeat = clickIndex == 0;
        // With 6 sub-ticks, calls 6, 12 and 18 click.
        if (subTickCount >= c.subTicks) {
            subTickCount = 0;
            clickIndex = (clickIndex + 1) % c.clicksPerBar;
            const bool downbeat = clickIndex == 0;
            // A clock reading of 0 is stored as 1, since 0 marks a downbeat not yet taken.
            if (downbeat && firstDownbeat.load() == 0)
                firstDownbeat = std::max<std::int64_t>(1, clock.NowTicks());
            // In MIDI mode a downbeat with key 60 and velocity 127 packs to 0xFF7F3C99: velocity
            // in bits 16 to 23, key in bits 8 to 15, note-on for channel 10 in the low byte.
            if (c.clickMode == 0 && sounds != nullptr)
                sounds->Beep();
            else if (c.clickMode == 1 && sounds != nullptr)
                sounds->PlayFile(downbeat ? c.barSound : c.beatSound);
            else if (c.clickMode == 2)
                SendMidi(0xFF000000u | (static_cast<std::uint32_t>(downbeat ? c.barVelocity : c.beatVelocity) << 16)
                    | (static_cast<std::uint32_t>(downbeat ? c.barKey : c.beatKey) << 8) | 0x99u);
        }
        if (subTickCount == 1 && c.clickMode == 2)
            SendMidi(0xFF000000u | (static_cast<std::uint32_t>(lastWasDownbeat ? c.barKey : c.beatKey) << 8) | 0x89u);
        // With 6 sub-ticks it starts at 6 and runs modulo 12, so the first click falls on 0 and
        // the next on 6.
        pendulum = (pendulum + 1) % (2 * c.subTicks);
        if (running.load())
            SendMessage(target, WM_SX_METROBEAT, static_cast<WPARAM>(pendulum), 0);
    }

    static void Work(std::shared_ptr<Run> self)
    {
        for (;;) {
            // The event does not count, so wakes that arrive during a long Tick merge into one.
            self->wake.Wait();
            if (!self->running.load())
                break;
            self->Tick();
        }
        self->ended = true;
    }
};

CMetronome::CMetronome(Clock& clock, MetronomeSounds* sounds)
    : clock_(clock)
    , sounds_(sounds)
{
}

CMetronome::~CMetronome()
{
    Stop();
}

void CMetronome::Setup(
    TargetHandle target, int msPerBeat, int beatsPerBar, int subTicks, const MetronomePreferences& preferences)
{
    Stop();
    target_ = std::move(target);
    config_.subTicks = std::max(1, subTicks);
    // Whole milliseconds: 500 ms with 6 sub-ticks gives 83.
    config_.period = msPerBeat / config_.subTicks;
    config_.clicksPerBar = std::max(1, beatsPerBar);
    config_.clickMode = preferences.clickMode;
    // 0x7F3C603C unpacks to beat key 60, beat velocity 96, bar key 60 and bar velocity 127. Zero
    // leaves the values already in config_.
    if (preferences.midiTock != 0) {
        config_.beatKey = static_cast<int>(preferences.midiTock & 0x7F);
        config_.beatVelocity = static_cast<int>((preferences.midiTock >> 8) & 0x7F);
        config_.barKey = static_cast<int>((preferences.midiTock >> 16) & 0x7F);
        config_.barVelocity = static_cast<int>((preferences.midiTock >> 24) & 0x7F);
    }
    config_.beatSound = preferences.beatSound;
    config_.barSound = preferences.barSound;
}

void CMetronome::Vary(int variant, int group)
{
    if (variant == 1) {
        config_.clicksPerBar *= 2;
        config_.period /= 2;
    } else if (variant == 2 && group > 1) {
        // 6 clicks in groups of 3 become 2. The lower bound matters because Tick uses clicksPerBar
        // as a modulus.
        config_.clicksPerBar = std::max(1, config_.clicksPerBar / group);
        config_.period *= group;
    }
}

void CMetronome::Start()
{
    Stop();
    auto run = std::make_shared<Run>(clock_, sounds_, frame_, target_, config_);
    run->pendulum = config_.subTicks;
    // The first click wraps this to 0 and so is a downbeat; it comes subTicks timer ticks after
    // the start.
    run->clickIndex = config_.clicksPerBar - 1;
    SendMessage(target_, WM_SX_METROBEAT, static_cast<WPARAM>(run->pendulum), 0);
    run_ = run;
    std::thread(Run::Work, run).detach();
    timer_ = std::make_unique<TimerThread>(clock_);
    // The callback holds its own reference to the run, so the event outlives run_.
    timer_->StartPeriodic(std::max(1, config_.period), [run] { run->wake.Set(); });
}

void CMetronome::Stop()
{
    timer_.reset();
    if (run_ != nullptr) {
        // The flag must fall before the wake, or the worker could see it still set and go back to
        // waiting with no timer to wake it.
        run_->running = false;
        run_->wake.Set();
    }
}

bool CMetronome::Running() const
{
    return run_ != nullptr && run_->running.load();
}

bool CMetronome::WorkerEnded() const
{
    // Speaks for the latest run only; a worker from an earlier Start may still be finishing.
    return run_ == nullptr || run_->ended.load();
}

std::int64_t CMetronome::FirstDownbeat() const
{
    return run_ != nullptr ? run_->firstDownbeat.load() : 0;
}

MetronomePreferences MetronomePreferencesFrom(const AppSettings& settings)
{
    constexpr int kDataFolder = 5;
    MetronomePreferences p;
    p.clickMode = settings.MetronomeMode();
    p.midiTock = settings.MetronomeClick();
    p.beatSound = FolderFilePath(kDataFolder, "tock.wav");
    p.barSound = FolderFilePath(kDataFolder, "tockbar.wav");
    return p;
}
