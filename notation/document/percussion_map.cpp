/*
 * Keeps a fixed array of percussion entries and converts the whole array to and from the text of a
 * PERCUSSION: line. Lookups by index fall back on a default entry and lookups by place on null,
 * which the key and mark queries turn into neutral values. Reading and writing both go through the
 * array in index order, eight bytes to an entry, so the two must change together.
 */
#include "notation/score/percussion_map.h"

#include "notation/document/token_reader.h"

#include <algorithm>
#include <cstdio>

// Ranges that do not meet give low above high: 0..3 and 5..9 become 5..3, which the loops below
// treat as empty.
Span RangeIntersection(Span a, Span b)
{
    return Span { std::max(a.low, b.low), std::min(a.high, b.high) };
}

PercussionMap::PercussionMap(const PercussionMap* other)
{
    if (other != nullptr)
        entries_ = other->entries_;
}

void PercussionMap::Reset()
{
    entries_.fill(PercussionEntry {});
}

const PercussionEntry& PercussionMap::EntryAt(int index) const
{
    // The default is static, so the returned reference stays valid after the call.
    static const PercussionEntry kDefault {};
    return (index >= 0 && index < kEntryCount) ? entries_[static_cast<std::size_t>(index)] : kDefault;
}

bool PercussionMap::SetEntryAt(int index, const PercussionEntry& entry)
{
    if (index < 0 || index >= kEntryCount)
        return false;
    entries_[static_cast<std::size_t>(index)] = entry;
    return true;
}

const PercussionEntry* PercussionMap::EntryOfPlace(int place) const
{
    return IsPlace(place) ? &entries_[static_cast<std::size_t>(IndexOfPlace(place))] : nullptr;
}

int PercussionMap::KeyAt(int place, int accidental) const
{
    const PercussionEntry* entry = EntryOfPlace(place);
    return entry ? entry->Key(accidental) : kNoPercussionKey;
}

int PercussionMap::MarkAt(int place, int accidental) const
{
    const PercussionEntry* entry = EntryOfPlace(place);
    return entry ? entry->MarkValue(accidental) : 0;
}

bool PercussionMap::NoneAssignedIn(Span range) const
{
    // Clipping to the place range is what lets the loop use EntryOfPlace without a null test. A
    // range wholly outside it gives true, here and in AllAssignedIn.
    const Span clipped = RangeIntersection(range, PercussionPlaceRange());
    for (int place = clipped.low; place <= clipped.high; ++place) {
        if (EntryOfPlace(place)->IsAssigned())
            return false;
    }
    return true;
}

bool PercussionMap::AllAssignedIn(Span range) const
{
    const Span clipped = RangeIntersection(range, PercussionPlaceRange());
    for (int place = clipped.low; place <= clipped.high; ++place) {
        if (!EntryOfPlace(place)->IsAssigned())
            return false;
    }
    return true;
}

// Returns the line's number, -1 when it has none, or kLineShort when bytes are missing. In the
// last case the entries already completed keep their new values.
int PercussionMap::ReadFromLine(TokenReader& tokens)
{
    std::int32_t number = 0;
    if (!tokens.ReadInt(number))
        return -1;
    bool complete = true;
    for (PercussionEntry& entry : entries_) {
        std::uint8_t bytes[8];
        for (std::uint8_t& byte : bytes) {
            if (tokens.AtLineEnd() || !tokens.ReadHexBytes(&byte, 1)) {
                complete = false;
                break;
            }
        }
        if (!complete)
            break;
        // An entry is replaced only once all eight of its bytes are read.
        entry.FromBytes(bytes);
    }
    std::string rest;
    // The remainder is consumed after a short line too, so the next read does not begin in the
    // middle of it.
    tokens.ReadRestOfLine(rest);
    return complete ? number : kLineShort;
}

std::string WritePercussionHeader(const PercussionMap& map, int number)
{
    std::string line;
    // Room for 256 bytes at three characters each, 768 in all, plus 32 for the start and end of
    // the line.
    line.reserve(32 * 8 * 3 + 32);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s     %d ", "PERCUSSION:", number);
    line += buffer;
    for (int i = 0; i < PercussionMap::kEntryCount; ++i) {
        for (std::uint8_t byte : map.EntryAt(i).ToBytes()) {
            std::snprintf(buffer, sizeof buffer, "%02x ", byte);
            line += buffer;
        }
    }
    line += "  \r\n";
    return line;
}
