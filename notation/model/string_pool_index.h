// StringPoolIndex: the id table of a string pool: 6-byte entries {id,
// reference count, offset} kept sorted by id. Not thread-safe.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct StringPoolEntry {
    std::uint16_t id = 0;
    std::uint16_t count = 0; // holders of the id
    std::uint16_t offset = 0; // first character in the pool's block

    bool operator==(const StringPoolEntry&) const = default;
};

class StringPoolIndex {
public:
    std::size_t Size() const { return entries_.size(); }
    const StringPoolEntry& At(std::size_t i) const { return entries_[i]; }
    StringPoolEntry& At(std::size_t i) { return entries_[i]; }
    std::span<const StringPoolEntry> Entries() const { return entries_; }

    // Binary search by id: the position of the id (exact set) or where it belongs.
    std::size_t FindById(std::uint16_t id, bool* exact) const;
    // The first position from `from` on whose entry has the offset; -1 when none.
    long FindByOffset(std::uint16_t offset, std::size_t from = 0) const;
    void InsertAt(std::size_t position, const StringPoolEntry& entry);
    void RemoveAt(std::size_t position, std::size_t n = 1);
    // One holder more (the count stops at 0xFFFF) / fewer (stops at 0); the new count.
    std::uint16_t AddHolder(std::size_t position);
    std::uint16_t ReleaseHolder(std::size_t position);
    // The smallest id of 1 or more that no entry uses; 0 when none is left.
    std::uint16_t SmallestFreeId() const;
    void Clear() { entries_.clear(); }

private:
    std::vector<StringPoolEntry> entries_;
};
