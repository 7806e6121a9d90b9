// LyricCountWord: the lyric-line counts of one stave, packed as the stave
// entry keeps them: bits 0-2 the lines above the stave, bits 3-5 the lines
// below, bits 6-15 zero (16 bits are kept). The counts are derived from the
// lyric-line map and raised directly when a line is added. Plain value;
// thread-safe to copy.
#pragma once

#include <cstdint>

class LyricCountWord {
public:
    static constexpr int kMaxPerSide = 7;
    static constexpr int kMaxPerStave = 8;
    // Side codes: below, above, both.
    static constexpr int kBelow = 0;
    static constexpr int kAbove = 1;
    static constexpr int kBoth = 2;

    LyricCountWord() = default;
    explicit LyricCountWord(std::uint32_t word)
        : word_(static_cast<std::uint16_t>(word & 0xFFFFu))
    {
    }

    std::uint16_t Word() const { return word_; }
    int Above() const { return word_ & 7; }
    int Below() const { return (word_ >> 3) & 7; }
    int Total() const { return Above() + Below(); }
    // The count on a side: 0 below, 1 above, 2 both; 0 for any other side.
    int Count(int side) const;
    // Stores both counts (each taken modulo 8) and clears bits 6-15.
    void Set(int below, int above);
    // One more line: side non-zero above, 0 below. Refused (0, nothing
    // changed) when the stave has 8 lines in all or 7 on that side.
    // Otherwise the new line's position: minus the new count above, or the
    // new count below.
    int AddLine(int side);

private:
    std::uint16_t word_ = 0;
};

inline int LyricCountWord::Count(int side) const
{
    switch (side) {
    case kBelow:
        return Below();
    case kAbove:
        return Above();
    case kBoth:
        return Total();
    default:
        return 0;
    }
}

inline void LyricCountWord::Set(int below, int above)
{
    word_ = static_cast<std::uint16_t>((above & 7) | ((below & 7) << 3));
}

inline int LyricCountWord::AddLine(int side)
{
    if (Total() >= kMaxPerStave)
        return 0;
    if (side != 0) {
        if (Above() >= kMaxPerSide)
            return 0;
        Set(Below(), Above() + 1);
        return -Above();
    }
    if (Below() >= kMaxPerSide)
        return 0;
    Set(Below() + 1, Above());
    return Below();
}
