// The graph of the frames around the position: one slot per frame with a
// loudness value and the regions it lies in.
#pragma once

#include <cstdint>
#include <vector>

namespace mpegedit {
class AudioDocument;
}

namespace vantrim {

// Slot flags.
constexpr uint8_t kSlotCut = 1; // in a cut, or before the first frame or after the audio end
constexpr uint8_t kSlotGain = 2; // in a gain region
constexpr uint8_t kSlotActive = 4; // in the active region
constexpr uint8_t kSlotSelection = 8; // in the selection

struct GraphSlot {
    uint8_t value = 0; // 0..255, the bar height
    uint8_t flags = 0;
};

// The number of frames the graph shows: width × 2 / zoom level.
int GraphFrameCount(int width, int zoomLevel);

// Builds `count` slots for the frames centred on `position`: the file is read
// from the centre minus count / 2 frame lengths; a frame is where 0xFF is
// followed by the stream's second header byte, the next search starting two
// bytes before its end. Layer III slots show the mean global gain (fields
// above 200 count as 0) plus the gain a gain region adds there, as
// (m / 23)³ - 280 within 0..255; Layer II slots a level from ten bytes at 26 +
// `layer2Offset` into the frame, averaged with the previous slot. Reads at
// most 62000 bytes at a time; only reads the document.
std::vector<GraphSlot> BuildGraphSlots(
    const mpegedit::AudioDocument& document, int32_t position, int count, int layer2Offset);

} // namespace vantrim
