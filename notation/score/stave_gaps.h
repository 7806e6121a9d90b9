// StaveGaps: the five vertical spacing words a page plan starts with, as the
// stave depths and extents of a score structure read them: word 1 the
// vertical unit (a stave of n lines is 2n - 2 units deep), word 2 the margin
// kept around a stave, word 3 the bound that gives the edge gap of a system
// (word 3 - word 2), word 4 the depth of a chord-symbol stave and word 5 the
// depth of one lyric line. Defaults 1, 6, 8, 6, 6 (a score's own page plan).
//
// The renderer's page metrics hand their words over in this form, so the
// score structure measures staves without depending on the renderer. Plain
// value; thread-safe to copy.
#pragma once

#include <array>
#include <cstdint>

class StaveGaps {
public:
    StaveGaps() = default;
    // Words 1..5 at index 0..4 (the order the page settings keep them in).
    explicit StaveGaps(const std::array<std::int32_t, 5>& words)
        : words_(words)
    {
    }

    int Unit() const { return words_[0]; }
    int StaveMargin() const { return words_[1]; }
    int EdgeGap() const { return words_[2] - words_[1]; }
    int ChordStaveDepth() const { return words_[3]; }
    int LyricLineDepth() const { return words_[4]; }

private:
    std::array<std::int32_t, 5> words_ { 1, 6, 8, 6, 6 };
};
