// CommandTable: the command map of one command target (a frame, a view, the
// application): command id -> handler, and command id -> update handler.
// Ids keep the numbers the program gives its commands; a handler may take a
// single id or a range of ids (it receives the id).
//
// CommandRouter (command_router.h) asks a chain of tables in order: the
// first table with an update handler for an id decides its state, the first
// with a handler carries it out. Used on the user-interface thread.
#pragma once

#include "platform/ui/cmd_ui.h"

#include <functional>
#include <vector>

class CommandTable {
public:
    using Handler = std::function<void(UINT id)>;
    using UpdateHandler = std::function<void(CCmdUI& ui)>;

    // Binds `handler` (and, when given, `update`) to the command `id`. A later
    // binding of the same id replaces the earlier one.
    void On(UINT id, Handler handler, UpdateHandler update = {});
    // The same for every id from `first` to `last` (inclusive).
    void OnRange(UINT first, UINT last, Handler handler, UpdateHandler update = {});
    // Binds only an update handler (the command itself is carried out by a
    // target further along the chain, or the item is a status pane).
    void OnUpdate(UINT id, UpdateHandler update);
    void OnUpdateRange(UINT first, UINT last, UpdateHandler update);

    // Whether the table has a handler / an update handler for `id`.
    bool HasHandler(UINT id) const;
    // Runs the update handler for ui.Id(); false when the table has none.
    bool RunUpdate(CCmdUI& ui) const;
    // Runs the handler for `id`; false when the table has none.
    bool Run(UINT id) const;

private:
    struct Entry {
        UINT first;
        UINT last;
        Handler handler;
        UpdateHandler update;
    };
    const Entry* FindHandler(UINT id) const;
    const Entry* FindUpdate(UINT id) const;

    // Newest bindings first, so a later binding hides an earlier one.
    std::vector<Entry> entries_;
};
