// CMidiTrack: pairing notes with their note-offs and next onsets, and the
// onset statistics of the swing analysis.
#include "midiimport/midi_track.h"

namespace midiimport {

void CMidiTrack::PairEvent(std::size_t pos)
{
    if (pos >= events_.size()) {
        return;
    }
    CAnalysisEvent& e = events_[pos];
    if (e.IsNoteOn()) {
        const int c = e.Channel();
        const int p = e.Key();
        std::int64_t duration = 0;
        std::size_t off = events_.size();
        for (std::size_t j = pos + 1; j < events_.size(); ++j) {
            duration += events_[j].Delta();
            if (events_[j].IsNoteOffOf(c, p)) {
                off = j;
                break;
            }
        }
        if (off >= events_.size()) {
            return;
        }
        std::int64_t gap = 0;
        std::int64_t run = 0;
        for (std::size_t k = off + 1; k < events_.size(); ++k) {
            run += events_[k].Delta();
            if (events_[k].IsNextOnsetFor(c, e.Strand())) {
                gap = run;
                break;
            }
        }
        e.SetDurations(duration + gap, duration);
        events_[off].SetDurations(duration + gap, duration);
    } else if (e.IsBarMarker()) {
        e.SetDurations(0, 0);
    }
}

void CMidiTrack::RepairBar(std::size_t pos, bool stepBack)
{
    if (events_.empty()) {
        return;
    }
    std::size_t p = pos;
    if (stepBack && p > 0) {
        --p;
    }
    if (p >= events_.size()) {
        p = events_.size() - 1;
    }
    std::size_t start = p;
    while (start > 0 && !events_[start].IsBarMarker()) {
        --start;
    }
    for (std::size_t i = start; i < events_.size(); ++i) {
        if (i > start && events_[i].IsBarMarker()) {
            break;
        }
        events_[i].ClearDurations();
        PairEvent(i);
    }
}

void CMidiTrack::SwingStatisticsCompute()
{
    onsets_.fill(OnsetClass {});
    const int d = division_;
    if (d < 4) {
        return;
    }
    const std::int64_t quaver = d / 2;
    const std::int64_t semiquaver = d / 4;
    std::int64_t t = 0;
    std::int64_t barTime = 0;
    std::int64_t lastQ = -1;
    std::int64_t lastS = -1;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const CAnalysisEvent& e = events_[i];
        t += e.Delta();
        if (e.IsBarMarker()) {
            barTime = t;
            lastQ = lastS = -1;
            continue;
        }
        if (!e.IsStandardNoteOn()) {
            continue;
        }
        const std::int64_t since = t - barTime;
        const std::int64_t q = since / quaver;
        const std::int64_t s = since / semiquaver;
        if (q != lastQ && s != lastS) {
            const int k = static_cast<int>(2 * (q % 2) + (s % 2));
            const std::int64_t offset = since - s * semiquaver;
            onsets_[k].count += 1;
            onsets_[k].sum += offset;
            onsets_[k].sumSquares += offset * offset;
        }
        lastQ = q;
        lastS = s;
    }
}

} // namespace midiimport
