// Encoder information frames: the "Xing" / "Info" frame an encoder puts first
// in a stream, with its frame count, byte count and seek table, and the LAME
// extension that follows them (encoder delay and padding, music length and
// CRCs). A saved file that holds other frames than its source gets the counts
// of what it holds, so players show its real length.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "mpegedit/frame_header.h"

namespace mpegedit {

// Where the fields of a "Xing" / "Info" frame lie (byte offsets from the
// frame's first byte; 0 = the field is not present).
struct InfoFrameLayout {
    size_t tagAt = 0; // "Xing" or "Info"; 0 = not such a frame
    uint32_t flags = 0;
    size_t framesAt = 0;
    size_t bytesAt = 0;
    size_t tocAt = 0; // 100 bytes
    size_t lameAt = 0; // the 36-byte LAME extension, only when its own CRC is right

    bool IsInfo() const { return tagAt != 0; }
};

// Reads the layout of a Layer III frame that starts with "Xing" or "Info" right
// after its side information. Thread-safe.
InfoFrameLayout InfoFrameRead(std::span<const uint8_t> frame, const FrameHeader& header);

// The big-endian 32-bit field at `at` (0 when it does not fit).
uint32_t InfoFrameField(std::span<const uint8_t> frame, size_t at);

// CRC-16 as the LAME extension uses it (polynomial 0x8005 reflected, start 0):
// its own CRC over the frame's first 190 bytes, the music CRC over the audio
// frames after the information frame. Pass the previous result to go on.
uint16_t InfoCrc16(std::span<const uint8_t> bytes, uint16_t crc = 0);

// What a saved file holds after its information frame.
struct InfoFrameCounts {
    uint32_t frames = 0; // audio frames after the information frame
    uint32_t bytes = 0; // the information frame and the audio frames
    std::array<uint8_t, 100> toc {}; // the seek table of the saved frames
    uint16_t musicCrc = 0; // InfoCrc16 of the audio frames
    bool keepEndPadding = false; // the source's last frame is the file's last
};

// Writes the counts into the information frame `frame` of layout `layout`:
// frame and byte counts and seek table where present; in a LAME extension the
// music length and CRC, the end padding (cleared unless kept) and the
// extension's own CRC. Returns false (and changes nothing) when `layout` is not
// an information frame's.
bool InfoFrameRewrite(std::span<uint8_t> frame, const InfoFrameLayout& layout, const InfoFrameCounts& counts);

} // namespace mpegedit
