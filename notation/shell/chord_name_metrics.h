// ChordNameMetrics: how wide each music-font symbol stands in a chord name
// as the score drawer writes it, in thousandths of a note width (one font
// cell), so that the spacing passes give a chord name the room it is drawn
// in. Measured once on the user-interface thread after the fonts are loaded,
// with both music fonts the drawer may use: the scalable font writes a name
// as one run of text (its advances), the bitmap font symbol by symbol with
// the chord character gap after each (and one more after code 111); a
// symbol's width is the larger of the two. Afterwards the table is read-only
// and may be read from any thread.
#pragma once

#include "platform/core/geometry.h"

#include <array>
#include <cstdint>

class ChordNameMetrics {
public:
    // The unit of the widths: one note width.
    static constexpr int kCellWidth = 1000;
    static constexpr int kSymbols = 158;
    static constexpr int kSets = 3; // normal, bold, cue size

    // Measures the bitmap system font (when it is loaded) and, with
    // `scalable`, the embedded scalable font. Needs the GUI application.
    static ChordNameMetrics Measure(bool scalable);

    // True when some font gave widths.
    bool Measured() const { return measured_; }
    // The width of a zero-ended symbol string in symbol set `set` (0 normal,
    // 1 bold, 2 cue size; never narrower than the normal set), in
    // thousandths of a note width; codes beyond the symbols count nothing.
    long StringWidth(const std::uint8_t* glyphs, int set) const;
    // The string's rectangle for AppServices::SystemSymbolStringRect: left,
    // top and bottom 0, right its width; false without measured widths.
    bool StringRect(const std::uint8_t* glyphs, int set, RECT* rect) const;
    // The width of one symbol (0 for a code or set out of range).
    int SymbolWidth(int code, int set) const;

private:
    std::array<std::array<int, kSymbols>, kSets> widths_ {};
    bool measured_ = false;
};
