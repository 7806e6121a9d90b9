/*
 * Keeps an index into a track together with the absolute time and bar time at that place, adding
 * or subtracting event deltas as the index moves. Searches run on a copy of the cursor that
 * replaces it only on success, so a failed search leaves it unmoved. The editing methods let the
 * track change its events, then correct index and time so the cursor stays on the same event.
 */
#include "midiimport/track_cursor.h"

namespace midiimport {

void CTrackCursor::Init(CMidiTrack& track)
{
    track_ = &track;
    index_ = 0;
    time_ = track.Size() > 0 ? track.At(0).Delta() : 0;
    barTime_ = 0;
    if (track.Size() > 0 && track.At(0).IsBarMarker()) {
        barTime_ = time_;
    }
}

void CTrackCursor::Next()
{
    if (!Valid()) {
        return;
    }
    ++index_;
    // Stepping past the last event leaves both times at that event's values, which Prev relies on.
    if (Valid()) {
        const CAnalysisEvent& e = Event();
        time_ += e.Delta();
        if (e.IsBarMarker()) {
            barTime_ = time_;
        }
    }
}

std::int64_t CTrackCursor::PreviousBarTime() const
{
    // Time of the last bar marker before the cursor's event; 0 when none.
    std::int64_t t = time_;
    // Taking off event i's delta gives the time of event i - 1. From a cursor at 100 with a note
    // at 40 and a bar marker at 10: 100 - 60 = 40, no bar; 40 - 30 = 10, returned.
    for (std::size_t i = index_; i > 0 && i < track_->Size(); --i) {
        t -= track_->At(i).Delta();
        if (track_->At(i - 1).IsBarMarker()) {
            return t;
        }
    }
    return 0;
}

void CTrackCursor::Prev()
{
    if (!track_ || index_ == 0) {
        return;
    }
    if (!Valid()) {
        index_ = track_->Size() - 1;
        return;
    }
    const CAnalysisEvent& e = Event();
    // Must come before time_ and index_ change, as PreviousBarTime counts back from both.
    if (e.IsBarMarker()) {
        barTime_ = PreviousBarTime();
    }
    time_ -= e.Delta();
    --index_;
}

bool CTrackCursor::ToNoteOff()
{
    if (!Valid() || !Event().IsNoteOn()) {
        return false;
    }
    const int c = Event().Channel();
    const int p = Event().Key();
    CTrackCursor probe = *this;
    probe.Next();
    while (probe.Valid()) {
        if (probe.Event().IsNoteOffOf(c, p)) {
            *this = probe;
            return true;
        }
        probe.Next();
    }
    return false;
}

bool CTrackCursor::ToNextOnset()
{
    CTrackCursor probe = *this;
    probe.Next();
    while (probe.Valid()) {
        if (probe.Event().IsNoteOn() || probe.Event().IsBarMarker()) {
            *this = probe;
            return true;
        }
        probe.Next();
    }
    return false;
}

NoteTimes CTrackCursor::Times() const
{
    NoteTimes t;
    t.start = t.end = t.next = time_;
    CTrackCursor probe = *this;
    if (probe.ToNoteOff()) {
        t.end = probe.Time();
    }
    // Without a note-off the probe is still on the starting event, so the search begins there.
    if (probe.ToNextOnset()) {
        t.next = probe.Time();
        t.hasNext = true;
    }
    return t;
}

void CTrackCursor::StepForward()
{
    if (!Valid() || index_ + 1 >= track_->Size()) {
        return;
    }
    // Read before the swap, which puts another event at this index.
    const std::int32_t d = track_->At(index_ + 1).Delta();
    track_->SwapWithNext(index_);
    ++index_;
    if (d > 0) {
        time_ += d;
    }
    // The event jumped over now lies just before the cursor; if it is a bar marker, a new bar
    // starts here.
    if (track_->At(index_ - 1).IsBarMarker()) {
        barTime_ = time_;
    }
}

void CTrackCursor::StepBack()
{
    if (!Valid() || index_ == 0) {
        return;
    }
    const std::int32_t d = Event().Delta();
    const bool overBar = track_->At(index_ - 1).IsBarMarker();
    track_->SwapWithPrevious(index_);
    --index_;
    time_ -= d > 0 ? d : 0;
    if (overBar) {
        barTime_ = PreviousBarTime();
    }
}

int CTrackCursor::MoveBy(std::int64_t delta)
{
    if (!Valid()) {
        return 0;
    }
    std::size_t at = index_;
    int r = track_->Move(index_, delta, &at);
    index_ = at;
    if (Valid() && !Event().IsDead()) {
        time_ += delta;
    }
    return r;
}

bool CTrackCursor::InsertBefore(std::int32_t offset, CAnalysisEvent ev)
{
    if (!Valid() || !track_->InsertBefore(index_, offset, std::move(ev))) {
        return false;
    }
    // One more event now precedes the cursor's, whose absolute time is unchanged.
    ++index_;
    return true;
}

int CTrackCursor::InsertGroup(std::int32_t offset, std::vector<CAnalysisEvent> events, bool repair)
{
    if (!Valid()) {
        return -1;
    }
    int n = track_->InsertGroup(index_, offset, std::move(events), repair);
    if (n > 0) {
        index_ += static_cast<std::size_t>(n);
    }
    return n;
}

} // namespace midiimport
