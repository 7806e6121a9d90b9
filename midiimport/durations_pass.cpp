// CMidiSong: durations of the notes and their strands.
#include "midiimport/midi_song.h"

#include "midiimport/progress_notifier.h"
#include "midiimport/track_cursor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace midiimport {

bool CMidiSong::DurationsAssess(const char* caption)
{
    CProgressNotifier& progress = Progress();
    const int n = static_cast<int>(tracks_.size());
    progress.BeginPass(caption ? caption : "", n, "Track");
    for (int i = 0; i < n; ++i) {
        if (progress.Step(i)) {
            return false;
        }
        CMidiTrack& track = tracks_[i];
        EventList& ev = track.Events();
        progress.SetLine2Count(static_cast<int>(ev.size()));
        // Clear first, so that the words a note-on stores on its note-off stay.
        track.ClearDurations();
        if (track.PairRange(0, ev.size(),
                [&progress](std::size_t j) { return progress.SetLine2Position(static_cast<int>(j)); })) {
            return false;
        }
    }
    return true;
}

namespace {

bool Unassigned(const CAnalysisEvent& e)
{
    return !e.HasFlags(FLAG_STRAND_ASSIGNED);
}

// For every event of a track: its time, and for a note-on its note-off; for
// every place the next onset (note-on or bar marker) after it. The strand
// assignment moves no event, so what CTrackCursor::Times finds by walking
// from a note to its note-off and on to the next onset is looked up here
// instead (in overlapping voices that walk passes every other voice's notes
// for each note compared).
class TrackNoteTimes {
public:
    explicit TrackNoteTimes(const CMidiTrack& track)
    {
        const EventList& ev = track.Events();
        const std::size_t n = ev.size();
        times_.resize(n);
        noteOff_.assign(n, kNone);
        nextOnset_.assign(n, kNone);
        std::int64_t t = 0;
        for (std::size_t i = 0; i < n; ++i) {
            t += ev[i].Delta();
            times_[i] = t;
        }
        // Walking back: the nearest later note-off of each channel and key
        // (and of each channel, for a note-on of key 255, which any key
        // ends), and the nearest later onset.
        std::vector<std::uint32_t> offByKey(16 * 256, kNone);
        std::array<std::uint32_t, 16> offAnyKey;
        offAnyKey.fill(kNone);
        std::uint32_t onset = kNone;
        for (std::size_t i = n; i-- > 0;) {
            const CAnalysisEvent& e = ev[i];
            nextOnset_[i] = onset;
            if (e.IsNoteOn()) {
                const int c = e.Channel();
                const int p = e.Key();
                if (c >= 0 && c < 16 && p >= 0 && p < 256) {
                    noteOff_[i] = p == 255 ? offAnyKey[static_cast<std::size_t>(c)]
                                           : offByKey[static_cast<std::size_t>(c * 256 + p)];
                }
            } else if (e.IsNoteOff()) {
                const int c = e.Channel();
                const int p = e.Key();
                if (c >= 0 && c < 16 && p >= 0 && p < 256) {
                    offByKey[static_cast<std::size_t>(c * 256 + p)] = static_cast<std::uint32_t>(i);
                    offAnyKey[static_cast<std::size_t>(c)] = static_cast<std::uint32_t>(i);
                }
            }
            if (e.IsNoteOn() || e.IsBarMarker()) {
                onset = static_cast<std::uint32_t>(i);
            }
        }
    }

    // As CTrackCursor::Times for a cursor on event `i`.
    NoteTimes Times(std::size_t i) const
    {
        NoteTimes t;
        t.start = t.end = t.next = times_[i];
        std::size_t from = i;
        if (noteOff_[i] != kNone) {
            from = noteOff_[i];
            t.end = times_[from];
        }
        if (nextOnset_[from] != kNone) {
            t.next = times_[nextOnset_[from]];
            t.hasNext = true;
        }
        return t;
    }

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    std::vector<std::int64_t> times_;
    std::vector<std::uint32_t> noteOff_;
    std::vector<std::uint32_t> nextOnset_;
};

// Takes a chain element at the note-on under `at` (channel c, strand s):
// the lead note that lets the strand continue soonest, and the notes that
// sound together with it as its chord. Leaves `at` on the lead's note-off.
void TakeChainElement(CTrackCursor& at, const TrackNoteTimes& notes, int c, int s, const ImportSettings& settings)
{
    CMidiTrack& track = at.Track();
    // 1. The lead.
    CTrackCursor lead = at;
    NoteTimes lt = notes.Times(lead.Index());
    CTrackCursor probe = at;
    probe.Next();
    while (probe.Valid() && probe.Time() < lt.end) {
        const CAnalysisEvent& x = probe.Event();
        if (x.IsStandardNoteOn() && x.Channel() == c && Unassigned(x)) {
            const NoteTimes xt = notes.Times(probe.Index());
            if (xt.next < lt.next || (xt.next == lt.next && xt.end < lt.end)) {
                lead = probe;
                lt = xt;
            }
        }
        probe.Next();
    }
    // 2. The lead is assigned.
    lead.Event().AssignStrand(s, false);
    // 3. Its chord.
    bool taken = false;
    probe = at;
    while (probe.Valid() && probe.Time() < lt.end) {
        CAnalysisEvent& x = probe.Event();
        if (x.IsBarMarker() && !probe.Same(at)) {
            break;
        }
        if (probe.Same(lead)) {
            if (taken) {
                x.SetFlag(FLAG_CHORD_MEMBER, true);
            }
            taken = true;
        } else if (x.IsStandardNoteOn() && x.Channel() == c && Unassigned(x)) {
            const NoteTimes xt = notes.Times(probe.Index());
            const std::int64_t len = std::max(lt.end - lt.start, xt.end - xt.start);
            // A note with no onset after it (the last chord of a track that
            // ends before the next bar line) sets no upper limit.
            const std::int64_t xNext = xt.hasNext ? xt.next : INT64_MAX;
            const std::int64_t lNext = lt.hasNext ? lt.next : INT64_MAX;
            if (lt.end <= xNext && xt.end <= lNext
                && std::llabs(lt.end - xt.end) * 100 < settings.chordEndTolerance * len
                && std::llabs(lt.start - xt.start) * 100 < settings.chordStartTolerance * len) {
                x.AssignStrand(s, taken);
                taken = true;
            }
        }
        probe.Next();
    }
    // 4. On to the lead's note-off.
    at = lead;
    at.ToNoteOff();
    (void)track;
}

} // namespace

int CMidiSong::StrandsAssign(std::vector<CStrandEntry>& strands, const char* caption)
{
    strands.clear();
    CProgressNotifier& progress = Progress();
    const int n = static_cast<int>(tracks_.size());
    progress.BeginPass(caption ? caption : "", n, "Track");
    int next = 0;
    const std::size_t workLimit = StrandWorkLimit();
    std::size_t work = 0;
    for (int i = 0; i < n; ++i) {
        if (progress.Step(i)) {
            return -1;
        }
        CMidiTrack& track = tracks_[i];
        track.ClearStrandAssigned();
        progress.SetLine2Count(static_cast<int>(track.Size()));
        const TrackNoteTimes notes(track);
        for (int c = 0; c < 16; ++c) {
            if (!track.UsesChannel(c)) {
                continue;
            }
            // Where the first unassigned note-on of the channel may stand.
            CTrackCursor from(track);
            while (true) {
                if (next >= 32767) {
                    break; // the strand word holds no more
                }
                // Every strand found costs a walk of the rest of the track
                // here and in each pass that works per strand.
                work += track.Size() - std::min(track.Size(), from.Valid() ? from.Index() : track.Size());
                if (work > workLimit) {
                    outgrew_ = true;
                    strands.clear();
                    return 0;
                }
                char detail[64];
                std::snprintf(detail, sizeof detail, " - MIDI channel %d - Strand %d", c + 1, next + 1);
                if (progress.AppendLine2(detail)) {
                    return -1;
                }
                bool took = false;
                bool first = true;
                CTrackCursor cur = from;
                while (cur.Valid()) {
                    if (progress.SetLine2Position(static_cast<int>(cur.Index()))) {
                        return -1;
                    }
                    CAnalysisEvent& e = cur.Event();
                    if (Unassigned(e) && e.IsNoteOn() && e.Channel() == c) {
                        if (first) {
                            from = cur;
                            first = false;
                        }
                        TakeChainElement(cur, notes, c, next, Settings());
                        took = true;
                    }
                    cur.Next();
                }
                if (!took) {
                    break;
                }
                strands.push_back({ next, i, static_cast<std::uint8_t>(c) });
                ++next;
            }
        }
    }
    return next;
}

} // namespace midiimport
