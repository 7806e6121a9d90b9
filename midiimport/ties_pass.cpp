// CMidiSong::ProprietaryOnOffsInsert: notes sounding across a bar line are
// split at it into two notes joined by proprietary note-off and note-on
// markers.
#include "midiimport/midi_song.h"

#include "midiimport/note_state_table.h"
#include "midiimport/progress_notifier.h"

#include <array>
#include <vector>

namespace midiimport {

namespace {

// Pairs again, after the insertions of a track, every note that now ends at a
// proprietary note-off and every proprietary note-on: each piece of a split
// note lasts from its start to the next bar line (or its real end).
void RepairSplitNotes(CMidiTrack& track)
{
    EventList& ev = track.Events();
    std::array<std::array<std::size_t, 128>, 16> lastOn;
    for (auto& row : lastOn) {
        row.fill(SIZE_MAX);
    }
    // The notes to pair again, found in one walk and paired in another (one
    // search per split note would walk a note held through many bars once
    // for every bar).
    std::vector<bool> again(ev.size(), false);
    for (std::size_t i = 0; i < ev.size(); ++i) {
        const CAnalysisEvent& e = ev[i];
        const int c = e.Channel();
        const int p = e.Key();
        if (c < 0 || c > 15 || p < 0 || p > 127) {
            continue;
        }
        if (e.IsNoteOn()) {
            lastOn[c][p] = i;
            if (e.IsMarkerNoteOn()) {
                again[i] = true;
            }
        } else if (e.IsMarkerNoteOff() && lastOn[c][p] != SIZE_MAX) {
            again[lastOn[c][p]] = true;
        }
    }
    track.PairRange(0, ev.size(), {}, [&again](std::size_t i) { return again[i]; });
}

} // namespace

int CMidiSong::ProprietaryOnOffsInsert()
{
    CProgressNotifier& progress = Progress();
    const int n = static_cast<int>(tracks_.size());
    progress.BeginPass("Locating ties across bar lines...", n, "Track");
    std::size_t total = EventCount();
    const std::size_t limit = GrowthLimit();
    int bars = 0;
    for (int ti = 0; ti < n; ++ti) {
        if (progress.Step(ti)) {
            break;
        }
        CMidiTrack& track = tracks_[ti];
        EventList& ev = track.Events();
        progress.SetLine2Count(static_cast<int>(ev.size()));
        CNoteStateTable table;
        bool inserted = false;
        bool cancelled = false;
        int seen = 0;
        for (std::size_t i = 0; i < ev.size(); ++i) {
            if (progress.SetLine2Position(seen++)) {
                cancelled = true;
                break;
            }
            const CAnalysisEvent& e = ev[i];
            if (e.IsNoteEvent()) {
                table.Set(e.Channel(), e.Key(), e.IsNoteOn(), e.Strand());
                continue;
            }
            if (!e.IsBarMarker()) {
                continue;
            }
            ++bars;
            if (!table.AnySounding()) {
                continue;
            }
            std::vector<CAnalysisEvent> offs;
            std::vector<CAnalysisEvent> ons;
            table.SoundingMarkers(offs, ons);
            if (total + offs.size() + ons.size() > limit) {
                outgrew_ = true; // more splits than the music justifies
                cancelled = true;
                break;
            }
            // The note-offs just before the marker, at its time.
            const std::size_t count = offs.size();
            track.InsertGroup(i, 0, std::move(offs), false);
            total += count;
            std::size_t m = i + count;
            // The note-ons after the events at the marker's time that are not
            // standard note-ons.
            std::size_t k = m + 1;
            while (k < ev.size() && ev[k].Delta() == 0 && !ev[k].IsStandardNoteOn()) {
                if (ev[k].IsNoteEvent()) {
                    table.Set(ev[k].Channel(), ev[k].Key(), ev[k].IsNoteOn(), ev[k].Strand());
                }
                ++k;
            }
            if (k < ev.size()) {
                const std::size_t added = ons.size();
                track.InsertGroup(k, ev[k].Delta(), std::move(ons), false);
                total += added;
                i = k + added - 1; // the walk goes on after them
            } else {
                i = ev.size();
            }
            inserted = true;
        }
        if (inserted) {
            RepairSplitNotes(track);
        }
        if (cancelled) {
            break;
        }
    }
    return bars;
}

} // namespace midiimport
