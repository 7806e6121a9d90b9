// FontTable: the score's fonts under 16-bit ids, kept in ascending id order,
// each entry shared by a reference count. Equal fonts added with the same
// minimum id share one entry; a new font takes the lowest free id at or above
// its minimum id. Id 0xFFFF never names an entry ("no font"). Not
// thread-safe: a table belongs to one score.
#pragma once

#include "platform/gdi/gdi_types.h"

#include <cstdint>
#include <vector>

class TokenReader;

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
    const FontEntry& At(int index) const { return entries_[static_cast<std::size_t>(index)]; }
    void Clear() { entries_.clear(); }
    // Appends an entry as it stands (the reader keeps file order); its index.
    int Append(const FontEntry& entry);
    // Stores an entry at an index, growing the table with zeroed entries.
    void SetAt(int index, const FontEntry& entry);

    // The LOGFONTS: line of the score file: the keyword, five spaces, the hex
    // record table of every entry (64-byte records: id, reference count, the
    // LOGFONT little-endian) and CR LF.
    void WriteLine(std::vector<std::uint8_t>& out) const;
    // Reads the table after the LOGFONTS: keyword into this (emptied) table:
    // 64-byte records for versions above 15, the older 54-byte records with
    // 16-bit sizes otherwise; entries with id 0xFFFF are skipped, face names
    // are always terminated. Entries come out in ascending id order (a
    // damaged table out of order is sorted, later duplicates dropped), as the
    // look-ups need. True when the table was read whole; a short table keeps
    // the entries read; *recordsMissing (when given) is set when the table
    // holds fewer records than its count.
    bool ReadLine(TokenReader& tokens, int version, bool* recordsMissing = nullptr);

private:
    // Index of the first entry with an id of at least id (Size() when none).
    std::size_t LowerBound(int id) const;

    std::vector<FontEntry> entries_;
    int growBy_ = 1;
};
