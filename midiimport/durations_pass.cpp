// CMidiSong: durations of the notes and their strands.
#include "midiimport/midi_song.h"

#include "midiimport/progress_notifier.h"
#include "midiimport/track_cursor.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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

// Takes a chain element at the note-on under `at` (channel c, strand s):
// the lead note that lets the strand continue soonest, and the notes that
// sound together with it as its chord. Leaves `at` on the lead's note-off.
void TakeChainElement(CTrackCursor& at, int c, int s, const ImportSettings& settings)
{
    CMidiTrack& track = at.Track();
    // 1. The lead.
    CTrackCursor lead = at;
    NoteTimes lt = lead.Times();
    CTrackCursor probe = at;
    probe.Next();
    while (probe.Valid() && probe.Time() < lt.end) {
        const CAnalysisEvent& x = probe.Event();
        if (x.IsStandardNoteOn() && x.Channel() == c && Unassigned(x)) {
            const NoteTimes xt = probe.Times();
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
            const NoteTimes xt = probe.Times();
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
                        TakeChainElement(cur, c, next, Settings());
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
