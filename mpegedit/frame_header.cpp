/*
 * Decodes four MPEG audio header bytes into a record and works out the frame length and the places
 * of the gain fields. Both public parsers run the same Parse and differ only in the smallest
 * length they accept. The order inside Parse matters: the stream kind selects the rate tables, and
 * the length check and GainPositions then rely on version, layer, channel mode and CRC flag being
 * set. A failure at any step clears the whole record.
 */
#include "mpegedit/frame_header.h"

namespace mpegedit {

namespace {

// Bit rates in kbit/s by bit-rate index; index 0 (free format) and 15 are not valid.
constexpr uint16_t kMpeg1Layer3Rates[16]
    = { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0 };
constexpr uint16_t kMpeg1Layer2Rates[16]
    = { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0 };
constexpr uint16_t kMpeg2Rates[16] = { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0 };

constexpr uint16_t kMpeg1SampleRates[4] = { 44100, 48000, 32000, 0 };
constexpr uint16_t kMpeg2SampleRates[4] = { 22050, 24000, 16000, 0 };

// The streams a header may announce: version and layer bits, the version and
// layer they mean, the sync byte of the kind and its rate tables.
struct StreamKind {
    int versionBits;
    int layerBits;
    uint8_t version;
    uint8_t layer;
    uint8_t syncByte;
    const uint16_t* rates;
    const uint16_t* sampleRates;
};
// The sync bytes are those of frames with a CRC; Parse adds 1 for frames without one, so 0xFA
// becomes 0xFB. Version and layer bits that match no row are rejected.
constexpr StreamKind kStreamKinds[] = {
    { 3, 1, 1, 3, 0xFA, kMpeg1Layer3Rates, kMpeg1SampleRates },
    { 3, 2, 1, 2, 0xFC, kMpeg1Layer2Rates, kMpeg1SampleRates },
    { 2, 1, 2, 3, 0xF2, kMpeg2Rates, kMpeg2SampleRates },
    { 2, 2, 2, 2, 0xF4, kMpeg2Rates, kMpeg2SampleRates },
};

bool Invalid(FrameHeader& header)
{
    header = FrameHeader {};
    return false;
}

} // namespace

int FrameHeader::SamplesPerFrame() const
{
    if (version == 1 || (version == 2 && layer == 2))
        return 1152;
    if (version == 2 && layer == 3)
        return 576;
    return 0;
}

// Does not look at the layer, so a Layer II header gets a length too; callers test the layer where
// it matters.
int FrameHeader::SideInfoLength() const
{
    if (version == 1)
        return IsMono() ? 17 : 32;
    if (version == 2)
        return IsMono() ? 9 : 17;
    return 0;
}

// Bit rate and padding are left out, so frames of a variable-rate stream match, as do stereo and
// joint stereo. Two cleared records match as well, so BelongsTo needs its IsValid test.
bool FrameHeader::SameStreamAs(const FrameHeader& other) const
{
    return version == other.version && layer == other.layer && sampleRate == other.sampleRate
        && IsMono() == other.IsMono();
}

bool FrameHeader::BelongsTo(const FrameHeader& stream) const
{
    return IsValid() && SameStreamAs(stream) && crc == stream.crc;
}

namespace {

bool Parse(FrameHeader& header, bool inStream)
{
    // Saved because the reset on the next line clears raw too.
    const std::array<uint8_t, 4> raw = header.raw;
    header = FrameHeader {};
    header.raw = raw;
    if (raw[0] != 0xFF || (raw[1] & 0xE0) != 0xE0)
        return Invalid(header);

    const int versionBits = (raw[1] >> 3) & 3;
    const int layerBits = (raw[1] >> 1) & 3;
    const StreamKind* kind = nullptr;
    for (const StreamKind& k : kStreamKinds) {
        if (k.versionBits == versionBits && k.layerBits == layerBits)
            kind = &k;
    }
    if (kind == nullptr)
        return Invalid(header);
    header.version = kind->version;
    header.layer = kind->layer;
    header.syncByte = kind->syncByte;
    const uint16_t* rates = kind->rates;
    const uint16_t* sampleRates = kind->sampleRates;

    // In MPEG-1 Layer III a third byte of 0x90 gives rate index 9, 128 kbit/s, and sample index 0,
    // 44100 Hz; the length is then 417.96, cut to 417.
    const int rateIndex = raw[2] >> 4;
    const int sampleIndex = (raw[2] >> 2) & 3;
    header.bitrate = rates[rateIndex];
    header.sampleRate = sampleRates[sampleIndex];
    if (header.bitrate == 0 || header.sampleRate == 0)
        return Invalid(header);

    if ((raw[1] & 1) == 0)
        header.crc = 1;
    else
        header.syncByte += 1;
    header.copyright = (raw[3] >> 3) & 1;
    header.channelMode = static_cast<uint8_t>((raw[3] >> 6) + 1);
    header.padding = (raw[2] >> 1) & 1;
    if (header.sampleRate < 8000 || header.sampleRate > 48000 || header.bitrate < 8 || header.bitrate > 384)
        return Invalid(header);

    // Single precision and truncation toward zero, as the frame length has
    // always been computed; for the table values the result equals the exact
    // integer quotient.
    const float factor = (header.version == 2 && header.layer == 3) ? 72.0f : 144.0f;
    const float length
        = factor * 1000.0f * static_cast<float>(header.bitrate) / static_cast<float>(header.sampleRate);
    const int frameLength = static_cast<int>(length) + header.padding;
    // Header, CRC and side information (Layer II: its bit allocation needs
    // more than that) must fit in a short frame of a known stream.
    const int smallest = inStream
        ? 4 + 2 * header.crc + (header.layer == 3 ? header.SideInfoLength() : 4)
        : kMinFrameLength;
    if (frameLength < smallest || frameLength > kMaxFrameLength)
        return Invalid(header);
    header.frameLength = static_cast<uint16_t>(frameLength);

    GainPositions(header);
    return header.IsValid() ? true : Invalid(header);
}

} // namespace

bool FrameHeaderParse(FrameHeader& header)
{
    return Parse(header, false);
}

bool FrameHeaderParseInStream(FrameHeader& header)
{
    return Parse(header, true);
}

void GainPositions(FrameHeader& header)
{
    // Mono leaves the channel 1 slots at 0, so slot 2 still means granule 1.
    header.gainBitPos = { 0, 0, 0, 0 };
    if (header.version == 1)
        header.gainBitPos = header.IsMono() ? std::array<uint16_t, 4> { 71, 0, 130, 0 }
                                            : std::array<uint16_t, 4> { 73, 132, 191, 250 };
    else if (header.version == 2)
        header.gainBitPos = header.IsMono() ? std::array<uint16_t, 4> { 62, 0, 0, 0 }
                                            : std::array<uint16_t, 4> { 63, 126, 0, 0 };
    if (header.crc != 0) {
        for (uint16_t& position : header.gainBitPos) {
            // The CRC moves each field by 16 bits, 73 to 89. Zeros must stay: a 16 would pass for
            // a field, and GainRewrite would alter header byte 2.
            if (position != 0)
                position += 16;
        }
    }
}

} // namespace mpegedit
