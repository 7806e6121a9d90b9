// CMidiSong: swing detection, the swing pass and the rhythm statistics.
#include "midiimport/midi_song.h"

#include "midiimport/progress_notifier.h"
#include "midiimport/quant_table.h"

#include <algorithm>

namespace midiimport {

namespace {

// Results for the four onset classes over all tracks; a class without onsets keeps zeros.
struct ClassSummary {
    std::int64_t count[4] = {};
    std::int64_t mean[4] = {}; // 96ths of a crotchet
    std::int64_t deviation[4] = {};
};

// Adds up the raw sums of every track before dividing, so a track weighs by its number of onsets.
// Mean and deviation are worked out in ticks and scaled to 96ths only at the end.
ClassSummary Summarise(const std::vector<CMidiTrack>& tracks, int division)
{
    ClassSummary out;
    std::int64_t sum[4] = {};
    std::int64_t sumSq[4] = {};
    for (const CMidiTrack& t : tracks) {
        const auto& onsets = t.OnsetStatistics();
        for (int k = 0; k < 4; ++k) {
            out.count[k] += onsets[k].count;
            sum[k] += onsets[k].sum;
            sumSq[k] += onsets[k].sumSquares;
        }
    }
    for (int k = 0; k < 4; ++k) {
        const std::int64_t n = out.count[k];
        if (n <= 0) {
            continue;
        }
        std::int64_t mean = sum[k] / n;
        // The mean is truncated, which can enlarge the variance: onsets 1 and 2 give mean 1 and
        // variance 5 / 2 - 1 = 1.
        const std::int64_t variance = std::max<std::int64_t>(0, sumSq[k] / n - mean * mean);
        std::int64_t dev = 0;
        // Finds the square root rounded up: a variance of 10 gives 4.
        while (dev * dev < variance) {
            ++dev;
        }
        // With 480 ticks to the crotchet, a mean of 270 becomes 54.
        if (division != 96 && division > 0) {
            mean = mean * 96 / division;
            dev = dev * 96 / division;
        }
        out.mean[k] = mean;
        out.deviation[k] = dev;
    }
    return out;
}

} // namespace

// Returns how far class 2 lies beyond class 0 on average, in 96ths, or 0 for no swing. Class 2
// must stay at least 1 above zero after its deviation is taken off. Means of 60 and 3 with a
// deviation of 5 pass the test (55) and give 57; the result is capped at 255 to fit the byte.
std::uint8_t CMidiSong::SwingDetect() const
{
    const ClassSummary s = Summarise(tracks_, division_);
    if (s.mean[2] - s.deviation[2] < 1) {
        return 0;
    }
    const std::int64_t offset = s.mean[2] - s.mean[0];
    return offset >= 1 ? static_cast<std::uint8_t>(std::min<std::int64_t>(offset, 255)) : 0;
}

// Pulls notes of each strand back to the semiquaver point before them, changing the tracks in
// place. The result counts the strands walked, including one cancelled midway but not those
// skipped.
int CMidiSong::SwingAnalyse(const std::vector<CStrandEntry>& strands, const CQuantTable& table)
{
    (void)table;
    CProgressNotifier& progress = Progress();
    progress.BeginPass("Analysing swing rhythms...", static_cast<int>(strands.size()), "Strand");
    const std::int64_t quaver = division_ / 2;
    const std::int64_t semiquaver = division_ / 4;
    int processed = 0;
    for (std::size_t si = 0; si < strands.size(); ++si) {
        if (progress.Step(static_cast<int>(si))) {
            break;
        }
        CMidiTrack* track = TrackAt(static_cast<std::size_t>(strands[si].track));
        // A division below 4 makes the semiquaver 0, which would be a divisor further down.
        if (!track || strands[si].track < 0 || semiquaver < 1) {
            continue;
        }
        const int s = strands[si].strand;
        EventList& ev = track->Events();
        progress.SetLine2Count(static_cast<int>(ev.size()));
        // -1 means that the strand has had no note in this bar yet, so its first note never
        // matches.
        std::int64_t lastS = -1;
        std::int64_t prevTime = 0;
        std::int64_t barTime = 0;
        bool cancelled = false;
        // A bar in which notes moved is paired again when the walk leaves
        // it; bars left as they were keep their pairs (pairing every bar
        // for every strand would cost the whole track per strand).
        bool barMoved = false;
        for (std::size_t i = 0; i < ev.size(); ++i) {
            if (progress.SetLine2Position(static_cast<int>(i))) {
                cancelled = true;
                break;
            }
            std::int64_t time = prevTime + ev[i].Delta();
            CAnalysisEvent& e = ev[i];
            if (e.IsBarMarker()) {
                // Positions are measured from the latest bar marker. Without the reset of lastS, a
                // note in the same-numbered semiquaver of the next bar would look like a repeat.
                barTime = time;
                lastS = -1;
                if (barMoved) {
                    track->RepairBar(i, true);
                    barMoved = false;
                }
            } else if (e.IsNoteOn() && e.Strand() == s) {
                const std::int64_t t = time - barTime;
                const std::int64_t sq = t / semiquaver;
                // Only the strand's first note in a semiquaver moves, unless a later one is a
                // chord member; triplet notes stay where they are.
                if (!e.HasFlags(FLAG_TRIPLET) && (sq != lastS || e.HasFlags(FLAG_CHORD_MEMBER))) {
                    // With division 96 a semiquaver is 24 ticks: a note 55 ticks into the bar has
                    // sq 2 and off 7, and moves to 48.
                    const std::int64_t off = t - sq * semiquaver;
                    if (off > 0) {
                        // The note-offs it passes of notes struck since the
                        // semiquaver point keep their times (a quick note in
                        // a chord moved first would otherwise be left with
                        // no length).
                        const std::size_t at = track->MoveEarlierSparingNotes(i, -off);
                        // The moved note now stands at index at, and the events it passed have
                        // shifted up. Adding their deltas brings time to the event now at index i,
                        // which the next delta counts from.
                        time -= off;
                        for (std::size_t k = at + 1; k <= i; ++k) {
                            time += ev[k].Delta();
                        }
                        barMoved = true;
                    }
                }
                // Set for triplets and unmoved notes too, so they also count as the first note of
                // their semiquaver.
                lastS = sq;
            }
            prevTime = time;
        }
        if (barMoved && !cancelled && !ev.empty()) {
            // The last bar has no marker after it to pair it again.
            track->RepairBar(ev.size() - 1, false);
        }
        ++processed;
        if (cancelled) {
            break;
        }
    }
    (void)quaver;
    return processed;
}

// Fills the record from the tracks without changing them: word 0 holds signature flags, words 1 to
// 16 grid rates, and words 17 to 28 the count, mean and deviation of each onset class.
bool CMidiSong::StatisticsCompute(RhythmStatistics& out) const
{
    out = RhythmStatistics {};
    const std::int64_t d = division_;
    // Word 0: signatures of the first track at time 0 and later.
    if (!tracks_.empty()) {
        const CMidiTrack& t0 = tracks_[0];
        std::int64_t t = 0;
        for (std::size_t i = 0; i < t0.Size(); ++i) {
            const CAnalysisEvent& e = t0.At(i);
            t += e.Delta();
            // Shifts the flag to the neighbouring bit for a change after time 0: a time signature
            // sets 1 at the start and 2 later.
            const int later = t == 0 ? 0 : 1;
            if (e.IsStandardTimeSignature()) {
                out.words[0] |= 1 << later;
            } else if (e.IsStandardKeySignature()) {
                out.words[0] |= 4 << later;
            } else if (e.IsStandardTempo()) {
                out.words[0] |= 16 << later;
            }
        }
    }
    // Words 1-16: how often the intervals between onsets fall on each grid.
    auto rates = [&](int first, std::int64_t divisor) {
        std::int64_t grid[8];
        for (int k = 0; k < 8; ++k) {
            const std::int64_t num = 8 * d;
            const std::int64_t den = (std::int64_t(1) << k) * divisor;
            // A grid that is not a whole number of ticks becomes 0 and is not measured: division
            // 24 gives 192 / 128 for the last one.
            grid[k] = num % den == 0 ? num / den : 0;
        }
        std::int64_t hits[8] = {};
        std::int64_t total[8] = {};
        for (const CMidiTrack& track : tracks_) {
            std::int64_t t = 0;
            std::int64_t prev = -1;
            for (std::size_t i = 0; i < track.Size(); ++i) {
                const CAnalysisEvent& e = track.At(i);
                t += e.Delta();
                // Notes struck together count as one onset, so intervals are always above zero.
                if (!e.IsNoteOn() || t <= prev) {
                    continue;
                }
                if (prev >= 0) {
                    const std::int64_t interval = t - prev;
                    for (int k = 0; k < 8; ++k) {
                        if (grid[k] > 0) {
                            ++total[k];
                            hits[k] += interval % grid[k] == 0 ? 1 : 0;
                        }
                    }
                }
                prev = t;
            }
        }
        for (int k = 0; k < 8; ++k) {
            // Two hits out of three give 666, shown as 66.6%; -1 marks a grid with nothing
            // measured.
            out.words[first + k] = total[k] > 0 ? static_cast<std::int32_t>(hits[k] * 1000 / total[k]) : -1;
        }
    };
    rates(1, 1);
    // If 3 does not divide the division, no triplet grid can be a whole number of ticks.
    if (d % 3 == 0) {
        rates(9, 3);
    } else {
        for (int k = 9; k <= 16; ++k) {
            out.words[k] = -1;
        }
    }
    const ClassSummary s = Summarise(tracks_, division_);
    for (int k = 0; k < 4; ++k) {
        out.words[17 + k] = static_cast<std::int32_t>(std::min<std::int64_t>(s.count[k], INT32_MAX));
        out.words[21 + k] = static_cast<std::int32_t>(s.mean[k]);
        out.words[25 + k] = static_cast<std::int32_t>(s.deviation[k]);
    }
    return true;
}

} // namespace midiimport
