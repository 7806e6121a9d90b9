/*
 * Builds the entries of a right-click menu as a plain list. ViewContextMenuEntries splits the zone
 * into a band and, for the music band, a part, and the chosen branch appends to one vector through
 * the small helpers, so the order of calls is the order in the menu. No state is kept between
 * calls. Several entries depend on the page index, because page 0 has command ids of its own.
 */
#include "notation/shell/view_context_menu.h"

#include "notation/commands/command_table.h"

#include <utility>

namespace {
using Entries = std::vector<ContextMenuEntry>;

void AddMenuEntry(Entries& out, std::string text, int id, bool greyed = false)
{
    out.push_back(ContextMenuEntry { std::move(text), id, greyed });
}

// A default entry has id 0, which is what IsSeparator tests, so a real command must never use id
// 0.
void AddMenuSeparator(Entries& out) { out.push_back(ContextMenuEntry {}); }

void AddSpacingEntry(Entries& out, int page) { AddMenuEntry(out, "Adjust s&pacing...", page == 0 ? 33007 : 33008); }

void AddMarginsEntry(Entries& out) { AddMenuEntry(out, "Adjust &margins...", 33009); }

void AddMarginMenu(Entries& out, int page)
{
    AddMarginsEntry(out);
    AddSpacingEntry(out, page);
    AddMenuSeparator(out);
    AddMenuEntry(out, "Edit &score structure...", 32898);
}

// The tie pictures in menu order with the style bit each stands for.
constexpr std::pair<int, int> kMenuTieStyles[] = {
    { 0x02, 33720 },
    { 0x01, 33721 },
    { 0x20, 33722 },
    { 0x10, 33723 },
    { 0x80, 33724 },
    { 0x40, 33725 },
    { 0x04, 33726 },
};

// A picture entry: the command's status text stands for its picture.
void AddPictureEntry(Entries& out, int id)
{
    // An id missing from the command table still yields an entry with its id and empty text, so it
    // isn't taken for a separator.
    const EditCommandEntry* entry = FindEditCommand(id);
    AddMenuEntry(out, entry != nullptr ? entry->statusText : "", id);
}

// Tests the mask bit by bit in table order, not in bit order: styles 0x21 gives 33721, 33722, a
// separator, then the two fixed entries. A mask of 0 gives just the fixed entries, with no leading
// separator.
void AddTieEntries(Entries& out, int styles, bool greyUntie)
{
    bool any = false;
    for (const auto& [bit, id] : kMenuTieStyles) {
        if ((styles & bit) != 0) {
            AddPictureEntry(out, id);
            any = true;
        }
    }
    if (any)
        AddMenuSeparator(out);
    AddMenuEntry(out, "&Untie", 33727, greyUntie);
    AddMenuEntry(out, "&Invert tie", 32960);
}

// Collects the groups that apply to the caret's place, and falls back to the margin menu when none
// does.
void AddItemMenu(Entries& out, const ContextMenuPlace& place)
{
    if (place.itemEntries) {
        // Adds a separator only after earlier entries, so the menu can't begin with one whichever
        // groups are absent.
        auto group = [&out]() {
            if (!out.empty())
                AddMenuSeparator(out);
        };
        if (place.canPaste)
            AddMenuEntry(out, "&Paste", 57637);
        // Zero is a tie place without styles and still gets the untie and invert entries; only a
        // negative value means no tie place.
        if (place.tieStyles >= 0) {
            group();
            AddTieEntries(out, place.tieStyles, false);
        }
        if (place.inMultiplet) {
            group();
            AddMenuEntry(out, "Invert multiplet &digit", 33711);
            for (const int id : { 33062, 33063, 33064 })
                AddPictureEntry(out, id);
        }
        if (place.hasProperties) {
            group();
            AddMenuEntry(out, "Pr&operties...", 33010);
            AddMenuEntry(out, "&Hide/Show", 33012);
        }
    }
    // Reached with an empty list both when item entries are not allowed and when no group applied.
    if (out.empty())
        AddMarginMenu(out, place.page);
}

void AddBlockMenu(Entries& out)
{
    AddMenuEntry(out, "Cu&t", 57635);
    AddMenuEntry(out, "&Copy", 57634);
    AddMenuSeparator(out);
    AddMenuEntry(out, "&Play", 32861);
    AddMenuSeparator(out);
    AddMenuEntry(out, "&Select all staves", 32789);
    AddMenuEntry(out, "Pr&operties...", 33010);
}

void AddTitleMenu(Entries& out, const ContextMenuPlace& place)
{
    if (place.page == 0) {
        // A value from 1 to 3 narrows the menu to that one text; anything else offers all three.
        // With 2, only the composer entry appears above the spacing entry.
        const bool all = place.titleText < 1 || place.titleText > 3;
        if (all || place.titleText == 1)
            AddMenuEntry(out, "Create/edit title...", 33006);
        if (all || place.titleText == 2)
            AddMenuEntry(out, "Create/edit composer...", 33000);
        if (all || place.titleText == 3)
            AddMenuEntry(out, "Create/edit reference...", 33001);
    }
    AddSpacingEntry(out, place.page);
}
} // namespace

std::vector<ContextMenuEntry> ViewContextMenuEntries(const ContextMenuPlace& place)
{
    Entries out;
    // The hex digit at 0xF00 selects the band and the lowest digit the part: zone 0x302 is band
    // 0x300, part 2. The digit between them is ignored.
    const int band = place.zone & 0xF00;
    const bool first = place.page == 0;
    switch (band) {
    case 0x100:
        AddMenuEntry(out, first ? "Create/edit header: pg 1..." : "Create/edit header: pg 2 and following...",
            first ? 33002 : 33003);
        AddSpacingEntry(out, place.page);
        break;
    case 0x200:
        AddTitleMenu(out, place);
        break;
    case 0x300:
        switch (place.zone & 0x0F) {
        case 1:
            AddMarginMenu(out, place.page);
            break;
        case 2:
            // A selected block takes precedence, so the item entries are not offered even when
            // place.itemEntries is set.
            if (place.blockSelected)
                AddBlockMenu(out);
            else
                AddItemMenu(out, place);
            break;
        case 4:
            AddMarginsEntry(out);
            break;
        default:
            break;
        }
        break;
    case 0x400:
        AddSpacingEntry(out, place.page);
        break;
    case 0x500:
        AddMenuEntry(out, first ? "Create/edit footer: pg 1..." : "Create/edit footer: pg 2 and following...",
            first ? 33004 : 33005);
        AddSpacingEntry(out, place.page);
        break;
    default:
        break;
    }
    // Still empty for an unknown band or music part, which tells the caller that there is no menu.
    return out;
}
