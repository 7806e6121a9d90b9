/*
 * Keeps two separate things under the same command ids: a constant table of enable flags and
 * wait-cursor marks, and a map of handlers filled at run time. Table lookups use a binary search,
 * so the rows must stay in ascending id order without duplicates. The registry does not consult
 * the table: a handler can be registered for an id that has no row, and a row may have no handler.
 * The flags are only stored here, not interpreted. The map has no lock, so callers must not change
 * it from several threads at once.
 */
#include "notation/shell/view_edit_commands.h"

#include <algorithm>
#include <map>

namespace {
// Id, enable flags, wait cursor.
constexpr ViewEditCommand kCommands[] = {
    { 32775, 0x11, false },
    { 32776, 0x11, false },
    { 32779, 0x11, true },
    { 32783, 0x1, true },
    { 32784, 0x1, false },
    { 32786, 0x1, true },
    { 32788, 0x211, false },
    { 32790, 0x1, false },
    { 32791, 0x201, false },
    { 32793, 0x11, false },
    { 32794, 0x11, false },
    { 32796, 0x11, false },
    { 32797, 0x11, false },
    { 32798, 0x11, false },
    { 32799, 0x11, false },
    { 32800, 0x11, false },
    { 32801, 0x13, false },
    { 32802, 0x13, false },
    { 32803, 0x13, false },
    { 32804, 0x13, false },
    { 32806, 0x11, false },
    { 32807, 0x11, false },
    { 32808, 0x13, false },
    { 32809, 0x11, false },
    { 32810, 0x13, false },
    { 32821, 0x13, false },
    { 32824, 0x1, false },
    { 32836, 0x11, false },
    { 32841, 0x1, false },
    { 32842, 0x201, false },
    { 32843, 0x201, false },
    { 32844, 0x1, false },
    { 32846, 0x1, false },
    { 32854, 0x1, false },
    { 32855, 0x15, false },
    { 32856, 0x15, false },
    { 32864, 0x1, false },
    { 32872, 0x1, false },
    { 32875, 0x1, false },
    { 32876, 0x13, true },
    { 32877, 0x11, false },
    { 32878, 0x1, false },
    { 32879, 0x1, false },
    { 32885, 0x1, true },
    { 32887, 0x1, false },
    { 32896, 0x11, false },
    { 32898, 0x11, false },
    { 32902, 0x1, true },
    { 32909, 0x211, false },
    { 32910, 0x201, false },
    { 32914, 0x21d, false },
    { 32916, 0x21d, false },
    { 32935, 0x211, false },
    { 32960, 0x213, false },
    { 32993, 0x1, false },
    { 33010, 0x1, false },
    { 33012, 0x51, false },
    { 33013, 0x11, false },
    { 33014, 0x11, false },
    { 33015, 0x1, false },
    { 33022, 0x13, false },
    { 33023, 0x13, false },
    { 33024, 0x13, false },
    { 33025, 0x13, false },
    { 33026, 0x13, false },
    { 33035, 0x1, false },
    { 33038, 0x11, false },
    { 33040, 0x1001, false },
    { 33041, 0x1001, false },
    { 33049, 0x1, false },
    { 33058, 0x11, false },
    { 33059, 0x11, false },
    { 33060, 0x11, false },
    { 33061, 0x11, false },
    { 33062, 0x11, false },
    { 33063, 0x11, false },
    { 33064, 0x11, false },
    { 33078, 0x111, false },
    { 33080, 0x111, false },
    { 33081, 0x101, false },
    { 33086, 0x213, false },
    { 33087, 0x213, false },
    { 33088, 0x213, false },
    { 33089, 0x213, false },
    { 33090, 0x213, false },
    { 33091, 0x213, false },
    { 33098, 0x211, false },
    { 33099, 0x211, false },
    { 33100, 0x211, false },
    { 33101, 0x211, false },
    { 33114, 0x13, false },
    { 33115, 0x1, false },
    { 33116, 0x213, false },
    { 33117, 0x11, false },
    { 33119, 0x11, false },
    { 33122, 0x11, true },
    { 33124, 0x1, false },
    { 33129, 0x21, false },
    { 33130, 0x21, false },
    { 33131, 0x21, false },
    { 33135, 0x411, false },
    { 33136, 0x1, false },
    { 33137, 0x1, false },
    { 33140, 0x3, true },
    { 33141, 0x43, true },
    { 33144, 0x3, false },
    { 33145, 0x1, false },
    { 33146, 0x53, false },
    { 33147, 0x1, false },
    { 33148, 0x53, false },
    { 33150, 0x1, true },
    { 57634, 0x0, false },
    { 57635, 0x1, false },
    { 57637, 0x1, false },
    { 57642, 0x1, false },
};

std::map<std::uint32_t, ViewEditHandler>& Handlers()
{
    // Created on first use, so code that registers handlers during static initialisation works
    // whatever order the source files are initialised in.
    static std::map<std::uint32_t, ViewEditHandler> handlers;
    return handlers;
}
} // namespace

std::span<const ViewEditCommand> ViewEditCommands()
{
    // The span refers to the static table, so it stays valid for the whole run of the program.
    return kCommands;
}

// Returns a pointer into the constant table, or null for an id without a row. A row added out of
// order could make the search miss it or its neighbours.
const ViewEditCommand* FindViewEditCommand(std::uint32_t id)
{
    const auto* end = std::end(kCommands);
    // Finds the first row whose id is not less than the one sought, which need not be a match:
    // 32777 lands on the row of 32779.
    const auto* it = std::lower_bound(
        std::begin(kCommands), end, id, [](const ViewEditCommand& c, std::uint32_t v) { return c.id < v; });
    // The end test must come first, because an id above the last row, such as 60000, leaves
    // nothing to read. The id comparison then rejects a near miss.
    return (it != end && it->id == id) ? it : nullptr;
}

void ViewEditRegistry::Register(std::uint32_t id, ViewEditHandler handler)
{
    // Registering an id again replaces its handler, so the last registration wins.
    Handlers()[id] = std::move(handler);
}

void ViewEditRegistry::Unregister(std::uint32_t id)
{
    // Does nothing for an unknown id. A pointer that Find returned earlier for this id is invalid
    // afterwards.
    Handlers().erase(id);
}

const ViewEditHandler* ViewEditRegistry::Find(std::uint32_t id)
{
    const auto it = Handlers().find(id);
    // A handler whose run is empty counts as absent, so a caller that gets a pointer can call run
    // without testing it. The pointer refers to the entry inside the map: adding other ids leaves
    // it valid, registering the same id changes the handler it points to, and Unregister or Clear
    // ends its life.
    return (it != Handlers().end() && it->second.run) ? &it->second : nullptr;
}

void ViewEditRegistry::Clear()
{
    // Invalidates every pointer handed out by Find; the command table is not affected.
    Handlers().clear();
}
