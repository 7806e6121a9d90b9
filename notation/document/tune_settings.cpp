/*
 * Sets up a tune's key, time signature and tempo, gives range-checked access to its dynamics
 * bytes, and derives an accented velocity and an order test from those bytes.
 */
#include "notation/score/tune_settings.h"

#include <cstdlib>

TuneSettings::TuneSettings(KEY key, int numerator, int denominator, int tempoBeat, int beatsPerMinute)
    : key_(key)
    , tempo_(TempoFromBeat(tempoBeat, static_cast<std::uint32_t>(beatsPerMinute)))
{
    TimeSigInit(time_, numerator, denominator);
}

TuneSettings::TuneSettings(KEY key, const TIMESIG& time, const TEMPO& tempo)
    : key_(key)
    , time_(time)
    , tempo_(tempo)
{
}

int TuneSettings::DynamicsByte(int i) const
{
    return (i >= 0 && i < kDynamicsBytes) ? dynamics_[static_cast<std::size_t>(i)] : 0;
}

void TuneSettings::SetDynamicsByte(int i, int value)
{
    if (i >= 0 && i < kDynamicsBytes)
        dynamics_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
}

int TuneSettings::AccentedVelocity(int velocity) const
{
    const int strength = dynamics_[kAccentByte];
    const int span = std::abs(dynamics_[7] - dynamics_[0]);
    // Each division truncates. With strength 64 and a span of 70, the raise is 64 * 11 * 7 / 127 =
    // 38, so velocity 80 becomes 118 and 100 is capped at 127.
    const int raise = strength * (span / 7 + 1) * 7 / 127;
    const int result = velocity + raise;
    return result < 127 ? result : 127;
}

bool TuneSettings::DynamicsAscending() const
{
    for (int i = 0; i < 7; ++i) {
        // Equal neighbours count as not ascending; the last pair compared is 6 and 7.
        if (dynamics_[static_cast<std::size_t>(i)] >= dynamics_[static_cast<std::size_t>(i) + 1])
            return false;
    }
    return true;
}
