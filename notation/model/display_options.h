// DisplayOptions: what the score windows show: page and system guides, the
// block-selection mode, and one "show" byte per item class (ghosts, bar
// lines, texts, start and end marks, control brackets, line feeds, others)
// with an override (0 hide all, 2 show all, any other value: each byte
// decides).
//
// A plain value without storage of its own: the shell reads and writes it in
// the profile section "preferences" under the keys "Delineation",
// "ShowGhost", "ShowBarline", "ShowText", "ShowOther", "ShowEnd",
// "ShowStart", "ShowControlBrackets", "ShowLinefeed", "ShowOverride" and
// "MusicWindowOptions". The application holds one template; every score
// drawer keeps its own copy. Not thread-safe.
#pragma once

#include <cstdint>

class DisplayOptions {
public:
    // Item classes of ShowMask.
    enum Kind { End = 0, Start = 1, Ghost = 2, Barline = 3, ControlBrackets = 4, Text = 5, Other = 6 };

    // The defaults (SetDefaults), or a copy of the application's template when
    // `fromApplication` is set and one is installed (AppDisplayOptions).
    explicit DisplayOptions(bool fromApplication = false);

    // Delineation 1 (page separators), ghosts 1, bar lines 6, texts 1, others,
    // ends and starts 255, control brackets 1, line feeds 0, override 1, music
    // window options 0.
    void SetDefaults();
    // Every member 0 (a layout drawer's options: nothing hidden is shown).
    void Clear();

    // The show byte of an item class after the override: override 0 gives 0,
    // override 2 gives 0xFF, any other override the class's own byte (class 0
    // "ShowEnd", 1 "ShowStart", 2 "ShowGhost", 3 "ShowBarline", 4
    // "ShowControlBrackets", 5 "ShowText", any other "ShowOther").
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
