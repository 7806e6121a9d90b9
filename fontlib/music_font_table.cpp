/*
 * Holds the constant tables that turn font ids into names and kinds and symbol codes into
 * characters, and serves the library's strings. The string table is filled on first use, and
 * SxwfString triggers that itself.
 */
#include "fontlib/music_font_table.h"

#include "platform/core/string_table.h"

#include <mutex>

// Indexed by font id, so the order matters. SxwFontIsInternal reads the kind to decide whether an
// id is the bitmap font.
const MusicFontTableEntry MusicFontTable::kFonts[MusicFontTable::kFontCount] = {
    { "Sys", 1 },
    { "Scorix6", 2 },
};

// Symbol codes 25 and 57, 35 and 36, 61 and 62, 105 and 106 share a
// character; 37 to 46 are the digits at characters 48 to 57.
const std::array<std::uint8_t, kSymbolCount> MusicFontTable::kCharMap = {
    31, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, // 0
    112, 113, 114, 115, 116, 117, 118, 119, 120, 96, 34, 43, 45, 46, 42, 47, // 16
    44, 38, 37, 36, 36, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 64, // 32
    65, 66, 67, 68, 69, 70, 71, 72, 73, 96, 95, 94, 92, 35, 35, 93, // 48
    91, 39, 78, 79, 80, 81, 85, 84, 83, 82, 86, 138, 137, 129, 130, 58, // 64
    59, 60, 61, 121, 122, 123, 124, 125, 126, 128, 144, 145, 146, 147, 148, 149, // 80
    150, 151, 152, 153, 154, 155, 156, 76, 75, 74, 74, 41, 77, 228, 200, 201, // 96
    202, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212, 213, 214, 215, 216, 219, // 112
    220, 221, 222, 225, 227, 229, 230, 232, 233, 236, 237, 238, 239, 240, 157, 161, // 128
    162, 163, 164, 165, 166, 167, 168, 40, 135, 136, 63, 241, 143, 62, // 144
};

const MusicFontTableEntry* MusicFontTable::Entry(int fontId)
{
    // The id is signed, so the lower bound is needed to keep a negative id from indexing before
    // the table.
    return fontId >= 0 && fontId < kFontCount ? &kFonts[fontId] : nullptr;
}

void SxwfStartLibrary()
{
    static std::once_flag once;
    // Concurrent first callers wait here until the strings are in place, so none of them can look
    // up a half-filled table.
    std::call_once(once, [] {
        StringTable::ForModule("SXW32F").Add({
            { kStringFaceName, "Scorix6" },
            { kStringInstalledFileName, "scorix6_.ttf" },
        });
    });
}

std::string SxwfString(unsigned id)
{
    SxwfStartLibrary();
    return StringTable::ForModule("SXW32F").Text(id);
}
