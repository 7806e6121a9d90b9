// Loudness changes inside Layer III frames, without decoding: the global_gain
// fields of the side information are rewritten in steps of 1.5 dB, the frame's
// CRC-16 is kept right, and a fade follows a fixed cosine curve.
#pragma once

#include <cstdint>
#include <span>

#include "mpegedit/edit_region.h"
#include "mpegedit/frame_header.h"

namespace mpegedit {

// Rewrites every global_gain field of one Layer III frame by `delta` steps.
// `frame` starts at the frame's first byte and holds at least
// header.frameLength bytes; `header` is the frame's parsed header. Each field
// is clamped to 0..255 and no other bit of the side information changes; a
// frame with a CRC whose stored CRC was right gets the CRC of its new side
// information. Layer II frames and encoder information frames ("Xing", "Info",
// "VBRI") are left untouched. Returns true when the fields were rewritten
// (also for delta 0, which changes no byte), false when the frame was left
// alone. Thread-safe.
bool GainRewrite(std::span<uint8_t> frame, const FrameHeader& header, int delta);

// Reads the global_gain field at bit position `bitPos` of `frame` (most
// significant bit first). The caller guarantees bitPos / 8 + 1 < frame.size().
int GlobalGainAt(std::span<const uint8_t> frame, int bitPos);

// True when the frame is an encoder's information frame: "Xing" or "Info" right
// after the side information (with or without the CRC counted), or "VBRI" 32
// bytes after the header. Such a frame
// carries the stream's length and must stay as written. Thread-safe.
bool IsInfoFrame(std::span<const uint8_t> frame, const FrameHeader& header);

// The CRC-16 of a Layer III frame with protection: polynomial 0x8005, start
// 0xFFFF, over header bytes 2 and 3 and the side information. `frame` holds at
// least 6 + side-information bytes.
uint16_t Layer3Crc(std::span<const uint8_t> frame, const FrameHeader& header);

// True when the frame carries a CRC and the stored value (bytes 4 and 5, high
// byte first) matches Layer3Crc.
bool Layer3CrcValid(std::span<const uint8_t> frame, const FrameHeader& header);

// The gain step a gain region gives at `offset` (the fade curve in single
// precision, truncated toward zero): a flat region gives its gain, a fade runs
// from near gainStart to near gainEnd. The result is limited to -255..255.
// `region` must have start < end for a meaningful curve; an empty region gives
// its gainStart. Thread-safe.
int FadeGain(const EditRegion& region, int64_t offset);

} // namespace mpegedit
