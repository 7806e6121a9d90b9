// A message dispatcher without a toolkit, for tests and tools.
//
// Posted messages and sends from other threads wait in one queue until the
// owning thread (the one that constructed the dispatcher) calls
// DispatchPending(); a send from the owning thread is handled at once. Window
// timers run on an injected clock: DispatchTimers() delivers WM_TIMER for every
// period that has elapsed on it. The constructor installs the dispatcher, the
// destructor uninstalls it and answers senders still waiting with 0.
#pragma once

#include "platform/core/clock.h"
#include "platform/core/message_dispatcher.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

class QueueMessageDispatcher : public MessageDispatcher {
public:
    // `clock` drives the window timers; it must outlive the dispatcher.
    explicit QueueMessageDispatcher(const Clock& clock = SystemClock());
    ~QueueMessageDispatcher() override;

    bool Post(const std::shared_ptr<MessageTargetLink>& link, UINT msg, WPARAM wp, LPARAM lp) override;
    LRESULT Send(const std::shared_ptr<MessageTargetLink>& link, UINT msg, WPARAM wp, LPARAM lp) override;
    bool SetTimer(const std::shared_ptr<MessageTargetLink>& link, UINT_PTR id, UINT elapseMs) override;
    bool KillTimer(const std::shared_ptr<MessageTargetLink>& link, UINT_PTR id) override;
    bool IsDispatchThread() const override;

    // Handles every queued message (and those queued meanwhile) in arrival
    // order; returns how many were handled. Owning thread only.
    std::size_t DispatchPending();

    // Blocks until at least one message is queued or `done` returns true,
    // handling queued messages as they come, until `done` is true. Lets the
    // owning thread wait for a worker that sends to it. Owning thread only.
    void DispatchUntil(const std::function<bool()>& done);

    // Delivers WM_TIMER for each timer whose next deadline has passed on the
    // clock (each at most once per elapsed period, in deadline order); returns
    // how many were delivered. Owning thread only.
    std::size_t DispatchTimers();

    // Number of queued messages. Thread-safe.
    std::size_t PendingCount() const;

private:
    struct Item;
    struct Timer;
    const Clock& clock_;
    std::thread::id owner_;
    mutable std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::shared_ptr<Item>> queue_;
    std::map<std::pair<MessageTargetLink*, UINT_PTR>, std::shared_ptr<Timer>> timers_;
    bool closing_ = false;
    MessageDispatcher* previous_ = nullptr;
};
