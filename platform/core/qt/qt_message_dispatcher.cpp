/*
 * Carries messages to the thread that built the dispatcher, using Qt events for posts and a locked
 * queue for sends from other threads. A post travels inside its own event, while a send waits in
 * the queue and an event merely prompts ServeSends to empty it. The sender sleeps until its
 * SendItem is marked done. The mutex guards the send queue, the items' answers and the closing
 * flag; the timer map is instead confined to the dispatch thread.
 */
#include "platform/core/qt/qt_message_dispatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

namespace {
const QEvent::Type kPostedType = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kServeSendsType = static_cast<QEvent::Type>(QEvent::registerEventType());

class PostedMessageEvent : public QEvent {
public:
    PostedMessageEvent(std::shared_ptr<MessageTargetLink> l, UINT m, WPARAM w, LPARAM p)
        : QEvent(kPostedType)
        , link(std::move(l))
        , msg(m)
        , wp(w)
        , lp(p)
    {
    }
    std::shared_ptr<MessageTargetLink> link;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

struct SendItem {
    std::shared_ptr<MessageTargetLink> link;
    UINT msg = 0;
    WPARAM wp = 0;
    LPARAM lp = 0;
    bool done = false;
    LRESULT result = 0;
};
} // namespace

class QtMessageDispatcher::Impl : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == kPostedType) {
            auto* pe = static_cast<PostedMessageEvent*>(e);
            DeliverMessage(pe->link, pe->msg, pe->wp, pe->lp);
            return true;
        }
        if (e->type() == kServeSendsType) {
            // One event may answer several sends: with three queued, the first event can serve all
            // three and the other two then find the queue empty.
            ServeSends();
            return true;
        }
        return QObject::event(e);
    }

    // Answers every queued send (and those queued meanwhile), in order.
    void ServeSends()
    {
        for (;;) {
            std::shared_ptr<SendItem> item;
            {
                std::lock_guard lock(mutex);
                if (sends.empty())
                    return;
                item = std::move(sends.front());
                sends.pop_front();
            }
            // Runs without the lock, since the handler may open a nested event loop that re-enters
            // ServeSends, and other threads must still be able to queue sends. The item has
            // already left the queue, so a nested call cannot deliver it twice.
            const LRESULT result = DeliverMessage(item->link, item->msg, item->wp, item->lp);
            std::lock_guard lock(mutex);
            item->result = result;
            item->done = true;
            answered.notify_all();
        }
    }

    void StartTimer(const std::shared_ptr<MessageTargetLink>& link, UINT_PTR id, UINT elapseMs)
    {
        const auto key = std::make_pair(link.get(), id);
        QTimer* timer = timers[key];
        if (timer == nullptr) {
            timer = new QTimer(this);
            timer->setTimerType(Qt::PreciseTimer);
            timers[key] = timer;
            // A strong reference would keep the link record alive as long as the timer; with a
            // weak one, the first timeout after the target is gone stops the timer.
            std::weak_ptr<MessageTargetLink> weak = link;
            QObject::connect(timer, &QTimer::timeout, this, [this, weak, id, key] {
                auto strong = weak.lock();
                if (!strong || strong->target.load() == nullptr) {
                    StopTimer(key);
                    return;
                }
                DeliverMessage(strong, WM_TIMER, id, 0);
            });
        }
        timer->start(static_cast<int>(elapseMs));
    }

    bool StopTimer(std::pair<MessageTargetLink*, UINT_PTR> key)
    {
        const auto it = timers.find(key);
        if (it == timers.end())
            return false;
        it->second->stop();
        it->second->deleteLater(); // may be inside its own timeout
        timers.erase(it);
        return true;
    }

    std::mutex mutex;
    std::condition_variable answered; // a send was answered
    std::condition_variable queued; // a send was queued
    std::deque<std::shared_ptr<SendItem>> sends;
    bool closing = false;
    std::map<std::pair<MessageTargetLink*, UINT_PTR>, QTimer*> timers;
};

QtMessageDispatcher::QtMessageDispatcher()
    : impl_(std::make_unique<Impl>())
{
    previous_ = SetMessageDispatcher(this);
}

QtMessageDispatcher::~QtMessageDispatcher()
{
    SetMessageDispatcher(previous_);
    std::lock_guard lock(impl_->mutex);
    impl_->closing = true;
    for (auto& item : impl_->sends)
        item->done = true; // waiting senders get 0
    impl_->sends.clear();
    impl_->answered.notify_all();
}

bool QtMessageDispatcher::IsDispatchThread() const
{
    return QThread::currentThread() == impl_->thread();
}

bool QtMessageDispatcher::Post(const std::shared_ptr<MessageTargetLink>& link, UINT msg, WPARAM wp, LPARAM lp)
{
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->closing)
            return false;
    }
    QCoreApplication::postEvent(impl_.get(), new PostedMessageEvent(link, msg, wp, lp));
    return true;
}

LRESULT QtMessageDispatcher::Send(
    const std::shared_ptr<MessageTargetLink>& link, UINT msg, WPARAM wp, LPARAM lp)
{
    // Queueing here would make the thread wait for an answer only it can give. The direct call
    // therefore runs ahead of sends still queued by other threads.
    if (IsDispatchThread())
        return DeliverMessage(link, msg, wp, lp);
    auto item = std::make_shared<SendItem>();
    item->link = link;
    item->msg = msg;
    item->wp = wp;
    item->lp = lp;
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->closing)
            return 0;
        // Same lock as the closing test, so the destructor cannot close the queue between the two
        // and miss this item.
        impl_->sends.push_back(item);
        impl_->queued.notify_all();
    }
    // The event reaches a running event loop; the notify above reaches DispatchUntil, which does
    // not process events.
    QCoreApplication::postEvent(impl_.get(), new QEvent(kServeSendsType));
    std::unique_lock lock(impl_->mutex);
    impl_->answered.wait(lock, [&] { return item->done; });
    return item->result;
}

bool QtMessageDispatcher::SetTimer(const std::shared_ptr<MessageTargetLink>& link, UINT_PTR id, UINT elapseMs)
{
    if (IsDispatchThread()) {
        impl_->StartTimer(link, id, elapseMs);
        return true;
    }
    QPointer<Impl> impl(impl_.get());
    // A QTimer has to be started on its own thread, so the request is queued there and true is
    // returned before the timer runs.
    QMetaObject::invokeMethod(
        impl_.get(), [impl, link, id, elapseMs] { impl->StartTimer(link, id, elapseMs); },
        Qt::QueuedConnection);
    return true;
}

bool QtMessageDispatcher::KillTimer(const std::shared_ptr<MessageTargetLink>& link, UINT_PTR id)
{
    if (IsDispatchThread())
        return impl_->StopTimer({ link.get(), id });
    QPointer<Impl> impl(impl_.get());
    QMetaObject::invokeMethod(
        impl_.get(), [impl, key = std::make_pair(link.get(), id)] { impl->StopTimer(key); },
        Qt::QueuedConnection);
    return true;
}

void QtMessageDispatcher::DispatchUntil(const std::function<bool()>& done)
{
    for (;;) {
        // Comes before done(), so sends already queued are answered even if done() is true at
        // once. It takes the mutex itself, so the lock below must end with each pass.
        impl_->ServeSends();
        if (done())
            return;
        std::unique_lock lock(impl_->mutex);
        // Bounded wait: `done` may become true without a send arriving.
        impl_->queued.wait_for(lock, std::chrono::milliseconds(2), [&] { return !impl_->sends.empty(); });
    }
}

std::size_t QtMessageDispatcher::TimerCount() const
{
    // Reads the map without a lock, so call it on the dispatch thread.
    return impl_->timers.size();
}
