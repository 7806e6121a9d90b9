/*
 * Keeps a list of timed entries and answers lookups from time to score position and back. Add
 * appends and Finish sorts by time. The lookups rely on that order: before Finish, the first and
 * last match of a position need not be its earliest and latest, and the walk in PositionAtMs could
 * stop short. That walk starts at the remembered entry, which Clear and Finish set back to the
 * beginning.
 */
#include "notation/midi/playing_schedule.h"

#include <algorithm>
#include <cstdlib>

void PlayingSchedule::Clear()
{
    entries_.clear();
    current_ = 0;
}

void PlayingSchedule::Add(int ms, int position, int strandCode)
{
    entries_.push_back(ScheduleEntry { ms, position, strandCode });
}

void PlayingSchedule::Finish()
{
    std::stable_sort(entries_.begin(), entries_.end(),
        [](const ScheduleEntry& a, const ScheduleEntry& b) { return a.ms < b.ms; });
    current_ = 0;
}

int PlayingSchedule::MsOfPosition(int position, int which) const
{
    int found = -1;
    for (const ScheduleEntry& e : entries_) {
        if (e.position != position)
            continue;
        if (which == kFirstEntry)
            return e.ms;
        found = e.ms;
    }
    return which == kLastEntry ? found : -1;
}

int PlayingSchedule::PositionAtMs(int ms)
{
    if (entries_.empty())
        return -1;
    // Advance can leave the remembered entry one past the end, so it is pulled back before it
    // serves as an index.
    current_ = std::min(current_, entries_.size() - 1);
    while (current_ > 0 && entries_[current_].ms > ms)
        --current_;
    while (current_ + 1 < entries_.size() && entries_[current_ + 1].ms <= ms)
        ++current_;
    // current_ is the last entry at or before ms (or the first); the next may be nearer.
    if (current_ + 1 < entries_.size() && entries_[current_].ms <= ms) {
        // With entries at 100 and 200 ms, 150 is 50 from both and stays with the first, while 151
        // gives the second.
        const int before = ms - entries_[current_].ms;
        const int after = entries_[current_ + 1].ms - ms;
        if (after < before)
            return entries_[current_ + 1].position;
    }
    return entries_[current_].position;
}

int PlayingSchedule::MsFromPosition(int position) const
{
    const int exact = MsOfPosition(position, kFirstEntry);
    if (exact >= 0)
        return exact;
    int best = -1;
    int bestPosition = 0;
    for (const ScheduleEntry& e : entries_) {
        // With entries at positions 0, 16 and 32, a range from 20 starts at 32; if that position
        // has several entries, the smallest time wins.
        if (e.position >= position && (best < 0 || e.position < bestPosition || (e.position == bestPosition && e.ms < best))) {
            best = e.ms;
            bestPosition = e.position;
        }
    }
    return best;
}

int PlayingSchedule::MsToPosition(int position) const
{
    const int exact = MsOfPosition(position, kLastEntry);
    if (exact >= 0)
        return exact;
    int best = -1;
    int bestPosition = 0;
    for (const ScheduleEntry& e : entries_) {
        if (e.position <= position && (best < 0 || e.position > bestPosition || (e.position == bestPosition && e.ms > best))) {
            best = e.ms;
            bestPosition = e.position;
        }
    }
    return best;
}
