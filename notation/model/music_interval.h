// MusicInterval: a diatonic interval (steps 0 unison .. 7 octave, quality -2
// diminished, -1 minor, 0 perfect, 1 major, 2 augmented, and whole octaves),
// with its normalisation and inversion. Pure value; thread-safe.
#pragma once

#include <cstdint>

struct MusicInterval {
    std::int32_t steps = 0;
    std::int32_t quality = 0;
    std::int32_t octaves = 0;

    constexpr MusicInterval() = default;
    constexpr MusicInterval(int s, int q, int o)
        : steps(s)
        , quality(q)
        , octaves(o)
    {
    }
    constexpr bool operator==(const MusicInterval&) const = default;

    // |steps| mod 7 is 0, 3 or 4 (unison, fourth, fifth).
    bool IsPerfectClass() const;
    // Perfect class: quality +-1 becomes +-2; others: quality 0 becomes 1.
    // Returns whether it changed.
    bool FixQuality();
    // Steps made non-negative (borrowing octaves, negating the quality),
    // quality fixed, steps brought to 0..7: an augmented octave becomes an
    // augmented unison an octave up, a diminished unison a diminished octave
    // an octave down.
    void Normalise();
    // The normalised inversion (7 - steps, -quality, -octaves).
    MusicInterval Invert() const;
};
