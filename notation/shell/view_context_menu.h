// The score view's context menus: what a right click (or the Apps key)
// offers by the zone of the page it falls on (header, titles, music,
// margins, footer). The entries are plain data here; the view turns them
// into a pop-up menu whose entries send ordinary commands.
#pragma once

#include <string>
#include <vector>

struct ContextMenuEntry {
    std::string text; // menu text with its '&' mnemonic; empty for a separator
    int id = 0; // command id; 0 for a separator
    bool greyed = false;
    bool IsSeparator() const { return id == 0; }
};

// Where the menu belongs and what the caret offers there.
struct ContextMenuPlace {
    int zone = 0; // the drawer's page zone (PageZone) of the point
    int page = 0; // page index of the point
    bool blockSelected = false;
    bool itemEntries = false; // entries for the item under the caret may be offered
    // In the title band of the first page: 1, 2, 3 when the point lies in the
    // title, credit or index text's rectangle, 0 elsewhere.
    int titleText = 0;
    bool canPaste = false;
    int tieStyles = -1; // the styles of a tie place at the caret; -1 none
    bool inMultiplet = false;
    bool hasProperties = false;
};

// The entries of the menu for the place; empty when the zone has no menu.
std::vector<ContextMenuEntry> ViewContextMenuEntries(const ContextMenuPlace& place);
