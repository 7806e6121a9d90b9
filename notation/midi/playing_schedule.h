// PlayingSchedule: which score position sounds at which millisecond of a
// generated MIDI stream, recorded by the event generator while it writes a
// playback buffer and followed by the view's play marker.
//
// Entries are (milliseconds since the start of the stream, score time
// position, strand code: 0 the conductor walk, strand + 1 a part), in the
// order they were added. The view that plays owns its schedule. Not
// thread-safe: user-interface thread.
#pragma once

#include <cstddef>
#include <vector>

struct ScheduleEntry {
    int ms = 0;
    int position = 0;
    int strandCode = 0;
};

class PlayingSchedule {
public:
    static constexpr int kFirstEntry = 256;
    static constexpr int kLastEntry = 512;

    void Clear();
    void Add(int ms, int position, int strandCode);
    // Sorts the entries by time (stable), so lookups by time can walk them.
    void Finish();
    std::size_t Count() const { return entries_.size(); }
    const ScheduleEntry& At(std::size_t i) const { return entries_.at(i); }

    // The milliseconds of the first (kFirstEntry) or last (kLastEntry) entry
    // of a time position; -1 when the position has none.
    int MsOfPosition(int position, int which) const;
    // Where a range starts or ends between entries (a bar line has none of
    // its own): the first entry at or after `position`, the last entry at or
    // before it; -1 when there is none.
    int MsFromPosition(int position) const;
    int MsToPosition(int position) const;
    // The time position of the entry whose milliseconds lie nearest to ms
    // (the earlier one on a tie), found by moving a remembered entry; -1 when
    // the schedule is empty.
    int PositionAtMs(int ms);

    // Walking the entries in order on the schedule's one remembered entry
    // (the one PositionAtMs moves): First is 0, or the end (Count) when the
    // schedule is empty; the Current values are -1 at the end.
    std::size_t First() const { return 0; }
    void Rewind() { current_ = First(); }
    bool AtEnd() const { return current_ >= entries_.size(); }
    void Advance()
    {
        if (!AtEnd())
            ++current_;
    }
    int CurrentMs() const { return AtEnd() ? -1 : entries_[current_].ms; }
    int CurrentPosition() const { return AtEnd() ? -1 : entries_[current_].position; }
    int CurrentStrand() const { return AtEnd() ? -1 : entries_[current_].strandCode; }
    // The time position of the first entry; 0 when there is none.
    int FirstPosition() const { return entries_.empty() ? 0 : entries_.front().position; }

private:
    std::vector<ScheduleEntry> entries_;
    std::size_t current_ = 0;
};
