// PitchChange: an interval plus a mode: 0 a diatonic shift that drops
// accidentals, 1 a diatonic shift that keeps each note's accidental, 2 a
// chromatic transposition. Pure value; thread-safe.
#pragma once

#include "notation/model/music_interval.h"

struct PitchChange {
    MusicInterval interval;
    std::int32_t mode = 0;

    constexpr PitchChange() = default;
    constexpr PitchChange(int m, int steps, int quality, int octaves)
        : interval(steps, quality, octaves)
        , mode(m)
    {
    }

    // octaves x 7 + steps.
    constexpr int TotalSteps() const { return interval.octaves * 7 + interval.steps; }
    // No movement: total steps 0 and (mode 0 or 1, or quality 0).
    constexpr bool IsIdentity() const
    {
        return TotalSteps() == 0 && (mode == 0 || mode == 1 || interval.quality == 0);
    }
};
