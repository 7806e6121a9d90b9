/*
 * Works out in advance, for each tick of one crotchet, how far an event there moves to reach the
 * grid, and judges which overlaps may stay. Build has to run first: it fills both tables, the grid
 * step and the percentages that the other methods read. Lookups take a time since the bar line and
 * wrap it to the crotchet; without tables they answer 0.
 */
#include "midiimport/quant_table.h"

#include "midiimport/rhythm.h"

#include <algorithm>
#include <cstdlib>

namespace midiimport {

namespace {

// Grid step for n notes in the time of one beat note of code c.
int StepFor(int d, int n, int c)
{
    if (c <= 0 || n <= 0 || d % n != 0) {
        return 0;
    }
    // m is the number of steps wanted per n-th part of the crotchet. With d 480, n 1 and c 5, m is
    // 4 and the step halves from 480 to 120; an odd step ends the halving early.
    const long long m = 1LL << (std::max(c, 3) - 3);
    long long step = d / n;
    while (step % 2 == 0 && n * step * m > d) {
        step /= 2;
    }
    return static_cast<int>(step);
}

} // namespace

void CQuantTable::Build(
    int ticksPerQuarter, int beatCode, int mode, unsigned flags, const ImportSettings* settings)
{
    division_ = ticksPerQuarter;
    mode_ = mode;
    tableA_.clear();
    tableB_.clear();
    ImportSettings defaults;
    const ImportSettings& s = settings ? *settings : defaults;
    p2_ = s.overlap2;
    p4_ = s.overlap4;
    p8_ = s.overlap8;
    if (ticksPerQuarter <= 0) {
        // A division of 0 with empty tables makes EntryAt return null for every time.
        division_ = std::max(0, ticksPerQuarter);
        beatCode_ = 128;
        grid_ = 0;
        g3_ = 0;
        return;
    }
    const int d = ticksPerQuarter;
    int b = std::clamp(beatCode, 0, 7);
    // A grid finer than the division can hold exactly would give a fractional step, so the code is
    // limited first.
    b = std::min(b, FinestCode(d));
    beatCode_ = b;
    grid_ = TicksOf(b, d);
    const int g2 = StepFor(d, 1, b);
    const int g3 = (flags & 16) && b >= 3 ? StepFor(d, 3, b - 2) : 0;
    const int g5 = (flags & 32) && b >= 4 ? StepFor(d, 5, b - 3) : 0;
    g3_ = g3;
    tableA_.resize(static_cast<std::size_t>(d));
    tableB_.resize(static_cast<std::size_t>(d));
    for (int t = 0; t < d; ++t) {
        int move = 0;
        int strongMove = 0;
        int kind = kGridDuple;
        if (g2 > 0) {
            const int lo = (t / g2) * g2;
            const int hi = lo < t ? lo + g2 : lo;
            const int nearPoint = (hi - t) < (t - lo) ? hi : lo;
            // The stronger point wins even when it is farther: with d 480 and a step of 120, tick
            // 130 goes to 240 (level 4), not 120 (level 5).
            const int strong = LevelOfTicks(hi, d) < LevelOfTicks(lo, d) ? hi : lo;
            strongMove = strong - t;
            move = strongMove;
            // Tuplet points compete with the nearest duple point, not the strong one. With a
            // triplet step of 160, tick 150 goes to 160 (10 away against 30), while tick 130 stays
            // duple.
            int best = nearPoint - t;
            if (g3 > 0) {
                int t3 = (t / g3) * g3;
                if ((t3 + g3 - t) < (t - t3)) {
                    t3 += g3;
                }
                if (std::abs(t3 - t) < std::abs(best)) {
                    kind = kGridTriplet;
                    best = move = t3 - t;
                }
            }
            if (g5 > 0) {
                int t5 = (t / g5) * g5;
                if ((t5 + g5 - t) < (t - t5)) {
                    t5 += g5;
                }
                if (std::abs(t5 - t) < std::abs(best)) {
                    kind = kGridQuintuplet;
                    move = t5 - t;
                }
            }
        }
        tableA_[t] = { static_cast<std::int16_t>(move), static_cast<std::uint16_t>(kind) };
        tableB_[t] = { static_cast<std::int16_t>(strongMove), 0 };
    }
}

const CQuantTable::Entry* CQuantTable::EntryAt(const std::vector<Entry>& table, std::int64_t t) const
{
    if (t < 0 || division_ < 1 || table.size() != static_cast<std::size_t>(division_)) {
        return nullptr;
    }
    return &table[static_cast<std::size_t>(t % division_)];
}

std::int32_t CQuantTable::GridMove(std::int64_t t) const
{
    const Entry* e = EntryAt(tableA_, t);
    return e ? e->move : 0;
}

int CQuantTable::Kind(std::int64_t t) const
{
    const Entry* e = EntryAt(tableA_, t);
    return e ? e->kind : 0;
}

std::int32_t CQuantTable::StrongMove(std::int64_t t) const
{
    const Entry* e = EntryAt(tableB_, t);
    return e ? e->move : 0;
}

std::int64_t CQuantTable::BackMove(std::int64_t t) const
{
    std::int64_t m = StrongMove(t);
    // A move of +110 with a step of 120 becomes -10. A step of 0 would never end the loop.
    if (grid_ > 0) {
        while (m > 0) {
            m -= grid_;
        }
    }
    return m;
}

bool CQuantTable::Tolerable(std::int64_t d, std::int64_t m) const
{
    // Also covers a negative d, where the notes do not overlap at all.
    if (d < grid_) {
        return true;
    }
    if (d < 2 * grid_) {
        // The overlap must stay under p2_ percent of m: at 40, an overlap of 150 ticks needs m
        // above 375.
        return 100 * d < p2_ * m;
    }
    if (d < 4 * grid_) {
        return 100 * d < p4_ * m;
    }
    if (d < 8 * grid_) {
        return 100 * d < p8_ * m;
    }
    return false;
}

std::int64_t CQuantTable::LengthNeeded(std::int64_t d) const
{
    // The bands must match those of Tolerable, because the overlap trimming skips events and caps
    // lengths by this answer. At 40 percent, 150 ticks give 376.
    if (d < grid_) {
        return 0;
    }
    std::int32_t p = 0;
    if (d < 2 * grid_) {
        p = p2_;
    } else if (d < 4 * grid_) {
        p = p4_;
    } else if (d < 8 * grid_) {
        p = p8_;
    }
    if (p <= 0) {
        return INT64_MAX;
    }
    return 100 * d / p + 1; // the least m with 100 d < p m
}

bool CQuantTable::OverlapAcceptable(
    std::int64_t noteStart, std::int64_t noteEnd, std::int64_t nextStart, std::int64_t nextEnd) const
{
    const std::int64_t d = noteEnd - nextStart;
    // The shorter of the two notes sets the measure.
    const std::int64_t m = std::min(noteEnd - noteStart, nextEnd - nextStart);
    return Tolerable(d, m);
}

bool CQuantTable::BarOverlapAcceptable(
    std::int64_t noteStart, std::int64_t noteEnd, std::int64_t barTime) const
{
    return Tolerable(noteEnd - barTime, noteEnd - noteStart);
}

} // namespace midiimport
