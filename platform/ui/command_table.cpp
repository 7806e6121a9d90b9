/*
 * Stores a target's bindings as id ranges, a single id being a range of one, and searches them
 * from the front, where new ones are inserted. Handlers and update handlers are looked up
 * separately, so the two halves of one command may come from different entries.
 */
#include "platform/ui/command_table.h"

#include <utility>

void CommandTable::On(UINT id, Handler handler, UpdateHandler update)
{
    OnRange(id, id, std::move(handler), std::move(update));
}

void CommandTable::OnRange(UINT first, UINT last, Handler handler, UpdateHandler update)
{
    entries_.insert(entries_.begin(), Entry { first, last, std::move(handler), std::move(update) });
}

void CommandTable::OnUpdate(UINT id, UpdateHandler update)
{
    OnUpdateRange(id, id, std::move(update));
}

void CommandTable::OnUpdateRange(UINT first, UINT last, UpdateHandler update)
{
    entries_.insert(entries_.begin(), Entry { first, last, Handler {}, std::move(update) });
}

// The pointer holds only until the next binding, which shifts the vector.
const CommandTable::Entry* CommandTable::FindHandler(UINT id) const
{
    // Entries without a handler are passed over: after On(5, h) and OnUpdate(5, u), Run(5) still
    // reaches h.
    for (const Entry& e : entries_)
        if (id >= e.first && id <= e.last && e.handler)
            return &e;
    return nullptr;
}

const CommandTable::Entry* CommandTable::FindUpdate(UINT id) const
{
    for (const Entry& e : entries_)
        if (id >= e.first && id <= e.last && e.update)
            return &e;
    return nullptr;
}

bool CommandTable::HasHandler(UINT id) const
{
    return FindHandler(id) != nullptr;
}

bool CommandTable::RunUpdate(CCmdUI& ui) const
{
    const Entry* e = FindUpdate(ui.Id());
    if (e == nullptr)
        return false;
    e->update(ui);
    return true;
}

bool CommandTable::Run(UINT id) const
{
    const Entry* e = FindHandler(id);
    if (e == nullptr)
        return false;
    e->handler(id);
    return true;
}
