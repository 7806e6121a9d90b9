// The command-name table of the keyboard layout: every command the keyboard
// shortcuts can name, with its command id and whether the shortcut editor
// offers it (kind 0) or not (kinds 1 and 2; id 1 stands for keys the view
// handles itself). Constant data; thread-safe.
#pragma once

#include <span>
#include <string>

struct CommandNameEntry {
    const char* name;
    int id;
    int kind;
};

// The whole table in order, its last entry the end mark (id -1, empty name, kind 2).
std::span<const CommandNameEntry> CommandNameTable();
// Index of the first entry with the command id; -1 when none (and for -1).
int CommandIndex(int id);
// The name of the first entry with the command id; empty when none.
std::string CommandName(int id);
