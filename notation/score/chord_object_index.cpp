/*
 * Gives chord records that name the same chord one shared id and counts their uses. Add finds its
 * starting place with LowerBound, looks for a match with FindRecord, and otherwise picks a free id
 * and stores it through InsertAt. The binary search relies on ascending ids, so each insertion
 * must land in its sorted place.
 */
#include "notation/score/chord_object_index.h"

#include <algorithm>
#include <new>

void ChordObjectIndex::RemoveAll()
{
    // Swapping with an empty temporary releases the storage, which clear() would keep.
    std::vector<ChordObjectEntry>().swap(entries_);
}

int ChordObjectIndex::LowerBound(std::uint16_t id, bool exact) const
{
    if (id == kNoChordId || entries_.empty())
        return -1;
    const auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
        [](const ChordObjectEntry& e, std::uint16_t v) { return e.id < v; });
    if (it == entries_.end())
        return -1;
    if (exact && it->id != id)
        return -1;
    return static_cast<int>(it - entries_.begin());
}

int ChordObjectIndex::FindRecord(int from, const ChordRecord& record) const
{
    for (int i = std::max(from, 0); i < Size(); ++i) {
        if (ChordRecordSameName(At(i).record, record))
            return i;
    }
    return -1;
}

std::uint16_t ChordObjectIndex::Add(std::uint16_t startId, const ChordRecord& record)
{
    if (startId == kNoChordId)
        return kNoChordId;
    const int b = LowerBound(startId, false);
    if (b >= 0) {
        const int c = FindRecord(b, record);
        if (c >= 0) {
            ChordObjectEntry& e = At(c);
            if (e.count < 0xFFFF)
                ++e.count;
            return e.id;
        }
    }
    unsigned v = startId;
    int i = b < 0 ? Size() : b;
    // Id and index advance together until a gap appears: startId 5 with ids 5, 6, 9 stops at id 7,
    // index 2.
    while (i < Size() && At(i).id <= v) {
        ++v;
        ++i;
    }
    if (v >= kNoChordId)
        return kNoChordId;
    const ChordObjectEntry entry { static_cast<std::uint16_t>(v), 1, record };
    if (!InsertAt(i, entry))
        return kNoChordId;
    return entry.id;
}

bool ChordObjectIndex::InsertAt(int i, const ChordObjectEntry& entry)
{
    i = std::clamp(i, 0, Size());
    try {
        entries_.insert(entries_.begin() + i, entry);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
