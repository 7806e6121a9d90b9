// DisplayOptions: what the score windows show: page and system guides, the
// block-selection mode, and one "show" byte per item class (ghosts, bar
// lines, texts, start and end marks, control brackets, line feeds, others)
// with an override (0 hide all, 2 show all, 1 each byte decides). Kept in
// the profile section "preferences".
//
// The application holds one template; every score drawer keeps its own
// copy. A plain value; reading and writing use the default profile on the
// user-interface thread.
#pragma once

#include <cstdint>

class DisplayOptions {
public:
    // Item classes of ShowMask.
    enum Kind { End = 0, Start = 1, Ghost = 2, Barline = 3, ControlBrackets = 4, Text = 5, Other = 6 };

    // The defaults (SetDefaults), or a copy of the application's template when
    // `fromApplication` is set and one is installed.
    explicit DisplayOptions(bool fromApplication = false);

    void SetDefaults();
    // Every member 0.
    void Clear();
    // Reads every key (a missing key keeps the default of SetDefaults). Always true.
    bool ReadPreferences();
    // Writes every key; false when any write failed.
    bool WritePreferences() const;

    // The show byte of an item class after the override: 0 hides all, 2 shows all.
    std::uint8_t ShowMask(int kind) const;

    std::uint16_t delineation = 1; // bit 0 page separators, 1 system guides, 2 top area, 3 header, 4 footer
    std::uint16_t musicWindowOptions = 0; // bit 0: a block works on one part only
    std::uint8_t showGhost = 1;
    std::uint8_t showBarline = 6;
    std::uint8_t showText = 1;
    std::uint8_t showOther = 255;
    std::uint8_t showEnd = 255;
    std::uint8_t showStart = 255;
    std::uint8_t showControlBrackets = 1;
    std::uint8_t showLinefeed = 0;
    std::uint8_t showOverride = 1;

    bool operator==(const DisplayOptions&) const = default;
};
