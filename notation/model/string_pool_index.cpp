/*
 * Keeps a vector of entries in ascending id order, which both the binary search and the search for
 * a free id depend on. InsertAt does not check that order: callers pass the position FindById gave
 * for the same id.
 */
#include "notation/model/string_pool_index.h"

#include <algorithm>

std::size_t StringPoolIndex::FindById(std::uint16_t id, bool* exact) const
{
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
        [](const StringPoolEntry& e, std::uint16_t v) { return e.id < v; });
    if (exact)
        *exact = it != entries_.end() && it->id == id;
    return static_cast<std::size_t>(it - entries_.begin());
}

long StringPoolIndex::FindByOffset(std::uint16_t offset, std::size_t from) const
{
    for (std::size_t i = from; i < entries_.size(); ++i) {
        if (entries_[i].offset == offset)
            return static_cast<long>(i);
    }
    return -1;
}

void StringPoolIndex::InsertAt(std::size_t position, const StringPoolEntry& entry)
{
    // Grows by 16 entries at a time instead of leaving the step to the vector.
    if (entries_.size() == entries_.capacity())
        entries_.reserve(entries_.size() + 16);
    entries_.insert(entries_.begin() + static_cast<long>(std::min(position, entries_.size())), entry);
}

void StringPoolIndex::RemoveAt(std::size_t position, std::size_t n)
{
    if (position >= entries_.size())
        return;
    n = std::min(n, entries_.size() - position);
    entries_.erase(
        entries_.begin() + static_cast<long>(position), entries_.begin() + static_cast<long>(position + n));
}

std::uint16_t StringPoolIndex::AddHolder(std::size_t position)
{
    StringPoolEntry& e = entries_[position];
    if (e.count != 0xFFFF)
        ++e.count;
    return e.count;
}

std::uint16_t StringPoolIndex::ReleaseHolder(std::size_t position)
{
    StringPoolEntry& e = entries_[position];
    if (e.count > 0)
        --e.count;
    return e.count;
}

// Walks the sorted ids until one is skipped: 0, 1, 2, 4 gives 3. The 32-bit counter can pass
// 0xFFFF without wrapping, and 0xFFFF itself is not handed out.
std::uint16_t StringPoolIndex::SmallestFreeId() const
{
    std::uint32_t expected = 1;
    for (const StringPoolEntry& e : entries_) {
        if (e.id < expected)
            continue;
        if (e.id != expected)
            break;
        ++expected;
    }
    return expected <= 0xFFFE ? static_cast<std::uint16_t>(expected) : 0;
}
