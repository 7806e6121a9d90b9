// What the statistics window (dialog 3000) shows of a rhythm statistics
// record: six check boxes and 24 fields.
#pragma once

#include "midiimport/midi_song.h"

#include <array>
#include <string>

namespace midiimport {

struct StatisticsView {
    // At start: time, key, tempo; changes: time, key, tempo.
    std::array<bool, 6> checks {};
    // Fields 3006..3013 (duple grids), 3014..3021 (triplet grids),
    // 3026..3029 (swing means) and 3030..3033 (swing deviations).
    std::array<std::string, 24> texts;
};

// Rates in tenths of a percent show as "%d.%d%%" (negative: empty); the
// swing rows show means and deviations as "%d".
StatisticsView MakeStatisticsView(const RhythmStatistics& stats);

} // namespace midiimport
