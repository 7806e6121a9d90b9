// CMidiSong: the fiducial markers (copies of the first track's signatures in
// every other track), the bar-line markers, and their removal.
#include "midiimport/midi_song.h"

#include "midiimport/note_state_table.h"
#include "midiimport/progress_notifier.h"

namespace midiimport {

namespace {

// Index of the first event at the time of event `i`.
std::size_t FirstAtSameTime(const EventList& ev, std::size_t i)
{
    while (i > 0 && i < ev.size() && ev[i].Delta() == 0) {
        --i;
    }
    return i;
}

} // namespace

void CMidiSong::FiducialEventsInsert()
{
    if (tracks_.size() < 2) {
        return;
    }
    struct Sig {
        std::int64_t time;
        bool isTime;
        TimeSignature ts;
        KeySignature ks;
    };
    // The song has one metre: the time signatures of the first track (or,
    // when it has none, of the first track that has some). Another track's
    // own time signatures would bar its strands differently from the rest,
    // so they give way to the copies.
    std::size_t source = tracks_.size();
    for (std::size_t j = 0; j < tracks_.size() && source == tracks_.size(); ++j) {
        const CMidiTrack& t = tracks_[j];
        for (std::size_t i = 0; i < t.Size(); ++i) {
            if (t.At(i).IsStandardTimeSignature()) {
                source = j;
                break;
            }
        }
    }
    if (source == tracks_.size()) {
        source = 0;
    }
    std::vector<Sig> sigs;
    bool anyTime = false;
    {
        const CMidiTrack& t0 = tracks_[source];
        std::int64_t t = 0;
        for (std::size_t i = 0; i < t0.Size(); ++i) {
            const CAnalysisEvent& e = t0.At(i);
            t += e.Delta();
            Sig s { t, false, {}, {} };
            if (e.IsStandardTimeSignature(&s.ts)) {
                s.isTime = true;
                anyTime = true;
                sigs.push_back(s);
            } else if (e.IsStandardKeySignature(&s.ks)) {
                sigs.push_back(s);
            }
        }
    }
    if (sigs.empty()) {
        return;
    }
    std::size_t total = EventCount();
    const std::size_t limit = GrowthLimit();
    for (std::size_t j = 0; j < tracks_.size(); ++j) {
        if (j == source) {
            continue;
        }
        if (total + sigs.size() > limit) {
            outgrew_ = true; // more copies of the signatures than the music justifies
            return;
        }
        total += sigs.size();
        CMidiTrack& track = tracks_[j];
        EventList& ev = track.Events();
        if (anyTime) {
            bool killed = false;
            for (std::size_t m = 0; m < ev.size(); ++m) {
                if (ev[m].IsStandardTimeSignature()) {
                    ev[m].Kill();
                    killed = true;
                }
            }
            if (killed) {
                track.EraseDead();
            }
        }
        std::size_t i = 0;
        std::int64_t ti = ev.empty() ? 0 : ev[0].Delta(); // time of event i
        for (const Sig& s : sigs) {
            while (i < ev.size() && ti < s.time) {
                ++i;
                if (i < ev.size()) {
                    ti += ev[i].Delta();
                }
            }
            if (i >= ev.size()) {
                break; // no event at or after the signature
            }
            CAnalysisEvent marker(CMidiEvent::Marker(0,
                s.isTime ? TimeMarkerText(s.ts.numerator, s.ts.power, s.ts.clocks, s.ts.n32)
                         : KeyMarkerText(s.ks.sharps, s.ks.minor)));
            const std::int64_t diff = ti - s.time;
            if (diff > 0) {
                track.InsertBefore(i, static_cast<std::int32_t>(diff), std::move(marker));
                ti = s.time;
                continue;
            }
            // Events already at the signature's time.
            const std::size_t first = FirstAtSameTime(ev, i);
            bool present = false;
            std::size_t anchor = ev.size(); // last bar marker (or time signature)
            for (std::size_t k = first; k < ev.size() && (k == first || ev[k].Delta() == 0); ++k) {
                const CAnalysisEvent& e = ev[k];
                if (s.isTime ? e.IsTimeSignature() : e.IsKeySignature()) {
                    present = true;
                }
                if (e.IsBarMarker() || (!s.isTime && e.IsTimeSignature())) {
                    anchor = k;
                }
            }
            if (present) {
                continue;
            }
            std::size_t at = first;
            if (anchor < ev.size()) {
                // After a bar marker or a standard time signature; before a
                // proprietary time signature.
                at = ev[anchor].IsMetaMarker() ? anchor : anchor + 1;
            }
            if (at == first) {
                track.InsertBefore(first, 0, std::move(marker));
            } else {
                track.Insert(at, std::move(marker));
            }
            i = at;
            ti = s.time;
        }
    }
}

bool CMidiSong::BarlinesInsert(bool withTies)
{
    CProgressNotifier& progress = Progress();
    const int n = static_cast<int>(tracks_.size());
    progress.BeginPass("Locating bar-lines...", n, "Track");
    std::size_t total = EventCount();
    const std::size_t limit = GrowthLimit();
    const std::int64_t d = division_;
    for (int ti = 0; ti < n; ++ti) {
        if (progress.Step(ti)) {
            return false;
        }
        CMidiTrack& track = tracks_[ti];
        EventList& ev = track.Events();
        const std::size_t original = ev.size();
        progress.SetLine2Count(static_cast<int>(original));
        CNoteStateTable table;

        // The first bar line: at time 0, after the events at time 0 that are
        // not note-ons.
        std::size_t k = 0;
        while (k < ev.size() && !(ev[k].IsNoteOn() || ev[k].Delta() > 0)) {
            ++k;
        }
        ev.insert(k, CAnalysisEvent(CMidiEvent::Marker(0, kMarkerBar)));
        ++total;
        // The metre in force at the first bar line: a time signature at time 0
        // standing before the marker sets the bar length from the start.
        std::int64_t barLen = 4 * d;
        for (std::size_t j = 0; j < k; ++j) {
            const std::int64_t len = ev[j].BarLength(division_);
            if (len > 0) {
                barLen = len;
            }
        }
        ++k;

        std::int64_t sinceBar = 0;
        int seen = 0;
        for (; k < ev.size(); ++k) {
            if (progress.SetLine2Position(seen++)) {
                return false;
            }
            std::int64_t delta = ev[k].Delta();
            std::int64_t over = delta - (barLen - sinceBar);
            auto needed = [&] { return over >= 1 || (over == 0 && !ev[k].IsStandardNoteOff()); };
            // A bar line `at` ticks after the previous event, before event k
            // (which keeps the rest of its delta); false when the track
            // outgrew its limit.
            auto insertBar = [&](std::int64_t at) {
                std::vector<CAnalysisEvent> group;
                if (withTies) {
                    std::vector<CAnalysisEvent> ons;
                    table.SoundingMarkers(group, ons);
                    group.emplace_back(CMidiEvent::Marker(0, kMarkerBar));
                    for (CAnalysisEvent& e : ons) {
                        group.push_back(std::move(e));
                    }
                } else {
                    group.emplace_back(CMidiEvent::Marker(0, kMarkerBar));
                }
                if (total + group.size() > limit) {
                    outgrew_ = true; // more bar lines than the music justifies
                    return false;
                }
                total += group.size();
                group[0].SetDelta(static_cast<std::int32_t>(at));
                ev[k].SetDelta(static_cast<std::int32_t>(ev[k].Delta() - at));
                for (CAnalysisEvent& e : group) {
                    ev.insert(k++, std::move(e));
                }
                return true;
            };
            while (needed()) {
                if (!insertBar(delta - over)) {
                    return true;
                }
                delta = over;
                sinceBar = 0;
                over = delta - barLen;
            }
            if (delta + sinceBar > 0 && ev[k].BarLength(division_) > 0) {
                // A time signature inside a bar starts a new bar: the bar
                // before it stays short rather than the new metre making
                // it longer than its length so far.
                if (!insertBar(delta)) {
                    return true;
                }
                delta = 0;
                sinceBar = 0;
            }
            const CAnalysisEvent& e = ev[k];
            if (withTies && e.IsStandardNoteEvent()) {
                table.Set(e.Channel(), e.Key(), e.IsStandardNoteOn(), e.Strand());
            }
            const std::int64_t len = e.BarLength(division_);
            if (len > 0) {
                barLen = len;
            }
            sinceBar += delta;
        }
    }
    return true;
}

void CMidiSong::BarlinesClear()
{
    for (CMidiTrack& track : tracks_) {
        EventList& ev = track.Events();
        bool any = false;
        for (std::size_t m = 0; m < ev.size(); ++m) {
            if (!ev[m].IsBarMarker()) {
                continue;
            }
            any = true;
            for (std::size_t k = FirstAtSameTime(ev, m); k < m; ++k) {
                if (ev[k].IsMarkerNoteOff()) {
                    ev[k].Kill();
                }
            }
            ev[m].Kill();
            std::size_t k = m + 1;
            for (; k < ev.size() && ev[k].Delta() == 0; ++k) {
                if (ev[k].IsBarMarker() || ev[k].IsMarkerNoteOn()) {
                    ev[k].Kill();
                }
            }
            m = k - 1;
        }
        if (any) {
            track.EraseDead();
        }
    }
}

void CMidiSong::FiducialClear()
{
    for (CMidiTrack& track : tracks_) {
        EventList& ev = track.Events();
        bool any = false;
        for (std::size_t i = 0; i < ev.size(); ++i) {
            if (ev[i].IsMetaMarker()) {
                ev[i].Kill();
                any = true;
            }
        }
        if (any) {
            track.EraseDead();
        }
    }
    BarlinesClear();
}

} // namespace midiimport
