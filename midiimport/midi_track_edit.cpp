// CMidiTrack: the primitive edits. Each keeps the absolute time of every event
// it does not move.
#include "midiimport/midi_track.h"

#include <algorithm>

namespace midiimport {

namespace {

// Exchanges the events at pos and pos + 1 keeping the absolute times of all
// events (the one after the pair included).
void Exchange(EventList& ev, std::size_t pos)
{
    // Read before the swap, since the new deltas are all built from this old pair. Deltas 10, -4,
    // 6 (times 10, 6, 12) become 6, 4, 2 (times 6, 10, 12).
    const std::int64_t dx = ev[pos].Delta();
    const std::int64_t dy = ev[pos + 1].Delta();
    ev.swap(pos, pos + 1);
    ev[pos].SetDelta(static_cast<std::int32_t>(dx + dy));
    ev[pos + 1].SetDelta(static_cast<std::int32_t>(-dy));
    if (pos + 2 < ev.size()) {
        ev[pos + 2].SetDelta(static_cast<std::int32_t>(ev[pos + 2].Delta() + dy));
    }
}

} // namespace

// A position past the end appends. No neighbouring delta is adjusted, so the events behind the new
// one move later by its delta; InsertBefore splits an existing delta instead.
void CMidiTrack::Insert(std::size_t pos, CAnalysisEvent ev)
{
    events_.insert(std::min(pos, events_.size()), std::move(ev));
}

// Places ev offset ticks ahead of the event at pos by splitting that event's delta: with delta 10
// and offset 4 the new event gets 6 and the old one keeps 4. The delta ev arrives with is
// overwritten. Since pos must name an existing event, this cannot append.
bool CMidiTrack::InsertBefore(std::size_t pos, std::int32_t offset, CAnalysisEvent ev)
{
    if (pos >= events_.size() || offset < 0 || events_[pos].Delta() < offset) {
        return false;
    }
    ev.SetDelta(events_[pos].Delta() - offset);
    events_[pos].SetDelta(offset);
    events_.insert(pos, std::move(ev));
    return true;
}

// Makes the same split as InsertBefore for the first member only. The others keep the deltas they
// came with, so time they add pushes the event at pos and its followers later. Returns the number
// inserted, 0 for an empty group and -1 when the position or offset is refused.
int CMidiTrack::InsertGroup(
    std::size_t pos, std::int32_t offset, std::vector<CAnalysisEvent> group, bool repair)
{
    if (pos >= events_.size() || offset < 0 || events_[pos].Delta() < offset) {
        return -1;
    }
    if (group.empty()) {
        return 0;
    }
    group[0].SetDelta(events_[pos].Delta() - offset);
    events_[pos].SetDelta(offset);
    std::size_t at = pos;
    for (CAnalysisEvent& e : group) {
        events_.insert(at++, std::move(e));
    }
    if (repair) {
        RepairBar(pos, false);
    }
    return static_cast<int>(group.size());
}

void CMidiTrack::Erase(std::size_t pos)
{
    if (pos >= events_.size()) {
        return;
    }
    // The next event inherits the erased delta and so keeps its time.
    if (pos + 1 < events_.size()) {
        events_[pos + 1].SetDelta(events_[pos + 1].Delta() + events_[pos].Delta());
    }
    events_.erase(pos);
}

// Deltas of dead events pile up in carry until the next live event takes them: 5, 3 (dead), 2
// (dead), 4 become 5, 9. Behind the last live event the carry is dropped, as no time depends on
// it.
std::size_t CMidiTrack::EraseDead()
{
    std::int64_t carry = 0;
    std::size_t dead = 0;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        CAnalysisEvent& e = events_[i];
        if (e.IsDead()) {
            carry += e.Delta();
            ++dead;
        } else if (carry != 0) {
            e.SetDelta(static_cast<std::int32_t>(e.Delta() + carry));
            carry = 0;
        }
    }
    if (dead > 0) {
        events_.erase_if([](const CAnalysisEvent& e) { return e.IsDead(); });
    }
    return dead;
}

// Moves one event in time without reordering: what it gains, its follower loses. A true result
// means one of these two deltas is now negative, so the caller has to exchange events to get back
// into time order.
bool CMidiTrack::Shift(std::size_t pos, std::int64_t delta)
{
    if (pos >= events_.size()) {
        return false;
    }
    CAnalysisEvent& e = events_[pos];
    e.SetDelta(static_cast<std::int32_t>(e.Delta() + delta));
    bool negative = e.Delta() < 0;
    if (pos + 1 < events_.size()) {
        CAnalysisEvent& n = events_[pos + 1];
        n.SetDelta(static_cast<std::int32_t>(n.Delta() - delta));
        negative = negative || n.Delta() < 0;
    }
    return negative;
}

void CMidiTrack::SwapWithNext(std::size_t pos)
{
    if (pos + 1 >= events_.size()) {
        return;
    }
    // An event ahead of a later one first takes that one's time, so the exchange leaves a delta of
    // 0 between them. With a negative delta the exchange alone puts the pair in order and both
    // keep their times.
    if (events_[pos + 1].Delta() > 0) {
        Shift(pos, events_[pos + 1].Delta());
    }
    Exchange(events_, pos);
}

void CMidiTrack::SwapWithPrevious(std::size_t pos)
{
    if (pos == 0 || pos >= events_.size()) {
        return;
    }
    const std::int32_t d = events_[pos].Delta();
    // The mirror of SwapWithNext: a later event first drops to the previous one's time, and its
    // follower takes up d to stay where it is.
    if (d > 0) {
        events_[pos].SetDelta(0);
        if (pos + 1 < events_.size()) {
            events_[pos + 1].SetDelta(events_[pos + 1].Delta() + d);
        }
    }
    Exchange(events_, pos - 1);
}

// Gives the result of repeated SwapWithPrevious calls in one pass: the event takes the time of the
// one at to, and those it passes keep theirs. Deltas 5, 3, 2, 4 with from 2 and to 0 become 5, 0,
// 3, 6.
void CMidiTrack::MoveBackTo(std::size_t from, std::size_t to)
{
    if (from >= events_.size() || to >= from) {
        return;
    }
    for (std::size_t j = to; j <= from; ++j) {
        if (events_[j].Delta() < 0) {
            // Times that go back: the swaps keep their own rules.
            for (std::size_t k = from; k > to; --k) {
                SwapWithPrevious(k);
            }
            return;
        }
    }
    const std::int32_t movedDelta = events_[from].Delta();
    const std::int32_t toDelta = events_[to].Delta();
    CAnalysisEvent moved = std::move(events_[from]);
    for (std::size_t j = from; j > to; --j) {
        events_[j] = std::move(events_[j - 1]);
    }
    moved.SetDelta(toDelta);
    events_[to] = std::move(moved);
    // This is the event that stood at to; it now shares its time with the moved one just ahead of
    // it.
    events_[to + 1].SetDelta(0);
    if (from + 1 < events_.size()) {
        events_[from + 1].SetDelta(events_[from + 1].Delta() + movedDelta);
    }
}

int CMidiTrack::MoveLater(std::size_t pos, std::int64_t delta, std::size_t* newPos)
{
    if (newPos) {
        *newPos = pos;
    }
    if (pos >= events_.size() || delta == 0) {
        return 0;
    }
    // Only a note-on going later can run into its own note-off, so only here are the note-off and
    // the length looked up. Otherwise the list size is passed, which stands for no note-off.
    if (delta > 0 && events_[pos].IsNoteOn()) {
        const std::size_t off = FindNoteOff(pos);
        std::int64_t length = 0;
        for (std::size_t j = pos + 1; j <= off && j < events_.size(); ++j) {
            length += events_[j].Delta();
        }
        return MoveLaterKnown(pos, delta, off, length, newPos);
    }
    return MoveLaterKnown(pos, delta, events_.size(), 0, newPos);
}

// Returns the places moved, negative towards the start, and puts the final index in newPos. For a
// note-on going later, off and length must describe that very note, because they decide whether it
// survives.
int CMidiTrack::MoveLaterKnown(
    std::size_t pos, std::int64_t delta, std::size_t off, std::int64_t length, std::size_t* newPos)
{
    if (newPos) {
        *newPos = pos;
    }
    if (pos >= events_.size() || delta == 0) {
        return 0;
    }
    if (delta > 0) {
        // A note-on reaching its note-off would leave no length: length 5 with delta 5 already
        // removes the note. The events are only killed, not erased, so indexes stay valid.
        if (events_[pos].IsNoteOn() && (off >= events_.size() || length <= delta)) {
            RemoveNote(pos, off);
            return 0;
        }
        Shift(pos, delta);
        int places = 0;
        // Stops at a delta of 0, so the event stays ahead of those already at its new time. Moving
        // the first of 10, 4, 6 by 5 goes through 15, -1, 6 to 14, 1, 5.
        while (pos + 1 < events_.size() && events_[pos + 1].Delta() < 0) {
            Exchange(events_, pos);
            ++pos;
            ++places;
        }
        if (newPos) {
            *newPos = pos;
        }
        return places;
    }
    // A negative delta: the event goes earlier, after the events already at
    // its new time.
    Shift(pos, delta);
    int places = 0;
    while (pos > 0 && events_[pos].Delta() < 0) {
        Exchange(events_, pos - 1);
        --pos;
        --places;
    }
    if (pos == 0 && events_[0].Delta() < 0) {
        // Nothing stands before time 0.
        const std::int32_t d = events_[0].Delta();
        // The part of the move that was cut off is taken back from the follower: deltas 3, 4 moved
        // by -5 pass through -2, 9 and end as 0, 7.
        events_[0].SetDelta(0);
        if (events_.size() > 1) {
            events_[1].SetDelta(events_[1].Delta() + d);
        }
    }
    if (newPos) {
        *newPos = pos;
    }
    return places;
}

// Finds the earliest event standing strictly after the new time, with acc the time from it to pos.
// For deltas 0, 10, 4, 6, pos 3 and mag 8 the new time is 12, so the result is 2 with acc 6; an
// event exactly at the new time is not drawn along.
std::size_t CMidiTrack::FirstDrawnAlong(std::size_t pos, std::int64_t mag, std::int64_t* acc) const
{
    std::size_t first = pos;
    *acc = 0;
    while (first > 0 && *acc + events_[first].Delta() < mag) {
        *acc += events_[first].Delta();
        --first;
    }
    return first;
}

// Pulls the events in between along instead of passing them, so no index changes. Deltas 0, 10, 4,
// 6 with pos 3 and delta -8 become 0, 10, 2, 0, and the follower gains 8.
void CMidiTrack::MoveEarlier(std::size_t pos, std::int64_t delta)
{
    if (pos >= events_.size() || delta >= 0) {
        return;
    }
    const std::int64_t mag = -delta;
    std::int64_t acc = 0;
    const std::size_t first = FirstDrawnAlong(pos, mag, &acc);
    std::int64_t reduceFirst = mag - acc;
    std::int64_t moved = mag;
    if (first == 0) {
        // Nothing goes before time 0.
        const std::int64_t time = acc + events_[0].Delta();
        const std::int64_t target = std::max<std::int64_t>(0, time - mag);
        reduceFirst = events_[0].Delta() - target;
        moved = time - target;
    }
    // Everything from there up to the moved event is put at the new time.
    events_[first].SetDelta(static_cast<std::int32_t>(events_[first].Delta() - reduceFirst));
    for (std::size_t i = first + 1; i <= pos; ++i) {
        events_[i].SetDelta(0);
    }
    if (pos + 1 < events_.size()) {
        events_[pos + 1].SetDelta(static_cast<std::int32_t>(events_[pos + 1].Delta() + moved));
    }
}

int CMidiTrack::Move(std::size_t pos, std::int64_t delta, std::size_t* newPos)
{
    if (newPos) {
        *newPos = pos;
    }
    if (pos >= events_.size() || delta == 0) {
        return 0;
    }
    if (delta < 0) {
        std::size_t off = events_.size();
        if (events_[pos].IsNoteOn()) {
            off = FindNoteOff(pos);
        }
        MoveEarlier(pos, delta);
        // MoveEarlier kept the order, so off still names the note-off, which follows by the same
        // delta. A move to a later time leaves the note-off alone and shortens the note instead.
        if (off < events_.size() && events_[off].IsStandardNoteOff()) {
            MoveLater(off, delta);
        }
        return 0;
    }
    return MoveLater(pos, delta, newPos);
}

// Works like Move to an earlier time, except that a note both struck and ended among the events
// drawn along keeps its note-off where it was; otherwise both ends would land on the new time.
// Returns the new index of the moved event.
std::size_t CMidiTrack::MoveEarlierSparingNotes(std::size_t pos, std::int64_t delta)
{
    if (pos >= events_.size() || delta >= 0) {
        return pos;
    }
    const std::int64_t mag = -delta;
    // The events drawn along: [first, pos) all stand after the new time.
    std::int64_t acc = 0;
    const std::size_t first = FirstDrawnAlong(pos, mag, &acc);
    if (first == pos) {
        Move(pos, delta);
        return pos;
    }
    // Times from the event before `first` (from 0 when first is 0).
    std::vector<std::int64_t> rel(pos - first + 1);
    std::int64_t t = 0;
    for (std::size_t j = first; j <= pos; ++j) {
        t += events_[j].Delta();
        rel[j - first] = t;
    }
    const std::int64_t newRel = std::max<std::int64_t>(0, rel.back() - mag);
    // Notes sounding from the new time on: those struck at the new time
    // before `first`, then those struck among the events drawn along.
    std::vector<bool> struck(16 * 128, false);
    const auto slot = [](const CAnalysisEvent& e) {
        const int c = e.Channel();
        const int k = e.Key();
        return (c >= 0 && c < 16 && k >= 0 && k < 128) ? c * 128 + k : -1;
    };
    // A newRel of 0 means the event before first stands exactly at the new time. The walk back
    // ends at the first nonzero delta, which belongs to the earliest event at that time.
    if (first > 0 && newRel == 0) {
        std::size_t j = first;
        while (j > 0) {
            --j;
            const int at = slot(events_[j]);
            if (at >= 0 && events_[j].IsNoteOn()) {
                struck[static_cast<std::size_t>(at)] = true;
            }
            if (events_[j].Delta() != 0) {
                break;
            }
        }
    }
    const int own = events_[pos].IsNoteEvent() ? slot(events_[pos]) : -1;
    std::vector<bool> spared(pos - first, false);
    std::size_t nSpared = 0;
    for (std::size_t j = first; j < pos; ++j) {
        const CAnalysisEvent& e = events_[j];
        const int at = slot(e);
        if (at < 0) {
            continue;
        }
        if (e.IsNoteOn()) {
            struck[static_cast<std::size_t>(at)] = true;
        } else if (e.IsStandardNoteOff() && struck[static_cast<std::size_t>(at)]) {
            struck[static_cast<std::size_t>(at)] = false;
            // A note-off for the moved event's own channel and key is still drawn along, so that
            // it comes before the moved event and not after it.
            if (at != own) {
                spared[j - first] = true;
                ++nSpared;
            }
        }
    }
    if (nSpared == 0) {
        Move(pos, delta);
        return pos;
    }
    const std::size_t off = events_[pos].IsNoteOn() ? FindNoteOff(pos) : events_.size();
    // The drawn events and the moved one at the new time, then the spared
    // note-offs at their own times.
    std::vector<CAnalysisEvent> block;
    std::vector<std::int64_t> times;
    block.reserve(pos - first + 1);
    times.reserve(pos - first + 1);
    // Times 10 (note-on), 14 (its note-off) and 20 (moved by -12) become 8, 8 and 14, with the
    // note-off now last. The block refills the same slots, so indexes behind pos stay valid.
    for (const bool sparedPass : { false, true }) {
        for (std::size_t j = first; j <= pos; ++j) {
            if ((j < pos && spared[j - first]) == sparedPass) {
                block.push_back(std::move(events_[j]));
                times.push_back(sparedPass ? rel[j - first] : newRel);
            }
        }
    }
    std::int64_t prev = 0;
    for (std::size_t b = 0; b < block.size(); ++b) {
        block[b].SetDelta(static_cast<std::int32_t>(times[b] - prev));
        prev = times[b];
        events_[first + b] = std::move(block[b]);
    }
    if (pos + 1 < events_.size()) {
        events_[pos + 1].SetDelta(static_cast<std::int32_t>(events_[pos + 1].Delta() + rel.back() - prev));
    }
    // The distance really moved is used here, which is smaller than delta when the new time was
    // held at 0.
    if (off < events_.size() && events_[off].IsStandardNoteOff()) {
        MoveLater(off, newRel - rel.back());
    }
    return pos - nSpared;
}

// Moves the note-off of a note no longer than delta by delta, so that moving the note-on by the
// same amount does not make MoveLaterKnown remove it. With length 3 and delta 5 the note-off goes
// to 8; a note of length 8 is left alone.
void CMidiTrack::CarryShortNoteOff(std::size_t pos, std::int64_t delta)
{
    if (pos >= events_.size() || delta <= 0 || !events_[pos].IsNoteOn()) {
        return;
    }
    const int c = events_[pos].Channel();
    const int k = events_[pos].Key();
    std::int64_t span = 0;
    for (std::size_t j = pos + 1; j < events_.size(); ++j) {
        span += events_[j].Delta();
        if (span > delta) {
            return;
        }
        if (events_[j].IsNoteOffOf(c, k)) {
            if (span > 0 && events_[j].IsStandardNoteOff()) {
                MoveLater(j, delta);
            }
            return;
        }
    }
}

void CMidiTrack::RemoveNote(std::size_t on, std::size_t off)
{
    const bool haveOff = off < events_.size();
    if (on >= events_.size()) {
        return;
    }
    const CAnalysisEvent& onEv = events_[on];
    const int c = onEv.Channel();
    const int p = onEv.Key();
    if (haveOff) {
        const CAnalysisEvent& offEv = events_[off];
        if (onEv.IsMarkerNoteOn() && offEv.IsStandardNoteOff()) {
            // The note resumed after a bar line goes: its first half ends with
            // the real note-off instead of the proprietary one.
            for (std::size_t j = on; j-- > 0;) {
                if (events_[j].IsMarkerNoteOff() && events_[j].IsNoteOffOf(c, p)) {
                    // Only the CMidiMessage part is assigned, so what the event holds outside that
                    // base stays.
                    static_cast<CMidiMessage&>(events_[j]) = static_cast<const CMidiMessage&>(offEv);
                    break;
                }
            }
        } else if (offEv.IsMarkerNoteOff() && onEv.IsStandardNoteOn()) {
            // The first half goes: the second half starts with the real note-on.
            for (std::size_t j = off + 1; j < events_.size(); ++j) {
                if (events_[j].IsMarkerNoteOn() && events_[j].IsNoteOnOf(c, p)) {
                    static_cast<CMidiMessage&>(events_[j]) = static_cast<const CMidiMessage&>(onEv);
                    break;
                }
            }
        }
        // The kills come last because the copies above read both events.
        events_[off].Kill();
    }
    events_[on].Kill();
}

} // namespace midiimport
