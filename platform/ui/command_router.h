// CommandRouter: carries commands along a chain of command tables (for the
// notation program: the active view, its document, the main frame, the
// application), as a menu choice, a tool button or a shortcut delivers them.
//
// Update rule: the first table of the chain with an update handler for the
// id runs it; when no table has one, the command is enabled exactly when some
// table has a handler for it. Dispatch rule: the update rule runs first; a
// disabled command is dropped; otherwise the first table with a handler
// carries it out. Used on the user-interface thread.
#pragma once

#include "platform/ui/command_table.h"

#include <functional>
#include <vector>

class CommandRouter {
public:
    // Gives the chain in routing order at the moment of the call (it changes
    // when another view becomes active). Null entries are skipped.
    using Chain = std::function<std::vector<const CommandTable*>()>;

    CommandRouter() = default;
    explicit CommandRouter(Chain chain)
        : chain_(std::move(chain))
    {
    }
    void SetChain(Chain chain) { chain_ = std::move(chain); }

    // Applies the update rule to `ui`. Returns whether any table knows the id
    // (by a handler or an update handler).
    bool Update(CCmdUI& ui) const;
    // Whether the command is enabled now (the update rule on a fresh record).
    bool IsEnabled(UINT id) const;
    // Carries the command out. False when it was dropped as disabled or no
    // table has a handler for it.
    bool Dispatch(UINT id) const;

private:
    std::vector<const CommandTable*> Tables() const;
    Chain chain_;
};
