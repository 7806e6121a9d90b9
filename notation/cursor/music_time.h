// MusicTime: an exact time value for positions inside multiplets: a whole
// part in 64ths of a semibreve plus a part counted in the written units of a
// multiplet, which its ratio scales. Compared in ticks: 5040 ticks per 64th
// (5040 is divisible by every whole number from 1 to 10). Plain value;
// thread-safe.
#pragma once

#include <cstdint>

struct LNK;

inline constexpr std::int64_t kTicksPerUnit = 5040;

struct MusicTime {
    std::int32_t whole = 0; // time outside the multiplet (time in bar up to it)
    std::int32_t numerator = 0; // time inside the multiplet, in written units
    std::int32_t denominator = 0; // the multiplet's first number (notes written)
    std::int32_t multiplier = 0; // its second number (units of time taken)
    std::int32_t beatValue = 0; // its unit, a note value code

    MusicTime() = default;
    // A time of whole units; the multiplet words 0.
    explicit MusicTime(std::int32_t wholeUnits)
        : whole(wholeUnits)
    {
    }

    // whole x 5040, plus numerator x 5040 x multiplier / denominator (integer
    // division after the multiplication) when numerator and denominator are
    // both non-zero.
    std::int64_t Ticks() const;
    // which 1: multiplier x the beat value's length (the played length);
    // which 0: denominator x that length (the written length); else 0.
    int MultipletLength(int which) const;
    // The numerator equals the written length.
    bool MultipletComplete() const { return numerator == MultipletLength(0); }
    // Moves a running time in bar past one cell: a multiplet start takes its
    // ratio and unit (numerator 0); a multiplet end adds the played length to
    // the whole part and clears the rest; a timed item adds its duration to
    // the numerator inside a multiplet, else to the whole part; a main bar
    // line clears all five words. Returns true.
    bool Advance(const LNK* cell);
    std::int32_t Whole() const { return whole; }

    bool operator==(const MusicTime&) const = default;
};
