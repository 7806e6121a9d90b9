// CMidiSong: the cleaning passes: illegal events, the lead-in delay, track
// lengths and duplicate tracks.
#include "midiimport/midi_song.h"

#include "midiimport/note_state_table.h"
#include "midiimport/progress_notifier.h"
#include "midiimport/rhythm.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace midiimport {

namespace {
// Marks a slot with no note-off waiting; no event index can reach this value.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
} // namespace

// Walks each track once, keeping the state of every channel and key, and kills note-offs that end
// nothing and note-ons that repeat a sounding note. Returns the number of events killed; note-offs
// inserted for re-strikes are not counted. If progress asks to stop, the result covers only the
// part already walked.
int CMidiSong::KillBaddies()
{
    CProgressNotifier& progress = Progress();
    const int n = static_cast<int>(tracks_.size());
    progress.BeginPass("Eliminating illegal MIDI events...", n, "Track");
    int killed = 0;
    for (int i = 0; i < n; ++i) {
        if (progress.Step(i)) {
            break;
        }
        CMidiTrack& track = tracks_[i];
        EventList& ev = track.Events();
        progress.SetLine2Count(static_cast<int>(ev.size()));
        CNoteStateTable table;
        int killedHere = 0;
        // Per channel and key: the tick the sounding note started, how many
        // note-offs the re-strikes of it left over, and the latest of those
        // note-offs still waiting (the note ends at the last one).
        std::vector<std::int64_t> started(16 * 128, 0);
        std::vector<int> owed(16 * 128, 0);
        std::vector<std::size_t> waiting(16 * 128, kNone);
        std::int64_t now = 0;
        // The size is read again on each round because the loop body can insert events.
        for (std::size_t j = 0; j < ev.size(); ++j) {
            if (progress.SetLine2Position(static_cast<int>(j))) {
                break;
            }
            now += ev[j].Delta();
            CAnalysisEvent& e = ev[j];
            if (!e.IsNoteOn() && !e.IsNoteOff()) {
                continue;
            }
            const int c = e.Channel();
            const int k = e.Key();
            // The masks keep the slot within the 2048 entries of the vectors: channel 2, key 60
            // gives 2 * 128 + 60 = 316.
            const std::size_t slot = static_cast<std::size_t>(c & 15) * 128 + static_cast<std::size_t>(k & 127);
            if (e.IsNoteOn()) {
                if (waiting[slot] != kNone) {
                    // The note-off kept waiting ends the note after all.
                    table.Set(c, k, false, -1);
                    waiting[slot] = kNone;
                    owed[slot] = 0;
                }
                if (!table.IsSounding(c, k)) {
                    table.Set(c, k, true, e.Strand());
                    started[slot] = now;
                } else if (started[slot] == now || !e.IsStandardNoteOn()) {
                    // The same key struck twice at one tick: one note.
                    e.Kill();
                    ++killedHere;
                } else {
                    // The key struck again while it sounds: the sounding note
                    // ends here and the new one starts; one of the note-offs
                    // still to come is left over.
                    CAnalysisEvent off(CMidiEvent(e.Delta(), kNoteOff, c, static_cast<std::uint8_t>(k), 0));
                    // The inserted note-off has taken over the delta, so the note-on follows it at
                    // 0 and keeps its absolute time. From the insertion on, e may refer to a moved
                    // event and must not be used.
                    ev[j].SetDelta(0);
                    ev.insert(j, std::move(off));
                    // Steps back onto the note-on just handled, so that it is not walked twice.
                    // Waiting indices all lie before j and are not shifted by the insertion.
                    ++j;
                    ++owed[slot];
                    started[slot] = now;
                }
            } else if (!table.IsSounding(c, k)) {
                e.Kill();
                ++killedHere;
            } else if (owed[slot] > 0) {
                // A further note-off shows that the waiting one was left over. With note-ons at 0
                // and 10 and note-offs at 20 and 30, the re-strike sets owed to 1, the note-off at
                // 20 waits, and the one at 30 kills it, brings owed to 0 and ends the second note.
                if (waiting[slot] != kNone) {
                    ev[waiting[slot]].Kill();
                    ++killedHere;
                    --owed[slot];
                }
                if (owed[slot] > 0) {
                    // If no further event of this key comes, this note-off simply stays in the
                    // list as the end of the note.
                    waiting[slot] = j;
                } else {
                    waiting[slot] = kNone;
                    table.Set(c, k, false, -1);
                }
            } else {
                table.Set(c, k, false, -1);
            }
        }
        // Erasing waits until the walk is over because removals would shift the indices held in
        // waiting. A stop inside the track also comes through here.
        if (killedHere > 0) {
            track.EraseDead();
        }
        killed += killedHere;
    }
    return killed;
}

// Finds how many ticks the music starts late and takes them off the front of every track. The
// estimate comes from the first note, or from the time signatures of track 0 when one stands late
// enough to show where bar lines fall. A result below 1 is returned without moving anything.
std::int64_t CMidiSong::QuantiseFixDelay()
{
    if (tracks_.empty()) {
        return 0;
    }
    const int d = division_;
    std::int64_t firstNote = tracks_[0].FirstNoteTime();
    for (const CMidiTrack& t : tracks_) {
        firstNote = std::min(firstNote, t.FirstNoteTime());
    }
    const CMidiTrack& t0 = tracks_[0];
    TimeSignature first;
    t0.FirstTimeSignature(&first);
    const std::int64_t beat = TicksOf(first.power + 1, d);
    const std::int64_t bar = first.numerator * beat;
    // Only a first note inside the first beat counts as late: with a beat of 480, a note at 30
    // gives 30, and one at 480 gives 0.
    const std::int64_t lead = firstNote < beat ? firstNote : 0;

    // The time signatures of T0 with their times and bar lengths (signatures
    // that give no bar length are ignored).
    struct Sig {
        std::int64_t time;
        std::int64_t barLength;
    };
    std::vector<Sig> sigs;
    {
        std::int64_t t = 0;
        for (std::size_t i = 0; i < t0.Size(); ++i) {
            const CAnalysisEvent& e = t0.At(i);
            t += e.Delta();
            const std::int64_t len = e.BarLength(d);
            if (len > 0) {
                sigs.push_back({ t, len });
            }
        }
    }
    bool later = false;
    {
        // Until a signature is met the bar is four times the division; after that each time is
        // compared with the bar length of the signature before it.
        std::int64_t barLen = 4LL * d;
        for (const Sig& s : sigs) {
            if (s.time > barLen) {
                later = true;
                break;
            }
            barLen = s.barLength;
        }
    }
    std::int64_t delay = lead;
    if (later && bar > 0) {
        std::int64_t barLen = bar;
        std::int64_t prevT = 0;
        std::int64_t phase = 0;
        int k = 0;
        bool consistent = true;
        for (const Sig& s : sigs) {
            // A first signature inside the first bar only sets the bar length; prevT stays 0, so
            // the next one is measured from the start of the track.
            const bool initial = k == 0 && s.time < barLen;
            if (!initial) {
                // With signatures at 0 and 3960 and bars of 1920, the remainder is 120, which
                // becomes the phase. From the third signature on, each must lie whole bars after
                // the one before, or the estimate from the first note stands.
                const std::int64_t r = (s.time - prevT) % barLen;
                if (k < 2) {
                    phase = r;
                } else if (r != 0) {
                    consistent = false;
                    break;
                }
                prevT = s.time;
            }
            ++k;
            barLen = s.barLength;
        }
        // The phase may not reach past the first note. A phase of 120 with a note at 0 and a bar
        // of 1920 gives -1800, so no track is shifted.
        if (consistent) {
            delay = phase > firstNote ? phase - bar : phase;
        }
    }
    if (delay >= 1) {
        for (CMidiTrack& track : tracks_) {
            EventList& ev = track.Events();
            std::int64_t t = 0;
            for (std::size_t i = 0; i < ev.size(); ++i) {
                t += ev[i].Delta();
                // Events up to the delay collapse to tick 0, and the first one past it takes the
                // remainder; later deltas stay, so the rest moves as a block. With a delay of 120,
                // times 0, 100 and 240 become 0, 0 and 120.
                if (t > delay) {
                    ev[i].SetDelta(static_cast<std::int32_t>(t - delay));
                    break;
                }
                ev[i].SetDelta(0);
            }
            track.SwingStatisticsCompute();
        }
    }
    return delay;
}

// Measures all tracks first, then delays the first end-of-track event of each shorter one by the
// difference: lengths of 1000 and 1500 add 500 to the first. A track without such an event is left
// as it is.
void CMidiSong::TrackLengthsEqualise()
{
    std::int64_t longest = 0;
    std::vector<std::int64_t> lengths;
    lengths.reserve(tracks_.size());
    for (const CMidiTrack& t : tracks_) {
        lengths.push_back(t.Length());
        longest = std::max(longest, lengths.back());
    }
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        EventList& ev = tracks_[i].Events();
        if (lengths[i] >= longest) {
            continue;
        }
        for (std::size_t j = 0; j < ev.size(); ++j) {
            if (ev[j].IsEndOfTrack()) {
                ev[j].SetDelta(static_cast<std::int32_t>(ev[j].Delta() + (longest - lengths[i])));
                break;
            }
        }
    }
}

namespace {

// What two tracks must share, event by event, to count as duplicates; velocity is not part of it.
struct NoteKey {
    std::int64_t time;
    std::uint8_t kind;
    std::uint8_t key;
    bool operator==(const NoteKey&) const = default;
};

// Times are absolute, so other events between the notes do not affect the comparison.
std::vector<NoteKey> NoteStream(const CMidiTrack& track)
{
    std::vector<NoteKey> out;
    std::int64_t t = 0;
    for (std::size_t i = 0; i < track.Size(); ++i) {
        const CAnalysisEvent& e = track.At(i);
        t += e.Delta();
        if (e.IsStandardNoteEvent()) {
            out.push_back({ t, e.Kind(), e.Data1() });
        }
    }
    return out;
}

// Equal streams give equal hashes, but the reverse does not hold, so a match only selects
// candidates. The order of events matters, even within one tick.
std::uint64_t StreamHash(const std::vector<NoteKey>& s)
{
    std::uint64_t h = 1469598103934665603ULL ^ s.size();
    for (const NoteKey& k : s) {
        std::uint64_t v = (static_cast<std::uint64_t>(k.time) << 16) ^ (std::uint64_t(k.kind) << 8) ^ k.key;
        h = (h ^ v) * 1099511628211ULL;
    }
    return h;
}

} // namespace

// Groups tracks by hash, then compares the full streams within each group. The earliest of equal
// tracks survives. Tracks without standard note events have equal, empty streams and so count as
// duplicates of one another.
int CMidiSong::DuplicateTracksRemove()
{
    const std::size_t n = tracks_.size();
    if (n == 0) {
        return 0;
    }
    std::vector<std::uint64_t> hashes(n);
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> buckets;
    for (std::size_t i = 0; i < n; ++i) {
        tracks_[i].SetDuplicateMarked(false);
        hashes[i] = StreamHash(NoteStream(tracks_[i]));
        buckets[hashes[i]].push_back(i);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (tracks_[i].IsDuplicateMarked()) {
            continue;
        }
        const std::vector<std::size_t>& same = buckets[hashes[i]];
        if (same.size() < 2) {
            continue;
        }
        const std::vector<NoteKey> mine = NoteStream(tracks_[i]);
        for (std::size_t j : same) {
            // Looking only at later tracks keeps the first copy and avoids comparing a pair twice.
            if (j <= i || tracks_[j].IsDuplicateMarked()) {
                continue;
            }
            if (NoteStream(tracks_[j]) == mine) {
                tracks_[j].SetDuplicateMarked(true);
            }
        }
    }
    // Erase the marked tracks (track 0 never), keeping the order of the rest.
    tracks_[0].SetDuplicateMarked(false);
    const std::size_t before = tracks_.size();
    tracks_.erase(std::remove_if(tracks_.begin(), tracks_.end(),
                      [](const CMidiTrack& t) { return t.IsDuplicateMarked(); }),
        tracks_.end());
    const int removed = static_cast<int>(before - tracks_.size());
    return removed;
}

} // namespace midiimport
