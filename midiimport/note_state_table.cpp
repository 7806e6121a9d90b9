/*
 * Tracks sounding notes as one channel bit mask per pitch, with a strand number per channel and a
 * running total that answers AnySounding without a scan. Set is the single place that turns notes
 * on or off, and BuildAt replays a track's events through it. SoundingMarkers then turns the state
 * into proprietary note-offs and note-ons. The masks and the total must change together.
 */
#include "midiimport/note_state_table.h"

#include "midiimport/midi_track.h"

namespace midiimport {

namespace {
bool InRange(int channel, int pitch)
{
    return channel >= 0 && channel < 16 && pitch >= 0 && pitch < 128;
}
} // namespace

void CNoteStateTable::Clear()
{
    entries_.fill(Entry {});
    sounding_ = 0;
}

void CNoteStateTable::Set(int channel, int pitch, bool on, int strand)
{
    if (!InRange(channel, pitch)) {
        return;
    }
    Entry& e = entries_[pitch];
    std::uint16_t bit = static_cast<std::uint16_t>(1u << channel);
    bool was = (e.channels & bit) != 0;
    if (on) {
        e.channels |= bit;
        // Stored one higher so that 0 can mean silent; StrandOf subtracts it again. Strand 0 is
        // kept as 1.
        e.strands[channel] = static_cast<std::int16_t>(strand + 1);
        // A repeated note-on replaces the strand but must not count twice, and a note-off for a
        // silent note must not lower the total.
        if (!was) {
            ++sounding_;
        }
    } else {
        e.channels &= static_cast<std::uint16_t>(~bit);
        e.strands[channel] = 0;
        if (was) {
            --sounding_;
        }
    }
}

bool CNoteStateTable::IsSounding(int channel, int pitch) const
{
    return InRange(channel, pitch) && (entries_[pitch].channels & (1u << channel)) != 0;
}

int CNoteStateTable::StrandOf(int channel, int pitch) const
{
    if (!IsSounding(channel, pitch)) {
        return -1;
    }
    return entries_[pitch].strands[channel] - 1;
}

bool CNoteStateTable::AnySounding() const
{
    return sounding_ > 0;
}

bool CNoteStateTable::PitchSounding(int pitch) const
{
    return pitch >= 0 && pitch < 128 && entries_[pitch].channels != 0;
}

void CNoteStateTable::BuildAt(const CMidiTrack& track, std::size_t index)
{
    Clear();
    const EventList& ev = track.Events();
    if (index > ev.size()) {
        index = ev.size();
    }
    std::size_t start = index;
    // Stops just behind the nearest bar marker, or at 0 without one. A note struck before that
    // marker counts only if a note-on for it also follows the marker.
    while (start > 0 && !ev[start - 1].IsBarMarker()) {
        --start;
    }
    for (std::size_t i = start; i < index; ++i) {
        const CAnalysisEvent& e = ev[i];
        if (e.IsNoteOn()) {
            Set(e.Channel(), e.Key(), true, e.Strand());
        } else if (e.IsNoteOff()) {
            Set(e.Channel(), e.Key(), false, -1);
        }
    }
}

void CNoteStateTable::SoundingMarkers(
    std::vector<CAnalysisEvent>& offs, std::vector<CAnalysisEvent>& ons, int strand) const
{
    // Covers this call alone, whatever ons already holds. Pitches rise in the outer loop, so with
    // 60 and 64 on one strand the note-on of 64 gets the flag.
    std::vector<int> strandsSeen;
    for (int pitch = 0; pitch < 128; ++pitch) {
        if (!PitchSounding(pitch)) {
            continue;
        }
        for (int c = 0; c < 16; ++c) {
            if (!IsSounding(c, pitch)) {
                continue;
            }
            const int s = StrandOf(c, pitch);
            if (strand >= 0 && s != strand) {
                continue;
            }
            CAnalysisEvent off(CMidiEvent::Marker(0,
                NoteMarkerText(static_cast<std::uint8_t>(kNoteOff | c), static_cast<std::uint8_t>(pitch))));
            off.SetStrand(s);
            offs.push_back(std::move(off));
            CAnalysisEvent on(CMidiEvent::Marker(
                0, NoteMarkerText(static_cast<std::uint8_t>(kNoteOn | c), static_cast<std::uint8_t>(pitch))));
            on.SetStrand(s);
            bool seen = false;
            for (int x : strandsSeen) {
                seen = seen || x == s;
            }
            if (seen) {
                on.SetFlag(FLAG_CHORD_MEMBER, true);
            } else {
                strandsSeen.push_back(s);
            }
            ons.push_back(std::move(on));
        }
    }
}

} // namespace midiimport
