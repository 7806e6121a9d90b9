// CMidiTrack: pairing notes with their note-offs and next onsets, and the
// onset statistics of the swing analysis.
#include "midiimport/midi_track.h"

#include "midiimport/quant_table.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>
#include <vector>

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
        std::int64_t run = 0;
        for (std::size_t k = off + 1; k < events_.size(); ++k) {
            run += events_[k].Delta();
            if (events_[k].IsNextOnsetFor(c, e.Strand())) {
                e.SetDurations(duration + run, duration);
                events_[off].SetDurations(duration + run, duration);
                return;
            }
        }
        SettleLastNote(pos, off, duration);
    } else if (e.IsBarMarker()) {
        e.SetDurations(0, 0);
    }
}

void CMidiTrack::SettleLastNote(std::size_t on, std::size_t off, std::int64_t duration)
{
    // Every other note lasts to its next onset, which stands on the grid; this
    // one lasts to the grid point its note-off would be quantised to as a
    // note-on is (the metrically stronger of the two around it), at least one
    // grid step from its start. A note held a little short of a beat thus
    // ends on the beat, one held a little past it is cut back to it. The part
    // of a held note resumed after a bar line that would be cut back to the
    // bar line keeps its few ticks (written as nothing: the note ends there).
    std::int64_t span = duration;
    std::int64_t kept = duration;
    if (endGrid_ != nullptr && endGrid_->IsBuilt() && off < events_.size()) {
        std::int64_t sinceBar = 0;
        for (std::size_t k = off + 1; k-- > 0;) {
            if (events_[k].IsBarMarker()) {
                break;
            }
            sinceBar += events_[k].Delta();
        }
        span = duration + endGrid_->GridMove(sinceBar);
        if (span <= 0) {
            span = events_[on].IsMarkerNoteOn() ? duration : std::max<std::int64_t>(endGrid_->GridStep(), duration);
        }
        kept = std::min(duration, span);
    }
    events_[on].SetDurations(span, kept);
    events_[off].SetDurations(span, kept);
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
    std::size_t stop = start + 1;
    while (stop < events_.size() && !events_[stop].IsBarMarker()) {
        ++stop;
    }
    for (std::size_t i = start; i < stop; ++i) {
        events_[i].ClearDurations();
    }
    PairRange(start, stop);
}

bool CMidiTrack::PairRange(std::size_t start, std::size_t stop, const std::function<bool(std::size_t)>& step,
    const std::function<bool(std::size_t)>& select)
{
    stop = std::min(stop, events_.size());
    if (start >= stop) {
        return false;
    }
    // A note-on of the range whose note-off has been found, waiting for the
    // next onset after it.
    struct Waiter {
        std::size_t on;
        std::size_t off;
        std::int64_t onTime;
        std::int64_t offTime;
    };
    // Note-ons still looking for their note-off (index and time), by channel
    // and key.
    std::unordered_map<int, std::vector<std::pair<std::size_t, std::int64_t>>> pendingOff;
    std::size_t pendingCount = 0;
    // Waiters by channel, then by the strand of their note-on (-1 included).
    std::array<std::map<int, std::vector<Waiter>>, 16> waiters;
    std::size_t waiterCount = 0;

    const auto settle = [&](const Waiter& w, std::int64_t gap) {
        const std::int64_t duration = w.offTime - w.onTime;
        events_[w.on].SetDurations(duration + gap, duration);
        events_[w.off].SetDurations(duration + gap, duration);
    };
    const auto settleList = [&](std::vector<Waiter>& list, std::int64_t now) {
        for (const Waiter& w : list) {
            settle(w, now - w.offTime);
        }
        waiterCount -= list.size();
        list.clear();
    };
    std::int64_t time = 0;
    for (std::size_t i = start; i < events_.size(); ++i) {
        if (i >= stop && pendingCount == 0 && waiterCount == 0) {
            break;
        }
        if (i < stop && step && step(i)) {
            return true;
        }
        CAnalysisEvent& e = events_[i];
        if (i > start) {
            time += e.Delta();
        }
        // 1. Is it the next onset of notes whose note-off came before it?
        if (waiterCount > 0) {
            if (e.IsBarMarker()) {
                for (auto& channel : waiters) {
                    for (auto& [strand, list] : channel) {
                        settleList(list, time);
                    }
                    channel.clear();
                }
            } else if (e.IsNoteOn()) {
                const int c = e.Channel();
                if (c >= 0 && c < 16 && !waiters[c].empty()) {
                    auto& channel = waiters[c];
                    if (e.Strand() == -1) {
                        for (auto& [strand, list] : channel) {
                            settleList(list, time);
                        }
                        channel.clear();
                    } else {
                        for (const int s : { e.Strand(), -1 }) {
                            auto it = channel.find(s);
                            if (it != channel.end()) {
                                settleList(it->second, time);
                                channel.erase(it);
                            }
                        }
                    }
                }
            }
        }
        // 2. Is it the note-off of pending note-ons?
        if (pendingCount > 0 && e.IsNoteOff()) {
            const int c = e.Channel();
            const int p = e.Key();
            if (c >= 0 && c < 16 && p >= 0 && p < 256) {
                auto it = pendingOff.find(c * 256 + p);
                if (it != pendingOff.end()) {
                    for (const auto& [on, onTime] : it->second) {
                        waiters[c][events_[on].Strand()].push_back({ on, i, onTime, time });
                        ++waiterCount;
                    }
                    pendingCount -= it->second.size();
                    pendingOff.erase(it);
                }
            }
        }
        // 3. A note-on or bar marker of the range is paired.
        if (i < stop && (!select || select(i))) {
            if (e.IsNoteOn()) {
                const int c = e.Channel();
                const int p = e.Key();
                if (c >= 0 && c < 16 && p >= 0 && p < 256) {
                    pendingOff[c * 256 + p].emplace_back(i, time);
                    ++pendingCount;
                }
            } else if (e.IsBarMarker()) {
                e.SetDurations(0, 0);
            }
        }
    }
    // Notes whose note-off has no onset after it.
    for (auto& channel : waiters) {
        for (auto& [strand, list] : channel) {
            for (const Waiter& w : list) {
                SettleLastNote(w.on, w.off, w.offTime - w.onTime);
            }
        }
    }
    return false;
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
