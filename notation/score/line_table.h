// LineTable: where each laid-out line (system) of the score begins: its
// first bar, the key there, its start time, the margin its start-of-line
// signatures take and the room of a signature change at the line start. One
// entry per line followed by an end entry describing the end of the music,
// so the line count is the entry count - 1. Every accessor reads the default
// entry (all zero) for an index outside the table. Not thread-safe.
#pragma once

#include "notation/model/key.h"

#include <cstdint>
#include <string>
#include <vector>

struct LineEntry {
    std::int32_t firstBar = 0;
    KEY key = 0;
    std::int32_t startTime = 0;
    std::int32_t margin = 0;
    std::int32_t changeRoom = 0;

    bool operator==(const LineEntry&) const = default;
};

class LineTable {
public:
    int Count() const { return static_cast<int>(entries_.size()); }
    // Count - 1 (the end entry is not a line).
    int LineCount() const { return Count() - 1; }
    // A copy of entry i (the default entry outside the table).
    LineEntry Entry(int i) const;

    std::int32_t FirstBar(int i) const { return Entry(i).firstBar; }
    // FirstBar(i + 1) - 1, or 0 when that is 0.
    std::int32_t LastBar(int i) const;
    std::int32_t BarCount(int i) const { return LastBar(i) - FirstBar(i) + 1; }
    // BarCount, plus 1 for the last line.
    std::int32_t BarCountWithEnd(int i) const;
    std::int32_t StartTime(int i) const { return Entry(i).startTime; }
    std::int32_t EndTime(int i) const { return StartTime(i + 1); }
    // StartTime(i + 1) - StartTime(i) + 1, or 0 when the next start is 0.
    std::int32_t TimeSpan(int i) const;
    KEY Key(int i) const { return Entry(i).key; }
    std::int32_t Margin(int i) const { return Entry(i).margin; }
    std::int32_t ChangeRoom(int i) const { return Entry(i).changeRoom; }
    std::int32_t NextChangeRoom(int i) const { return ChangeRoom(i + 1); }
    // -1 for t < 0; else the last line whose start time is at or before t
    // (the end entry is never a result).
    int LineOfTime(std::int32_t t) const;

    // Stores the entry at i < count, appends it at i = count, ignores it beyond.
    void SetLine(int i, const LineEntry& entry);
    // Removes the entries from n on; the number removed.
    int TruncateTo(int n);
    // Adds delta to the start time of entries i..count-1.
    void ShiftTimes(int i, std::int32_t delta);
    void IncrementLastBar();
    void Clear() { entries_.clear(); }

    // "[Ln=%d,Bar=%d,Cell=%ld,Key=%ld,Mgn=%d] " for every entry, after the
    // caption and ": " (the debugging dump).
    std::string DumpText(const std::string& caption) const;
    // Shows DumpText in a message box titled with the caption.
    void Dump(const std::string& caption) const;

private:
    std::vector<LineEntry> entries_;
};
