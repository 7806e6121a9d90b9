// The main frame's window placement as the profile keeps it (section
// "persistence", key "FramePlacement"): eleven numbers, "length, flags,
// show state;  minimised x, y;  maximised x, y;  left, top, right, bottom"
// (two blanks after each semicolon). Pure functions; thread-safe.
#pragma once

#include "platform/core/geometry.h"

#include <string>
#include <string_view>

struct WindowPlacement {
    static constexpr int kShowNormal = 1;
    static constexpr int kShowMinimized = 2;
    static constexpr int kShowMaximized = 3;

    int length = 44;
    int flags = 0;
    int showCmd = kShowNormal;
    POINT minPosition { -1, -1 };
    POINT maxPosition { -1, -1 };
    RECT normal {};
};

// The stored text of a placement.
std::string FormatWindowPlacement(const WindowPlacement& placement);
// Scans a stored text into `placement` in order (an incomplete text leaves
// the rest as it was). False for an empty text.
bool ParseWindowPlacement(std::string_view text, WindowPlacement& placement);
