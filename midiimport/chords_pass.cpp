// CMidiSong::ChordsConfirm: the notes of each chord of a strand are aligned
// to one time (a triplet note's time when the chord holds one).
#include "midiimport/midi_song.h"

#include "midiimport/note_state_table.h"
#include "midiimport/progress_notifier.h"

#include <algorithm>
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

    // After the event at `from` went to `to` at `time`, the events between
    // moving one place towards `from`.
    void Relocated(std::size_t from, std::size_t to, std::int64_t time)
    {
        if (from == to) {
            times_[to] = time;
            return;
        }
        const std::size_t lo = std::min(from, to);
        const std::size_t hi = std::max(from, to);
        if (from < to) {
            std::rotate(times_.begin() + static_cast<std::ptrdiff_t>(from),
                times_.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                times_.begin() + static_cast<std::ptrdiff_t>(to) + 1);
        } else {
            std::rotate(times_.begin() + static_cast<std::ptrdiff_t>(to),
                times_.begin() + static_cast<std::ptrdiff_t>(from),
                times_.begin() + static_cast<std::ptrdiff_t>(from) + 1);
        }
        times_[to] = time;
        // The lists holding an event of the range, each renumbered once.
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
            Renumber(list->at, from, to);
        }
        if (bars) {
            Renumber(bars_, from, to);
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

    // The entries of `list` between `from` and `to` follow the move of the
    // event at `from` to `to`; the list stays in order.
    static void Renumber(std::vector<std::size_t>& list, std::size_t from, std::size_t to)
    {
        const std::size_t lo = std::min(from, to);
        const std::size_t hi = std::max(from, to);
        const auto b = std::lower_bound(list.begin(), list.end(), lo);
        const auto e = std::upper_bound(b, list.end(), hi);
        if (b == e) {
            return;
        }
        const bool hasMoved = from < to ? *b == from : *(e - 1) == from;
        for (auto it = b; it != e; ++it) {
            if (*it == from) {
                *it = to;
            } else if (from < to) {
                --*it;
            } else {
                ++*it;
            }
        }
        if (hasMoved) {
            if (from < to) {
                std::rotate(b, b + 1, e);
            } else {
                std::rotate(b, e - 1, e);
            }
        }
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

// CMidiTrack::Move on the note at `pos` with its note-off and length taken
// from the index, which follows the events that move.
void MoveChordNote(CMidiTrack& track, ChordPassIndex& index, std::size_t pos, std::int64_t delta)
{
    EventList& ev = track.Events();
    if (pos >= ev.size() || delta == 0) {
        return;
    }
    if (index.Walks()) {
        track.Move(pos, delta);
        return;
    }
    const bool noteOn = ev[pos].IsNoteOn();
    const std::size_t off = noteOn ? index.NoteOffAfter(pos, ev[pos].Channel(), ev[pos].Key()) : ev.size();
    if (delta < 0) {
        const std::int64_t time = std::max<std::int64_t>(0, index.TimeAt(pos) + delta);
        track.MoveEarlier(pos, delta);
        index.MovedEarlier(pos, time);
        if (off < ev.size() && ev[off].IsStandardNoteOff()) {
            const std::int64_t offTime = std::max<std::int64_t>(0, index.TimeAt(off) + delta);
            std::size_t to = off;
            track.MoveLaterKnown(off, delta, ev.size(), 0, &to);
            index.Relocated(off, to, offTime);
        }
            return;
    }
    const std::int64_t length = off < ev.size() ? index.TimeAt(off) - index.TimeAt(pos) : 0;
    if (noteOn && (off >= ev.size() || length <= delta)) {
        index.Removing(pos, off);
        track.MoveLaterKnown(pos, delta, off, length);
            return;
    }
    const std::int64_t time = index.TimeAt(pos) + delta;
    std::size_t to = pos;
    track.MoveLaterKnown(pos, delta, off, length, &to);
    index.Relocated(pos, to, time);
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
    bool moved = false;
    // Notes after the reference go earlier to its time (last first, so the
    // places of the others stay put) ...
    for (std::size_t i = chord.size(); i-- > r + 1;) {
        ev[chord[i].index].ReplaceTupletBits(bits);
        if (chord[i].time != tr) {
            MoveChordNote(track, index, chord[i].index, tr - chord[i].time);
            moved = true;
        }
    }
    // ... and notes before it later (nearest first).
    for (std::size_t i = r; i-- > 0;) {
        ev[chord[i].index].ReplaceTupletBits(bits);
        if (chord[i].time != tr) {
            MoveChordNote(track, index, chord[i].index, tr - chord[i].time);
            moved = true;
        }
    }
    return moved;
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
