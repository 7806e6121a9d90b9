// CTrackCursor: a position in a track with its absolute time and the time of
// the last bar marker at or before it.
#pragma once

#include "midiimport/midi_track.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace midiimport {

struct NoteTimes {
    std::int64_t start = 0;
    std::int64_t end = 0; // note-off time, or start
    std::int64_t next = 0; // first note-on or bar marker after the note-off, or start
    bool hasNext = false; // whether such an onset exists
};

class CTrackCursor {
public:
    CTrackCursor() = default;
    explicit CTrackCursor(CMidiTrack& track) { Init(track); }

    // Position = first event, time = its delta, bar time 0.
    void Init(CMidiTrack& track);
    // Places the cursor at `index` with the given times (for passes that keep
    // their own account).
    void Set(std::size_t index, std::int64_t time, std::int64_t barTime)
    {
        index_ = index;
        time_ = time;
        barTime_ = barTime;
    }

    void Next();
    void Prev();
    bool Valid() const { return track_ && index_ < track_->Size(); }
    std::size_t Index() const { return index_; }
    CAnalysisEvent& Event() const { return track_->At(index_); }
    CMidiTrack& Track() const { return *track_; }
    std::int64_t Time() const { return time_; }
    std::int64_t BarTime() const { return barTime_; }
    std::int64_t TimeSinceBar() const { return time_ - barTime_; }
    bool After(const CTrackCursor& o) const { return index_ > o.index_; }
    bool Same(const CTrackCursor& o) const { return index_ == o.index_; }

    // From a note-on to its note-off; false and unmoved when there is none.
    bool ToNoteOff();
    // To the next note-on (any channel) or bar marker; false and unmoved when
    // there is none.
    bool ToNextOnset();
    // Start, end and next onset of the note-on at the cursor.
    NoteTimes Times() const;

    // The event changes place with the next (it first moves to the next's
    // time when that is later); the cursor follows it.
    void StepForward();
    // The reverse: the event takes the previous event's time and place.
    void StepBack();
    // Track::Move / Track::MoveLater on the event at the cursor; the cursor
    // follows the event and adds delta to its time (MoveBy not for an event
    // that became dead). Return the track's answer.
    int MoveBy(std::int64_t delta);
    // Insertions at the cursor (see CMidiTrack); the cursor stays on its event.
    bool InsertBefore(std::int32_t offset, CAnalysisEvent ev);
    int InsertGroup(std::int32_t offset, std::vector<CAnalysisEvent> events, bool repair);

private:
    std::int64_t PreviousBarTime() const;

    CMidiTrack* track_ = nullptr;
    std::size_t index_ = 0;
    std::int64_t time_ = 0;
    std::int64_t barTime_ = 0;
};

} // namespace midiimport
