// The buffer's event list and its playback thread.
#include "midilib/internal/midi_player.h"

#include "platform/core/message_dispatcher.h"

#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>

namespace {
constexpr UINT kPlayDoneMessage = 0x8008; // WM_SX_PLAYDONE
constexpr std::int64_t kEndDelayMs = 10;

bool IsMarker(std::uint32_t message)
{
    return (message & 0xFF) >= 0xF0;
}

int SortRank(std::uint32_t message)
{
    if (message == CMidiPlayer::kEndMarker)
        return 2;
    if ((message & 0xF0) == 0x90 && (message & 0xFF0000) != 0)
        return 1;
    return 0;
}
} // namespace

CMidiPlayer::CMidiPlayer(MessageTarget* owner)
    : owner_(owner != nullptr ? owner->Link() : nullptr)
    , clock_(&SystemClock())
{
}

CMidiPlayer::~CMidiPlayer()
{
    playing_ = false;
    if (thread_.joinable()) {
        if (wake_ != nullptr)
            wake_->Set(); // wake the worker now rather than at its next event
        thread_.join();
    }
    KillTimer();
    timers_.reset();
    CloseDevice();
}

void CMidiPlayer::SetClock(Clock* clock)
{
    clock_ = clock != nullptr ? clock : &SystemClock();
}

int CMidiPlayer::Store(const std::uint8_t* data, int count, std::uint32_t timeMs)
{
    if (count <= 0 || count > 4)
        return 0;
    if (data[0] >= 0xF0 && !(count >= 2 && data[0] == 0xFF && data[1] == 0x2F))
        return 0;
    std::uint32_t message = 0;
    for (int i = 0; i < count; ++i)
        message |= static_cast<std::uint32_t>(data[i]) << (8 * i);
    if (data[0] & 0x80) {
        runningStatus_ = data[0] >= 0xF0 ? 0 : data[0];
    } else {
        if (runningStatus_ == 0)
            return 0; // data bytes without a status byte are not a message
        message = (message << 8) | runningStatus_;
    }
    events_.push_back({ message, timeMs });
    return count;
}

void CMidiPlayer::Sort()
{
    std::stable_sort(events_.begin(), events_.end(), [](const MidiPlayerEvent& a, const MidiPlayerEvent& b) {
        if (a.timeMs != b.timeMs)
            return a.timeMs < b.timeMs;
        return SortRank(a.message) < SortRank(b.message);
    });
}

int CMidiPlayer::Play(int startMs, int stopMs)
{
    if (running_)
        return kMidiErrNotReady;
    if (thread_.joinable())
        thread_.join(); // a worker that has ended
    const MidiResult opened = MidiOut::Open(MidiOutDevices::kMapper, out_);
    if (opened != kMidiOk)
        return static_cast<int>(opened);
    wake_ = std::make_shared<Event>(); // auto-reset
    if (timers_ == nullptr)
        timers_ = std::make_unique<TimerThread>(*clock_);
    startPos_ = startMs == -1 ? 0 : static_cast<std::uint32_t>(startMs);
    stopPos_ = static_cast<std::uint32_t>(stopMs);
    next_ = 0;
    while (next_ < events_.size() && events_[next_].timeMs < startPos_)
        ++next_;
    started_ = false;
    playing_ = true;
    running_ = true;
    thread_ = std::thread([this] { Run(); });
    return 0;
}

int CMidiPlayer::PlaybackTime() const
{
    if (!started_)
        return -1;
    return static_cast<int>(MusicMs(clock_->NowTicks()));
}

void CMidiPlayer::Abort()
{
    KillTimer();
    if (running_) {
        playing_ = false;
        if (wake_ != nullptr)
            wake_->Set();
    }
}

void CMidiPlayer::Stop()
{
    playing_ = false;
}

void CMidiPlayer::Send(std::uint32_t message)
{
    if (IsMarker(message) || out_ == nullptr)
        return;
    out_->ShortMsg(message);
}

std::int64_t CMidiPlayer::MusicMs(std::int64_t ticks) const
{
    return (ticks - startTicks_) / (clock_->TicksPerSecond() / 1000) + startPos_;
}

void CMidiPlayer::ArmTimer(std::int64_t musicMs)
{
    // The deadline is an exact clock time (counted from the start, not from this call), so a late
    // arming does not shift the music. A periodic timer in clock ticks gives it sub-millisecond
    // resolution; only its first firing wakes the worker, and the next arming cancels it.
    const std::int64_t deadline = startTicks_ + (musicMs - startPos_) * (clock_->TicksPerSecond() / 1000);
    const std::int64_t wait = deadline - clock_->NowTicks();
    std::lock_guard lock(timerMutex_);
    if (timerId_ != 0)
        timers_->Cancel(timerId_);
    auto fired = std::make_shared<std::atomic<bool>>(false);
    auto wake = [event = wake_, fired] {
        if (!fired->exchange(true))
            event->Set();
    };
    timerId_ = wait <= 0 ? timers_->StartOneShot(0, wake) : timers_->StartPeriodicTicks(wait, wake);
    // The timer counts its wait from its own reading of the clock: when the clock passed the
    // deadline meanwhile, wake the worker now instead of a wait too late.
    if (wait > 0 && clock_->NowTicks() >= deadline)
        wake();
}

void CMidiPlayer::KillTimer()
{
    std::lock_guard lock(timerMutex_);
    if (timerId_ != 0 && timers_ != nullptr)
        timers_->Cancel(timerId_);
    timerId_ = 0;
}

bool CMidiPlayer::Tick()
{
    if (!playing_)
        return false;
    const std::int64_t nowMs = MusicMs(clock_->NowTicks());
    const auto now = static_cast<std::uint32_t>(nowMs);
    std::int64_t delay = -1;
    if (stopPos_ >= now) {
        while (next_ < events_.size() && events_[next_].timeMs <= now)
            Send(events_[next_++].message);
        if (next_ < events_.size())
            delay = static_cast<std::int64_t>(events_[next_].timeMs) - now;
    }
    if (next_ >= events_.size() || delay < 0) {
        // The end: a moment after the music's end (the stop position, else
        // the last event, never before the start), counted like every event
        // from the start, so a late wake-up does not move it.
        playing_ = false;
        const std::uint32_t last = events_.empty() ? startPos_ : std::max(startPos_, events_.back().timeMs);
        const std::uint32_t end = stopPos_ < now ? stopPos_ : last;
        ArmTimer(static_cast<std::int64_t>(end) + kEndDelayMs);
        return true;
    }
    ArmTimer(nowMs + delay);
    return true;
}

void CMidiPlayer::Run()
{
    // Above normal priority where the system allows it; without the right it stays normal.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), -5);
    for (std::size_t i = 0; i < next_; ++i) {
        const std::uint32_t status = events_[i].message & 0xFF;
        if (status >= 0xA0)
            Send(events_[i].message); // chase controllers, programs, pressure and bends
    }
    startTicks_ = clock_->NowTicks();
    started_ = true;
    if (Tick()) {
        for (;;) {
            wake_->Wait();
            if (!Tick())
                break;
        }
    }
    playing_ = false;
    KillTimer();
    CloseDevice();
    std::shared_ptr<MessageTargetLink> owner = owner_;
    running_ = false;
    if (owner != nullptr) {
        if (MessageDispatcher* dispatcher = GetMessageDispatcher())
            dispatcher->Post(owner, kPlayDoneMessage, 0, 0);
    }
}

void CMidiPlayer::CloseDevice()
{
    if (out_ == nullptr)
        return;
    for (std::uint32_t channel = 0; channel < 16; ++channel)
        out_->ShortMsg(0xB0 | channel | (123u << 8)); // all notes off
    out_->Reset();
    out_->Close();
    out_.reset();
}
