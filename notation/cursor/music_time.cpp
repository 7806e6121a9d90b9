/*
 * Keeps a running time in bar that stays exact inside multiplets. Advance is fed the cells in
 * order and switches between counting in whole units and in written units, while Ticks scales the
 * written part by the ratio for comparison.
 */
#include "notation/cursor/music_time.h"

#include "notation/cursor/mplt_info.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_words.h"
#include "notation/model/lnk.h"

std::int64_t MusicTime::Ticks() const
{
    std::int64_t t = static_cast<std::int64_t>(whole) * kTicksPerUnit;
    // Widening before the product avoids 32-bit overflow. In a 3:2 multiplet, numerator 8 adds 8 x
    // 5040 x 2 / 3 = 26880 ticks.
    if (numerator != 0 && denominator != 0)
        t += static_cast<std::int64_t>(numerator) * kTicksPerUnit * multiplier / denominator;
    return t;
}

int MusicTime::MultipletLength(int which) const
{
    if (beatValue < 0 || beatValue > 7)
        return 0;
    const int length = ValueLength(beatValue);
    if (which == 1)
        return multiplier * length;
    if (which == 0)
        return denominator * length;
    return 0;
}

bool MusicTime::Advance(const LNK* cell)
{
    if (const ITM* start = CellMultipletStartItem(cell)) {
        denominator = MpltFirstNumber(&start->info);
        multiplier = MpltSecondNumber(&start->info);
        beatValue = MpltUnit(&start->info);
        numerator = 0;
    } else if (CellHasCode(cell, kMultipletEnd)) {
        // The played length must be added before the next line clears the ratio it is computed
        // from.
        whole += MultipletLength(1);
        numerator = denominator = multiplier = beatValue = 0;
    } else if (CellFindFirst(cell, ItemHasDuration)) {
        if (beatValue != 0 && denominator != 0)
            numerator += CellDuration(cell);
        else
            whole += CellDuration(cell);
    } else if (LNK::FindMainBarline(cell)) {
        *this = MusicTime();
    }
    return true;
}
