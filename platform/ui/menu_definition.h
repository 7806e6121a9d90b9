// Menu definitions: a menu bar described as a flat table (pop-ups opened and
// closed by entries, items with their command ids and texts), built into Qt
// menus whose items are CommandActions; and the edits the programs make on
// built menus (find the pop-up whose title begins with "&F", rename or
// remove an item by command id).
//
// Texts are Windows-1252 with the '&' mnemonic and, after a tab, the
// shortcut text. Used on the user-interface thread.
#pragma once

#include "platform/core/geometry.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

class CommandActions;
class QAction;
class QMenu;
class QWidget;

struct MenuEntry {
    enum Kind : unsigned char {
        Item, // a command item: id and text
        Separator,
        Popup, // opens a pop-up titled `text`; entries up to the matching End belong to it
        End, // closes the innermost open pop-up
    };
    Kind kind;
    UINT id;
    const char* text;
};

// Builds the top-level pop-ups of `entries` as menus owned by `parent`; every
// menu (also nested ones) updates its items through `actions` when it shows.
// An unbalanced table builds what it can: a missing End closes at the end of
// the table, a surplus End is ignored.
std::vector<QMenu*> BuildMenus(std::span<const MenuEntry> entries, CommandActions& actions, QWidget* parent);

// The first menu whose title begins with `prefix` (compared as given, with
// its '&'); null when none.
QMenu* FindMenuByTitlePrefix(const std::vector<QMenu*>& menus, std::string_view prefix);
// The first item with the command id in `menu` or its sub-menus; null when none.
QAction* FindCommandAction(const QMenu* menu, UINT id);
// The text of the first item with the command id (Windows-1252); empty when none.
std::string CommandText(const QMenu* menu, UINT id);
// Gives the first item with the command id the text; false when there is none.
bool SetCommandText(QMenu* menu, UINT id, std::string_view text);
// Removes (and deletes) the first item with the command id; false when none.
bool RemoveCommand(QMenu* menu, UINT id);
