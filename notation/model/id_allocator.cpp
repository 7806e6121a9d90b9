/*
 * Stores buffers in a map whose entry 0 stays present, because Get falls back on it. Add draws ids
 * first from the free ranges, then from a counter. Remove touches neither, so a removed id becomes
 * reusable only through RebuildFree, which ReadFrom runs last.
 */
#include "notation/model/id_allocator.h"

IdAllocator::IdAllocator()
{
    entries_.emplace(0u, ByteBuffer());
}

std::uint32_t IdAllocator::Add(const ByteBuffer& buffer)
{
    if (buffer.IsEmpty())
        return 0;
    std::uint32_t id;
    if (!free_.empty()) {
        auto& range = free_.back();
        id = range.second;
        if (range.first == range.second)
            free_.pop_back();
        else
            --range.second;
    } else {
        // The counter is 64 bits wide so that it can pass 0xFFFFFFFF and stay there instead of
        // wrapping round to id 0.
        if (nextId_ > 0xFFFFFFFFull)
            return 0;
        id = static_cast<std::uint32_t>(nextId_++);
    }
    entries_[id] = buffer;
    return id;
}

std::uint32_t IdAllocator::Set(std::uint32_t id, const ByteBuffer& buffer)
{
    if (buffer.IsEmpty()) {
        Remove(id);
        return 0;
    }
    auto it = entries_.find(id);
    // Entry 0 is in the map, so id 0 needs its own test; otherwise the shared empty buffer would
    // be overwritten.
    if (id == 0 || it == entries_.end())
        return Add(buffer);
    it->second = buffer;
    return id;
}

bool IdAllocator::Remove(std::uint32_t id)
{
    if (id == 0)
        return false;
    return entries_.erase(id) != 0;
}

const ByteBuffer& IdAllocator::Get(std::uint32_t id) const
{
    auto it = entries_.find(id);
    if (it == entries_.end())
        it = entries_.find(0);
    return it->second;
}

std::vector<std::uint32_t> IdAllocator::FreeIds(std::size_t limit) const
{
    std::vector<std::uint32_t> ids;
    for (auto r = free_.rbegin(); r != free_.rend() && ids.size() < limit; ++r) {
        for (std::uint64_t id = r->second; id + 1 > r->first && ids.size() < limit; --id)
            ids.push_back(static_cast<std::uint32_t>(id));
    }
    return ids;
}

void IdAllocator::WriteTo(ByteWriter& writer) const
{
    // The count includes entry 0, so a store without objects writes 1.
    writer.WriteU32(static_cast<std::uint32_t>(entries_.size()));
    for (const auto& [id, buffer] : entries_) {
        writer.WriteU32(id);
        buffer.WriteTo(writer);
    }
}

bool IdAllocator::ReadFrom(ByteReader& reader)
{
    std::uint32_t count = 0;
    if (!reader.ReadU32(count))
        return false;
    // Every entry takes at least 8 bytes (id and length word).
    if (count > reader.Remaining() / 8)
        return false;
    // Reading fills a local map, so a failure part-way leaves the store as it was; a repeated id
    // keeps its last buffer.
    std::map<std::uint32_t, ByteBuffer> entries;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t id = 0;
        ByteBuffer buffer;
        if (!reader.ReadU32(id) || !buffer.ReadFrom(reader))
            return false;
        entries[id] = std::move(buffer);
    }
    entries[0] = ByteBuffer(); // id 0 stays the empty buffer
    entries_.swap(entries);
    RebuildFree();
    return true;
}

// Relies on the map's ascending order. Ids 0, 1, 4 and 7 give the ranges 2-3 and 5-6 and nextId_
// 8, so Add then hands out 6, 5, 3, 2 and 8.
void IdAllocator::RebuildFree()
{
    free_.clear();
    std::uint64_t prev = 0;
    nextId_ = 1;
    for (const auto& entry : entries_) {
        const std::uint64_t id = entry.first;
        if (id > prev + 1)
            free_.emplace_back(static_cast<std::uint32_t>(prev + 1), static_cast<std::uint32_t>(id - 1));
        if (id != 0)
            nextId_ = id + 1;
        prev = id;
    }
}
