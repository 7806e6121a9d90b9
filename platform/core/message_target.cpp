/*
 * Routes posts, sends and timer calls to the installed dispatcher, and brings messages back to
 * their targets. The free functions swap a target pointer for its link and pass that on;
 * DeliverMessage later looks up the target through the link again. Clearing the link's pointer is
 * therefore enough to cut off messages that are already queued.
 */
#include "platform/core/message_target.h"

#include "platform/core/message_dispatcher.h"

namespace {
std::atomic<MessageDispatcher*> g_dispatcher { nullptr };
} // namespace

MessageTarget::MessageTarget()
    : link_(std::make_shared<MessageTargetLink>())
{
    link_->target.store(this);
}

MessageTarget::~MessageTarget()
{
    DetachMessages();
}

void MessageTarget::DetachMessages()
{
    link_->target.store(nullptr);
}

MessageDispatcher* SetMessageDispatcher(MessageDispatcher* dispatcher)
{
    // One atomic step, so no other caller's change can slip in between reading the old dispatcher
    // and storing the new one.
    return g_dispatcher.exchange(dispatcher);
}

MessageDispatcher* GetMessageDispatcher()
{
    return g_dispatcher.load();
}

LRESULT DeliverMessage(const std::shared_ptr<MessageTargetLink>& link, UINT msg, WPARAM wp, LPARAM lp)
{
    // The link does not keep the target alive, so the target must not be destroyed on another
    // thread between this load and the call.
    MessageTarget* target = link ? link->target.load() : nullptr;
    return target != nullptr ? target->HandleMessage(msg, wp, lp) : 0;
}

bool PostMessage(MessageTarget* target, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MessageDispatcher* d = GetMessageDispatcher();
    if (target == nullptr || d == nullptr)
        return false;
    // Reads the link through the pointer, so the target must still be alive here; a caller that
    // cannot ensure that uses the TargetHandle overload.
    return d->Post(target->Link(), msg, wParam, lParam);
}

bool PostMessage(const TargetHandle& target, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MessageDispatcher* d = GetMessageDispatcher();
    if (!target || d == nullptr)
        return false;
    return d->Post(target, msg, wParam, lParam);
}

LRESULT SendMessage(const TargetHandle& target, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MessageDispatcher* d = GetMessageDispatcher();
    if (!target || d == nullptr)
        return 0;
    return d->Send(target, msg, wParam, lParam);
}

LRESULT SendMessage(MessageTarget* target, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MessageDispatcher* d = GetMessageDispatcher();
    if (target == nullptr || d == nullptr)
        return 0;
    return d->Send(target->Link(), msg, wParam, lParam);
}

bool SetTimer(MessageTarget* target, UINT_PTR id, UINT elapseMs)
{
    MessageDispatcher* d = GetMessageDispatcher();
    if (target == nullptr || d == nullptr)
        return false;
    return d->SetTimer(target->Link(), id, elapseMs);
}

bool KillTimer(MessageTarget* target, UINT_PTR id)
{
    MessageDispatcher* d = GetMessageDispatcher();
    if (target == nullptr || d == nullptr)
        return false;
    return d->KillTimer(target->Link(), id);
}
