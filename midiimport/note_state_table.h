// CNoteStateTable: which notes sound, per pitch and channel, with the strand
// each sounding note belongs to.
#pragma once

#include "midiimport/analysis_event.h"

#include <array>
#include <cstdint>
#include <vector>

namespace midiimport {

class CMidiTrack;

class CNoteStateTable {
public:
    CNoteStateTable() { Clear(); }

    void Clear();
    // Marks (channel, pitch) sounding with `strand`, or silent. Pitches of 128
    // and above and channels outside 0..15 are ignored.
    void Set(int channel, int pitch, bool on, int strand);
    bool IsSounding(int channel, int pitch) const;
    // The strand of a sounding note; -1 when not sounding.
    int StrandOf(int channel, int pitch) const;
    bool AnySounding() const;
    bool PitchSounding(int pitch) const;
    // Cleared, then filled by walking `track` from the last bar marker before
    // event `index` up to (not including) that event.
    void BuildAt(const CMidiTrack& track, std::size_t index);
    // Appends a proprietary note-off to `offs` and a proprietary note-on to
    // `ons` for every sounding note (pitches 0 to 127, channels 0 to 15),
    // each with the strand recorded; a note-on whose strand already received
    // one gets FLAG_CHORD_MEMBER. Deltas are 0. With `strand` >= 0 only the
    // notes of that strand are taken.
    void SoundingMarkers(
        std::vector<CAnalysisEvent>& offs, std::vector<CAnalysisEvent>& ons, int strand = -1) const;

private:
    struct Entry {
        std::uint16_t channels = 0;
        std::array<std::int16_t, 16> strands {}; // strand + 1; 0 when silent
    };
    std::array<Entry, 128> entries_;
    int sounding_ = 0;
};

} // namespace midiimport
