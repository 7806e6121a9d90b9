// The notation program's menu definitions: menu 128, the main frame's own
// menu shown while no score window is open, and menu 129, the menu of the
// score windows. Items carry the program's command ids; texts hold the '&'
// mnemonic and, after a tab, the default shortcut (the frame replaces it
// with the shortcut in force). The six import entries are "xxx" placeholders
// that start-up names after the import modules found, or removes.
// Constant data; thread-safe.
#pragma once

#include "platform/ui/menu_definition.h"

#include <span>

std::span<const MenuEntry> MainFrameMenu();
std::span<const MenuEntry> ScoreWindowMenu();
