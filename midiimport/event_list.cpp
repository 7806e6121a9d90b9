/*
 * Keeps the events in one vector with a run of spare slots, the gap, at the last place edited.
 * Insertion fills the gap from its front and erasure widens it at its back, both after moving it
 * to the position asked for. Grow rebuilds the vector with a new gap when none is left, so
 * references to events do not outlast an edit.
 */
#include "midiimport/event_list.h"

#include <algorithm>

namespace midiimport {

EventList::EventList(const EventList& other)
{
    buf_.reserve(other.size());
    for (std::size_t i = 0; i < other.size(); ++i) {
        buf_.push_back(other[i]);
    }
    gapStart_ = buf_.size();
    gapLen_ = 0;
}

EventList& EventList::operator=(const EventList& other)
{
    if (this != &other) {
        // The copy is complete before this list changes, so a failed allocation leaves it intact.
        EventList copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void EventList::MoveGap(std::size_t pos)
{
    if (gapLen_ == 0) {
        gapStart_ = pos;
        return;
    }
    if (pos < gapStart_) {
        // Events [pos, gapStart) move up behind the gap.
        std::move_backward(buf_.begin() + pos, buf_.begin() + gapStart_, buf_.begin() + gapStart_ + gapLen_);
    } else if (pos > gapStart_) {
        // Events [gapEnd, gapEnd + (pos - gapStart)) move down in front of it.
        std::size_t gapEnd = gapStart_ + gapLen_;
        // With the gap at 2 to 4 and pos 5, events in slots 5 to 7 move to 2 to 4.
        std::move(buf_.begin() + gapEnd, buf_.begin() + gapEnd + (pos - gapStart_), buf_.begin() + gapStart_);
    }
    gapStart_ = pos;
}

void EventList::Grow(std::size_t minFree)
{
    std::size_t n = size();
    // Growing by half keeps repeated insertions cheap: 40 full slots become 60, with a gap of 20.
    std::size_t want = std::max<std::size_t>({ 16, n + minFree, n + n / 2 });
    std::vector<CAnalysisEvent> next;
    next.reserve(want);
    for (std::size_t i = 0; i < gapStart_; ++i) {
        next.push_back(std::move(buf_[i]));
    }
    std::size_t gap = want - n;
    next.resize(gapStart_ + gap);
    for (std::size_t i = gapStart_ + gapLen_; i < buf_.size(); ++i) {
        next.push_back(std::move(buf_[i]));
    }
    buf_ = std::move(next);
    gapLen_ = gap;
}

void EventList::reserve(std::size_t n)
{
    if (n > size() && gapLen_ < n - size()) {
        Grow(n - size());
    }
}

void EventList::insert(std::size_t pos, CAnalysisEvent ev)
{
    if (pos > size()) {
        pos = size();
    }
    if (gapLen_ == 0) {
        // With no gap, its position can be set freely, and Grow then opens the new one right at
        // pos.
        gapStart_ = pos;
        Grow(1);
    } else {
        MoveGap(pos);
    }
    buf_[gapStart_] = std::move(ev);
    ++gapStart_;
    --gapLen_;
}

void EventList::erase(std::size_t pos)
{
    if (pos >= size()) {
        return;
    }
    MoveGap(pos);
    // The erased event now lies just behind the gap; overwriting it drops its contents before the
    // slot becomes spare.
    buf_[gapStart_ + gapLen_] = CAnalysisEvent();
    ++gapLen_;
}

} // namespace midiimport
