// MusicFontTable: the library's two font ids and the character map of the
// TrueType music face, plus the library's own string table.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Number of music symbols (codes 0 to 157).
constexpr int kSymbolCount = 158;

struct MusicFontTableEntry {
    const char* name; // resource name of the bitmap metrics, or the face name
    int kind; // 1 internal bitmap font, 2 TrueType font
};

struct MusicFontTable {
    // Entry of font id 0 ("Sys", kind 1) and 1 ("Scorix6", kind 2).
    static constexpr int kFontCount = 2;
    static const MusicFontTableEntry kFonts[kFontCount];
    // The character drawing each symbol code in the TrueType face.
    static const std::array<std::uint8_t, kSymbolCount> kCharMap;

    // The entry of `fontId`, null for an id other than 0 and 1. Thread-safe.
    static const MusicFontTableEntry* Entry(int fontId);
};

// String ids of the library: the face name "Scorix6" and the file name the
// font had when it was installed as a file ("scorix6_.ttf", kept for
// reference; the font is registered privately, never written to disk).
constexpr unsigned kStringFaceName = 12000;
constexpr unsigned kStringInstalledFileName = 12003;

// Fills the library's string table (module "SXW32F") once; every entry
// point that needs a string calls it first. Thread-safe.
void SxwfStartLibrary();

// The text of the library's string `id` (empty when missing). Thread-safe.
std::string SxwfString(unsigned id);
