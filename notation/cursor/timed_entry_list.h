// TimedEntryList: the worker that puts the events of all strands that sound
// at the same moment at the same position. It collects, for one bar (or one
// loose strand about to be pasted), every event keyed by its exact musical
// time (MusicTime) and its position kind, gives each key one position that
// meets every strand's spacing needs, and then moves the cells of each
// strand (by changing stored steps) so that each event stands at its key's
// position.
//
// Entries are kept in ascending ticks, equal ticks in ascending kind key; at
// most one entry exists per (ticks, kind key). Lookups are linear scans: a
// list holds the events of one bar. A list lives for one resynchronisation;
// it owns its array and its entries hold no pointers. Not thread-safe beyond
// the score it is applied to.
#pragma once

#include "notation/cursor/music_time.h"
#include "notation/cursor/position_kind.h"
#include "notation/model/key.h"

#include <cstdint>
#include <vector>

class Strand;
class STATE;
class TimeCursor;

struct TimedEntry {
    MusicTime time;
    PositionKind kind;
    std::int32_t position = 0;

    bool operator==(const TimedEntry&) const = default;
};

class TimedEntryList {
public:
    // Flags bit 0: the positions were read from the score and were consistent.
    static constexpr std::uint16_t kPositionsRead = 0x0001;
    // Insert status bits.
    static constexpr int kInsertPositionDiffers = 0x0004;
    static constexpr int kInsertFailed = 0x8000;
    // The most entries a list holds (far beyond any bar).
    static constexpr int kMaxEntries = 1 << 20;

    // An empty list (grow-by 16).
    TimedEntryList() = default;
    // The events of every strand but `excludedStrand` (71 excludes none) in
    // the cursor's bar, merged; with readPositions the score's positions are
    // read and flags bit 0 is set when they are consistent.
    TimedEntryList(const STATE& cursor, int excludedStrand, bool readPositions);

    // --- Array ------------------------------------------------------------------------------
    int Count() const { return static_cast<int>(entries_.size()); }
    void SetAt(int i, const TimedEntry& entry);
    // Appends; false when the list is full.
    bool Add(const TimedEntry& entry);
    bool AddEntries(const TimedEntry* entries, int n);
    bool InsertEntries(int i, const TimedEntry* entries, int n);
    // Empties the list and frees its storage.
    void RemoveAll();
    MusicTime TimeAt(int i) const;
    PositionKind KindAt(int i) const;
    int PositionAt(int i) const;
    void SetPositionAt(int i, int p);
    void AddToPositionAt(int i, int d);
    // Adds d to every position from i to the last.
    void AddToPositionsFrom(int i, int d);
    // The last position becomes p when it is lower; true then.
    bool RaiseLastPosition(int p);
    // Position b minus position a; 0 when either index is invalid.
    int PositionDistance(int a, int b) const;
    // The distance from the first to the last entry.
    int PositionSpan() const;
    std::uint16_t Flags() const { return flags_; }
    int BarLength() const { return barLength_; }

    // --- Lookups ----------------------------------------------------------------------------
    // -1 for an empty list; else the first entry whose ticks are not below
    // t's (the count when none); with exact, -1 unless its ticks equal t's.
    int FindTime(const MusicTime& t, bool exact) const;
    // Where the entry (t, kind) is or belongs; with exact -1 unless it is
    // there; -1 for kind 0 and for the count.
    int FindEntry(const MusicTime& t, PositionKind kind, bool exact) const;
    // The position of the exact entry (0 when missing).
    int PositionOf(const MusicTime& t, PositionKind kind) const;

    // --- Building and combining ----------------------------------------------------------
    // The list of one strand's bar from a time cursor standing in it.
    bool FromBar(const TimeCursor& cursor, char staveType, KEY key, int position, int barLength);
    // The list of a strand that is not part of the score (music to paste).
    bool FromLooseStrand(const Strand& strand, char staveType, KEY key, int position,
        const MusicTime& startTime, int barLength);
    // Inserts the entry in order; status bit 2 when an equal key with another
    // position was there (nothing inserted), bit 15 when the list is full.
    int Insert(const TimedEntry& entry);
    int AddEvent(const MusicTime& t, PositionKind kind);
    // Makes sure the position of (t2, k2) lies at least `need` after that of
    // (t1, k1), moving the later entry (or every entry from it with
    // shiftRest); the amount moved, 0 when an entry is missing or misordered.
    int EnsureGap(
        int need, const MusicTime& t1, PositionKind k1, const MusicTime& t2, PositionKind k2, bool shiftRest);
    // Raises each position to at least the previous one (+2 when the ticks
    // differ); whether anything changed.
    bool EnforceMinimumGaps();
    // Makes the positions of the two lists agree, keeping each list's order;
    // (total added to other) << 16 | (total added to this), 16 bits each.
    int MergePositions(TimedEntryList& other);
    // MergePositions, then every entry of other inserted and the minimum gaps
    // enforced; status bit 1 when this list moved.
    int MergeFrom(TimedEntryList& other);
    // Stretches this list so that no distance between paired entries is
    // smaller than in other; whether anything moved.
    bool AlignTo(const TimedEntryList& other);
    // Reads the positions the score gives the list's events (two passes:
    // store, then check); whether both passes succeeded.
    bool ReadScorePositions(const STATE& cursor, int excludedStrand);
    // Enforces the gaps, then aligns to every strand's own bar list; whether
    // anything changed.
    bool RebuildFromStrands(const STATE& cursor);
    // Moves the cells of every strand so that each event stands at its
    // entry's position (fitBar: the bar grows when the list needs more room);
    // false for an empty list, else whether anything moved.
    bool ApplyToScore(const STATE& cursor, bool fitBar);
    // The same for a loose strand starting at `position` and `startTime`.
    bool ApplyToLooseStrand(Strand& strand, int position, const MusicTime& startTime);
    // RebuildFromStrands, then ApplyToScore with fitBar.
    bool Resync(const STATE& cursor);

    // 1 / -1 when this list's entry (other's) comes first, doubled when the
    // later one is a bar line; equal ticks: 0 for equal kinds, 2 (-2) when
    // this entry is a bar line and other's timed (the reverse), else 0.
    static int CompareEntries(const TimedEntry& mine, const TimedEntry& other);

private:
    bool Valid(int i) const { return i >= 0 && i < Count(); }
    // Notes whether entries first..first+count-1 keep the list in time order
    // with their neighbours (a list once out of order stays marked so).
    void NoteOrder(int first, int count);

    std::vector<TimedEntry> entries_;
    // The entries stand in time order (the building operations keep them
    // so): a time is then found by halving, not by a walk from the start.
    bool timeOrdered_ = true;
    std::uint16_t flags_ = 0;
    int barLength_ = 0;
};
