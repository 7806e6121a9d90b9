/*
 * Holds bar start times in one vector whose last entry is the end of the music, so a bar's length
 * is the difference between neighbouring entries. RebuildFrom derives the whole list from a
 * strand, while the other methods patch it in place. None of them checks that the times ascend, so
 * the caller must keep that order.
 */
#include "notation/score/bar_index.h"

#include "notation/model/lnk.h"
#include "notation/model/strand.h"

int BarIndex::TruncateTo(int n)
{
    if (n < 0)
        n = 0;
    if (n >= Count())
        return 0;
    const int removed = Count() - n;
    times_.resize(static_cast<std::size_t>(n));
    return removed;
}

std::int32_t BarIndex::At(int bar) const
{
    return (bar >= 0 && bar < Count()) ? times_[static_cast<std::size_t>(bar)] : 0;
}

std::int32_t BarIndex::BarLength(int bar) const
{
    if (bar < 0 || bar + 1 >= Count())
        return 0;
    return times_[static_cast<std::size_t>(bar) + 1] - times_[static_cast<std::size_t>(bar)];
}

int BarIndex::Set(int bar, std::int32_t time)
{
    if (bar < 0 || bar > Count())
        return 0;
    if (bar == Count())
        times_.push_back(time);
    else
        times_[static_cast<std::size_t>(bar)] = time;
    return 1;
}

int BarIndex::ShiftFrom(int bar, std::int32_t delta)
{
    for (int k = bar < 0 ? 0 : bar; k < Count(); ++k)
        times_[static_cast<std::size_t>(k)] += delta;
    return 1;
}

int BarIndex::AddBar(std::int32_t time)
{
    if (times_.empty()) {
        times_.push_back(time);
        return 0;
    }
    const int bar = Count() - 1;
    // The end entry keeps its value: with 0, 960, 1920, adding 1440 gives 0, 960, 1440, 1920 and
    // returns 2.
    times_.insert(times_.end() - 1, time);
    return bar;
}

int BarIndex::RemoveLast()
{
    if (times_.empty())
        return -1;
    times_.pop_back();
    return Count();
}

bool BarIndex::InsertAt(int i, std::int32_t time, int n)
{
    if (n < 0)
        return false;
    const int at = i < 0 ? 0 : (i > Count() ? Count() : i);
    times_.insert(times_.begin() + at, static_cast<std::size_t>(n), time);
    return true;
}

int BarIndex::RemoveAt(int i, int n)
{
    if (i < 0 || i >= Count() || n <= 0)
        return 0;
    // Comparing n with the room left avoids computing i + n, which could overflow for a huge n.
    const int removed = n > Count() - i ? Count() - i : n;
    times_.erase(times_.begin() + i, times_.begin() + i + removed);
    return removed;
}

bool BarIndex::RebuildFrom(const Strand& strand)
{
    times_.clear();
    if (strand.Count() == 0)
        return false;
    times_.push_back(0);
    std::int32_t running = 0;
    // Cell 0 adds no time. With steps 480, 480, 240 in cells 1 to 3 and a main bar line at cell 2,
    // the entries become 0, 960, 1200.
    for (int i = 1; i < strand.Count(); ++i) {
        const LNK& cell = strand.CellAt(i);
        // Wraps rather than overflows on a damaged strand.
        running = static_cast<std::int32_t>(std::int64_t { running } + CellStoredDuration(&cell));
        if (LNK::FindMainBarline(&cell) != 0 || i == strand.Count() - 1)
            times_.push_back(running);
    }
    return true;
}
