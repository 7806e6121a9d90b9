// CMidiTrack: reading a track chunk, times, look-ups and per-event resets.
#include "midiimport/midi_track.h"

namespace midiimport {

namespace {

// Applies `edit` to every event of the list, in order.
template<class Edit> void ForEachEvent(EventList& events, Edit edit)
{
    for (std::size_t i = 0; i < events.size(); ++i) {
        edit(events[i]);
    }
}

// The time of the first event that `stops` accepts (its delta included), or
// the time of the whole list when none does.
template<class Stop> std::int64_t TimeOfFirst(const EventList& events, Stop stops)
{
    std::int64_t t = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        t += events[i].Delta();
        if (stops(events[i])) {
            return t;
        }
    }
    // A caller cannot tell from the value whether the last event matched or none did; an empty
    // list gives 0.
    return t;
}

} // namespace

CMidiTrack::CMidiTrack(int ticksPerQuarter)
    : division_(ticksPerQuarter)
{
}

// The tag is stored for the caller to look at. Once tag and length are read, the reader ends at
// the chunk's end even when the result is false, which ReadTracks relies on to find the next
// chunk.
bool CMidiTrack::ReadChunk(ByteReader& in)
{
    std::uint8_t tag[4];
    std::uint32_t length = 0;
    if (!in.ReadBytes(tag, 4) || !in.ReadBE32(length)) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        tag_[i] = static_cast<char>(tag[i]);
    }
    chunkLength_ = length;
    const std::size_t start = in.Position();
    const std::size_t outerLimit = in.Limit();
    std::size_t end = start + static_cast<std::size_t>(length);
    if (end > outerLimit) {
        end = outerLimit; // a chunk running past the data stops at its end
    }
    // Narrowing the limit keeps a damaged event from reading on into the next chunk; the outer
    // limit is put back after the loop.
    in.SetLimit(end);
    std::uint8_t running = 0;
    std::int64_t total = 0;
    bool ok = true;
    while (in.Position() < end) {
        CAnalysisEvent ev;
        // An unreadable event ends the track but does not refuse it: the events before it are kept
        // and the result stays true.
        if (!ev.Read(in, running)) {
            break;
        }
        total += ev.Delta();
        // The total is checked before the event is stored, and passing the limit refuses the whole
        // chunk instead of cutting it short.
        if (total > kMaxTrackTicks) {
            ok = false;
            break;
        }
        if (ev.IsChannelMessage()) {
            int c = ev.Channel(true);
            if (c < 16) {
                channelMask_ |= static_cast<std::uint16_t>(1u << c);
            }
        }
        // Only channel statuses are remembered here for running status; a meta or system exclusive
        // event does not replace the one remembered.
        if (ev.Status() >= 0x80 && ev.Status() <= 0xEF) {
            running = ev.Status();
        }
        events_.push_back(std::move(ev));
    }
    in.SetLimit(outerLimit);
    // The loop may have stopped early, so the position is set to the end explicitly.
    in.Seek(end);
    SignaturesFirstAtEachTick();
    if (ok) {
        SwingStatisticsCompute();
    }
    return ok;
}

// Works tick by tick and touches a tick only when a signature follows its first note-on. The
// events from that note-on onwards are then split into signatures and others, both keeping their
// order.
void CMidiTrack::SignaturesFirstAtEachTick()
{
    const auto isSignature = [](const CAnalysisEvent& e) {
        return e.IsStandardTimeSignature() || e.IsStandardKeySignature() || e.IsStandardTempo() || e.IsTrackName();
    };
    const std::size_t n = events_.size();
    std::vector<CAnalysisEvent> rest;
    for (std::size_t i = 0; i < n;) {
        // [i, j): the events of one tick.
        std::size_t j = i + 1;
        // A delta of 0 means the same tick as the event before, so a group runs until the next
        // delta above 0.
        while (j < n && events_[j].Delta() == 0) {
            ++j;
        }
        // The first note-on of the tick; a signature after it moves to just
        // before it (note-offs and the rest keep their places).
        std::size_t first = j;
        // `first` equal to j means that no note-on has been met yet; once one is found it stays
        // fixed, and the scan ends at the first signature behind it.
        bool late = false;
        for (std::size_t k = i; k < j && !late; ++k) {
            if (first == j && events_[k].IsStandardNoteOn()) {
                first = k;
            }
            late = first < k && isSignature(events_[k]);
        }
        if (late) {
            // The event that leads the tick carries its whole delta and may be about to move, so
            // the value is saved first.
            const std::int32_t delta = events_[i].Delta();
            rest.clear();
            // For note-off, note-on A, tempo, note-on B, key signature, `first` is 1: tempo and
            // key go to places 1 and 2, A and B wait in `rest` and return to places 3 and 4.
            std::size_t out = first;
            for (std::size_t k = first; k < j; ++k) {
                if (isSignature(events_[k])) {
                    if (out != k) {
                        events_[out] = std::move(events_[k]);
                    }
                    ++out;
                } else {
                    rest.push_back(std::move(events_[k]));
                }
            }
            for (CAnalysisEvent& e : rest) {
                events_[out++] = std::move(e);
            }
            // The tick's delta goes to whichever event now leads and the others get 0, so no
            // absolute time changes.
            for (std::size_t k = i; k < j; ++k) {
                events_[k].SetDelta(k == i ? delta : 0);
            }
        }
        i = j;
    }
}

void CMidiTrack::ChannelMaskCompute()
{
    // Starting from 0 drops channels whose events have since been erased; ReadChunk only adds
    // bits.
    channelMask_ = 0;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const CAnalysisEvent& e = events_[i];
        if (e.IsChannelMessage()) {
            channelMask_ |= static_cast<std::uint16_t>(1u << e.Channel(true));
        }
    }
}

// Walks from the start on each call, so calling it for every event of a long track costs quadratic
// time; a running sum is better there. A position past the end gives the sum of all deltas, which
// TotalTime uses.
std::int64_t CMidiTrack::TimeAt(std::size_t pos) const
{
    std::int64_t t = 0;
    for (std::size_t i = 0; i <= pos && i < events_.size(); ++i) {
        t += events_[i].Delta();
    }
    return t;
}

std::int64_t CMidiTrack::Length() const
{
    return TimeOfFirst(events_, [](const CAnalysisEvent& e) { return e.IsEndOfTrack(); });
}

std::int64_t CMidiTrack::TotalTime() const
{
    return TimeAt(events_.size());
}

// Without an earlier bar marker the distance is taken from the start of the track.
std::int64_t CMidiTrack::TimeSinceBar(std::size_t pos) const
{
    std::int64_t t = 0;
    std::int64_t bar = 0;
    for (std::size_t i = 0; i <= pos && i < events_.size(); ++i) {
        t += events_[i].Delta();
        // A bar marker at `pos` itself does not count, so asking at a marker gives the length of
        // the bar it closes. With markers at 0 and 384, the second one yields 384 and a note at
        // 480 yields 96.
        if (events_[i].IsBarMarker() && i < pos) {
            bar = t;
        }
    }
    return t - bar;
}

// The nearest later note-off of the same channel and key is taken, without counting other note-ons
// of that key in between. Size() stands both for no match and for a position past the end, so
// check it before using it as an index. That `pos` holds a note-on is up to the caller.
std::size_t CMidiTrack::FindNoteOff(std::size_t pos) const
{
    if (pos >= events_.size()) {
        return events_.size();
    }
    const CAnalysisEvent& on = events_[pos];
    const int c = on.Channel();
    const int p = on.Key();
    for (std::size_t j = pos + 1; j < events_.size(); ++j) {
        if (events_[j].IsNoteOffOf(c, p)) {
            return j;
        }
    }
    return events_.size();
}

// Marker note-ons count as well as standard ones. A track without notes gives its total time, so
// use HasStandardNoteOn to ask whether there are any real ones.
std::int64_t CMidiTrack::FirstNoteTime() const
{
    return TimeOfFirst(events_, [](const CAnalysisEvent& e) { return e.IsNoteOn(); });
}

bool CMidiTrack::HasStandardNoteOn() const
{
    for (std::size_t i = 0; i < events_.size(); ++i) {
        if (events_[i].IsStandardNoteOn()) {
            return true;
        }
    }
    return false;
}

// The limit is inclusive and a later signature replaces an earlier one. `out` is written only when
// one is found, unlike in LastTempoBefore.
bool CMidiTrack::LastKeyBefore(std::int64_t limit, KeySignature* out) const
{
    std::int64_t t = 0;
    bool found = false;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const CAnalysisEvent& e = events_[i];
        t += e.Delta();
        // Signatures at the first note's tick count whichever comes first.
        if (t > limit) {
            break;
        }
        KeySignature ks;
        if (e.IsStandardKeySignature(&ks)) {
            if (out) {
                *out = ks;
            }
            found = true;
        }
    }
    return found;
}

bool CMidiTrack::LastTempoBefore(std::int64_t limit, std::uint32_t* microseconds, std::uint32_t* bpm) const
{
    // The defaults are written before the search, so the outputs hold a tempo even when the result
    // is false.
    if (microseconds) {
        *microseconds = 500000;
    }
    if (bpm) {
        *bpm = 120;
    }
    std::int64_t t = 0;
    bool found = false;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const CAnalysisEvent& e = events_[i];
        t += e.Delta();
        if (t > limit) {
            break;
        }
        if (e.IsStandardTempo(microseconds, bpm)) {
            found = true;
        }
    }
    return found;
}

bool CMidiTrack::FirstTimeSignature(TimeSignature* out) const
{
    // Before the music: up to the first note-on's tick, so that a signature
    // written at that tick after the note-on still counts.
    std::int64_t t = 0;
    // -1 means no note-on yet, as 0 is a valid time for the first note.
    std::int64_t firstNote = -1;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const CAnalysisEvent& e = events_[i];
        t += e.Delta();
        // With the first note at tick 0, a signature later in that tick is still found, while one
        // at tick 1 ends the search. A track without notes is searched to its end.
        if (firstNote >= 0 && t > firstNote) {
            break;
        }
        if (e.IsNoteOn() && firstNote < 0) {
            firstNote = t;
        }
        if (e.IsStandardTimeSignature(out)) {
            return true;
        }
    }
    // A miss sets `out` to 4/4, the power of 2 standing for a denominator of 4.
    if (out) {
        *out = TimeSignature {};
    }
    return false;
}

std::string CMidiTrack::CopyrightText() const
{
    for (std::size_t i = 0; i < events_.size(); ++i) {
        if (events_[i].IsCopyright()) {
            return events_[i].PayloadText();
        }
    }
    return {};
}

// The first track name decides even if its text is empty, so an empty result can also mean a blank
// name; CMidiSong::Title treats both alike and goes on to the next track.
std::string CMidiTrack::TrackNameText() const
{
    for (std::size_t i = 0; i < events_.size(); ++i) {
        if (events_[i].IsTrackName()) {
            return events_[i].PayloadText();
        }
    }
    return {};
}

// Like the clears below, this changes events in place and neither adds nor removes any, so indices
// held by a caller stay valid.
void CMidiTrack::ResetAnalysis()
{
    ForEachEvent(events_, [](CAnalysisEvent& e) { e.ResetAnalysis(); });
}

void CMidiTrack::ClearStrandsAndDurations()
{
    ForEachEvent(events_, [](CAnalysisEvent& e) { e.ClearStrandAndDurations(); });
}

void CMidiTrack::ClearDurations()
{
    ForEachEvent(events_, [](CAnalysisEvent& e) { e.ClearDurations(); });
}

void CMidiTrack::ClearStrands()
{
    ForEachEvent(events_, [](CAnalysisEvent& e) { e.ClearStrand(); });
}

void CMidiTrack::ClearEmitted()
{
    ForEachEvent(events_, [](CAnalysisEvent& e) { e.ClearFlags(FLAG_EMITTED); });
}

void CMidiTrack::ClearStrandAssigned()
{
    ForEachEvent(events_, [](CAnalysisEvent& e) { e.ClearFlags(FLAG_STRAND_ASSIGNED); });
}

} // namespace midiimport
