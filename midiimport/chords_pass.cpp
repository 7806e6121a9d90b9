// CMidiSong::ChordsConfirm: the notes of each chord of a strand are aligned
// to one time (a triplet note's time when the chord holds one).
#include "midiimport/midi_song.h"

#include "midiimport/note_state_table.h"
#include "midiimport/progress_notifier.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace midiimport {

namespace {

struct ChordNote {
    std::size_t index;
    std::int64_t time;
};

// The times of a track's events, the note-ons of each strand, the note-offs
// of every channel and key (and of every key whatever its channel) and the
// bar markers, each list in playing order, kept in step with the moves of the
// chord pass. One index serves every strand of the track: a strand's walk
// visits its own note-ons only, and a chord's notes, a note's note-off and
// its length are found without walking the events in between (with many
// voices or many strands, walking the whole track for each strand and each
// chord made the pass quadratic in the file's length).
//
// A track whose times go back somewhere (a negative delta) has no order to
// search by: the index then walks the events as the pass always did.
class ChordPassIndex {
public:
    explicit ChordPassIndex(const EventList& ev)
        : ev_(ev)
    {
        for (std::size_t i = 0; i < ev.size(); ++i) {
            if (ev[i].Delta() < 0) {
                walk_ = true;
                return;
            }
        }
        times_.reserve(ev.size());
        std::int64_t t = 0;
        for (std::size_t i = 0; i < ev.size(); ++i) {
            t += ev[i].Delta();
            times_.push_back(t);
            const CAnalysisEvent& e = ev[i];
            if (e.IsNoteOn()) {
                ons_[e.Strand()].at.push_back(i);
            } else if (e.IsNoteOff()) {
                offs_[OffKey(e.Channel(), e.Key())].at.push_back(i);
                offsOfKey_[e.Key()].at.push_back(i);
            } else if (e.IsBarMarker()) {
                bars_.push_back(i);
            }
        }
    }

    // The strand the walk and the chord searches work on.
    void SetStrand(int channel, int strand)
    {
        channel_ = channel;
        strand_ = strand;
        const auto found = ons_.find(strand);
        strandOns_ = found == ons_.end() ? nullptr : &found->second.at;
    }

    // True when the index walks the events (see above).
    bool Walks() const { return walk_; }
    std::int64_t TimeAt(std::size_t i) const { return times_[i]; }

    // Ticks from the event at `from` to the later one at `to`.
    std::int64_t Ticks(std::size_t from, std::size_t to) const
    {
        if (!walk_) {
            return times_[to] - times_[from];
        }
        std::int64_t ticks = 0;
        for (std::size_t j = from + 1; j <= to; ++j) {
            ticks += ev_[j].Delta();
        }
        return ticks;
    }

    bool IsStrandOn(const CAnalysisEvent& e) const
    {
        return e.IsNoteOn() && e.Channel() == channel_ && e.Strand() == strand_;
    }

    // The first note-on of the strand at or after `pos`; the end of the
    // list for none.
    std::size_t StrandOnFrom(std::size_t pos) const
    {
        if (strandOns_ != nullptr) {
            for (auto it = std::lower_bound(strandOns_->begin(), strandOns_->end(), pos); it != strandOns_->end();
                 ++it) {
                if (IsStrandOn(ev_[*it])) {
                    return *it;
                }
            }
        }
        return ev_.size();
    }

    // The first bar marker at or after `pos`; the end of the list for none.
    std::size_t BarFrom(std::size_t pos) const
    {
        const auto it = std::lower_bound(bars_.begin(), bars_.end(), pos);
        return it == bars_.end() ? ev_.size() : *it;
    }

    // True when a note-off of `key` (any channel) stands after `from` and
    // before `to`.
    bool NoteOffOfKeyBetween(int key, std::size_t from, std::size_t to) const
    {
        const auto found = offsOfKey_.find(key);
        if (found == offsOfKey_.end()) {
            return false;
        }
        const std::vector<std::size_t>& list = found->second.at;
        const auto it = std::upper_bound(list.begin(), list.end(), from);
        return it != list.end() && *it < to;
    }

    // Calls f(index, time) for each note-on of the strand after `pos` that
    // starts before `end`, in order, with times counted from `posTime` as
    // the time of the event at `pos`.
    template<class F> void OnsBefore(std::size_t pos, std::int64_t posTime, std::int64_t end, F f) const
    {
        if (walk_) {
            std::int64_t t = posTime;
            for (std::size_t k = pos + 1; k < ev_.size(); ++k) {
                t += ev_[k].Delta();
                if (t >= end) {
                    break;
                }
                if (IsStrandOn(ev_[k])) {
                    f(k, t);
                }
            }
            return;
        }
        if (strandOns_ == nullptr) {
            return;
        }
        const std::int64_t shift = posTime - times_[pos];
        for (auto it = std::upper_bound(strandOns_->begin(), strandOns_->end(), pos); it != strandOns_->end(); ++it) {
            const std::int64_t t = times_[*it] + shift;
            if (t >= end) {
                break;
            }
            if (IsStrandOn(ev_[*it])) {
                f(*it, t);
            }
        }
    }

    // The first note-off of (channel, key) after `pos` (key 255 matches any
    // key), or the end of the list.
    std::size_t NoteOffAfter(std::size_t pos, int channel, int key) const
    {
        if (walk_ || key == 255) {
            for (std::size_t j = pos + 1; j < ev_.size(); ++j) {
                if (ev_[j].IsNoteOffOf(channel, key)) {
                    return j;
                }
            }
            return ev_.size();
        }
        const auto found = offs_.find(OffKey(channel, key));
        if (found == offs_.end()) {
            return ev_.size();
        }
        const std::vector<std::size_t>& list = found->second.at;
        const auto it = std::upper_bound(list.begin(), list.end(), pos);
        return it == list.end() ? ev_.size() : *it;
    }

    // After CMidiTrack::MoveEarlier put the event at `pos` (and every event
    // between its new and old time) at `time`.
    void MovedEarlier(std::size_t pos, std::int64_t time)
    {
        for (std::size_t j = pos + 1; j-- > 0 && times_[j] > time;) {
            times_[j] = time;
        }
    }

    // The first place whose time is `time` or later.
    std::size_t FirstAtOrAfter(std::int64_t time) const
    {
        return static_cast<std::size_t>(std::lower_bound(times_.begin(), times_.end(), time) - times_.begin());
    }

    // After the events from `lo` to `hi` were put in a new order: the event
    // that stood at lo + k stands at to[k] now, and the event now at lo + k
    // has the time times[k]. Each list holding an event of the range is
    // renumbered once.
    void Permuted(std::size_t lo, std::size_t hi, const std::vector<std::size_t>& to,
        const std::vector<std::int64_t>& times)
    {
        for (std::size_t k = 0; k < times.size(); ++k) {
            times_[lo + k] = times[k];
        }
        touched_.clear();
        ++stamp_;
        bool bars = false;
        for (std::size_t j = lo; j <= hi; ++j) {
            const CAnalysisEvent& e = ev_[j];
            if (e.IsNoteOn()) {
                Touch(ons_, e.Strand());
            } else if (e.IsNoteOff()) {
                Touch(offs_, OffKey(e.Channel(), e.Key()));
                Touch(offsOfKey_, e.Key());
            } else if (e.IsBarMarker()) {
                bars = true;
            }
        }
        for (List* list : touched_) {
            Renumber(list->at, lo, hi, to);
        }
        if (bars) {
            Renumber(bars_, lo, hi, to);
        }
    }

    // Before CMidiTrack::RemoveNote kills the note-on at `on` and its
    // note-off at `off` (the end of the list for none).
    void Removing(std::size_t on, std::size_t off)
    {
        if (const auto found = ons_.find(ev_[on].Strand()); found != ons_.end()) {
            Drop(found->second.at, on);
        }
        if (off < ev_.size() && ev_[off].IsNoteOff()) {
            if (const auto found = offs_.find(OffKey(ev_[off].Channel(), ev_[off].Key())); found != offs_.end()) {
                Drop(found->second.at, off);
            }
            if (const auto found = offsOfKey_.find(ev_[off].Key()); found != offsOfKey_.end()) {
                Drop(found->second.at, off);
            }
        }
    }

private:
    // A list of places, and the mark of the last move that renumbered it.
    struct List {
        std::vector<std::size_t> at;
        std::uint64_t stamp = 0;
    };
    using Lists = std::unordered_map<int, List>;

    void Touch(Lists& lists, int name)
    {
        const auto found = lists.find(name);
        if (found != lists.end() && found->second.stamp != stamp_) {
            found->second.stamp = stamp_;
            touched_.push_back(&found->second);
        }
    }

    static int OffKey(int channel, int key) { return channel * 256 + key; }

    static void Drop(std::vector<std::size_t>& list, std::size_t pos)
    {
        const auto it = std::lower_bound(list.begin(), list.end(), pos);
        if (it != list.end() && *it == pos) {
            list.erase(it);
        }
    }

    // The entries of `list` from `lo` to `hi` follow the new order of that
    // range; the list stays in order.
    static void Renumber(
        std::vector<std::size_t>& list, std::size_t lo, std::size_t hi, const std::vector<std::size_t>& to)
    {
        const auto b = std::lower_bound(list.begin(), list.end(), lo);
        const auto e = std::upper_bound(b, list.end(), hi);
        for (auto it = b; it != e; ++it) {
            *it = to[*it - lo];
        }
        std::sort(b, e);
    }

    const EventList& ev_;
    int channel_ = -1;
    int strand_ = -1;
    bool walk_ = false;
    std::vector<std::int64_t> times_;
    Lists ons_; // by strand
    const std::vector<std::size_t>* strandOns_ = nullptr;
    Lists offs_; // by channel and key
    Lists offsOfKey_; // by key
    std::vector<std::size_t> bars_;
    std::vector<List*> touched_;
    std::uint64_t stamp_ = 0;
};

// The events from `lo` to `hi` put in the order `order` (old places, each
// once) with the new times `times` (one for each place of the new order);
// the deltas are written again from the times, and the index follows.
void Reorder(CMidiTrack& track, ChordPassIndex& index, std::size_t lo, const std::vector<std::size_t>& order,
    const std::vector<std::int64_t>& times)
{
    EventList& ev = track.Events();
    if (order.empty()) {
        return;
    }
    const std::size_t hi = lo + order.size() - 1;
    std::vector<CAnalysisEvent> events;
    events.reserve(order.size());
    std::vector<std::size_t> to(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        events.push_back(std::move(ev[order[k]]));
        to[order[k] - lo] = lo + k;
    }
    std::int64_t prev = lo > 0 ? index.TimeAt(lo - 1) : 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        events[k].SetDelta(static_cast<std::int32_t>(times[k] - prev));
        prev = times[k];
        ev[lo + k] = std::move(events[k]);
    }
    if (hi + 1 < ev.size()) {
        ev[hi + 1].SetDelta(static_cast<std::int32_t>(index.TimeAt(hi + 1) - prev));
    }
    index.Permuted(lo, hi, to, times);
}

// The chord's notes after the reference `r` go earlier to its time `tr`.
// Moving the last of them draws every event between `tr` and it to `tr`
// (the others with it); then each moved note's standard note-off goes
// earlier by as much as its note-on, so every note keeps its length, and
// stands after the events already at its new time. The note-offs are taken
// out and put back in one merge over the stretch they cross.
bool DrawLaterNotes(CMidiTrack& track, ChordPassIndex& index, const std::vector<ChordNote>& chord, std::size_t r,
    std::int64_t tr)
{
    EventList& ev = track.Events();
    const std::size_t last = chord.back().index;
    const std::int64_t lastTime = chord.back().time;
    if (lastTime <= tr) {
        return false;
    }
    struct OffMove {
        std::size_t at;
        std::int64_t time; // the new time
        std::size_t order; // the order in which the notes are taken, last first
    };
    std::vector<OffMove> offs;
    for (std::size_t i = chord.size(); i-- > r + 1 && chord[i].time > tr;) {
        const CAnalysisEvent& on = ev[chord[i].index];
        const std::size_t off = index.NoteOffAfter(chord[i].index, on.Channel(), on.Key());
        if (off < ev.size() && off > last && ev[off].IsStandardNoteOff()) {
            offs.push_back({ off, index.TimeAt(off) - (chord[i].time - tr), offs.size() });
        }
    }
    track.MoveEarlier(last, tr - lastTime);
    index.MovedEarlier(last, tr);
    if (offs.empty()) {
        return true;
    }
    // A note-off two notes of one key share moves once, with the first of them.
    std::sort(offs.begin(), offs.end(), [](const OffMove& a, const OffMove& b) {
        return a.at != b.at ? a.at < b.at : a.order < b.order;
    });
    offs.erase(std::unique(offs.begin(), offs.end(), [](const OffMove& a, const OffMove& b) { return a.at == b.at; }),
        offs.end());
    const std::size_t lo = last + 1;
    const std::size_t hi = offs.back().at;
    std::vector<std::size_t> moving(hi - lo + 1, 0);
    for (const OffMove& m : offs) {
        moving[m.at - lo] = 1;
    }
    std::stable_sort(offs.begin(), offs.end(),
        [](const OffMove& a, const OffMove& b) { return a.time != b.time ? a.time < b.time : a.order < b.order; });
    std::vector<std::size_t> order;
    std::vector<std::int64_t> times;
    order.reserve(moving.size());
    times.reserve(moving.size());
    std::size_t m = 0;
    for (std::size_t j = lo; j <= hi; ++j) {
        if (moving[j - lo]) {
            continue;
        }
        const std::int64_t t = index.TimeAt(j);
        for (; m < offs.size() && offs[m].time < t; ++m) {
            order.push_back(offs[m].at);
            times.push_back(offs[m].time);
        }
        order.push_back(j);
        times.push_back(t);
    }
    for (; m < offs.size(); ++m) {
        order.push_back(offs[m].at);
        times.push_back(offs[m].time);
    }
    Reorder(track, index, lo, order, times);
    return true;
}

// The chord's notes before the reference `r` go later to its time `tr`,
// each ending before the events already at `tr`, in their order; their
// note-offs stay. A note so short that it would pass its own end keeps its
// length: its note-off goes later with it, before the events already at its
// new time, and no later than the next note-on of its key or the track's
// last event. Only a note with no note-off, or one that a note of its key at
// `tr` would swallow, is removed.
bool PullEarlierNotes(CMidiTrack& track, ChordPassIndex& index, const std::vector<ChordNote>& chord, std::size_t r,
    std::int64_t tr)
{
    EventList& ev = track.Events();
    struct OffMove {
        std::size_t at;
        std::int64_t time; // the new time
    };
    std::vector<std::size_t> kept; // in their order
    std::vector<OffMove> offs;
    bool moved = false;
    const std::size_t q = index.FirstAtOrAfter(tr); // the first event at `tr`
    const std::int64_t lastTime = ev.empty() ? 0 : index.TimeAt(ev.size() - 1);
    for (std::size_t i = r; i-- > 0;) {
        if (chord[i].time >= tr) {
            continue;
        }
        moved = true;
        const std::size_t pos = chord[i].index;
        const int channel = ev[pos].Channel();
        const int key = ev[pos].Key();
        const std::size_t off = index.NoteOffAfter(pos, channel, key);
        const std::int64_t delta = tr - chord[i].time;
        if (off < ev.size() && index.TimeAt(off) - chord[i].time > delta) {
            kept.push_back(pos);
            continue;
        }
        const bool shared
            = std::any_of(offs.begin(), offs.end(), [off](const OffMove& m) { return m.at == off; });
        std::int64_t end = -1;
        if (off < ev.size() && ev[off].IsStandardNoteOff() && !shared) {
            end = std::min(tr + std::max<std::int64_t>(1, index.TimeAt(off) - chord[i].time), lastTime);
            for (std::size_t j = q; j < ev.size() && index.TimeAt(j) < end; ++j) {
                if (ev[j].IsNoteOn() && ev[j].Channel() == channel && ev[j].Key() == key) {
                    end = index.TimeAt(j);
                    break;
                }
            }
        }
        if (end <= tr) {
            // A note-off another note of the key already took stays for it.
            const std::size_t gone = shared ? ev.size() : off;
            index.Removing(pos, gone);
            track.RemoveNote(pos, gone);
            continue;
        }
        kept.push_back(pos);
        offs.push_back({ off, end });
    }
    if (kept.empty()) {
        return moved;
    }
    std::reverse(kept.begin(), kept.end());
    const std::size_t lo = kept.front();
    std::size_t hi = q;
    for (const OffMove& m : offs) {
        hi = std::max(hi, index.FirstAtOrAfter(m.time));
    }
    --hi; // the last event the moves cross
    std::vector<char> moving(hi - lo + 1, 0);
    for (const std::size_t pos : kept) {
        moving[pos - lo] = 1;
    }
    for (const OffMove& m : offs) {
        moving[m.at - lo] = 1;
    }
    std::stable_sort(offs.begin(), offs.end(), [](const OffMove& a, const OffMove& b) { return a.time < b.time; });
    std::vector<std::size_t> order;
    std::vector<std::int64_t> times;
    order.reserve(moving.size());
    times.reserve(moving.size());
    bool placed = false;
    std::size_t m = 0;
    const auto place = [&](std::int64_t before) {
        if (!placed && before >= tr) {
            for (const std::size_t pos : kept) {
                order.push_back(pos);
                times.push_back(tr);
            }
            placed = true;
        }
        for (; placed && m < offs.size() && offs[m].time <= before; ++m) {
            order.push_back(offs[m].at);
            times.push_back(offs[m].time);
        }
    };
    for (std::size_t j = lo; j <= hi; ++j) {
        if (moving[j - lo]) {
            continue;
        }
        place(index.TimeAt(j));
        order.push_back(j);
        times.push_back(index.TimeAt(j));
    }
    place(std::numeric_limits<std::int64_t>::max());
    Reorder(track, index, lo, order, times);
    return true;
}

// The same moves one note at a time, with the track's own edits (a track
// whose times go back, where the index cannot order the events).
bool MoveChordByWalk(CMidiTrack& track, const std::vector<ChordNote>& chord, std::size_t r, std::int64_t tr)
{
    EventList& ev = track.Events();
    bool moved = false;
    const std::size_t last = chord.back().index;
    const std::int64_t lastTime = chord.back().time;
    if (r + 1 < chord.size() && lastTime > tr) {
        moved = true;
        // The note-offs are found first (the notes' places stay put), the
        // last note draws the others with it, then each note-off goes.
        std::vector<std::pair<std::size_t, std::int64_t>> offs;
        for (std::size_t i = chord.size(); i-- > r + 1;) {
            if (chord[i].time <= tr) {
                continue;
            }
            const std::size_t off = track.FindNoteOff(chord[i].index);
            const bool taken = std::any_of(offs.begin(), offs.end(), [off](const auto& o) { return o.first == off; });
            if (off < ev.size() && off > last && ev[off].IsStandardNoteOff() && !taken) {
                offs.emplace_back(off, tr - chord[i].time);
            }
        }
        track.MoveEarlier(last, tr - lastTime);
        for (std::size_t k = 0; k < offs.size(); ++k) {
            std::size_t to = offs[k].first;
            track.MoveLaterKnown(offs[k].first, offs[k].second, ev.size(), 0, &to);
            for (std::size_t l = k + 1; l < offs.size(); ++l) {
                if (offs[l].first >= to && offs[l].first < offs[k].first) {
                    ++offs[l].first;
                }
            }
        }
    }
    // Notes whose times went back before the reference's.
    for (std::size_t i = chord.size(); i-- > r + 1;) {
        if (chord[i].time < tr) {
            track.Move(chord[i].index, tr - chord[i].time);
            moved = true;
        }
    }
    for (std::size_t i = r; i-- > 0;) {
        if (chord[i].time < tr) {
            // A note that would pass its own end takes its note-off with it.
            const std::size_t pos = chord[i].index;
            const std::size_t off = track.FindNoteOff(pos);
            if (off < ev.size() && ev[off].IsStandardNoteOff()) {
                std::int64_t length = 0;
                for (std::size_t j = pos + 1; j <= off; ++j) {
                    length += ev[j].Delta();
                }
                if (length <= tr - chord[i].time) {
                    track.MoveLater(off, tr - chord[i].time + std::max<std::int64_t>(1, length) - length);
                }
            }
        }
        if (chord[i].time != tr) {
            track.Move(chord[i].index, tr - chord[i].time);
            moved = true;
        }
    }
    return moved;
}

// Aligns the chord starting at the note-on `first` of the strand. `t0` is
// the time the walk counted for it, and the times of the chord's notes are
// counted from it. `chord` is the caller's scratch list (kept between calls:
// a chord may hold thousands of notes). Returns true when anything moved.
bool AlignChord(
    CMidiTrack& track, ChordPassIndex& index, std::size_t first, std::int64_t t0, std::vector<ChordNote>& chord)
{
    EventList& ev = track.Events();
    CAnalysisEvent& n0 = ev[first];
    n0.ClearFlags(FLAG_CHORD_MEMBER);
    const std::int64_t end = t0 + n0.Duration();
    chord.clear();
    chord.push_back({ first, t0 });
    index.OnsBefore(first, t0, end, [&](std::size_t k, std::int64_t t) {
        ev[k].SetFlag(FLAG_CHORD_MEMBER, true);
        chord.push_back({ k, t });
    });
    if (chord.size() < 2) {
        return false;
    }
    // The reference: the first note, or the last triplet of the chord when
    // the first note is none.
    std::size_t r = 0;
    if (!n0.HasFlags(FLAG_TRIPLET)) {
        for (std::size_t i = chord.size(); i-- > 1;) {
            if (ev[chord[i].index].HasFlags(FLAG_TRIPLET)) {
                r = i;
                break;
            }
        }
    }
    const std::int64_t tr = chord[r].time;
    const std::uint16_t bits = ev[chord[r].index].Flags() & FLAG_TUPLET_BITS;
    for (std::size_t i = 0; i < chord.size(); ++i) {
        if (i != r) {
            ev[chord[i].index].ReplaceTupletBits(bits);
        }
    }
    if (index.Walks()) {
        return MoveChordByWalk(track, chord, r, tr);
    }
    // The notes after the reference first (the places of the notes before
    // it stay put), then the notes before it.
    const bool later = r + 1 < chord.size() && DrawLaterNotes(track, index, chord, r, tr);
    const bool earlier = PullEarlierNotes(track, index, chord, r, tr);
    return later || earlier;
}

// Stores again the duration of the note-on at `pos` (and on its note-off),
// keeping the rest after it that its span held: the walk below reads the
// duration of a note that has just moved before its bar is paired again.
void RefreshDuration(CMidiTrack& track, const ChordPassIndex& index, std::size_t pos)
{
    EventList& ev = track.Events();
    CAnalysisEvent& on = ev[pos];
    const std::size_t off = index.NoteOffAfter(pos, on.Channel(), on.Key());
    if (off >= ev.size()) {
        return;
    }
    const std::int64_t duration = index.Ticks(pos, off);
    const std::int64_t rest = std::max<std::int64_t>(0, on.Span() - on.Duration());
    on.SetDurations(duration + rest, duration);
    ev[off].SetDurations(duration + rest, duration);
}

} // namespace

namespace {

// The walk of one strand over every event (a track whose times go back).
void ConfirmStrandByWalk(CMidiTrack& track, ChordPassIndex& index, int c, int s)
{
    EventList& ev = track.Events();
    std::vector<ChordNote> chord;
    CNoteStateTable table;
    std::int64_t prevTime = 0;
    int realigned = 0;
    // A bar in which notes moved is paired again once, when the walk
    // leaves it (pairing it after every chord would cost the bar's
    // length for each of its chords).
    bool barMoved = false;
    for (std::size_t i = 0; i < ev.size();) {
        const std::int64_t time = prevTime + ev[i].Delta();
        CAnalysisEvent& e = ev[i];
        if (barMoved && e.IsBarMarker() && i > 0) {
            track.RepairBar(i - 1, false);
            barMoved = false;
        }
        if (e.IsNoteOn() && e.Channel() == c && e.Strand() == s) {
            if (table.AnySounding()) {
                e.SetFlag(FLAG_CHORD_MEMBER, true);
            } else if (realigned < 2 && AlignChord(track, index, i, time, chord)) {
                // The notes of the chord stand together now: the walk
                // looks at this place once more, with the duration of
                // the note now standing there.
                barMoved = true;
                if (ev[i].IsNoteOn()) {
                    RefreshDuration(track, index, i);
                }
                ++realigned;
                continue;
            }
            realigned = 0;
            table.Set(c, ev[i].Key(), true, s);
        } else if (e.IsNoteOff()) {
            table.Set(c, e.Key(), false, -1);
        }
        prevTime = time;
        ++i;
    }
    if (barMoved && !ev.empty()) {
        track.RepairBar(ev.size() - 1, false);
    }
}

// The same walk through the index: it visits the strand's note-ons only.
// A pitch of the strand sounds from its note-on to the first note-off of
// that pitch, whatever its channel. Notes move only while none of the strand
// sounds, so the places of the sounding notes stay valid.
void ConfirmStrand(CMidiTrack& track, ChordPassIndex& index, int c)
{
    EventList& ev = track.Events();
    std::vector<ChordNote> chord;
    std::vector<std::pair<int, std::size_t>> sounding; // pitch, its note-on
    std::size_t walk = 0; // the next place the walk looks at
    int realigned = 0;
    bool barMoved = false;
    // The first bar marker the walk passes before `upTo` ends a bar in
    // which notes moved: that bar is paired again.
    const auto leaveBar = [&](std::size_t upTo) {
        if (!barMoved) {
            return;
        }
        const std::size_t bar = index.BarFrom(std::max<std::size_t>(walk, 1));
        if (bar < upTo && bar < ev.size()) {
            track.RepairBar(bar - 1, false);
            barMoved = false;
        }
    };
    for (;;) {
        const std::size_t i = index.StrandOnFrom(walk);
        leaveBar(i);
        if (i >= ev.size()) {
            break;
        }
        sounding.erase(std::remove_if(sounding.begin(), sounding.end(),
                           [&](const auto& note) { return index.NoteOffOfKeyBetween(note.first, note.second, i); }),
            sounding.end());
        if (!sounding.empty()) {
            ev[i].SetFlag(FLAG_CHORD_MEMBER, true);
        } else if (realigned < 2 && AlignChord(track, index, i, index.TimeAt(i), chord)) {
            barMoved = true;
            if (ev[i].IsNoteOn()) {
                RefreshDuration(track, index, i);
            }
            ++realigned;
            walk = i;
            continue;
        }
        realigned = 0;
        const int key = ev[i].Key();
        if (c >= 0 && c < 16 && key >= 0 && key < 128) {
            const auto same = std::find_if(
                sounding.begin(), sounding.end(), [key](const auto& note) { return note.first == key; });
            if (same != sounding.end()) {
                same->second = i;
            } else {
                sounding.emplace_back(key, i);
            }
        }
        walk = i + 1;
    }
    if (barMoved && !ev.empty()) {
        track.RepairBar(ev.size() - 1, false);
    }
}

} // namespace

bool CMidiSong::ChordsConfirm(const std::vector<CStrandEntry>& strands)
{
    CProgressNotifier& progress = Progress();
    progress.BeginPass("Confirming chord structure...", static_cast<int>(strands.size()), "Strand");
    // One index a track, made when its first strand comes and kept in step
    // with every move after.
    std::unordered_map<const CMidiTrack*, std::unique_ptr<ChordPassIndex>> indexes;
    for (std::size_t si = 0; si < strands.size(); ++si) {
        if (progress.Step(static_cast<int>(si))) {
            break;
        }
        const CStrandEntry& entry = strands[si];
        CMidiTrack* track = TrackAt(static_cast<std::size_t>(entry.track));
        const int c = entry.channel;
        const int s = entry.strand;
        if (!track || entry.track < 0 || !track->UsesChannel(c) || s == -1) {
            continue;
        }
        std::unique_ptr<ChordPassIndex>& index = indexes[track];
        if (!index) {
            index = std::make_unique<ChordPassIndex>(track->Events());
        }
        index->SetStrand(c, s);
        if (index->Walks()) {
            ConfirmStrandByWalk(*track, *index, c, s);
        } else {
            ConfirmStrand(*track, *index, c);
        }
    }
    progress.BlankLine2();
    return true;
}

} // namespace midiimport
