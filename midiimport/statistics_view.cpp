/*
 * Turns a statistics record into check states and field texts, picking words of the record by
 * fixed position and passing over the counts in words 17 to 20.
 */
#include "midiimport/statistics_view.h"

#include <cstdio>

namespace midiimport {

StatisticsView MakeStatisticsView(const RhythmStatistics& stats)
{
    StatisticsView v;
    const std::int32_t w0 = stats.words[0];
    // Even bits are the start flags and odd bits the changes, so this order differs from the bit
    // order.
    v.checks = { (w0 & 1) != 0, (w0 & 4) != 0, (w0 & 16) != 0, (w0 & 2) != 0, (w0 & 8) != 0, (w0 & 32) != 0 };
    char buf[32];
    for (int k = 0; k < 16; ++k) {
        const std::int32_t value = stats.words[1 + k];
        if (value < 0) {
            v.texts[k].clear();
        } else {
            // 875 shows as "87.5%".
            std::snprintf(buf, sizeof buf, "%d.%d%%", value / 10, value % 10);
            v.texts[k] = buf;
        }
    }
    for (int row = 0; row < 4; ++row) {
        v.texts[16 + row] = std::to_string(stats.words[21 + row]);
        v.texts[20 + row] = std::to_string(stats.words[25 + row]);
    }
    return v;
}

} // namespace midiimport
