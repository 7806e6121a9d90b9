/*
 * Converts between ticks, units and note codes, and ranks positions by metrical strength. The
 * functions keep no state beyond a constant level table, and each takes the division it needs as
 * an argument. Conversions drop fractions, so the level functions for ticks ask IsExact first.
 * NotatedDuration builds on the rest: it scales tuplets to plain time, works in units and scales
 * the result back.
 */
#include "midiimport/rhythm.h"

#include "midiimport/analysis_event.h"

#include <array>

namespace midiimport {

namespace {

constexpr std::array<std::uint8_t, 128> MakeLevelTable()
{
    std::array<std::uint8_t, 128> t {};
    // Zero has no lowest set bit, so the search below would not end on it.
    t[0] = 0;
    for (int u = 1; u < 128; ++u) {
        int tz = 0;
        while (((u >> tz) & 1) == 0) {
            ++tz;
        }
        // Unit 16 has four trailing zeros and gets level 3; unit 24 has three and gets level 4.
        t[u] = static_cast<std::uint8_t>(7 - tz);
    }
    return t;
}

constexpr std::array<std::uint8_t, 128> kLevels = MakeLevelTable();

} // namespace

int Units(int code)
{
    int base = 128 >> (code & 7);
    // 24 contains the bit for 8, so the double dot has to be tested first.
    if ((code & 24) == 24) {
        return base * 7 / 4;
    }
    if (code & 8) {
        return base * 3 / 2;
    }
    return base;
}

std::int64_t TicksOf(int code, int ticksPerQuarter)
{
    return std::int64_t(Units(code)) * ticksPerQuarter / 16;
}

std::int64_t BarTicks(int numerator, int power, int ticksPerQuarter)
{
    return numerator * TicksOf(power + 1, ticksPerQuarter);
}

std::int64_t TicksToUnits(std::int64_t ticks, int ticksPerQuarter)
{
    return ticksPerQuarter > 0 ? ticks * 16 / ticksPerQuarter : 0;
}

std::int64_t UnitsToTicks(std::int64_t units, int ticksPerQuarter)
{
    return units * ticksPerQuarter / 16;
}

bool IsExact(std::int64_t ticks, int ticksPerQuarter)
{
    return ticksPerQuarter > 0 && (ticks * 16) % ticksPerQuarter == 0;
}

int Level(std::int64_t units)
{
    std::int64_t m = units % 128;
    if (m < 0) {
        // The remainder keeps the sign of units: -16 becomes 112, which has level 3 like 16.
        m += 128;
    }
    return kLevels[static_cast<std::size_t>(m)];
}

int LevelOfTicks(std::int64_t ticks, int ticksPerQuarter)
{
    if (!IsExact(ticks, ticksPerQuarter)) {
        // 128 is above every real level, so an inexact position compares as the weakest.
        return 128;
    }
    return Level(TicksToUnits(ticks, ticksPerQuarter));
}

int TripletLevel(std::int64_t ticks, int ticksPerQuarter, int n)
{
    if (n == 0) {
        return 0;
    }
    if (n < 2 || !IsExact(n * ticks, ticksPerQuarter)) {
        return 128;
    }
    // With 480 ticks per crotchet and n 3, tick 160 gives 16 / 2 = 8 units, level 4.
    return Level(TicksToUnits(n * ticks, ticksPerQuarter) / (n - 1));
}

int FinestCode(int ticksPerQuarter)
{
    if (ticksPerQuarter > 0 && ticksPerQuarter % 16 == 0) {
        return 7;
    }
    // A division of 24 halves three times, to 12, 6 and 3, and gives code 6.
    int code = 3;
    int d = ticksPerQuarter;
    while (d > 0 && d % 2 == 0 && code < 7) {
        d /= 2;
        ++code;
    }
    return code;
}

int FinestStep(int ticksPerQuarter)
{
    if (ticksPerQuarter <= 0) {
        // Never 0, so callers can divide by the step.
        return 1;
    }
    if (ticksPerQuarter % 16 == 0) {
        return ticksPerQuarter / 16;
    }
    int d = ticksPerQuarter;
    while (d % 2 == 0) {
        d /= 2;
    }
    return d;
}

std::int64_t ScaleUp(std::int64_t x, unsigned flags)
{
    if (flags & FLAG_TRIPLET) {
        // The fraction is dropped, so a round trip can lose a tick: 5 goes up to 7 and comes back
        // as 4.
        return x * 3 / 2;
    }
    if (flags & FLAG_QUINTUPLET) {
        return x * 5 / 4;
    }
    return x;
}

std::int64_t ScaleDown(std::int64_t x, unsigned flags)
{
    if (flags & FLAG_TRIPLET) {
        return x * 2 / 3;
    }
    if (flags & FLAG_QUINTUPLET) {
        return x * 4 / 5;
    }
    return x;
}

std::int64_t NotatedDuration(std::int64_t position, std::int64_t duration, std::int64_t span,
    unsigned tupletFlags, int ticksPerQuarter)
{
    if (ticksPerQuarter <= 0) {
        return duration;
    }
    std::int64_t g = FinestStep(ticksPerQuarter);
    std::int64_t s = ScaleUp(position, tupletFlags);
    std::int64_t d = ScaleUp(duration, tupletFlags);
    std::int64_t n = ScaleUp(span, tupletFlags);
    if (d % g != 0) {
        // Rounds up to a whole step; if that passes the span, whole steps come off until it fits.
        // With g 30, 50 becomes 60, and a span of 55 brings it to 30.
        d += g - ((d % g) + g) % g;
        if (d > n) {
            d -= ((d - n + g - 1) / g) * g;
        }
    }
    std::int64_t us = TicksToUnits(s, ticksPerQuarter);
    std::int64_t ud = TicksToUnits(d, ticksPerQuarter);
    std::int64_t un = TicksToUnits(n, ticksPerQuarter);
    std::int64_t x;
    // x is the longest written length allowed, in units; the shorter the note, the more it may
    // grow.
    if (ud < 5) {
        x = 4 * ud;
    } else if (ud < 9) {
        x = 3 * ud;
    } else if (ud <= 24) {
        x = 2 * ud;
    } else if (ud >= 64) {
        x = (ud / 16 + 1) * 16;
    } else {
        x = 3 * ud / 2;
    }
    if (x >= un) {
        x = un;
    }
    std::int64_t end = us + ud;
    int startLevel = Level(us);
    // Each step carries the end to a stronger point, so the loop finishes. From 0 with 3 units
    // played and a span of 16, x is 12: the end goes 3, 4, 8 and stops, as 16 is too far.
    while (true) {
        int lv = Level(end);
        if (lv <= startLevel || end + Units(lv) > us + x) {
            break;
        }
        end += Units(lv);
    }
    return ScaleDown(UnitsToTicks(end - us, ticksPerQuarter), tupletFlags);
}

} // namespace midiimport
