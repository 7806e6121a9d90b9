// CMidiSong::ChordsConfirm: the notes of each chord of a strand are aligned
// to one time (a triplet note's time when the chord holds one).
#include "midiimport/midi_song.h"

#include "midiimport/note_state_table.h"
#include "midiimport/progress_notifier.h"

#include <algorithm>

namespace midiimport {

namespace {

struct ChordNote {
    std::size_t index;
    std::int64_t time;
};

// Aligns the chord starting at the note-on `first` (time t0) of channel c in
// strand s. Returns true when anything moved.
bool AlignChord(CMidiTrack& track, std::size_t first, std::int64_t t0, int c, int s)
{
    EventList& ev = track.Events();
    CAnalysisEvent& n0 = ev[first];
    n0.ClearFlags(FLAG_CHORD_MEMBER);
    const std::int64_t end = t0 + n0.Duration();
    std::vector<ChordNote> chord { { first, t0 } };
    std::int64_t t = t0;
    for (std::size_t k = first + 1; k < ev.size(); ++k) {
        t += ev[k].Delta();
        if (t >= end) {
            break;
        }
        CAnalysisEvent& x = ev[k];
        if (x.IsNoteOn() && x.Channel() == c && x.Strand() == s) {
            x.SetFlag(FLAG_CHORD_MEMBER, true);
            chord.push_back({ k, t });
        }
    }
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
            track.Move(chord[i].index, tr - chord[i].time);
            moved = true;
        }
    }
    // ... and notes before it later (nearest first).
    for (std::size_t i = r; i-- > 0;) {
        ev[chord[i].index].ReplaceTupletBits(bits);
        if (chord[i].time != tr) {
            track.Move(chord[i].index, tr - chord[i].time);
            moved = true;
        }
    }
    return moved;
}

// Stores again the duration of the note-on at `pos` (and on its note-off),
// keeping the rest after it that its span held: the walk below reads the
// duration of a note that has just moved before its bar is paired again.
void RefreshDuration(CMidiTrack& track, std::size_t pos)
{
    EventList& ev = track.Events();
    CAnalysisEvent& on = ev[pos];
    const int c = on.Channel();
    const int p = on.Key();
    std::int64_t duration = 0;
    for (std::size_t j = pos + 1; j < ev.size(); ++j) {
        duration += ev[j].Delta();
        if (ev[j].IsNoteOffOf(c, p)) {
            const std::int64_t rest = std::max<std::int64_t>(0, on.Span() - on.Duration());
            on.SetDurations(duration + rest, duration);
            ev[j].SetDurations(duration + rest, duration);
            return;
        }
    }
}

} // namespace

bool CMidiSong::ChordsConfirm(const std::vector<CStrandEntry>& strands)
{
    CProgressNotifier& progress = Progress();
    progress.BeginPass("Confirming chord structure...", static_cast<int>(strands.size()), "Strand");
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
        EventList& ev = track->Events();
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
                track->RepairBar(i - 1, false);
                barMoved = false;
            }
            if (e.IsNoteOn() && e.Channel() == c && e.Strand() == s) {
                if (table.AnySounding()) {
                    e.SetFlag(FLAG_CHORD_MEMBER, true);
                } else if (realigned < 2 && AlignChord(*track, i, time, c, s)) {
                    // The notes of the chord stand together now: the walk
                    // looks at this place once more, with the duration of
                    // the note now standing there.
                    barMoved = true;
                    if (ev[i].IsNoteOn()) {
                        RefreshDuration(*track, i);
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
            track->RepairBar(ev.size() - 1, false);
        }
    }
    progress.BlankLine2();
    return true;
}

} // namespace midiimport
