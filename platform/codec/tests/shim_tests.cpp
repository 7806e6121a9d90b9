// The two by-name codec libraries, loaded with dlopen and driven through
// their exported names only.
#include "platform/codec/shims/lame_enc.h"
#include "platform/codec/shims/mpglib.h"
#include "platform/dynlib/dynlib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Members are initialized in declaration order, so `library` has to stay first: the lookups below
// it use the opened library. Loaded() must be true before a pointer is called.
struct LameLibrary {
    DynamicLibrary library { SX_LAME_ENC_PATH };
    BeInitStreamFn init = library.Function<BeInitStreamFn>("beInitStream");
    BeEncodeChunkFn encode = library.Function<BeEncodeChunkFn>("beEncodeChunk");
    BeDeinitStreamFn deinit = library.Function<BeDeinitStreamFn>("beDeinitStream");
    BeCloseStreamFn close = library.Function<BeCloseStreamFn>("beCloseStream");
    bool Loaded() const { return init && encode && deinit && close; }
};

// The same order applies here: the library opens before its names are looked up. The leading
// underscores belong to the exported names.
struct MpglibLibrary {
    DynamicLibrary library { SX_MPGLIB_PATH };
    InitMp3Fn init = library.Function<InitMp3Fn>("_InitMP3");
    ExitMp3Fn exit = library.Function<ExitMp3Fn>("_ExitMP3");
    DecodeMp3Fn decode = library.Function<DecodeMp3Fn>("_decodeMP3");
    bool Loaded() const { return init && exit && decode; }
};

// The configuration a recorder fills in: LAME form, version 1, 331 bytes.
LameEncConfig RecorderConfig(uint32_t rate, int32_t mode, uint32_t kbps)
{
    // Clearing the whole record first also zeroes the reserved bytes and every option not set
    // below, so the variable bit rate and the information frame are off.
    LameEncConfig config;
    std::memset(&config, 0, sizeof config);
    config.kind = kLameConfigLame;
    config.format.lame.structVersion = 1;
    config.format.lame.structSize = sizeof(LameEncConfig);
    config.format.lame.sampleRate = rate;
    config.format.lame.resampleRate = rate;
    config.format.lame.mode = mode;
    config.format.lame.bitrate = kbps;
    config.format.lame.original = 1;
    return config;
}

// Encodes `chunks` chunks of a sine through the library; returns the stream.
std::vector<uint8_t> EncodeChunks(
    LameLibrary& lame, const LameEncConfig& config, int chunks, uint32_t& samples)
{
    // beInitStream decides the chunk and buffer sizes, so both vectors can only be sized after it
    // returns. The caller gets `samples` back as well.
    uint32_t bufferSize = 0;
    LameStreamHandle stream = 0;
    EXPECT_EQ(lame.init(&config, &samples, &bufferSize, &stream), kLameOk);
    EXPECT_LE(bufferSize, 10000u);
    std::vector<int16_t> pcm(samples);
    std::vector<uint8_t> out(bufferSize), mp3;
    for (int chunk = 0; chunk < chunks; ++chunk) {
        // The phase runs on from chunk to chunk through chunk * samples, so the signal has no jump
        // at a chunk border. In stereo, neighbouring values go to different channels.
        for (uint32_t i = 0; i < samples; ++i)
            pcm[i] = static_cast<int16_t>(8000 * std::sin((chunk * samples + i) * 0.031));
        uint32_t n = 0;
        EXPECT_EQ(lame.encode(stream, samples, pcm.data(), out.data(), &n), kLameOk);
        mp3.insert(mp3.end(), out.begin(), out.begin() + n);
    }
    // The order matters: beDeinitStream hands out the frames still held, and only then may
    // beCloseStream free the stream. Without the first call the end of the sound would be lost.
    uint32_t n = 0;
    EXPECT_EQ(lame.deinit(stream, out.data(), &n), kLameOk);
    mp3.insert(mp3.end(), out.begin(), out.begin() + n);
    EXPECT_EQ(lame.close(stream), kLameOk);
    // A closed handle must be refused, not followed.
    EXPECT_EQ(lame.close(stream), kLameErrInvalidHandle);
    return mp3;
}

// Decodes as the player does: one call with the input, then calls without
// input until the answer is not 0. Returns the PCM bytes; `last` gets the
// last answer.
size_t DecodeLikeThePlayer(MpglibLibrary& lib, MpglibState& state, const uint8_t* in, int size, int& last)
{
    // 40000 bytes hold eight stereo frames of 4608 bytes, about twice what one piece of four
    // frames yields.
    std::vector<uint8_t> out(8 * 5000);
    int n = 0;
    last = lib.decode(&state, in, size, out.data(), static_cast<int>(out.size()), &n);
    size_t total = static_cast<size_t>(n);
    do {
        // Each call writes behind the previous output and gets only the space left. Should the
        // buffer fill up, the capacity becomes 0 and the library answers kMpglibNeedMore, which
        // ends the loop.
        last = lib.decode(&state, nullptr, 0, out.data() + total, static_cast<int>(out.size() - total), &n);
        total += static_cast<size_t>(n);
    } while (last == kMpglibOk);
    return total;
}

} // namespace

TEST(CodecShimTests, RecordedChunksEncodeAndDecodeThroughTheExportedNames)
{
    LameLibrary lame;
    MpglibLibrary mpglib;
    ASSERT_TRUE(lame.Loaded()) << lame.library.Error();
    ASSERT_TRUE(mpglib.Loaded()) << mpglib.library.Error();

    struct Case {
        int32_t mode;
        uint32_t samplesPerChunk;
        uint32_t pcmPerFrame; // bytes
    };
    // One chunk is one frame of 1152 samples per channel. Joint stereo therefore takes 2304 values
    // (4608 bytes of PCM) and mono 1152 values (2304 bytes).
    for (const Case c : { Case { kLameModeJointStereo, 2304, 4608 }, Case { kLameModeMono, 1152, 2304 } }) {
        // given 40 chunks encoded through the encoder library
        uint32_t samples = 0;
        const auto mp3 = EncodeChunks(lame, RecorderConfig(44100, c.mode, 128), 40, samples);
        EXPECT_EQ(samples, c.samplesPerChunk);
        // A frame averages 418 bytes at this rate, about 16700 for 40 chunks, so 12000 is a low
        // floor that still catches lost output.
        ASSERT_GT(mp3.size(), 40u * 300);

        // do: decode it in pieces of four frames' worth, as the player feeds
        MpglibState state;
        std::memset(&state, 0xCD, sizeof state); // the program's storage holds anything
        ASSERT_NE(mpglib.init(&state), 0);
        size_t pcm = 0;
        int last = 0;
        // 418 is the size of a frame with its padding byte. Frames without padding have 417, so
        // the pieces drift away from the frame borders and the decoder must keep partial frames
        // between calls.
        for (size_t at = 0; at < mp3.size(); at += 4 * 418)
            pcm += DecodeLikeThePlayer(mpglib, state, mp3.data() + at,
                static_cast<int>(std::min<size_t>(4 * 418, mp3.size() - at)), last);
        mpglib.exit(&state);

        // check: whole frames, at least the 40 chunks' worth
        EXPECT_EQ(last, kMpglibNeedMore);
        EXPECT_EQ(pcm % c.pcmPerFrame, 0u);
        EXPECT_GE(pcm, 40u * c.pcmPerFrame);
        // Up to three frames more than were put in are allowed for the encoder's delay and the
        // flushed end.
        EXPECT_LE(pcm, 43u * c.pcmPerFrame);
    }
}

TEST(CodecShimTests, EncoderLibraryRefusesBadConfigurationsAndHandles)
{
    LameLibrary lame;
    ASSERT_TRUE(lame.Loaded()) << lame.library.Error();
    uint32_t samples = 0, size = 0;
    LameStreamHandle stream = 0;
    LameEncConfig unknown = RecorderConfig(44100, 1, 128);
    // 7 is neither of the two kinds, so the library cannot tell which form of the union to read.
    unknown.kind = 7;
    EXPECT_EQ(lame.init(&unknown, &samples, &size, &stream), kLameErrInvalidFormat);
    EXPECT_EQ(lame.init(nullptr, &samples, &size, &stream), kLameErrInvalidFormatParameters);
    // The sample rate is valid here; the bit rate of 100 kbit/s is what gets refused.
    LameEncConfig badRate = RecorderConfig(44100, 1, 100);
    EXPECT_EQ(lame.init(&badRate, &samples, &size, &stream), kLameErrInvalidFormatParameters);
    // The modes run from 0 to 3, so 9 is out of range.
    LameEncConfig badMode = RecorderConfig(44100, 9, 128);
    EXPECT_EQ(lame.init(&badMode, &samples, &size, &stream), kLameErrInvalidFormatParameters);
    LameEncConfig plain;
    std::memset(&plain, 0, sizeof plain);
    // The plain form uses the other member of the union, whose fields lie at different offsets, so
    // `kind` must match the member filled in.
    plain.kind = kLameConfigMp3;
    plain.format.mp3.sampleRate = 48000;
    plain.format.mp3.mode = kLameModeStereo;
    plain.format.mp3.bitrate = 192;
    ASSERT_EQ(lame.init(&plain, &samples, &size, &stream), kLameOk);
    // The buffer really holds the two extra values, so the refusal below is about the count alone:
    // a call takes exactly `samples` values.
    std::vector<int16_t> pcm(samples + 2);
    std::vector<uint8_t> out(size);
    uint32_t n = 0;
    EXPECT_EQ(lame.encode(stream, samples + 2, pcm.data(), out.data(), &n), kLameErrInvalidFormatParameters);
    // A handle that was not given out is refused, and the real stream stays open, as the
    // successful close shows.
    EXPECT_EQ(lame.encode(stream + 8, samples, pcm.data(), out.data(), &n), kLameErrInvalidHandle);
    EXPECT_EQ(lame.close(stream), kLameOk);
}

TEST(CodecShimTests, DecoderLibraryReportsCorruptInputAndIsUsableAfterExitAndInit)
{
    LameLibrary lame;
    MpglibLibrary mpglib;
    ASSERT_TRUE(lame.Loaded() && mpglib.Loaded());
    uint32_t samples = 0;
    const auto mp3 = EncodeChunks(lame, RecorderConfig(44100, 1, 128), 30, samples);
    // At about 418 bytes per frame, 2000 bytes end inside the fifth frame, so valid frames come
    // before the garbage.
    std::vector<uint8_t> corrupt(mp3.begin(), mp3.begin() + 2000);
    corrupt.insert(corrupt.end(), 3000, 0x5A);
    corrupt.insert(corrupt.end(), mp3.begin() + 2000, mp3.end());

    MpglibState state {};
    int n = 0;
    std::vector<uint8_t> out(4608);
    // The zeroed record lacks the mark that _InitMP3 sets, so the library answers with an error
    // before it looks at the decoder pointer.
    EXPECT_EQ(mpglib.decode(&state, mp3.data(), 100, out.data(), 4608, &n), kMpglibError); // never prepared
    ASSERT_NE(mpglib.init(&state), 0);
    // The input is fed to the decoder before the lack of space is noticed, so these 500 bytes come
    // ahead of the data given next.
    EXPECT_EQ(mpglib.decode(&state, mp3.data(), 500, out.data(), 0, &n), kMpglibNeedMore); // no room

    int last = 0;
    DecodeLikeThePlayer(mpglib, state, corrupt.data(), static_cast<int>(corrupt.size()), last);
    EXPECT_EQ(last, kMpglibError);

    // Exit and init replace the decoder, which discards both the error and the input it still
    // held.
    mpglib.exit(&state);
    ASSERT_NE(mpglib.init(&state), 0);
    // 3344 bytes are about eight frames; asking for only five leaves slack for the start of
    // decoding.
    const size_t pcm = DecodeLikeThePlayer(mpglib, state, mp3.data(), 8 * 418, last);
    EXPECT_GE(pcm, 4608u * 5);
    EXPECT_EQ(last, kMpglibNeedMore);
    mpglib.exit(&state);
    // The first exit clears the record, so the second finds no mark and returns without freeing
    // anything.
    mpglib.exit(&state); // twice is harmless
}
