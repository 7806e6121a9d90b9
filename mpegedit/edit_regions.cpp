/*
 * Keeps a selection, a short history of its ends and a capped list of regions. RegionAdd is the
 * main path: it refuses, removes, merges or trims against the existing list, then RegionInsert
 * moves the selection into the list and RegionCleanup drops what still overlaps. Single removals
 * go through RegionDelete, which works on the active index and clears the history, so the
 * remembered selections are lost with them. RegionAppendStored bypasses all this.
 */
#include "mpegedit/edit_regions.h"

#include <algorithm>

namespace mpegedit {

EditRegions::EditRegions()
{
    // The list stops at this count, so adding regions does not reallocate.
    regions_.reserve(kMaxRegions);
}

void EditRegions::Reset()
{
    SelectionClear();
    regions_.clear();
    active_ = -1;
    HistoryClear();
}

void EditRegions::SelectionClear()
{
    selection_ = EditRegion {};
}

void EditRegions::SelectionSet(int32_t start, int32_t end)
{
    selection_.start = start;
    selection_.end = end;
}

void EditRegions::SelectionSetBegin(int32_t offset)
{
    const bool none = !HasSelection();
    selection_.start = offset;
    if (none || selection_.end < offset)
        selection_.end = offset;
}

void EditRegions::SelectionSetEnd(int32_t offset)
{
    const bool none = !HasSelection();
    selection_.end = offset;
    if (none || offset < selection_.start)
        selection_.start = offset;
}

void EditRegions::HistoryPush()
{
    // Shifts the entries back by one and overwrites the oldest. Valid entries thus stay packed
    // from index 0, and testing the first one is enough to know whether the history is empty.
    std::move_backward(history_.begin(), history_.end() - 1, history_.end());
    history_[0] = HistoryEntry { 1, 255, selection_.start, selection_.end };
}

bool EditRegions::HistoryPop()
{
    if (history_[0].valid == 0)
        return false;
    selection_.start = history_[0].start;
    selection_.end = history_[0].end;
    std::move(history_.begin() + 1, history_.end(), history_.begin());
    history_.back() = HistoryEntry {};
    return true;
}

void EditRegions::HistoryClear()
{
    history_.fill(HistoryEntry {});
}

void EditRegions::SetActive(int index)
{
    active_ = (index >= 0 && index < Count()) ? index : -1;
}

void EditRegions::RemoveAt(int index)
{
    // RegionDelete acts on the active index, so it is redirected here and not restored afterwards.
    active_ = index;
    RegionDelete();
}

bool EditRegions::RegionAdd()
{
    EditRegion& s = selection_;
    if (Count() >= kMaxRegions || s.start < 0 || s.end < 0 || s.end < s.start)
        return false;
    // Equal bounds count as inside: a second cue at the same offset is refused, and so is a cue at
    // 200 next to a cut 100..200.
    for (const EditRegion& r : regions_) {
        if (r.start <= s.start && s.end <= r.end)
            return false;
    }
    // Regions lying within the selection go, whatever their kind.
    for (int i = 0; i < Count();) {
        const EditRegion& r = regions_[static_cast<size_t>(i)];
        if (s.start <= r.start && r.end <= s.end)
            RemoveAt(i);
        else
            ++i;
    }
    // A region holding the selection's start: a gain selection starts after it,
    // a cut absorbs it.
    for (int i = 0; i < Count();) {
        const EditRegion& r = regions_[static_cast<size_t>(i)];
        if (r.start < s.start && s.start < r.end) {
            if (s.IsGain()) {
                s.start = r.end;
            } else {
                // Read before RemoveAt, which shifts the elements r refers to. With a region at
                // 50..150, a cut selection 100..300 becomes 50..300, while a gain selection
                // becomes 150..300.
                s.start = r.start;
                RemoveAt(i);
                continue;
            }
        }
        ++i;
    }
    // A region holding the selection's end: a gain selection stops before it,
    // a cut absorbs it.
    for (int i = 0; i < Count();) {
        const EditRegion& r = regions_[static_cast<size_t>(i)];
        if (r.start < s.end && s.end < r.end) {
            if (s.IsGain()) {
                s.end = r.start;
            } else {
                s.end = r.end;
                RemoveAt(i);
                continue;
            }
        }
        ++i;
    }
    if (!RegionInsert())
        return false;
    HistoryClear();
    RegionCleanup();
    return true;
}

bool EditRegions::RegionInsert()
{
    auto at = std::find_if(
        regions_.begin(), regions_.end(), [this](const EditRegion& r) { return r.start >= selection_.end; });
    const int index = static_cast<int>(at - regions_.begin());
    if (index > kMaxRegions - 1 || Count() >= kMaxRegions)
        return false;
    regions_.insert(at, selection_);
    active_ = index;
    SelectionClear();
    return true;
}

bool EditRegions::RegionDelete()
{
    if (active_ < 0 || active_ >= Count())
        return false;
    regions_.erase(regions_.begin() + active_);
    // Deleting the last of three regions moves the index from 2 to 1; deleting the only one leaves
    // -1.
    if (active_ == Count())
        --active_;
    HistoryClear();
    return true;
}

bool EditRegions::RegionEdit()
{
    if (active_ < 0 || active_ >= Count())
        return false;
    // Copied first, because RegionDelete erases the element.
    selection_ = regions_[static_cast<size_t>(active_)];
    return RegionDelete();
}

void EditRegions::RegionCleanup()
{
    bool removed = true;
    while (removed && Count() >= 2) {
        removed = false;
        for (int i = 0; i < Count() && !removed; ++i) {
            for (int j = i + 1; j < Count(); ++j) {
                if (regions_[static_cast<size_t>(j)].start < regions_[static_cast<size_t>(i)].end) {
                    // The earlier region goes, and the search restarts because the indexes have
                    // moved.
                    RemoveAt(i);
                    removed = true;
                    break;
                }
            }
        }
    }
}

bool EditRegions::RegionAppendStored(const EditRegion& region)
{
    if (Count() >= kMaxRegions)
        return false;
    regions_.push_back(region);
    return true;
}

} // namespace mpegedit
