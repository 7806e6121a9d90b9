// The message dispatcher of the programs, on the Qt event loop.
//
// Construct it on the user-interface thread after the Qt application object;
// it installs itself and uninstalls in its destructor (answering every sender
// still waiting with 0). Posted messages travel as queued events, so messages
// posted from one thread arrive in order. A send from another thread queues the
// message, wakes the user-interface thread with an event and blocks until the
// message is handled; because nested event loops (modal dialogs, menus)
// process posted events too, sends are answered while a dialog runs. Window
// timers are QTimers owned by the dispatcher.
//
// Never let the user-interface thread block on a worker that may be sending to
// it: wait with DispatchUntil() instead, which keeps answering sends.
#pragma once

#include "platform/core/message_dispatcher.h"

#include <functional>
#include <memory>

class QtMessageDispatcher final : public MessageDispatcher {
public:
    QtMessageDispatcher();
    ~QtMessageDispatcher() override;
    QtMessageDispatcher(const QtMessageDispatcher&) = delete;
    QtMessageDispatcher& operator=(const QtMessageDispatcher&) = delete;

    bool Post(const std::shared_ptr<MessageTargetLink>& link, UINT msg, WPARAM wp, LPARAM lp) override;
    LRESULT Send(const std::shared_ptr<MessageTargetLink>& link, UINT msg, WPARAM wp, LPARAM lp) override;
    bool SetTimer(const std::shared_ptr<MessageTargetLink>& link, UINT_PTR id, UINT elapseMs) override;
    bool KillTimer(const std::shared_ptr<MessageTargetLink>& link, UINT_PTR id) override;
    bool IsDispatchThread() const override;

    // Answers queued sends until `done` returns true, without running the rest
    // of the event loop (no input, no paint, no posted messages). For the
    // user-interface thread waiting for a worker to finish. `done` is polled
    // at least every 2 ms and after every answered send.
    void DispatchUntil(const std::function<bool()>& done);

    // Number of window timers running (for tests).
    std::size_t TimerCount() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
    MessageDispatcher* previous_ = nullptr;
};
