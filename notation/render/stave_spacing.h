// StaveSpacing: the five signed words at the head of every page plan:
// 0 the vertical unit (1 in a score's plan, the cell height in a drawer's),
// 1 the half stave gap (the space above and below each stave), 2 the half
// score gap, 3 the depth of a chord-symbol stave, 4 the depth of one lyric
// line. Words 1 <= 2 always hold, and words 3 and 4 are always even. Defaults
// 1, 6, 8, 6, 6. A plain value.
#pragma once

#include <cstdint>

class StaveSpacing {
public:
    StaveSpacing() = default;

    int Unit() const { return words_[0]; }
    // Half stave gap (the page-format dialog shows twice it as "Stave gap").
    int StaveMargin() const { return words_[1]; }
    // Half score gap ("Score gap" shows twice it).
    int HalfScoreGap() const { return words_[2]; }
    int ChordStaveDepth() const { return words_[3]; }
    int LyricLineDepth() const { return words_[4]; }
    // Word 2 - word 1: what a system's edge adds to its outer staves' spaces.
    int EdgeGap() const { return words_[2] - words_[1]; }
    int Word(int i) const { return (i >= 0 && i < 5) ? words_[i] : 0; }

    void SetUnit(int v) { words_[0] = v; }
    // Word 1 = v, raising word 2 to v when it is smaller.
    void SetStaveMargin(int v);
    // Word 2 = v, lowering word 1 to v when it is larger.
    void SetHalfScoreGap(int v);
    // Word 3 / 4 = v rounded up to an even number.
    void SetChordStaveDepth(int v) { words_[3] = RoundUpEven(v); }
    void SetLyricLineDepth(int v) { words_[4] = RoundUpEven(v); }
    // Stores a word as it stands (for copies and the cleared plan).
    void SetWord(int i, int v)
    {
        if (i >= 0 && i < 5)
            words_[i] = v;
    }
    // Back to 1, 6, 8, 6, 6.
    void SetDefaults() { *this = StaveSpacing(); }

    bool operator==(const StaveSpacing&) const = default;

private:
    static int RoundUpEven(int v) { return (v % 2 != 0) ? v + 1 : v; }

    std::int32_t words_[5] = { 1, 6, 8, 6, 6 };
};

inline void StaveSpacing::SetStaveMargin(int v)
{
    words_[1] = v;
    if (words_[2] < v)
        words_[2] = v;
}

inline void StaveSpacing::SetHalfScoreGap(int v)
{
    words_[2] = v;
    if (words_[1] > v)
        words_[1] = v;
}
