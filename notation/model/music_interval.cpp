/*
 * Classifies intervals and brings them into a normal range, which Invert relies on before it
 * subtracts the steps from an octave.
 */
#include "notation/model/music_interval.h"

#include <cstdlib>

bool MusicInterval::IsPerfectClass() const
{
    const int s = std::abs(steps) % 7;
    return s == 0 || s == 3 || s == 4;
}

bool MusicInterval::FixQuality()
{
    if (IsPerfectClass()) {
        if (quality == 1 || quality == -1) {
            quality *= 2;
            return true;
        }
        return false;
    }
    if (quality == 0) {
        quality = 1;
        return true;
    }
    return false;
}

void MusicInterval::Normalise()
{
    if (steps < 0) {
        // Rounds up: steps -2 with quality 1 borrows 1, giving steps 5, octaves -1, quality -1.
        const int borrow = (-steps + 6) / 7;
        steps += 7 * borrow;
        octaves -= borrow;
        quality = -quality;
    }
    FixQuality();
    if (steps > 7) {
        // An exact octave stays at 7: steps 14 become 7 with one octave carried, steps 8 become 1.
        const int carry = (steps - 1) / 7;
        steps -= 7 * carry;
        octaves += carry;
    }
    if (steps == 7 && quality > 0) {
        steps = 0;
        ++octaves;
    }
    if (steps == 0 && quality == -2) {
        steps = 7;
        --octaves;
    }
}

MusicInterval MusicInterval::Invert() const
{
    MusicInterval n = *this;
    n.Normalise();
    // A major third (2, 1, 0) becomes (5, -1, 0).
    MusicInterval inverted(7 - n.steps, -n.quality, -n.octaves);
    inverted.Normalise();
    return inverted;
}
