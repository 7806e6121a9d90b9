/*
 * Turns a window placement into one line of eleven numbers and reads such a line back, both in the
 * same field order.
 */
#include "notation/shell/window_placement.h"

#include <cstdio>

std::string FormatWindowPlacement(const WindowPlacement& p)
{
    char text[200];
    // Eleven numbers of at most 11 characters and 23 separator characters make 144, so 200 is
    // enough.
    std::snprintf(text, sizeof text, "%d, %d, %d;  %d, %d;  %d, %d;  %d, %d, %d, %d", p.length, p.flags,
        p.showCmd, static_cast<int>(p.minPosition.x), static_cast<int>(p.minPosition.y),
        static_cast<int>(p.maxPosition.x), static_cast<int>(p.maxPosition.y), static_cast<int>(p.normal.left),
        static_cast<int>(p.normal.top), static_cast<int>(p.normal.right), static_cast<int>(p.normal.bottom));
    return text;
}

bool ParseWindowPlacement(std::string_view text, WindowPlacement& p)
{
    if (text.empty())
        return false;
    int v[11];
    // A blank in a scan format matches any run of blanks, including the two that are written.
    const int n = std::sscanf(std::string(text).c_str(), "%d, %d, %d; %d, %d; %d, %d; %d, %d, %d, %d", &v[0],
        &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10]);
    int* fields[11] = { &p.length, &p.flags, &p.showCmd, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
        nullptr, nullptr };
    LONG* points[8] = { &p.minPosition.x, &p.minPosition.y, &p.maxPosition.x, &p.maxPosition.y,
        &p.normal.left, &p.normal.top, &p.normal.right, &p.normal.bottom };
    // Scanning stops at the first bad number: "44, 0, 3" sets three fields. Blanks alone give -1,
    // so nothing is set.
    for (int i = 0; i < n && i < 11; ++i) {
        if (i < 3)
            *fields[i] = v[i];
        else
            *points[i - 3] = v[i];
    }
    return true;
}
