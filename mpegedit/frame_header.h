// The header of one MPEG audio frame (MPEG-1 and MPEG-2, Layers II and III).
//
// The record is filled by FrameHeaderParse from the four header bytes placed in
// `raw`; every other field is derived from them. A record whose `version` is 0
// describes no valid frame. The record is a plain value: callers that need a
// reference header (the stream's first frame) copy it whole.
#pragma once

#include <array>
#include <cstdint>

namespace mpegedit {

// The largest frame length the engine accepts, and the step by which searches
// move on by one frame's worth of bytes.
inline constexpr int kMaxFrameLength = 1792;
// The smallest frame length the engine accepts.
inline constexpr int kMinFrameLength = 50;

// Channel modes as stored in FrameHeader::channelMode (header mode bits + 1).
inline constexpr uint8_t kModeStereo = 1;
inline constexpr uint8_t kModeJointStereo = 2;
inline constexpr uint8_t kModeDualChannel = 3;
inline constexpr uint8_t kModeMono = 4;

struct FrameHeader {
    uint16_t frameLength = 0; // whole frame in bytes, header included
    uint16_t bitrate = 0; // kbit/s
    uint16_t sampleRate = 0; // Hz
    std::array<uint8_t, 4> raw {}; // the four header bytes as read
    uint8_t channelMode = 0; // 1 stereo, 2 joint stereo, 3 dual channel, 4 mono
    uint8_t padding = 0; // 0 or 1
    uint8_t version = 0; // 1 = MPEG-1, 2 = MPEG-2, 0 = no valid header
    uint8_t layer = 0; // 2 or 3
    uint8_t syncByte = 0; // second header byte as stored in the stream
    int32_t crc = 0; // 1 when a 16-bit CRC follows the header
    int32_t copyright = 0; // the header's copyright bit
    // Bit positions of the global_gain fields counted from the frame's first bit
    // (granule 0 channel 0, granule 0 channel 1, granule 1 channel 0, granule 1
    // channel 1); 0 = field not present.
    std::array<uint16_t, 4> gainBitPos {};

    bool IsValid() const { return version != 0; }
    bool IsMono() const { return channelMode == kModeMono; }
    // Samples per frame: 1152 for MPEG-1 and MPEG-2 Layer II, 576 for MPEG-2
    // Layer III; 0 for an invalid header.
    int SamplesPerFrame() const;
    // Length of the Layer III side information in bytes (17/32 for MPEG-1,
    // 9/17 for MPEG-2, mono/two channels); 0 for an invalid header.
    int SideInfoLength() const;
    // True when version, layer, sample rate and mono or not equal those of
    // `other` (the same stream).
    bool SameStreamAs(const FrameHeader& other) const;
    // SameStreamAs and the same error protection: a header a frame of the
    // stream `stream` can carry. A header that parses but fails this is a
    // damaged one.
    bool BelongsTo(const FrameHeader& stream) const;
};

// Parses the four bytes in header.raw. Returns true and fills every field, or
// returns false with the whole record (raw included) cleared. Free format,
// Layer I, MPEG 2.5, reserved codes and frame lengths outside 50..1792 bytes are
// not valid. Thread-safe (touches only `header`).
bool FrameHeaderParse(FrameHeader& header);

// FrameHeaderParse for a frame of a stream already known: also accepts frames
// below 50 bytes that still hold their header, CRC and Layer III side
// information (the 8 kbit/s frames of MPEG-2 streams at 22050 and 24000 Hz,
// 24 to 26 bytes, which encoders write for silence and as the last frame).
// Searches for an unknown stream keep the 50-byte floor.
bool FrameHeaderParseInStream(FrameHeader& header);

// Fills header.gainBitPos from version, channel mode and the CRC flag; computed
// for Layer II headers too, where nothing uses them.
void GainPositions(FrameHeader& header);

// True when the two bytes at `bytes` can start a frame: 0xFF followed by a byte
// with its top three bits set.
inline bool IsFrameSync(const uint8_t* bytes)
{
    return bytes[0] == 0xFF && (bytes[1] & 0xE0) == 0xE0;
}

} // namespace mpegedit
