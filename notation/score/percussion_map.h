// PercussionMap: the instrument map of a percussion stave: one
// PercussionEntry for each stave place -16..15 (a place is a stave step from
// the percussion clef's reference; entry index = place + 16). Places outside
// that range have no entry: look-ups there give "no instrument".
//
// The map's text form is the PERCUSSION: line of score files and of the
// percussion set files (".sxp"): "PERCUSSION:", a number, then the 32 entries'
// stored bytes as two-digit hexadecimal tokens. Not thread-safe; the set-file
// operations show messages and run on the user-interface thread.
#pragma once

#include "notation/score/percussion_entry.h"
#include "notation/model/span.h"

#include <array>
#include <string>

class TokenReader;

class PercussionMap {
public:
    static constexpr int kEntryCount = 32;
    static constexpr int kLowestPlace = -(kEntryCount / 2);
    static constexpr int kHighestPlace = kLowestPlace + kEntryCount - 1;
    // The number written by a percussion set file (the score file version).
    static constexpr int kSetFileNumber = 25;

    // 32 default entries.
    PercussionMap() = default;
    // A copy of the map, or default entries for none.
    explicit PercussionMap(const PercussionMap* other);

    bool Equals(const PercussionMap& other) const { return entries_ == other.entries_; }
    bool operator==(const PercussionMap& other) const { return Equals(other); }
    void Reset();

    // The places -16..15.
    static Span PercussionPlaceRange() { return Span { kLowestPlace, kHighestPlace }; }
    // place + 16 (not checked).
    static int IndexOfPlace(int place) { return place - kLowestPlace; }
    static bool IsPlace(int place) { return place >= kLowestPlace && place <= kHighestPlace; }

    // Entry i (0..31); the default entry for any other index.
    const PercussionEntry& EntryAt(int index) const;
    // Stores entry i; false (nothing stored) outside 0..31.
    bool SetEntryAt(int index, const PercussionEntry& entry);
    // The entry of a place, or null outside -16..15.
    const PercussionEntry* EntryOfPlace(int place) const;

    // The key of the place's entry for an accidental (PercussionEntry::Key);
    // 128 for a place outside -16..15.
    int KeyAt(int place, int accidental) const;
    // The mark value of the place's entry for an accidental; 0 outside -16..15.
    int MarkAt(int place, int accidental) const;
    // Over the places of the range clipped to -16..15: no entry / every entry
    // is assigned (an empty clipped range: true for both).
    bool NoneAssignedIn(Span range) const;
    bool AllAssignedIn(Span range) const;
    bool IsEmpty() const { return NoneAssignedIn(PercussionPlaceRange()); }

    // Reads the payload of a PERCUSSION: line (after the keyword): a number,
    // then 8 hexadecimal bytes per entry, all on the line; the rest of the
    // line is dropped. Entries read whole are taken, the others keep their
    // values. The number; -1 when it is missing, kLineShort when a byte is
    // missing from the line or is no hexadecimal byte.
    static constexpr int kLineShort = -2;
    int ReadFromLine(TokenReader& tokens);

    // Asks for a percussion set file (open form) and reads it into this map.
    // 1 when cancelled (map unchanged) or read; 0 after a message (15027 when
    // the file cannot be opened, 16006 when it is not a percussion set file).
    int LoadSet(void* parentWindow);
    // Reads a percussion set file; the same results and messages as LoadSet.
    int LoadSetFrom(const std::string& path);
    // Asks for a path (save form) and writes the set; 1 when cancelled.
    int SaveSet(void* parentWindow) const;
    // Writes the set file (through a temporary file renamed over the path).
    // 1 on success; 0 after message 15027 when it cannot be written.
    int SaveSetTo(const std::string& path) const;

private:
    std::array<PercussionEntry, kEntryCount> entries_ {};
};

// The intersection of two ranges: the higher low and the lower high.
Span RangeIntersection(Span a, Span b);

// One PERCUSSION: line for the map: "PERCUSSION:     <number> ", the 256
// stored bytes as "%02x ", then "  \r\n".
std::string WritePercussionHeader(const PercussionMap& map, int number);
