/*
 * Changes the loudness of Layer III frames by editing their gain fields in place, and computes the
 * step a fade asks for at a file offset. GainRewrite works from the bit positions in the parsed
 * header, refuses information frames, and recomputes the checksum only when it matched before the
 * edit. FadeGain touches no frame and only yields a step.
 */
#include "mpegedit/frame_gain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mpegedit {

namespace {

bool TextAt(std::span<const uint8_t> frame, size_t at, const char* text)
{
    return at + 4 <= frame.size() && std::memcmp(frame.data() + at, text, 4) == 0;
}

} // namespace

int GlobalGainAt(std::span<const uint8_t> frame, int bitPos)
{
    const size_t at = static_cast<size_t>(bitPos / 8);
    // A field may cross a byte border, so two bytes are joined: position 73 starts at the
    // second-highest bit of byte 9, and a shift by 7 brings its eight bits down.
    const unsigned word = (static_cast<unsigned>(frame[at]) << 8) | frame[at + 1];
    const int shift = 8 - (bitPos % 8);
    return static_cast<int>((word >> shift) & 0xFF);
}

bool IsInfoFrame(std::span<const uint8_t> frame, const FrameHeader& header)
{
    if (!header.IsValid())
        return false;
    // Encoders place the tag right after the side information; with a CRC some
    // count the two CRC bytes and some do not, so both places are looked at.
    const size_t sideInfoEnd = 4 + static_cast<size_t>(header.SideInfoLength());
    // MPEG-1 stereo has 32 bytes of side information, which gives 36, and with a CRC 38 as well.
    for (size_t at : { sideInfoEnd, sideInfoEnd + (header.crc != 0 ? 2 : 0) }) {
        if (TextAt(frame, at, "Xing") || TextAt(frame, at, "Info"))
            return true;
    }
    return TextAt(frame, 36, "VBRI");
}

uint16_t Layer3Crc(std::span<const uint8_t> frame, const FrameHeader& header)
{
    unsigned crc = 0xFFFF;
    auto feed = [&crc](uint8_t byte) {
        crc ^= static_cast<unsigned>(byte) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) != 0 ? ((crc << 1) ^ 0x8005) : (crc << 1);
        crc &= 0xFFFF;
    };
    feed(frame[2]);
    feed(frame[3]);
    const size_t sideInfo = static_cast<size_t>(header.SideInfoLength());
    // Starts at byte 6 because bytes 4 and 5 hold the stored CRC itself.
    for (size_t i = 0; i < sideInfo && 6 + i < frame.size(); ++i)
        feed(frame[6 + i]);
    return static_cast<uint16_t>(crc);
}

bool Layer3CrcValid(std::span<const uint8_t> frame, const FrameHeader& header)
{
    if (header.crc == 0 || header.layer != 3
        || frame.size() < 6 + static_cast<size_t>(header.SideInfoLength()))
        return false;
    const uint16_t stored = static_cast<uint16_t>((frame[4] << 8) | frame[5]);
    return stored == Layer3Crc(frame, header);
}

bool GainRewrite(std::span<uint8_t> frame, const FrameHeader& header, int delta)
{
    if (!header.IsValid() || header.layer != 3 || frame.size() < header.frameLength)
        return false;
    if (IsInfoFrame(frame, header))
        return false;
    if (delta == 0)
        return true;
    // Must be tested before the fields change. It is also false for frames without a CRC, whose
    // bytes 4 and 5 are side information and must not be overwritten.
    const bool crcWasValid = Layer3CrcValid(frame, header);
    for (uint16_t bitPos : header.gainBitPos) {
        if (bitPos == 0)
            continue;
        const size_t at = bitPos / 8u; // at most byte 34, inside every valid frame
        const int shift = 8 - (bitPos % 8);
        unsigned word = (static_cast<unsigned>(frame[at]) << 8) | frame[at + 1];
        const int gain = static_cast<int>((word >> shift) & 0xFF);
        // Clamping cannot be undone: 250 raised by 10 gives 255, and lowering that by 10 gives
        // 245.
        const unsigned updated = static_cast<unsigned>(std::clamp(gain + delta, 0, 255));
        word = (word & ~(0xFFu << shift)) | (updated << shift);
        frame[at] = static_cast<uint8_t>(word >> 8);
        frame[at + 1] = static_cast<uint8_t>(word & 0xFF);
    }
    if (crcWasValid) {
        const uint16_t crc = Layer3Crc(frame, header);
        frame[4] = static_cast<uint8_t>(crc >> 8);
        frame[5] = static_cast<uint8_t>(crc & 0xFF);
    }
    return true;
}

int FadeGain(const EditRegion& region, int64_t offset)
{
    const float d = static_cast<float>(static_cast<int64_t>(region.gainEnd) - region.gainStart);
    const float length = static_cast<float>(static_cast<int64_t>(region.end) - region.start);
    // A flat region (and an empty one) gives its gain: the curve times zero.
    if (length <= 0.0f || region.gainEnd == region.gainStart)
        return std::clamp(region.gainStart, -255, 255);
    const float x = static_cast<float>(offset - region.start);
    // Rising from 0 to 20, the curve begins at about -0.58, truncated to 0, and ends near 19.9,
    // truncated to 19.
    float g;
    if (d <= 0.0f)
        g = (1.0f - std::cos(1.5f * x / length + 0.2f)) * d + static_cast<float>(region.gainStart);
    else
        g = (std::cos(1.5f * x / length - 1.6f) - 1.0f) * d + static_cast<float>(region.gainEnd);
    // Tested before the cast, since converting NaN or an out-of-range float to int is undefined.
    if (!(g > -255.0f))
        return -255;
    if (!(g < 255.0f))
        return 255;
    return static_cast<int>(g);
}

} // namespace mpegedit
