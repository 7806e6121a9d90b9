/*
 * Keeps the list that links playback times to score positions and searches it both ways. The
 * generator appends entries in its own order, so Normalise has to run before ScorePositionNearest,
 * whose walk relies on ascending playback times. The free functions forward to the score's
 * schedule and return a neutral value when there is none.
 */
#include "notation/formatting/play_schedule.h"

#include "notation/cursor/move_flags.h"
#include "notation/score/score.h"

#include <memory>

// The iterator is not copied, since it would point into the other object's list.
PlaySchedule::PlaySchedule(const PlaySchedule& other)
    : entries_(other.entries_)
    , current_(entries_.begin())
{
}

PlaySchedule& PlaySchedule::operator=(const PlaySchedule& other)
{
    if (this != &other) {
        entries_ = other.entries_;
        current_ = entries_.begin();
    }
    return *this;
}

int PlaySchedule::Normalise()
{
    const int before = Count();
    // Sorting comes first because unique only compares neighbours; current_ is set again because
    // its entry may have been removed.
    entries_.sort();
    entries_.unique();
    current_ = entries_.begin();
    return before - Count();
}

std::int32_t PlaySchedule::PlaybackTimeAt(std::int32_t position, int direction) const
{
    // With positions 0, 480, 480, 960, position 480 gives the first 480 entry backward and the
    // second forward; 700 gives 960 backward and the second 480 forward.
    auto it = entries_.begin();
    while (it != entries_.end() && it->scorePosition < position)
        ++it;
    if (direction == MoveForward) {
        if (it == entries_.end()) {
            if (entries_.empty())
                return -1;
            --it;
        } else {
            while (it != entries_.end() && it->scorePosition == position)
                ++it;
            if (it == entries_.begin())
                return -1; // every entry lies after the position
            --it;
        }
    }
    return it == entries_.end() ? -1 : it->playbackTime;
}

std::int32_t PlaySchedule::ScorePositionNearest(std::int32_t time)
{
    if (entries_.empty())
        return -1;
    // Starts from the entry found last, walking back if time has jumped back, or from the first
    // entry when current_ is at the end. With entries at 100 and 200, time 140 gives the entry at
    // 100 and time 150 the one at 200.
    auto it = current_ == entries_.end() ? entries_.begin() : current_;
    while (it != entries_.begin() && time < it->playbackTime)
        --it;
    while (it != entries_.end() && !(time < it->playbackTime))
        ++it;
    if (it == entries_.end()) {
        current_ = it; // past the last entry: nothing under the time
        return -1;
    }
    if (it != entries_.begin() && it->playbackTime != time) {
        const auto before = std::prev(it);
        if (time - before->playbackTime < it->playbackTime - time)
            it = before;
    }
    current_ = it;
    return current_->scorePosition;
}

PlaySchedule& CreatePlaySchedule(Score& score)
{
    auto schedule = std::make_shared<PlaySchedule>();
    // The reference is taken before the pointer is moved into the score; it lasts until the
    // score's schedule is replaced or deleted.
    PlaySchedule& made = *schedule;
    score.SetPlaySchedule(std::move(schedule));
    return made;
}

void DeletePlaySchedule(Score& score)
{
    score.SetPlaySchedule(nullptr);
}

void AddPlayEntry(Score& score, const PlayEntry& entry)
{
    if (PlaySchedule* schedule = score.GetPlaySchedule())
        schedule->Add(entry);
}

int NormalisePlaySchedule(Score& score)
{
    PlaySchedule* schedule = score.GetPlaySchedule();
    return schedule ? schedule->Normalise() : 0;
}

std::int32_t PlaybackTimeAt(const Score& score, std::int32_t position, int direction)
{
    const PlaySchedule* schedule = score.GetPlaySchedule();
    return schedule ? schedule->PlaybackTimeAt(position, direction) : -1;
}

std::int32_t ScorePositionNearest(const Score& score, std::int32_t time)
{
    // Even for a const Score this moves the schedule's current entry.
    PlaySchedule* schedule = score.GetPlaySchedule();
    return schedule ? schedule->ScorePositionNearest(time) : -1;
}

std::int32_t PlayScheduleFirstPosition(const Score& score)
{
    const PlaySchedule* schedule = score.GetPlaySchedule();
    return schedule ? schedule->FirstPosition() : 0;
}
