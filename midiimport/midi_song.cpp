// CMidiSong: reading tracks and the look-ups of the start items.
#include "midiimport/midi_song.h"

#include <algorithm>

namespace midiimport {

// Returns how many chunks were kept, which can be below n. A chunk that ReadChunk refuses is
// dropped without ending the loop, because ReadChunk leaves the reader at the chunk's end once it
// has read tag and length, and the next turn starts on the following chunk.
int CMidiSong::ReadTracks(ByteReader& in, int n)
{
    int appended = 0;
    for (int i = 0; i < n; ++i) {
        if (in.Remaining() == 0) {
            break; // every further chunk would fail at its tag
        }
        // The track copies the song's division here and SetDivision on the song does not pass a
        // change on, so the division must be set before the tracks are read.
        CMidiTrack track(division_);
        if (track.ReadChunk(in)) {
            tracks_.push_back(std::move(track));
            ++appended;
        }
    }
    return appended;
}

// Gives -1 for a song without tracks. A track without any note-on takes part with the time of its
// last event, since FirstNoteTime then returns the sum of its deltas.
std::int64_t CMidiSong::EarliestFirstNote() const
{
    if (tracks_.empty()) {
        return -1;
    }
    std::int64_t best = tracks_[0].FirstNoteTime();
    for (const CMidiTrack& t : tracks_) {
        best = std::min(best, t.FirstNoteTime());
    }
    return best;
}

// Tracks are asked in order and the first one with a key signature at or before the limit decides;
// within that track the last such signature counts. Without one the result is no sharps, major.
KeySignature CMidiSong::StartKey() const
{
    const std::int64_t limit = EarliestFirstNote();
    KeySignature ks;
    for (const CMidiTrack& t : tracks_) {
        if (t.LastKeyBefore(limit, &ks)) {
            return ks;
        }
    }
    return KeySignature {};
}

void CMidiSong::StartTempo(std::uint32_t* microseconds, std::uint32_t* bpm) const
{
    const std::int64_t limit = EarliestFirstNote();
    for (const CMidiTrack& t : tracks_) {
        if (t.LastTempoBefore(limit, microseconds, bpm)) {
            return;
        }
    }
    // LastTempoBefore has already written these defaults on a miss, so this fallback matters for a
    // song without tracks, where the outputs would otherwise stay unset. 500000 microseconds a
    // quarter is 60000000 / 500000 = 120 a minute.
    if (microseconds) {
        *microseconds = 500000;
    }
    if (bpm) {
        *bpm = 120;
    }
}

// Unlike the key and the tempo, no common limit is used: each track is searched up to its own
// first note, and the first track with a signature wins.
TimeSignature CMidiSong::StartTime() const
{
    TimeSignature ts;
    for (const CMidiTrack& t : tracks_) {
        if (t.FirstTimeSignature(&ts)) {
            return ts;
        }
    }
    return TimeSignature {};
}

namespace {

// A karaoke file writes its title as a text "@T..." (the first one the
// title, later ones the author); the prefix is no part of the title.
std::string WithoutKaraokePrefix(std::string text)
{
    if (text.size() >= 2 && text[0] == '@' && (text[1] == 'T' || text[1] == 't')) {
        text.erase(0, 2);
    }
    return text;
}

} // namespace

std::string CMidiSong::Title() const
{
    // With a single track its name is taken even if the track has notes or the name is empty; the
    // searches below are not tried.
    if (tracks_.size() == 1) {
        return WithoutKaraokePrefix(tracks_[0].TrackNameText());
    }
    for (const CMidiTrack& t : tracks_) {
        if (t.HasStandardNoteOn()) {
            continue;
        }
        std::string name = WithoutKaraokePrefix(t.TrackNameText());
        // The prefix is gone before this test, so a name of just "@T" counts as empty and the
        // search goes on.
        if (!name.empty()) {
            return name;
        }
    }
    // A karaoke file without a named conductor track: its first "@T" text.
    for (const CMidiTrack& t : tracks_) {
        for (std::size_t i = 0; i < t.Size(); ++i) {
            const CAnalysisEvent& e = t.At(i);
            // 4096 is 4095 + 1, a text event of type 1.
            if (e.TextItemType() == 4096) {
                const std::string text = e.PayloadText();
                if (text.size() > 2 && text[0] == '@' && text[1] == 'T') {
                    return WithoutKaraokePrefix(text);
                }
            }
        }
    }
    return {};
}

std::string CMidiSong::Copyright() const
{
    for (const CMidiTrack& t : tracks_) {
        std::string c = t.CopyrightText();
        if (!c.empty()) {
            return c;
        }
    }
    return {};
}

std::size_t CMidiSong::EventCount() const
{
    // One is counted for the song and one more for each track: two tracks of 10 and 5 events give
    // 1 + 11 + 6 = 18.
    std::size_t n = 1;
    for (const CMidiTrack& t : tracks_) {
        n += t.Size() + 1;
    }
    return n;
}

std::size_t CMidiSong::NoteCount() const
{
    std::size_t n = 0;
    for (const CMidiTrack& t : tracks_) {
        for (std::size_t i = 0; i < t.Size(); ++i) {
            if (t.At(i).IsStandardNoteOn()) {
                ++n;
            }
        }
    }
    return n;
}

std::size_t CMidiSong::StrandWorkLimit() const
{
    std::size_t events = 0;
    for (const CMidiTrack& t : tracks_) {
        events += t.Size();
    }
    // For 10000 events the limit is 1000000 + 64 x 10000 = 1640000.
    return kBaseStrandWork + kStrandWalksPerEvent * events;
}

std::size_t CMidiSong::GrowthLimit() const
{
    // One track of 1000 events with 400 notes may grow to 1002 + 16384 + 6400 = 23786 events.
    const std::size_t limit = EventCount() + kBaseGrowth + kGrowthPerNote * NoteCount();
    return std::min(limit, kMaxEvents);
}

std::size_t CMidiSong::EndAtLastNote()
{
    // The time the last note event of the song stands at (0 without notes),
    // and the silence kept after it: eight bars of 4/4, enough for the rests
    // that close the last bar.
    std::int64_t end = 0;
    for (const CMidiTrack& t : tracks_) {
        std::int64_t time = 0;
        for (std::size_t i = 0; i < t.Size(); ++i) {
            time += t.At(i).Delta();
            if (t.At(i).IsNoteEvent()) {
                end = std::max(end, time);
            }
        }
    }
    // At 96 ticks a quarter this adds 32 x 96 = 3072 ticks. As the end lies at or after the last
    // note event, the walk below shortens no note.
    end += kSilenceKept * division_;
    std::size_t moved = 0;
    for (CMidiTrack& t : tracks_) {
        EventList& ev = t.Events();
        std::int64_t time = 0;
        for (std::size_t i = 0; i < ev.size(); ++i) {
            const std::int64_t next = time + ev[i].Delta();
            // With the end at 3072, an event at 3000 followed by deltas of 100 and 50 leaves those
            // deltas as 72 and 0. Both count as moved, and the order of events is unchanged.
            if (next > end) {
                ev[i].SetDelta(static_cast<std::int32_t>(end - time));
                ++moved;
            }
            // Holding the time at the end keeps end - time from going negative for the events that
            // follow.
            time = std::min(next, end);
        }
    }
    return moved;
}

void CMidiSong::ChannelMasksCompute()
{
    for (CMidiTrack& t : tracks_) {
        t.ChannelMaskCompute();
    }
}

} // namespace midiimport

namespace midiimport {

bool CMidiSong::NormaliseDivision()
{
    const std::int64_t from = division_;
    // Returning here for 0 or less also keeps the division by `from` below defined.
    if (from <= 0 || from % 4 == 0) {
        return false;
    }
    // Adding 48 rounds to the nearest multiple: 89 becomes 96 and 250 becomes 288. A division of
    // 30 would round to 0, so 96 is the least.
    const std::int64_t to = std::max<std::int64_t>(96, (from + 48) / 96 * 96);
    for (CMidiTrack& track : tracks_) {
        std::int64_t time = 0;
        std::int64_t scaledBefore = 0;
        for (std::size_t i = 0; i < track.Size(); ++i) {
            time += track.At(i).Delta();
            // The absolute time is rounded, not the delta, so errors do not add up. From 89 to 96,
            // events at 10, 20 and 30 land on 11, 22 and 32, while rounding each delta by itself
            // would end at 33.
            const std::int64_t scaled = (time * to + from / 2) / from;
            // A very small division can stretch a delta past 32 bits, hence the cap. scaledBefore
            // advances by the delta stored, so whatever was cut off is carried into the next
            // event.
            const std::int64_t delta = std::min<std::int64_t>(scaled - scaledBefore, INT32_MAX);
            track.At(i).SetDelta(static_cast<std::int32_t>(delta));
            scaledBefore += delta;
        }
        // Each track holds its own copy of the division, which has to change together with the
        // song's.
        track.SetDivision(static_cast<int>(to));
    }
    division_ = static_cast<int>(to);
    return true;
}

} // namespace midiimport
