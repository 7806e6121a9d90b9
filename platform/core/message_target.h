// Message targets and the functions that deliver messages to them.
//
// A MessageTarget is anything that receives window messages: a frame, a view,
// a dialog. Messages are delivered on the user-interface thread by the message
// dispatcher installed for the process (see message_dispatcher.h): the Qt one
// of platform/core/qt in the programs, a queue that tests pump elsewhere.
//
// Lifetime: a target may be destroyed while messages for it are still queued
// or while another thread is sending to it. Those messages are dropped and such
// a send returns 0. Destroy targets on the user-interface thread; a derived
// class whose handler must not run during its own destruction calls
// DetachMessages() first thing in its destructor.
#pragma once

#include "platform/core/messages.h"

#include <atomic>
#include <memory>

class MessageTarget;

// The shared record through which queued messages, timers and waiting senders
// find their target. It outlives the target; `target` becomes null when the
// target is destroyed or detached.
struct MessageTargetLink {
    std::atomic<MessageTarget*> target { nullptr };
};

// A handle to a target that stays safe to use after the target is destroyed
// (messages to it are then dropped). Threads that may outlive a target keep
// its handle rather than a pointer to it.
using TargetHandle = std::shared_ptr<MessageTargetLink>;

class MessageTarget {
public:
    MessageTarget();
    virtual ~MessageTarget();
    MessageTarget(const MessageTarget&) = delete;
    MessageTarget& operator=(const MessageTarget&) = delete;

    // Handles one message on the user-interface thread and returns its result
    // (what SendMessage gives back to the sender; ignored for posted messages).
    virtual LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) = 0;

    // Stops delivery to this target now: queued messages and timers are dropped,
    // waiting senders get 0. Called by the destructor; safe to call twice.
    void DetachMessages();

    // The link record (for dispatchers); the same as Handle(). Never null.
    const std::shared_ptr<MessageTargetLink>& Link() const { return link_; }
    // A handle for other threads. Never null.
    TargetHandle Handle() const { return link_; }

private:
    std::shared_ptr<MessageTargetLink> link_;
};

// Queues a message for `target`; it is handled later on the user-interface
// thread. Messages posted from one thread arrive in the order they were posted.
// Returns false when target is null or no dispatcher is installed.
// Thread-safe: may be called from any thread.
bool PostMessage(MessageTarget* target, UINT msg, WPARAM wParam, LPARAM lParam);

// The same for a target known by its handle.
bool PostMessage(const TargetHandle& target, UINT msg, WPARAM wParam, LPARAM lParam);

// Delivers a message and returns the handler's result. On the user-interface
// thread the handler is called directly. From another thread the call blocks
// until the user-interface thread has handled the message (also while that
// thread runs a modal loop). Returns 0 when target is null, no dispatcher is
// installed, the target is destroyed before the message is handled, or the
// dispatcher shuts down. Thread-safe.
LRESULT SendMessage(MessageTarget* target, UINT msg, WPARAM wParam, LPARAM lParam);

// The same for a target known by its handle.
LRESULT SendMessage(const TargetHandle& target, UINT msg, WPARAM wParam, LPARAM lParam);

// Starts (or restarts with a new period) the window timer `id` of `target`:
// every `elapseMs` milliseconds WM_TIMER with wParam = id is delivered to the
// target on the user-interface thread. Returns false when target is null or no
// dispatcher is installed. Timers end with KillTimer or the target's
// destruction. Call on the user-interface thread.
bool SetTimer(MessageTarget* target, UINT_PTR id, UINT elapseMs);

// Stops the window timer `id` of `target`. Returns false when there was none.
// Call on the user-interface thread.
bool KillTimer(MessageTarget* target, UINT_PTR id);
