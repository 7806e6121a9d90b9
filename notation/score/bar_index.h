// BarIndex: the start time of every bar of strand 0 on the position axis the
// strands share, and a final entry at the end of the music. Kept by the
// score and maintained by the formatting passes. Every accessor checks its
// bar number. Not thread-safe.
#pragma once

#include <cstdint>
#include <vector>

class Strand;

class BarIndex {
public:
    void Clear() { times_.clear(); }
    // Removes the entries from n on; the number removed.
    int TruncateTo(int n);
    int Count() const { return static_cast<int>(times_.size()); }
    // Count - 2: the bar counter of a cursor at the end of the part.
    int LastBarNumber() const { return Count() - 2; }
    // The last entry (the end of the part); 0 for an empty index.
    std::int32_t EndTime() const { return times_.empty() ? 0 : times_.back(); }
    // The start time of the bar; 0 outside the index.
    std::int32_t At(int bar) const;
    // At(bar + 1) - At(bar); 0 when the bar or the next entry is outside.
    std::int32_t BarLength(int bar) const;
    // Stores a bar's start time; bar = Count appends. 0 (nothing stored) for
    // a bar outside 0..Count, else 1.
    int Set(int bar, std::int32_t time);
    // Adds delta to every entry from the bar on; 1.
    int ShiftFrom(int bar, std::int32_t delta);
    // Inserts an entry for a new bar starting at the time before the end
    // entry; the new bar's index (Count - 1 before the insertion). An empty
    // index gets the entry alone (index 0).
    int AddBar(std::int32_t time);
    // Removes the end entry; its former index (-1 for an empty index).
    int RemoveLast();
    // Inserts n copies of the time before entry i (at the end when i >= Count,
    // at the start when i < 0); false for a negative n.
    bool InsertAt(int i, std::int32_t time, int n = 1);
    // Removes up to n entries from i (clamped to the index); the number removed.
    int RemoveAt(int i, int n = 1);
    // Rebuilds from a strand: 0, then the running sum of the cells' stored
    // steps at every main bar line and at the last cell (once when the last
    // cell is a main bar line). False, index empty, for an empty strand.
    bool RebuildFrom(const Strand& strand);
    const std::vector<std::int32_t>& Times() const { return times_; }

private:
    std::vector<std::int32_t> times_;
};
