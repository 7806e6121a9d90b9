/*
 * Round-trips generated sine waves through the MP3 encoder and the MPEG decoder, first directly
 * and then through AcmStream, and checks format, length and level, not exact bytes. Sine makes the
 * PCM, Encode turns it into a complete stream including the flushed tail, and DecodeAll feeds that
 * stream in pieces and empties the decoder after each one. Other tests cover refused settings, a
 * damaged stream and output areas too small for what one call decodes. Sizes mix units: PCM
 * vectors count 16-bit values over both channels, while the codec calls count bytes or samples per
 * channel.
 */
#include "platform/codec/acm_stream.h"
#include "platform/codec/mp3_encoder.h"
#include "platform/codec/mpeg_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

using namespace sx::codec;

namespace {

// `seconds` of a 440 Hz sine at `amplitude`, interleaved over `channels`.
std::vector<int16_t> Sine(int rate, int channels, double seconds, int amplitude)
{
    // A fractional frame count is cut off, not rounded. Both channels get the same value, so a
    // stereo result carries the same signal left and right.
    const size_t frames = static_cast<size_t>(rate * seconds);
    std::vector<int16_t> pcm(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            pcm[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = static_cast<int16_t>(
                amplitude * std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / rate));
    return pcm;
}

// Returns the whole stream, flushed tail included. The 7200 bytes beyond MaxOutputBytes are room
// for Flush, which writes directly behind Encode's output into the same buffer.
std::vector<uint8_t> Encode(const Mp3EncoderConfig& config, const std::vector<int16_t>& pcm)
{
    Mp3Encoder encoder;
    EXPECT_TRUE(encoder.Open(config));
    const size_t perChannel = pcm.size() / static_cast<size_t>(config.channels);
    std::vector<uint8_t> out(encoder.MaxOutputBytes(perChannel) + 7200);
    const int n = encoder.Encode(pcm.data(), perChannel, out);
    EXPECT_GE(n, 0);
    // The EXPECT checks do not stop the function, so a failed Encode (-1) must be clamped to 0
    // here, or the offset would become a huge size_t.
    const int tail = encoder.Flush(std::span<uint8_t>(out).subspan(static_cast<size_t>(std::max(n, 0))));
    EXPECT_GE(tail, 0);
    out.resize(static_cast<size_t>(std::max(n, 0) + std::max(tail, 0)));
    return out;
}

// Decodes a stream handed over `piece` bytes at a time; `piece` must be above 0 or the loop would
// not advance. The format is read after decoding because it comes from the stream. The buffer fits
// the largest frame: 1152 samples * 2 channels * 2 bytes = 4608.
std::vector<int16_t> DecodeAll(const std::vector<uint8_t>& mp3, size_t piece, int& rate, int& channels)
{
    MpegDecoder decoder;
    EXPECT_TRUE(decoder.Open());
    std::vector<int16_t> pcm;
    std::vector<uint8_t> out(4608);
    for (size_t at = 0; at < mp3.size(); at += piece) {
        decoder.Feed(std::span<const uint8_t>(mp3).subspan(at, std::min(piece, mp3.size() - at)));
        size_t n = 0;
        // One feed can complete several frames, so the decoder is asked until it has no more.
        // NeedMore and Error both end this loop, so a decoding error shows up only as missing PCM.
        // `n` counts bytes, hence n / 2 values.
        while (decoder.Decode(out, n) == MpegDecoder::Status::Frame) {
            const auto* samples = reinterpret_cast<const int16_t*>(out.data());
            pcm.insert(pcm.end(), samples, samples + n / 2);
        }
    }
    rate = decoder.SampleRate();
    channels = decoder.Channels();
    return pcm;
}

// Largest absolute value in [from, to), counted in interleaved values and cut at the end of the
// data; 0 for an empty range. Widening to int lets -32768 give 32768.
int Peak(const std::vector<int16_t>& pcm, size_t from, size_t to)
{
    int peak = 0;
    for (size_t i = from; i < to && i < pcm.size(); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(pcm[i])));
    return peak;
}

} // namespace

TEST(MpegCodecTests, EncodedStreamsDecodeBackToTheirFormatLengthAndLevel)
{
    struct Case {
        int rate, channels, kbps, samplesPerFrame;
        Mp3Mode mode;
    };
    // Rates of 32000 Hz and above use 1152 samples per frame and the lower rates 576, so both
    // frame sizes are covered, each in mono and in stereo.
    const Case cases[] = {
        { 44100, 2, 128, 1152, Mp3Mode::JointStereo },
        { 48000, 1, 64, 1152, Mp3Mode::Mono },
        { 22050, 1, 32, 576, Mp3Mode::Mono },
        { 24000, 2, 64, 576, Mp3Mode::Stereo },
    };
    for (const Case& c : cases) {
        // given one second of sine at a quarter of full scale, encoded
        const auto input = Sine(c.rate, c.channels, 1.0, 8192);
        Mp3EncoderConfig config;
        config.sampleRate = c.rate;
        config.channels = c.channels;
        config.mode = c.mode;
        config.bitrateKbps = c.kbps;
        const auto mp3 = Encode(config, input);
        ASSERT_GT(mp3.size(), 100u);
        // A frame header starts with eleven set bits, so the first byte is 0xFF when the stream
        // begins on a frame.
        EXPECT_EQ(mp3[0], 0xFF);

        // do: decode it fed in small pieces and in one piece
        int rate = 0, channels = 0;
        // 97 bytes is less than the smallest frame here (72 * 32000 / 22050 = 104 bytes), so no
        // frame arrives in a single feed and the decoder has to join pieces.
        const auto pieces = DecodeAll(mp3, 97, rate, channels);
        int rate2 = 0, channels2 = 0;
        const auto whole = DecodeAll(mp3, mp3.size(), rate2, channels2);

        // check: the stream's format, whole frames covering the input, the
        // input's level, and no difference between the two ways of feeding
        EXPECT_EQ(rate, c.rate);
        EXPECT_EQ(channels, c.channels);
        EXPECT_EQ(pieces, whole);
        const size_t perChannel = pieces.size() / static_cast<size_t>(c.channels);
        EXPECT_EQ(perChannel % static_cast<size_t>(c.samplesPerFrame), 0u);
        EXPECT_GE(perChannel, input.size() / static_cast<size_t>(c.channels));
        // The encoder's delay and the padding of the last frame lengthen the result. At 44100 Hz
        // the input needs 39 frames (44928 samples), and the limit of 47556 allows 41.
        EXPECT_LE(perChannel, input.size() / static_cast<size_t>(c.channels) + 3 * 1152u);
        // The second quarter lies clear of the delay at the start and the padding at the end.
        // Lossy coding shifts the peak, so 7209 to 9175 is accepted.
        const int peak = Peak(pieces, pieces.size() / 4, pieces.size() / 2);
        EXPECT_NEAR(peak, 8192, 8192 * 0.12) << c.rate << " Hz " << c.kbps << " kbit/s";
    }
}

TEST(MpegCodecTests, EncoderRefusesSettingsItCannotWrite)
{
    const Mp3EncoderConfig base;
    // Changes a fresh copy of the valid settings each time, so every refusal below comes from that
    // single change.
    auto with = [&](auto change) {
        Mp3EncoderConfig c = base;
        change(c);
        return c;
    };
    Mp3Encoder encoder;
    EXPECT_TRUE(encoder.Open(base));
    EXPECT_EQ(encoder.SamplesPerFrame(), 1152);
    EXPECT_FALSE(encoder.Open(with([](Mp3EncoderConfig& c) { c.channels = 3; })));
    EXPECT_FALSE(encoder.Open(with([](Mp3EncoderConfig& c) { c.sampleRate = 96000; })));
    // 100 is not among the bit rates a Layer III frame header can name.
    EXPECT_FALSE(encoder.Open(with([](Mp3EncoderConfig& c) { c.bitrateKbps = 100; })));
    EXPECT_FALSE(encoder.Open(with([](Mp3EncoderConfig& c) { c.bitrateKbps = 8; }))); // not at 44100 Hz
    // The first Open succeeded, so this also shows that a refused Open does not leave the earlier
    // encoder open.
    EXPECT_FALSE(encoder.IsOpen());
    std::vector<uint8_t> out(16);
    EXPECT_EQ(encoder.Encode(nullptr, 0, out), -1);
}

TEST(MpegCodecTests, DecoderReportsABrokenStreamAndRecoversWhenOpenedAgain)
{
    // given a stream with garbage spliced into its middle
    Mp3EncoderConfig config;
    auto mp3 = Encode(config, Sine(44100, 2, 1.0, 8192));
    std::vector<uint8_t> broken(mp3.begin(), mp3.begin() + 8000);
    broken.insert(broken.end(), 4000, 0x5A);
    broken.insert(broken.end(), mp3.begin() + 8000, mp3.end());
    MpegDecoder decoder;
    ASSERT_TRUE(decoder.Open());
    // Everything is fed at once, so the damage has to be reported by Decode when it gets there.
    ASSERT_TRUE(decoder.Feed(broken));

    // do: decode until the garbage
    std::vector<uint8_t> out(4608);
    MpegDecoder::Status status = MpegDecoder::Status::Frame;
    size_t n = 0;
    // The limit of 200 calls keeps a decoder that never reports the damage from looping forever;
    // the status would then still be Frame and the check would fail.
    for (int i = 0; i < 200 && status == MpegDecoder::Status::Frame; ++i)
        status = decoder.Decode(out, n);

    // check: an error, and a fresh decoder takes the rest
    EXPECT_EQ(status, MpegDecoder::Status::Error);
    // Reopening the same object has to drop the error and the unread input. The next feed begins
    // at a byte offset not computed from frame sizes, so the decoder may first have to find a
    // frame header.
    ASSERT_TRUE(decoder.Open());
    decoder.Feed(std::span<const uint8_t>(mp3).subspan(8000));
    bool error = false;
    // The whole second is 44100 * 4 = 176400 bytes of PCM, so the remaining part fits in one call.
    std::vector<uint8_t> all(200000);
    EXPECT_GT(decoder.DecodeAvailable(all, error), 4608u * 10);
    EXPECT_FALSE(error);
}

TEST(AcmStreamTests, OpenAcceptsOnlyTheConversionsTheCodecHas)
{
    const AcmFormat mp3 = Mp3FormatRecord(2, 44100, 128000);
    const AcmFormat pcm = PcmFormatRecord(2, 44100);
    AcmFormat noChannels = pcm;
    noChannels.channels = 0;
    AcmFormat pcm8 = pcm;
    pcm8.bitsPerSample = 8;
    // Two channels of one byte each: the alignment agrees with 8 bits, so the refusal is about the
    // sample size and not about a contradictory alignment.
    pcm8.blockAlign = 2;
    struct Case {
        AcmFormat source, target;
        int result;
    };
    // The results separate two refusals: kAcmErrNotPossible for readable formats with no
    // conversion between them, such as a changed rate or channel count, and kAcmErrInvalParam for
    // a record that makes no sense.
    const Case cases[] = {
        { mp3, pcm, kAcmOk },
        { pcm, mp3, kAcmOk },
        { mp3, PcmFormatRecord(2, 48000), kAcmErrNotPossible },
        { mp3, PcmFormatRecord(1, 44100), kAcmErrNotPossible },
        { mp3, pcm8, kAcmErrNotPossible },
        { pcm, Mp3FormatRecord(2, 44100, 100000), kAcmErrNotPossible },
        { pcm, pcm, kAcmErrNotPossible },
        { noChannels, mp3, kAcmErrInvalParam },
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        AcmStream stream;
        // With the third argument true, Open only answers whether the conversion exists; the
        // stream stays closed even after kAcmOk.
        EXPECT_EQ(stream.Open(cases[i].source, cases[i].target, true), cases[i].result) << i;
        EXPECT_FALSE(stream.IsOpen()) << i;
    }
    // Every format the encoder lists must really open from PCM of the same rate and channel count.
    for (const AcmFormat& f : Mp3EncoderFormats()) {
        AcmStream stream;
        EXPECT_EQ(stream.Open(PcmFormatRecord(f.channels, static_cast<int>(f.samplesPerSec)), f), kAcmOk)
            << FormatDescription(f);
    }
    EXPECT_EQ(FormatDescription(mp3), "128 kBit/s, 44100 Hz, Stereo");
    // 144 * 128000 / 44100 = 417.96, rounded down: the frame size without its padding byte.
    EXPECT_EQ(mp3.blockSize, 417);
}

TEST(AcmStreamTests, EncodingThenDecodingBlockByBlockKeepsWhatDoesNotFit)
{
    // given an encoding and a decoding stream for 44100 Hz stereo at 128 kbit/s
    const AcmFormat mp3 = Mp3FormatRecord(2, 44100, 128000);
    const AcmFormat pcm = PcmFormatRecord(2, 44100);
    AcmStream encode, decode;
    ASSERT_EQ(encode.Open(pcm, mp3), kAcmOk);
    ASSERT_EQ(decode.Open(mp3, pcm), kAcmOk);
    uint32_t sourceSize = 0;
    ASSERT_EQ(decode.SourceSize(4 * 5000, sourceSize), kAcmOk);
    EXPECT_GE(sourceSize, 3u * 418);
    const auto input = Sine(44100, 2, 1.0, 8192);
    const auto* bytes = reinterpret_cast<const uint8_t*>(input.data());

    // do: encode in 20000-byte buffers into 10000-byte areas, then decode the
    // frames into buffers of 5000 bytes
    std::vector<uint8_t> encoded, area(10000);
    // input.size() counts 16-bit values, so the byte length is twice that: 176400 bytes, in eight
    // full buffers and one of 16400.
    for (size_t at = 0; at < input.size() * 2; at += 20000) {
        uint32_t used = 0;
        const size_t n = std::min<size_t>(20000, input.size() * 2 - at);
        ASSERT_EQ(encode.Convert({ bytes + at, n }, area, used), kAcmOk);
        encoded.insert(encoded.end(), area.begin(), area.begin() + used);
    }
    // Finish may need several calls; only one that produces 0 bytes ends the stream. `used` starts
    // at 1 just to enter the loop.
    for (uint32_t used = 1; used > 0;) {
        ASSERT_EQ(encode.Finish(area, used), kAcmOk);
        encoded.insert(encoded.end(), area.begin(), area.begin() + used);
    }
    std::vector<uint8_t> decoded, small(5000);
    // 1000 bytes hold about 2.4 frames, roughly 11000 bytes of PCM, but each call can return only
    // 5000. The stream has to keep the growing remainder while still taking all the input.
    for (size_t at = 0; at < encoded.size(); at += 1000) {
        uint32_t used = 0;
        ASSERT_EQ(
            decode.Convert({ encoded.data() + at, std::min<size_t>(1000, encoded.size() - at) }, small, used),
            kAcmOk);
        EXPECT_LE(used, small.size());
        decoded.insert(decoded.end(), small.begin(), small.begin() + used);
    }
    // An empty source adds nothing and only fetches kept PCM, until a call returns 0 bytes.
    for (uint32_t used = 1; used > 0;) {
        ASSERT_EQ(decode.Convert({}, small, used), kAcmOk);
        decoded.insert(decoded.end(), small.begin(), small.begin() + used);
    }

    // check: every sample came back, in whole frames
    EXPECT_GT(encoded.size(), 15000u);
    EXPECT_EQ(decoded.size() % 4608, 0u);
    // 176400 bytes of input need 39 frames of 4608 bytes (179712); the upper limit allows 41.
    EXPECT_GE(decoded.size(), input.size() * 2);
    EXPECT_LE(decoded.size(), input.size() * 2 + 3 * 4608);
    uint32_t dummy = 0;
    AcmStream closed;
    EXPECT_EQ(closed.Convert({}, small, dummy), kAcmErrInvalHandle);
}
