// CMidiSong::QuantiseFirstStep: note-ons and tempo changes onto the grid,
// zero-length notes removed, legato overlaps trimmed.
#include "midiimport/midi_song.h"

#include "midiimport/progress_notifier.h"
#include "midiimport/quant_table.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace midiimport {

namespace {

// Step 1 on one track; true when an event moved. `*cancelled` is set when
// the progress reply asked to stop.
bool SnapEvents(CMidiTrack& track, const CQuantTable& table, bool* cancelled)
{
    EventList& ev = track.Events();
    CProgressNotifier& progress = Progress();
    const int d = track.Division();
    bool moved = false;
    // Walk state: the event at i stands at `time`, the one before it at
    // `prevTime`; `barTime` is the time of the last bar marker up to i.
    std::size_t i = 0;
    std::int64_t prevTime = 0;
    std::int64_t barTime = 0;
    int seen = 0;
    while (i < ev.size()) {
        const std::int64_t time = prevTime + ev[i].Delta();
        if (ev[i].IsBarMarker()) {
            barTime = time;
        }
        if (progress.SetLine2Position(seen++)) {
            *cancelled = true;
            return moved;
        }
        CAnalysisEvent& e = ev[i];
        const std::int64_t t = time - barTime;
        std::int64_t move = 0;
        std::uint16_t tuplet = 0;
        const bool noteOn = e.IsNoteOn();
        if (noteOn) {
            move = table.GridMove(t);
            const int kind = table.Kind(t);
            tuplet = kind == kGridTriplet ? FLAG_TRIPLET : kind == kGridQuintuplet ? FLAG_QUINTUPLET : 0;
        } else if (e.IsTempo()) {
            move = table.BackMove(t);
        }
        if (noteOn && move > 0) {
            // A short note (played staccato, or humanised) whose note-off
            // comes before the note-on's grid point moves whole, keeping
            // its length, rather than vanishing.
            track.CarryShortNoteOff(i, move);
        }
        std::size_t at = i;
        std::int64_t since = t + move; // time since the bar marker after the move
        std::size_t nextIndex = i + 1;
        std::int64_t nextPrevTime = time + move;
        if (move < 0) {
            // Strokes a tick long struck a little apart keep their note-offs
            // where they are: the note-on passes them.
            at = track.MoveEarlierSparingNotes(i, move);
            moved = true;
            for (std::size_t k = at + 1; k <= i; ++k) {
                nextPrevTime += ev[k].Delta();
            }
        } else if (move > 0) {
            track.Move(i, move, &at);
            moved = true;
            if (at == i && ev[i].IsDead()) {
                nextPrevTime = time; // the note was removed; its placeholder keeps its time
            } else {
                // A note quantised onto a bar line starts the new bar: it goes
                // after the bar marker and after the signatures and resumed
                // notes that follow it at that time.
                std::size_t k = at + 1;
                while (k < ev.size() && ev[k].Delta() == 0 && !ev[k].IsBarMarker()) {
                    ++k;
                }
                if (k < ev.size() && ev[k].Delta() == 0 && ev[k].IsBarMarker()) {
                    ++k;
                    while (k < ev.size() && ev[k].Delta() == 0
                        && (ev[k].IsKeySignature() || ev[k].IsTimeSignature() || ev[k].IsMarkerNoteOn())) {
                        ++k;
                    }
                    while (at + 1 < k) {
                        track.SwapWithNext(at);
                        ++at;
                    }
                    since = 0;
                }
                if (at > i) {
                    // The events it passed moved up one place: the walk goes
                    // on with the one that followed its old place.
                    nextIndex = i;
                    nextPrevTime = prevTime;
                }
            }
        }
        CAnalysisEvent& placed = ev[at];
        if (!placed.IsDead()) {
            placed.ReplaceTupletBits(noteOn ? tuplet : 0);
            if (noteOn && table.SwingOffset() != 0 && d > 0) {
                // The semiquaver of its crotchet the note falls on.
                const int pos = 1 + static_cast<int>((4 * since / d) % 4);
                placed.ClearFlags(FLAG_SWING_MASK);
                placed.SetFlag(static_cast<std::uint16_t>(pos << 8), true);
            }
        }
        i = nextIndex;
        prevTime = nextPrevTime;
    }
    return moved;
}

// Step 2: a standard note-off standing at the same time as its standard
// note-on removes the note.
void RemoveZeroLengthNotes(CMidiTrack& track)
{
    EventList& ev = track.Events();
    bool any = false;
    for (std::size_t i = 0; i < ev.size(); ++i) {
        if (ev[i].Delta() != 0 || !ev[i].IsStandardNoteOff()) {
            continue;
        }
        const int c = ev[i].Channel();
        const int p = ev[i].Key();
        for (std::size_t k = i; k > 0;) {
            --k;
            if (ev[k].IsStandardNoteOn() && ev[k].Channel() == c && ev[k].Key() == p) {
                ev[k].Kill();
                ev[i].Kill();
                any = true;
                break;
            }
            if (ev[k].Delta() != 0) {
                break; // the first event at this time has been looked at
            }
        }
    }
    if (any) {
        track.EraseDead();
    }
}

// The note-offs of one channel by key, and the time of every event, kept in
// step with the overlap trimming's moves: a note's note-off and its length
// are found without walking the events it spans (overlapping notes would
// make that a walk of every other note for each note).
class ChannelNoteOffs {
public:
    ChannelNoteOffs(const EventList& ev, int channel)
        : ev_(ev)
        , channel_(channel)
    {
        times_.reserve(ev.size());
        std::int64_t t = 0;
        for (std::size_t i = 0; i < ev.size(); ++i) {
            t += ev[i].Delta();
            times_.push_back(t);
            const int key = ev[i].Key();
            if (ev[i].IsNoteOff() && ev[i].Channel() == channel && key >= 0 && key < 128) {
                offs_[static_cast<std::size_t>(key)].push_back(i);
            }
        }
    }

    std::int64_t TimeAt(std::size_t i) const { return times_[i]; }

    // The first note-off of `key` after `pos`, or the end of the list.
    std::size_t After(std::size_t pos, int key) const
    {
        if (key < 0 || key >= 128) {
            return ev_.size();
        }
        const std::vector<std::size_t>& list = offs_[static_cast<std::size_t>(key)];
        for (auto it = std::upper_bound(list.begin(), list.end(), pos); it != list.end(); ++it) {
            if (ev_[*it].IsNoteOffOf(channel_, key)) {
                return *it; // (a note-off removed with its note stays listed)
            }
        }
        return ev_.size();
    }

    // Ticks from the note-on at `k` to its note-off, any length of `cap` or
    // more as `cap`; a note without a note-off lasts 0 ticks (or `cap` when
    // the track goes on that long).
    std::int64_t CappedLength(std::size_t k, std::int64_t cap) const
    {
        const std::size_t off = After(k, ev_[k].Key());
        const std::int64_t length = off < ev_.size() ? times_[off] - times_[k] : times_.back() - times_[k];
        if (length >= cap) {
            return cap;
        }
        return off < ev_.size() ? length : 0;
    }

    // Before the note-off at `from` moves back to `to` (the events between
    // move up one place) and takes the time of the event standing at `to`.
    void MoveBack(std::size_t from, std::size_t to)
    {
        for (std::size_t j = from; j > to; --j) {
            const CAnalysisEvent& e = ev_[j - 1];
            if (e.IsNoteOff() && e.Channel() == channel_ && e.Key() >= 0 && e.Key() < 128) {
                Renumber(e.Key(), j - 1, j);
            }
        }
        Renumber(ev_[from].Key(), from, to);
        const std::int64_t t = times_[to];
        std::move_backward(times_.begin() + static_cast<std::ptrdiff_t>(to),
            times_.begin() + static_cast<std::ptrdiff_t>(from), times_.begin() + static_cast<std::ptrdiff_t>(from) + 1);
        times_[to] = t;
    }

private:
    void Renumber(int key, std::size_t from, std::size_t to)
    {
        if (key < 0 || key >= 128) {
            return;
        }
        std::vector<std::size_t>& list = offs_[static_cast<std::size_t>(key)];
        const auto it = std::lower_bound(list.begin(), list.end(), from);
        if (it != list.end() && *it == from) {
            *it = to;
        }
    }

    const EventList& ev_;
    int channel_;
    std::vector<std::int64_t> times_;
    std::array<std::vector<std::size_t>, 128> offs_;
};

// Step 3 on one channel: legato overlaps trimmed, notes swallowed by the next
// one removed.
//
// Only an event that starts less than OverlapReach() before a note ends can
// end or swallow it, so for each note only the events in that window before
// its note-off are looked at, and the length of a note met there only as far
// as its note-off: with the note-offs listed by key the pass costs the events
// once plus the windows, however many notes overlap.
void TrimOverlaps(CMidiTrack& track, const CQuantTable& table, int channel, bool* cancelled)
{
    EventList& ev = track.Events();
    CProgressNotifier& progress = Progress();
    const std::int64_t g = table.GridStep();
    const std::int64_t reach = table.OverlapReach();
    ChannelNoteOffs offs(ev, channel);
    bool removed = false;
    std::int64_t timeA = 0;
    for (std::size_t a = 0; a < ev.size(); ++a) {
        timeA += ev[a].Delta();
        if (progress.SetLine2Position(static_cast<int>(a))) {
            *cancelled = true;
            break;
        }
        if (!ev[a].IsNoteOn() || ev[a].Channel() != channel) {
            continue;
        }
        // The note-off B and its time.
        std::size_t b = offs.After(a, ev[a].Key());
        if (b >= ev.size()) {
            continue;
        }
        std::int64_t endB = offs.TimeAt(b);
        bool rescan = true;
        while (rescan && !ev[a].IsDead()) {
            rescan = false;
            // The first event after A that starts within reach of B's time.
            std::size_t first = b;
            std::int64_t t = endB; // the time of event `first`
            while (first > a + 1) {
                const std::int64_t before = t - ev[first].Delta();
                if (before <= endB - reach) {
                    break;
                }
                t = before;
                --first;
            }
            for (std::size_t k = first; k < b; ++k) {
                if (k > first) {
                    t += ev[k].Delta();
                }
                const CAnalysisEvent& e = ev[k];
                bool hit = false;
                if (e.IsNoteOn() && e.Channel() == channel) {
                    const std::int64_t needed = table.LengthNeeded(endB - t);
                    if (needed != INT64_MAX) {
                        const std::int64_t cap = std::min(needed, endB - timeA);
                        const std::int64_t lengthE = cap <= 0 ? 0 : offs.CappedLength(k, cap);
                        hit = table.OverlapAcceptable(timeA, endB, t, t + lengthE);
                    }
                } else if (e.IsBarMarker()) {
                    hit = table.BarOverlapAcceptable(timeA, endB, t);
                }
                if (!hit || (t == timeA && e.IsNoteOn())) {
                    // Polyphony; or a note struck with A, however short A
                    // is (a chord of short drum strokes): both stay.
                    continue;
                }
                // A note of a grid step or more ends where the event starts
                // (its note-off moves before it); a shorter one is swallowed.
                if (t - timeA >= g) {
                    offs.MoveBack(b, k);
                    track.MoveBackTo(b, k);
                    b = k;
                    endB = t;
                    rescan = true;
                } else {
                    track.RemoveNote(a, b);
                    removed = true;
                }
                break;
            }
        }
    }
    if (removed) {
        track.EraseDead();
    }
}

} // namespace

bool CMidiSong::QuantiseFirstStep(const CQuantTable& table)
{
    CProgressNotifier& progress = Progress();
    const int n = static_cast<int>(tracks_.size());
    progress.BeginPass("First quantising MIDI events...", n, "Track");
    bool moved = false;
    for (int i = 0; i < n; ++i) {
        if (progress.Step(i)) {
            break;
        }
        CMidiTrack& track = tracks_[i];
        track.SetEndGrid(&table);
        bool cancelled = false;
        progress.SetLine2Count(static_cast<int>(track.Size()));
        moved = SnapEvents(track, table, &cancelled) || moved;
        if (cancelled) {
            break;
        }
        RemoveZeroLengthNotes(track);
        for (int c = 0; c < 16 && !cancelled; ++c) {
            if (!track.UsesChannel(c)) {
                continue;
            }
            char detail[40];
            std::snprintf(detail, sizeof detail, " - MIDI channel %d ", c + 1);
            if (progress.AppendLine2(detail)) {
                cancelled = true;
                break;
            }
            progress.SetLine2Count(static_cast<int>(track.Size()));
            TrimOverlaps(track, table, c, &cancelled);
        }
        if (cancelled) {
            break;
        }
    }
    return moved;
}

} // namespace midiimport
