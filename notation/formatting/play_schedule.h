// PlaySchedule: the pairs {playback time, score time position} that the MIDI
// generator records while it turns a score into events, and the look-ups that
// playback makes with them: the playback time at which a score position
// starts (or ends) and the score position nearest a playback time. A score
// owns at most one schedule; copies of a score get none.
//
// Built and read on the user-interface thread; not thread-safe.
#pragma once

#include <cstdint>
#include <list>

struct PlayEntry {
    std::int32_t playbackTime = 0;
    std::int32_t scorePosition = 0;

    bool operator==(const PlayEntry&) const = default;
    // By playback time, then by score position.
    bool operator<(const PlayEntry& other) const
    {
        return playbackTime != other.playbackTime ? playbackTime < other.playbackTime
                                                  : scorePosition < other.scorePosition;
    }
};

class PlaySchedule {
public:
    PlaySchedule() = default;
    // Copies keep the entries; the current position of a copy is its first entry.
    PlaySchedule(const PlaySchedule& other);
    PlaySchedule& operator=(const PlaySchedule& other);

    // Appends an entry at the end (the generator records in its own order).
    void Add(const PlayEntry& entry) { entries_.push_back(entry); }
    int Count() const { return static_cast<int>(entries_.size()); }
    const std::list<PlayEntry>& Entries() const { return entries_; }

    // Sorts the entries, removes each entry equal to the one before it and
    // makes the first entry current; the number removed.
    int Normalise();

    // The playback time of a score position. Backward (0x100, the start of a
    // range): the first entry whose position is at or after it. Forward
    // (0x200, the end of a range): the last entry whose position is at or
    // before it (the last entry when the position lies beyond all). -1 when
    // there is no such entry.
    std::int32_t PlaybackTimeAt(std::int32_t position, int direction) const;

    // The score position of the entry nearest the time among the first entry
    // after it and the one before that (a tie takes the later); the entry found
    // becomes current, so that a play timer moving forward walks little. -1
    // for an empty schedule and for a time at or after the last entry's.
    std::int32_t ScorePositionNearest(std::int32_t time);

    // The score position of the first entry; 0 when empty.
    std::int32_t FirstPosition() const { return entries_.empty() ? 0 : entries_.front().scorePosition; }

private:
    std::list<PlayEntry> entries_;
    std::list<PlayEntry>::iterator current_ = entries_.end();
};

class Score;

// The score's own schedule (Score::GetPlaySchedule). Create replaces any
// schedule by a new, empty one; Delete leaves the score without one.
PlaySchedule& CreatePlaySchedule(Score& score);
void DeletePlaySchedule(Score& score);
// Appends the entry when the score has a schedule (nothing otherwise).
void AddPlayEntry(Score& score, const PlayEntry& entry);
// PlaySchedule::Normalise; 0 without a schedule.
int NormalisePlaySchedule(Score& score);
// The look-ups; -1 (the first position: 0) without a schedule.
std::int32_t PlaybackTimeAt(const Score& score, std::int32_t position, int direction);
std::int32_t ScorePositionNearest(const Score& score, std::int32_t time);
std::int32_t PlayScheduleFirstPosition(const Score& score);
