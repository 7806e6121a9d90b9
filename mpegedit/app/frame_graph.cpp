/*
 * Turns the stretch of file around a position into slots for the graph. It reads the source in
 * chunks, looks for frame headers byte by byte, and gives each frame found a height from its
 * layer's own data and flags from the edit regions and the selection. The document is read and not
 * changed, so edits show up as flags and added gain.
 */
#include "mpegedit/app/frame_graph.h"

#include "mpegedit/audio_document.h"
#include "mpegedit/frame_gain.h"

#include <algorithm>
#include <cmath>

namespace vantrim {

namespace {

constexpr int64_t kChunk = mpegedit::AudioDocument::kFrameBufferSize;
// Bytes a frame's value is read from: the Layer II level bytes lie furthest.
constexpr int64_t kValueReach = 26 + mpegedit::kMaxFrameLength + 10;

// The cube spreads the loud end of the scale: a mean gain of 180 gives 479 - 280 = 199, while 150
// and below give 0 and 187 and above give 255. A bit position of 0 marks an absent field and stays
// out of the mean.
uint8_t Layer3Value(std::span<const uint8_t> frame, const mpegedit::FrameHeader& header, int regionGain)
{
    int sum = 0;
    int fields = 0;
    for (uint16_t bit : header.gainBitPos) {
        if (bit == 0)
            continue;
        const int g = mpegedit::GlobalGainAt(frame, bit);
        sum += g > 200 ? 0 : g;
        ++fields;
    }
    const double m = (fields > 0 ? static_cast<double>(sum) / fields : 0.0) + regionGain;
    const double v = std::pow(m / 23.0, 3.0) - 280.0;
    return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
}

} // namespace

int GraphFrameCount(int width, int zoomLevel)
{
    return zoomLevel > 0 ? std::max(width, 0) * 2 / zoomLevel : 0;
}

std::vector<GraphSlot> BuildGraphSlots(
    const mpegedit::AudioDocument& document, int32_t position, int count, int layer2Offset)
{
    // Slots start as cut with value 0, so each early exit leaves the unfilled rest looking like
    // space outside the audio.
    std::vector<GraphSlot> slots(static_cast<size_t>(std::max(count, 0)), GraphSlot { 0, kSlotCut });
    const mpegedit::FrameHeader& stream = document.Header();
    const int64_t frameLength = stream.frameLength;
    if (count <= 0 || !document.IsOpen() || !stream.IsValid() || frameLength <= 0)
        return slots;

    const auto& edits = document.Edits();
    const auto& selection = edits.Selection();
    const int64_t audioEnd = document.AudioEnd();
    int64_t offset = int64_t { position } - int64_t { count / 2 } * frameLength;
    size_t s = 0;
    while (s < slots.size() && offset < document.FirstFrame()) {
        ++s; // before the file's audio: a cut slot of value 0
        offset += frameLength;
    }

    std::vector<uint8_t> chunk(static_cast<size_t>(kChunk));
    int64_t chunkStart = -1;
    int64_t chunkBytes = 0;
    int previousValue = 0;
    while (s < slots.size() && offset < audioEnd - 1) {
        // A chunk shorter than asked for ends at the end of the file: nothing
        // more can be read after it.
        const bool chunkAtFileEnd = chunkStart >= 0 && chunkBytes < kChunk;
        // Reads again when the frame's value bytes could run past the chunk. A short chunk is
        // exempt, as it holds the file's last bytes and rereading for each remaining frame would
        // bring nothing new.
        if (chunkStart < 0 || offset < chunkStart
            || (offset + kValueReach > chunkStart + chunkBytes && !chunkAtFileEnd)) {
            chunkStart = offset;
            chunkBytes = static_cast<int64_t>(document.ReadSource(offset, chunk));
            if (chunkBytes < 4)
                break;
        }
        const int64_t p = offset - chunkStart;
        if (p + 4 > chunkBytes)
            break;
        const uint8_t* at = chunk.data() + p;
        if (at[0] != 0xFF || at[1] != stream.syncByte) {
            // A false sync moves on one byte without using up a slot.
            ++offset;
            continue;
        }
        mpegedit::FrameHeader frame;
        std::copy(at, at + 4, frame.raw.begin());
        if (!mpegedit::FrameHeaderParse(frame)) {
            ++offset;
            continue;
        }
        GraphSlot slot;
        int regionGain = 0;
        for (int i = 0; i < edits.Count(); ++i) {
            const mpegedit::EditRegion& r = edits.Region(i);
            if (r.start <= offset && offset <= r.end) {
                slot.flags |= r.IsGain() ? kSlotGain : kSlotCut;
                if (i == edits.Active())
                    slot.flags |= kSlotActive;
                // Gains of overlapping regions add up; a region whose start equals its end adds
                // none.
                if (r.IsGain() && r.start < r.end)
                    regionGain += mpegedit::FadeGain(r, offset);
            }
        }
        if (selection.start >= 0 && selection.start <= offset && offset <= selection.end)
            slot.flags |= kSlotSelection;
        const std::span<const uint8_t> bytes(at, static_cast<size_t>(chunkBytes - p));
        if (frame.layer == 3) {
            slot.value = bytes.size() > 40 ? Layer3Value(bytes, frame, regionGain) : 0;
        } else {
            // The clamp keeps the ten level bytes within kValueReach, which decides when a chunk
            // is reread.
            const int64_t from = 26 + std::clamp(layer2Offset, 0, mpegedit::kMaxFrameLength);
            int sum = 0;
            for (int64_t k = 0; k < 10 && from + k < static_cast<int64_t>(bytes.size()); ++k)
                sum += bytes[static_cast<size_t>(from + k)];
            // Lower bytes mean a higher bar: an average of 100 gives 60, doubled to 120, and with
            // a previous value of 80 the slot gets 100.
            int v = 160 - sum / 10;
            if (v > 250 || v < 0)
                v = 0;
            v = std::min(v * 2, 250);
            slot.value = static_cast<uint8_t>((v + previousValue) / 2);
            previousValue = slot.value;
        }
        slots[s++] = slot;
        // At least one byte forward, so that the loop ends even for a tiny frame length.
        offset += std::max<int64_t>(frame.frameLength - 2, 1);
    }
    return slots;
}

} // namespace vantrim
