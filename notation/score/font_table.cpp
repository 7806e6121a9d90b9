/*
 * Stores fonts in a vector sorted by id, where equal fonts share a counted entry. Add and Release
 * change the counts and keep the order that LowerBound's binary search depends on. Append and
 * SetAt store entries as given, so their caller must restore ascending ids before any look-up by
 * id.
 */
#include "notation/score/font_table.h"

#include <cstring>

bool LogFontEquals(const LOGFONT& a, const LOGFONT& b)
{
    // The face name comparison ends at the terminator, so leftover bytes behind it do not make two
    // fonts differ.
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement
        && a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic
        && a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet
        && a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision
        && a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily
        && std::strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

std::size_t FontTable::LowerBound(int id) const
{
    std::size_t low = 0;
    std::size_t high = entries_.size();
    while (low < high) {
        // Entries before low have ids below the wanted one and entries from high on do not, so low
        // ends at the first match or insertion point.
        const std::size_t mid = (low + high) / 2;
        if (entries_[mid].id < id)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

int FontTable::Add(int minimumId, const LOGFONT& font)
{
    if (minimumId < 0)
        minimumId = 0;
    if (minimumId >= kNoFont)
        return -1;
    const std::size_t first = LowerBound(minimumId);
    for (std::size_t i = first; i < entries_.size(); ++i) {
        // An entry whose count is full is passed over, since one more would wrap it to 0; the font
        // then gets a second entry under another id.
        if (LogFontEquals(entries_[i].font, font) && entries_[i].referenceCount < 0xFFFF) {
            ++entries_[i].referenceCount;
            return entries_[i].id;
        }
    }
    int candidate = minimumId;
    std::size_t position = first;
    // Ids ascend, so the first mismatch is a free id: minimum 10 with ids 10, 11, 14 gives 12,
    // inserted at index 2.
    while (position < entries_.size() && entries_[position].id == candidate) {
        ++candidate;
        ++position;
    }
    if (candidate >= kNoFont)
        return -1;
    FontEntry entry;
    entry.id = static_cast<std::uint16_t>(candidate);
    entry.referenceCount = 1;
    entry.font = font;
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(position), entry);
    return candidate;
}

bool FontTable::Release(int id)
{
    const std::size_t i = LowerBound(id);
    if (i >= entries_.size() || entries_[i].id != id)
        return false;
    // An entry stored with count 0 is removed here rather than wrapping to 0xFFFF.
    if (entries_[i].referenceCount > 0)
        --entries_[i].referenceCount;
    if (entries_[i].referenceCount != 0)
        return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
}

bool FontTable::Lookup(int id, LOGFONT& out) const
{
    if (id < 0 || id >= kNoFont)
        return false;
    const std::size_t i = LowerBound(id);
    if (i >= entries_.size() || entries_[i].id != id)
        return false;
    out = entries_[i].font;
    return true;
}

int FontTable::ReferenceCount(int id) const
{
    const std::size_t i = LowerBound(id);
    return (i < entries_.size() && entries_[i].id == id) ? entries_[i].referenceCount : 0;
}

int FontTable::Append(const FontEntry& entry)
{
    entries_.push_back(entry);
    return Size() - 1;
}

void FontTable::SetAt(int index, const FontEntry& entry)
{
    if (index < 0)
        return;
    // Skipped positions get default entries with id 0, which break the id order until they are
    // overwritten.
    if (index >= Size())
        entries_.resize(static_cast<std::size_t>(index) + 1);
    entries_[static_cast<std::size_t>(index)] = entry;
}
