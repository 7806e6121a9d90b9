/*
 * Locates the fields of an encoder information frame and overwrites them in place. Reading walks
 * the optional fields in their fixed order and records offsets, with 0 for an absent one.
 * Rewriting uses these offsets without checking them against the frame again, so it must get the
 * frame the layout was read from. The CRC routine serves both: reading accepts a LAME extension by
 * it, and rewriting stores a new value.
 */
#include "mpegedit/info_frame.h"

#include <cstring>

namespace mpegedit {

namespace {

constexpr uint32_t kInfoHasFrames = 1;
constexpr uint32_t kInfoHasBytes = 2;
constexpr uint32_t kInfoHasToc = 4;
constexpr uint32_t kInfoHasQuality = 8;
constexpr size_t kLameExtensionSize = 36;
constexpr size_t kLameMusicLengthAt = 28;
constexpr size_t kLameMusicCrcAt = 32;
constexpr size_t kLameTagCrcAt = 34;
constexpr size_t kLameDelayPaddingAt = 21;

void PutField32(std::span<uint8_t> frame, size_t at, uint32_t value)
{
    frame[at] = static_cast<uint8_t>(value >> 24);
    frame[at + 1] = static_cast<uint8_t>(value >> 16);
    frame[at + 2] = static_cast<uint8_t>(value >> 8);
    frame[at + 3] = static_cast<uint8_t>(value);
}

void PutField16(std::span<uint8_t> frame, size_t at, uint16_t value)
{
    frame[at] = static_cast<uint8_t>(value >> 8);
    frame[at + 1] = static_cast<uint8_t>(value);
}

} // namespace

uint32_t InfoFrameField(std::span<const uint8_t> frame, size_t at)
{
    if (at + 4 > frame.size())
        return 0;
    return (uint32_t { frame[at] } << 24) | (uint32_t { frame[at + 1] } << 16)
        | (uint32_t { frame[at + 2] } << 8) | uint32_t { frame[at + 3] };
}

namespace {

// The reflected CRC-16 (0xA001) of every byte value, for a byte at a time.
constexpr std::array<uint16_t, 256> kCrc16Table = [] {
    std::array<uint16_t, 256> table {};
    for (unsigned byte = 0; byte < 256; ++byte) {
        unsigned value = byte;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) != 0 ? (value >> 1) ^ 0xA001 : value >> 1;
        table[byte] = static_cast<uint16_t>(value);
    }
    return table;
}();

} // namespace

// The result is the plain register with no final inversion, so a CRC carried from one chunk to the
// next equals the CRC over the joined bytes.
uint16_t InfoCrc16(std::span<const uint8_t> bytes, uint16_t crc)
{
    unsigned value = crc;
    for (uint8_t byte : bytes)
        value = (value >> 8) ^ kCrc16Table[(value ^ byte) & 0xFF];
    return static_cast<uint16_t>(value);
}

InfoFrameLayout InfoFrameRead(std::span<const uint8_t> frame, const FrameHeader& header)
{
    InfoFrameLayout layout;
    if (!header.IsValid() || header.layer != 3 || frame.size() < header.frameLength)
        return layout;
    frame = frame.first(header.frameLength);
    const size_t sideInfoEnd = 4 + static_cast<size_t>(header.SideInfoLength());
    size_t tagAt = 0;
    // With 32 bytes of side information the tag is looked for at 36 and, when header.crc is
    // nonzero, also at 38.
    for (size_t at : { sideInfoEnd, sideInfoEnd + (header.crc != 0 ? 2 : 0) }) {
        if (at + 8 <= frame.size()
            && (std::memcmp(frame.data() + at, "Xing", 4) == 0
                || std::memcmp(frame.data() + at, "Info", 4) == 0)) {
            tagAt = at;
            break;
        }
    }
    if (tagAt == 0)
        return layout;
    const uint32_t flags = InfoFrameField(frame, tagAt + 4);
    size_t at = tagAt + 8;
    // Moves `at` past a declared field even when it does not fit, so that the check after the last
    // call sees the overrun. With a tag at 36 and all four flags set, the fields lie at 44, 48, 52
    // and 152, and `at` ends at 156.
    auto take = [&](uint32_t flag, size_t size) -> size_t {
        if ((flags & flag) == 0)
            return 0;
        const size_t field = at;
        at += size;
        return at <= frame.size() ? field : 0;
    };
    layout.framesAt = take(kInfoHasFrames, 4);
    layout.bytesAt = take(kInfoHasBytes, 4);
    layout.tocAt = take(kInfoHasToc, 100);
    // The offset is not kept, but the step is needed: without it the LAME extension would be
    // sought 4 bytes too early.
    take(kInfoHasQuality, 4);
    if (at > frame.size())
        return InfoFrameLayout {}; // the declared fields do not fit: not trusted
    layout.tagAt = tagAt;
    layout.flags = flags;
    if (at + kLameExtensionSize <= frame.size()) {
        const uint16_t stored
            = static_cast<uint16_t>((frame[at + kLameTagCrcAt] << 8) | frame[at + kLameTagCrcAt + 1]);
        // Other data can follow the fields too, so only a matching CRC over everything in front of
        // the stored one makes these bytes a LAME extension.
        if (InfoCrc16(frame.first(at + kLameTagCrcAt)) == stored)
            layout.lameAt = at;
    }
    return layout;
}

bool InfoFrameRewrite(std::span<uint8_t> frame, const InfoFrameLayout& layout, const InfoFrameCounts& counts)
{
    if (!layout.IsInfo())
        return false;
    if (layout.framesAt != 0)
        PutField32(frame, layout.framesAt, counts.frames);
    if (layout.bytesAt != 0)
        PutField32(frame, layout.bytesAt, counts.bytes);
    if (layout.tocAt != 0)
        std::memcpy(frame.data() + layout.tocAt, counts.toc.data(), counts.toc.size());
    if (layout.lameAt != 0) {
        const size_t lame = layout.lameAt;
        PutField32(frame, lame + kLameMusicLengthAt, counts.bytes);
        PutField16(frame, lame + kLameMusicCrcAt, counts.musicCrc);
        // The middle byte is shared by both values: 24 05 A4 (delay 0x240, padding 0x5A4) becomes
        // 24 00 00, with the delay intact.
        if (!counts.keepEndPadding) {
            // Encoder delay (12 bits) and end padding (12 bits): the padding
            // belonged to the source's last frame.
            frame[lame + kLameDelayPaddingAt + 1] &= 0xF0;
            frame[lame + kLameDelayPaddingAt + 2] = 0;
        }
        // Must come last, since this CRC covers all the fields changed above.
        PutField16(frame, lame + kLameTagCrcAt, InfoCrc16(frame.first(lame + kLameTagCrcAt)));
    }
    return true;
}

} // namespace mpegedit
