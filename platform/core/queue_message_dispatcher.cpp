/*
 * Delivers window messages on the thread that constructed the dispatcher. Posts and sends from
 * other threads become shared items in queue_; DispatchPending() pops and delivers them one by
 * one, and for a send writes the result back and wakes the sender. Timers live apart in timers_,
 * and DispatchTimers() delivers them directly, not through queue_. One mutex guards both, but
 * handlers run with it released, so they may post, send or change timers themselves.
 */
#include "platform/core/queue_message_dispatcher.h"

#include <algorithm>
#include <vector>

// Held by both the queue and a waiting sender, so it lasts until the later of them lets go. result
// and done are guarded by mutex_ and matter only for a send.
struct QueueMessageDispatcher::Item {
    std::shared_ptr<MessageTargetLink> link;
    UINT msg = 0;
    WPARAM wp = 0;
    LPARAM lp = 0;
    bool isSend = false;
    bool done = false;
    LRESULT result = 0;
};

struct QueueMessageDispatcher::Timer {
    std::weak_ptr<MessageTargetLink> link;
    UINT_PTR id = 0;
    std::int64_t period = 0; // ms
    std::int64_t next = 0; // ms on the clock
};

QueueMessageDispatcher::QueueMessageDispatcher(const Clock& clock)
    : clock_(clock)
    , owner_(std::this_thread::get_id())
{
    previous_ = SetMessageDispatcher(this);
}

QueueMessageDispatcher::~QueueMessageDispatcher()
{
    SetMessageDispatcher(previous_);
    std::lock_guard lock(mutex_);
    closing_ = true;
    for (auto& item : queue_)
        item->done = true; // waiting senders get 0
    queue_.clear();
    queued_.notify_all();
}

bool QueueMessageDispatcher::IsDispatchThread() const
{
    return std::this_thread::get_id() == owner_;
}

bool QueueMessageDispatcher::Post(
    const std::shared_ptr<MessageTargetLink>& link, UINT msg, WPARAM wp, LPARAM lp)
{
    auto item = std::make_shared<Item>();
    item->link = link;
    item->msg = msg;
    item->wp = wp;
    item->lp = lp;
    std::lock_guard lock(mutex_);
    if (closing_)
        return false;
    queue_.push_back(std::move(item));
    queued_.notify_all();
    return true;
}

LRESULT QueueMessageDispatcher::Send(
    const std::shared_ptr<MessageTargetLink>& link, UINT msg, WPARAM wp, LPARAM lp)
{
    // Waiting here would never end, because the queue is emptied on this very thread. The message
    // also overtakes those already queued.
    if (IsDispatchThread())
        return DeliverMessage(link, msg, wp, lp);
    auto item = std::make_shared<Item>();
    item->link = link;
    item->msg = msg;
    item->wp = wp;
    item->lp = lp;
    item->isSend = true;
    std::unique_lock lock(mutex_);
    if (closing_)
        return 0;
    queue_.push_back(item);
    queued_.notify_all();
    // The destructor and DispatchPending both notify; `done` covers both.
    queued_.wait(lock, [&] { return item->done; });
    return item->result;
}

std::size_t QueueMessageDispatcher::DispatchPending()
{
    std::size_t handled = 0;
    for (;;) {
        std::shared_ptr<Item> item;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty())
                return handled;
            item = std::move(queue_.front());
            queue_.pop_front();
        }
        const LRESULT result = DeliverMessage(item->link, item->msg, item->wp, item->lp);
        ++handled;
        if (item->isSend) {
            std::lock_guard lock(mutex_);
            // Both change under the lock, so a woken sender reads a finished result. Senders and
            // DispatchUntil() share one condition variable, so waking a single waiter could reach
            // the wrong one.
            item->result = result;
            item->done = true;
            queued_.notify_all();
        }
    }
}

void QueueMessageDispatcher::DispatchUntil(const std::function<bool()>& done)
{
    for (;;) {
        DispatchPending();
        if (done())
            return;
        std::unique_lock lock(mutex_);
        // Bounded wait: `done` may become true without a message arriving.
        queued_.wait_for(lock, std::chrono::milliseconds(2), [&] { return !queue_.empty() || closing_; });
    }
}

bool QueueMessageDispatcher::SetTimer(
    const std::shared_ptr<MessageTargetLink>& link, UINT_PTR id, UINT elapseMs)
{
    auto timer = std::make_shared<Timer>();
    timer->link = link;
    timer->id = id;
    // A period of 0 becomes 1 ms; otherwise the deadline would never move past the clock and
    // DispatchTimers() would not end.
    timer->period = std::max<std::int64_t>(1, elapseMs);
    timer->next = clock_.NowMs() + timer->period;
    std::lock_guard lock(mutex_);
    // Setting the same link and id again replaces the timer and restarts its period.
    timers_[{ link.get(), id }] = std::move(timer);
    return true;
}

bool QueueMessageDispatcher::KillTimer(const std::shared_ptr<MessageTargetLink>& link, UINT_PTR id)
{
    std::lock_guard lock(mutex_);
    return timers_.erase({ link.get(), id }) > 0;
}

std::size_t QueueMessageDispatcher::DispatchTimers()
{
    std::size_t delivered = 0;
    for (;;) {
        const std::int64_t now = clock_.NowMs();
        std::shared_ptr<Timer> due;
        {
            std::lock_guard lock(mutex_);
            for (auto it = timers_.begin(); it != timers_.end();) {
                auto link = it->second->link.lock();
                if (!link || link->target.load() == nullptr) {
                    it = timers_.erase(it);
                    continue;
                }
                // The earliest deadline wins; on a tie, the first in map order.
                if (it->second->next <= now && (!due || it->second->next < due->next))
                    due = it->second;
                ++it;
            }
            if (!due)
                return delivered;
            // Counted from the old deadline, not from now, so late periods are caught up: a period
            // of 10 set at 0, with the clock at 35, is delivered for 10, 20 and 30, and the next
            // deadline is 40.
            due->next += due->period;
        }
        if (auto link = due->link.lock()) {
            DeliverMessage(link, WM_TIMER, due->id, 0);
            ++delivered;
        }
    }
}

// A message being delivered has already left the queue and is not counted.
std::size_t QueueMessageDispatcher::PendingCount() const
{
    std::lock_guard lock(mutex_);
    return queue_.size();
}
