// The process-wide message dispatcher behind PostMessage/SendMessage/SetTimer.
//
// The programs install the Qt dispatcher (platform/core/qt) once the Qt
// application object exists; code that is tested without Qt installs a
// QueueMessageDispatcher. Exactly one dispatcher is installed at a time.
#pragma once

#include "platform/core/message_target.h"

class MessageDispatcher {
public:
    virtual ~MessageDispatcher() = default;

    // See PostMessage in message_target.h. Thread-safe.
    virtual bool Post(const std::shared_ptr<MessageTargetLink>& link, UINT msg, WPARAM wp, LPARAM lp) = 0;
    // See SendMessage in message_target.h. Thread-safe.
    virtual LRESULT Send(const std::shared_ptr<MessageTargetLink>& link, UINT msg, WPARAM wp, LPARAM lp) = 0;
    // See SetTimer / KillTimer in message_target.h. User-interface thread.
    virtual bool SetTimer(const std::shared_ptr<MessageTargetLink>& link, UINT_PTR id, UINT elapseMs) = 0;
    virtual bool KillTimer(const std::shared_ptr<MessageTargetLink>& link, UINT_PTR id) = 0;
    // True on the thread that handles the messages.
    virtual bool IsDispatchThread() const = 0;
};

// Installs `dispatcher` (may be null to remove it) and returns the one it
// replaces. The caller keeps ownership and must uninstall it before
// destroying it. Thread-safe.
MessageDispatcher* SetMessageDispatcher(MessageDispatcher* dispatcher);

// The installed dispatcher, or null. Thread-safe.
MessageDispatcher* GetMessageDispatcher();

// Calls target->HandleMessage when the link's target is still alive; returns
// its result, or 0 when the target is gone. For dispatchers, on the dispatch thread.
LRESULT DeliverMessage(const std::shared_ptr<MessageTargetLink>& link, UINT msg, WPARAM wp, LPARAM lp);
