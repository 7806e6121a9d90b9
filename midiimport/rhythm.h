// Rhythm arithmetic of the analysis.
//
// D is the division, ticks per crotchet. A unit is a hemidemisemiquaver,
// 1/16 of a crotchet: units = ticks x 16 / D and ticks = units x D / 16 with
// whole-number division. A note-value code holds the value in bits 0-2
// (0 breve .. 7 hemidemisemiquaver) and the dots in bits 3-4 (8 dotted,
// 24 double dotted); 128 means none. The level of a position is the coarsest
// note value whose grid holds it, counted from the start of a breve: 0 for a
// multiple of a breve, 7 for an odd number of units; a lower level is
// metrically stronger. All times are 64-bit so that no file can overflow them.
#pragma once

#include <cstdint>

namespace midiimport {

constexpr std::uint8_t kNoCode = 128;

// Length of a note-value code in units (the value bits of 128 count as 0).
int Units(int code);
// Units(code) x D / 16.
std::int64_t TicksOf(int code, int ticksPerQuarter);
// Ticks of a bar of n beats of the note value 2^d (code d + 1).
std::int64_t BarTicks(int numerator, int power, int ticksPerQuarter);
// Whole units of `ticks`.
std::int64_t TicksToUnits(std::int64_t ticks, int ticksPerQuarter);
std::int64_t UnitsToTicks(std::int64_t units, int ticksPerQuarter);
// True when `ticks` is a whole number of units.
bool IsExact(std::int64_t ticks, int ticksPerQuarter);
// Level 0..7 of a position in units (negative positions count as their
// distance from a breve boundary below).
int Level(std::int64_t units);
// Level of a tick position, or 128 when it is not a whole number of units.
int LevelOfTicks(std::int64_t ticks, int ticksPerQuarter);
// Level of (n x ticks in units) / (n - 1) for n >= 2, 0 for n = 0; 128 when
// n x ticks is not exact.
int TripletLevel(std::int64_t ticks, int ticksPerQuarter, int n);
// The finest code exactly representable in D ticks: 7 when D is divisible by
// 16, else from 3 one finer per halving of D while D is even.
int FinestCode(int ticksPerQuarter);
// D / 16 when D is divisible by 16, else D halved while even.
int FinestStep(int ticksPerQuarter);
// x scaled up (3/2 for a triplet, 5/4 for a quintuplet) or down (2/3, 4/5)
// by the tuplet flags of an event.
std::int64_t ScaleUp(std::int64_t x, unsigned flags);
std::int64_t ScaleDown(std::int64_t x, unsigned flags);

// The written length of a played note: the duration lengthened towards the
// next onset (up to four times for short notes, never past the span) with its
// end moved only to points at least as strong as its start. `position` is
// ticks since the bar line; the result is in ticks.
std::int64_t NotatedDuration(std::int64_t position, std::int64_t duration, std::int64_t span,
    unsigned tupletFlags, int ticksPerQuarter);

} // namespace midiimport
