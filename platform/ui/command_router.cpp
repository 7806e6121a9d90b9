#include "platform/ui/command_router.h"

std::vector<const CommandTable*> CommandRouter::Tables() const
{
    std::vector<const CommandTable*> tables;
    if (chain_)
        for (const CommandTable* t : chain_())
            if (t != nullptr)
                tables.push_back(t);
    return tables;
}

bool CommandRouter::Update(CCmdUI& ui) const
{
    const std::vector<const CommandTable*> tables = Tables();
    for (const CommandTable* t : tables)
        if (t->RunUpdate(ui))
            return true;
    for (const CommandTable* t : tables) {
        if (t->HasHandler(ui.Id())) {
            ui.Enable(true);
            return true;
        }
    }
    ui.Enable(false);
    return false;
}

bool CommandRouter::IsEnabled(UINT id) const
{
    CCmdUI ui(id);
    Update(ui);
    return ui.IsEnabled();
}

bool CommandRouter::Dispatch(UINT id) const
{
    if (!IsEnabled(id))
        return false;
    // The chain is asked again: an update handler may not change it, but a
    // handler run may (a command that closes the active view).
    for (const CommandTable* t : Tables())
        if (t->Run(id))
            return true;
    return false;
}
