// The help pages the program writes itself, from its own tables, so that
// they always say what the running program does: the editing commands (every
// menu of the score window with each item's keys and status-bar prompt, then
// the commands reached by keys alone). Each command has the anchor "c<id>"
// (titled with its name, for the help's keyword index), the page the help
// contexts of commands open.
#pragma once

#include <string>

class ShortcutTable;

// The editing-commands page ("commands.html") for the shortcuts in force.
std::string EditingCommandsPage(const ShortcutTable& shortcuts);
