// The selection, its history and the list of edit regions of the open file.
//
// The editor never changes its source: the user marks a selection and turns it
// into a cut, a cue or a gain region; saving then copies the frames outside the
// cuts. The list holds at most 50 regions sorted by start; adding one applies
// the merge rules (a new cut swallows every region it touches, a new gain
// region is trimmed back to the free space between its neighbours). One thread
// (the user-interface thread) uses an object at a time.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "mpegedit/edit_region.h"

namespace mpegedit {

class EditRegions {
public:
    static constexpr int kMaxRegions = 50;
    static constexpr int kHistoryDepth = 19;

    EditRegions();

    // Clears the selection, every region (active index -1) and the history.
    void Reset();

    // The selection; start and end are -1 when nothing is selected.
    const EditRegion& Selection() const { return selection_; }
    EditRegion& Selection() { return selection_; }
    bool HasSelection() const { return selection_.start >= 0 && selection_.end >= 0; }
    // Removes the selection (start, end := -1, kind cut, gains 0).
    void SelectionClear();
    // Sets both ends ("Select All" uses the first frame and the audio end).
    void SelectionSet(int32_t start, int32_t end);
    // start := offset; with no selection, or when the end lies before the new
    // start, end := offset as well.
    void SelectionSetBegin(int32_t offset);
    // end := offset; with no selection, or when the new end lies before the
    // start, start := offset as well.
    void SelectionSetEnd(int32_t offset);

    // Remembers the selection's ends as the newest of 19 history entries (the
    // oldest is lost).
    void HistoryPush();
    // Restores the newest remembered ends and drops that entry. Returns false
    // (and changes nothing) when the history is empty: the caller beeps.
    bool HistoryPop();
    bool HistoryEmpty() const { return history_[0].valid == 0; }

    // Turns the selection (with its kind and gains as set by the caller) into a
    // region with the merge rules: refused when the list is full, the selection
    // is not valid (start < 0, end < start) or lies within one region; regions
    // inside it are removed; a cut absorbs regions it overlaps, a gain region
    // stops at them. On success the new region is active, the selection is
    // cleared and so is the history. Returns true on success.
    bool RegionAdd();
    // Inserts the selection at its sorted place (before the first region whose
    // start >= the selection's end), makes it active and clears the selection.
    // Returns false when the list is full.
    bool RegionInsert();
    // Removes the active region; the active index then names the region that now
    // holds that index (or the last one; -1 for an empty list). Clears the
    // history. Returns false when no region is active.
    bool RegionDelete();
    // Makes the active region the selection (all its fields) and removes it.
    // Returns false when there is no active region.
    bool RegionEdit();
    // Removes every region that a later region starts inside of, until no
    // region overlaps its successor.
    void RegionCleanup();

    // Appends a region exactly as stored (project files and recorded cues keep
    // their regions without merge rules). Returns false when the list is full.
    bool RegionAppendStored(const EditRegion& region);

    int Count() const { return static_cast<int>(regions_.size()); }
    const EditRegion& Region(int index) const { return regions_[static_cast<size_t>(index)]; }
    std::span<const EditRegion> Regions() const { return regions_; }
    // Index of the active region, -1 for none.
    int Active() const { return active_; }
    // Sets the active index; values outside 0..count-1 become -1.
    void SetActive(int index);

private:
    struct HistoryEntry {
        int32_t valid = 0;
        uint8_t region = 255;
        int32_t start = -1;
        int32_t end = -1;
    };

    void HistoryClear();
    void RemoveAt(int index);

    EditRegion selection_;
    std::vector<EditRegion> regions_;
    int active_ = -1;
    std::array<HistoryEntry, kHistoryDepth> history_ {};
};

} // namespace mpegedit
