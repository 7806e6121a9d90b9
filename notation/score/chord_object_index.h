// ChordObjectIndex: the score's list of the distinct chord records in use.
//
// Each chord symbol of the music, with the key in force where it stands, is
// one chord record; the index gives every distinct record a 16-bit id and
// counts its occurrences. Entries stand in strictly ascending order of id, so
// an id is found by binary search and the smallest free id by a scan. The
// score owns one; a range walk rebuilds it and the score adds single records.
// Not thread-safe: an index belongs to its score.
#pragma once

#include "notation/model/chord_record.h"

#include <cstdint>
#include <vector>

// The id that never names an entry (also the failure result of Add).
inline constexpr std::uint16_t kNoChordId = 0xFFFF;

struct ChordObjectEntry {
    std::uint16_t id = kNoChordId;
    std::uint16_t count = 0;
    ChordRecord record;

    constexpr bool operator==(const ChordObjectEntry&) const = default;
};

class ChordObjectIndex {
public:
    // Number of entries.
    int Size() const { return static_cast<int>(entries_.size()); }
    bool IsEmpty() const { return entries_.empty(); }
    // Size 0, storage freed.
    void RemoveAll();
    // Entry i (unchecked: 0 <= i < Size()).
    const ChordObjectEntry& At(int i) const { return entries_[static_cast<std::size_t>(i)]; }
    ChordObjectEntry& At(int i) { return entries_[static_cast<std::size_t>(i)]; }

    // The index of the first entry whose id is not below `id` (binary
    // search); -1 when every id is below it, when id is kNoChordId or when
    // the index is empty. With `exact`, the index only when that entry's id
    // equals `id`, else -1.
    int LowerBound(std::uint16_t id, bool exact) const;

    // The index of the first entry at or after `from` whose record names the
    // same chord as `record` (ChordRecordSameName); -1 when none, when the
    // index is empty or `from` is out of range (a negative from counts as 0).
    int FindRecord(int from, const ChordRecord& record) const;

    // Counts one occurrence of `record`, looking for it among the entries
    // whose ids are at or above `startId`: a record found there has its count
    // grow by 1 (the count stops at 0xFFFF) and its id is returned; otherwise
    // a new entry of count 1 takes the smallest id from startId upward that no
    // entry at or after that point uses, stored so the ids stay in order.
    // Returns the id, or kNoChordId when no id is free or the entry could not
    // be stored (the index is then unchanged).
    std::uint16_t Add(std::uint16_t startId, const ChordRecord& record);

    // Shifts the entries from i up by one and stores the entry at i (i is
    // clamped to 0..Size()). The caller keeps the ids in order. False, index
    // unchanged, when storage could not grow.
    bool InsertAt(int i, const ChordObjectEntry& entry);

    const std::vector<ChordObjectEntry>& Entries() const { return entries_; }

private:
    std::vector<ChordObjectEntry> entries_;
};
