// FontTable: the score's fonts under 16-bit ids, kept in ascending id order,
// each entry shared by a reference count. Equal fonts added with the same
// minimum id share one entry; a new font takes the lowest free id at or above
// its minimum id. Id 0xFFFF never names an entry ("no font"). Not
// thread-safe: a table belongs to one score.
#pragma once

#include "platform/gdi/gdi_types.h"

#include <cstdint>
#include <vector>

struct FontEntry {
    std::uint16_t id = 0;
    std::uint16_t referenceCount = 0;
    LOGFONT font;
};

// Every numeric field and byte equal and the face names equal (case-sensitive).
bool LogFontEquals(const LOGFONT& a, const LOGFONT& b);

class FontTable {
public:
    static constexpr int kNoFont = 0xFFFF;

    // An empty table with a growth step (kept for the file's table header).
    explicit FontTable(int growBy = 1)
        : growBy_(growBy)
    {
    }

    // The id under which the font is now stored, or -1 when every id from
    // the minimum up is taken.
    int Add(int minimumId, const LOGFONT& font);
    // One holder fewer; removes the entry when none remain. True when removed;
    // false when kept or when no entry has the id.
    bool Release(int id);
    // Copies the font of the id; false when there is none.
    bool Lookup(int id, LOGFONT& out) const;
    // The entry's reference count; 0 when there is none.
    int ReferenceCount(int id) const;

    // Container operations of the file reader.
    int Size() const { return static_cast<int>(entries_.size()); }
    int GrowBy() const { return growBy_; }
    void SetGrowBy(int growBy) { growBy_ = growBy; }
    bool IsValidIndex(int index) const { return index >= 0 && index < Size(); }
    const FontEntry& At(int index) const { return entries_[static_cast<std::size_t>(index)]; }
    void Clear() { entries_.clear(); }
    // Appends an entry as it stands (the reader keeps file order); its index.
    int Append(const FontEntry& entry);
    // Stores an entry at an index, growing the table with zeroed entries.
    void SetAt(int index, const FontEntry& entry);

private:
    // Index of the first entry with an id of at least id (Size() when none).
    std::size_t LowerBound(int id) const;

    std::vector<FontEntry> entries_;
    int growBy_ = 1;
};
