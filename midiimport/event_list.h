// EventList: the events of a track in playing order, in one contiguous block
// with a movable gap.
//
// The passes walk a track from its start and insert or erase events near the
// place they have reached. The gap sits where the last insertion or erasure
// happened, so a pass that walks forward and edits as it goes moves each
// event at most once: a whole pass stays linear in the track's length.
// Indexing is constant time.
#pragma once

#include "midiimport/analysis_event.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace midiimport {

class EventList {
public:
    EventList() = default;
    EventList(const EventList& other);
    EventList& operator=(const EventList& other);
    EventList(EventList&&) noexcept = default;
    EventList& operator=(EventList&&) noexcept = default;

    std::size_t size() const { return buf_.size() - gapLen_; }
    bool empty() const { return size() == 0; }

    CAnalysisEvent& operator[](std::size_t i) { return buf_[i < gapStart_ ? i : i + gapLen_]; }
    const CAnalysisEvent& operator[](std::size_t i) const { return buf_[i < gapStart_ ? i : i + gapLen_]; }
    CAnalysisEvent& back() { return (*this)[size() - 1]; }

    // Inserts `ev` before position `pos` (pos = size() appends).
    void insert(std::size_t pos, CAnalysisEvent ev);
    void push_back(CAnalysisEvent ev) { insert(size(), std::move(ev)); }
    // Removes the event at `pos`.
    void erase(std::size_t pos);
    // Removes every event for which `pred(event)` is true, keeping the order.
    template<class Pred> void erase_if(Pred pred);
    void clear()
    {
        buf_.clear();
        gapStart_ = gapLen_ = 0;
    }
    // Makes room for `n` events in all.
    void reserve(std::size_t n);
    // Exchanges the events at `a` and `b`.
    void swap(std::size_t a, std::size_t b) { std::swap((*this)[a], (*this)[b]); }

private:
    void MoveGap(std::size_t pos);
    void Grow(std::size_t minFree);

    std::vector<CAnalysisEvent> buf_;
    std::size_t gapStart_ = 0;
    std::size_t gapLen_ = 0;
};

template<class Pred> void EventList::erase_if(Pred pred)
{
    MoveGap(size());
    std::size_t n = size();
    std::size_t out = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (!pred(buf_[i])) {
            if (out != i) {
                buf_[out] = std::move(buf_[i]);
            }
            ++out;
        }
    }
    gapStart_ = out;
    gapLen_ += n - out;
    for (std::size_t i = out; i < n; ++i) {
        buf_[i] = CAnalysisEvent();
    }
}

} // namespace midiimport
