// IdAllocator: the object store: byte buffers under small 32-bit ids, ids of
// removed objects reused, and the stored form of the whole store.
//
// Id 0 always holds the empty buffer (no object; what a failed lookup gives).
// A new object takes the highest free id below the highest id in use, else
// the next id. Removed ids become free again only when the store is next read
// from a stored form. Stored form (little-endian, 32-bit): count, then per
// entry its id, length n and n bytes, ids ascending. Not thread-safe.
#pragma once

#include "notation/model/byte_buffer.h"
#include "notation/model/byte_reader.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class IdAllocator {
public:
    IdAllocator();

    // 0 for an empty buffer (nothing stored); otherwise the new id of a copy
    // of the buffer (0 when every 32-bit id is in use).
    std::uint32_t Add(const ByteBuffer& buffer);
    // An empty buffer removes the id and returns 0; id 0 or an unknown id gets
    // Add (a new id); otherwise the buffer is replaced and the id returned.
    std::uint32_t Set(std::uint32_t id, const ByteBuffer& buffer);
    // Erases the entry; false for id 0 or an unknown id.
    bool Remove(std::uint32_t id);
    // The id's buffer, or the empty buffer of id 0.
    const ByteBuffer& Get(std::uint32_t id) const;
    bool Contains(std::uint32_t id) const { return entries_.count(id) != 0; }
    std::size_t Size() const { return entries_.size(); }
    std::uint64_t NextId() const { return nextId_; }
    // The free ids in the order Add takes them (for inspection; highest first).
    std::vector<std::uint32_t> FreeIds(std::size_t limit) const;

    // Writes the stored form.
    void WriteTo(ByteWriter& writer) const;
    // Reads a stored form and rebuilds the free list. A count or a length that
    // the remaining bytes cannot hold refuses the whole form: false, store
    // unchanged.
    bool ReadFrom(ByteReader& reader);
    // Rebuilds the free list from the ids in use: the gaps below the highest id.
    void RebuildFree();

private:
    std::map<std::uint32_t, ByteBuffer> entries_;
    // Free ids as ascending, non-overlapping closed ranges; Add takes the
    // highest id of the last range.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> free_;
    std::uint64_t nextId_ = 1;
};
