// Test fixtures of the mpegedit tests: short MPEG audio files made at test time
// with sox, lame and twolame, decoding with mpg123 and measuring with sox, and
// small file helpers. A missing tool fails the calling test with a message.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace mpegedit::testaudio {

// A private scratch folder of this test process.
std::string ScratchDir();
// A new, empty path inside the scratch folder named after `stem`.
std::string ScratchPath(const std::string& stem);

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// The kinds of audio fixture. Each is made once per process and cached.
enum class Audio {
    Stereo128, // MPEG-1 Layer III, 44100 Hz, joint stereo, 128 kbit/s, 3 s, LAME info frame
    Mono64, // MPEG-1 Layer III, 44100 Hz, mono, 64 kbit/s
    Crc128, // MPEG-1 Layer III with CRC (error protection)
    Mpeg2Stereo, // MPEG-2 Layer III, 22050 Hz, stereo, 64 kbit/s
    Mpeg2MonoCrc, // MPEG-2 Layer III, 24000 Hz, mono, 32 kbit/s, CRC
    Vbr, // MPEG-1 Layer III, variable bit rate
    Layer2, // MPEG-1 Layer II, 44100 Hz, 192 kbit/s (twolame)
    Layer2Lsf, // MPEG-2 Layer II, 22050 Hz (twolame)
    // Not supported streams, 10 s of noise whose frame data holds a pair of
    // MPEG-2 Layer II frame headers in a row:
    Mpeg25Mono8k, // MPEG 2.5 Layer III, 8000 Hz, mono, 8 kbit/s
    Mpeg25Stereo11k, // MPEG 2.5 Layer III, 11025 Hz, stereo, 16 kbit/s
};

// The path of a fixture, made on first use; "" (with a test failure) when a
// tool is missing or fails.
std::string AudioFixture(Audio kind);

// Fails the current test with a clear message when `tool` is not on the PATH.
bool RequireTool(const std::string& tool);

// Runs a command through the shell; returns its exit status.
int Run(const std::string& command);

// Offsets and lengths of the frames of an MPEG audio byte image, walked from
// `first` by the parsed frame lengths until a header does not parse.
struct FrameSpan {
    size_t offset;
    size_t length;
};
std::vector<FrameSpan> WalkFrames(const std::vector<uint8_t>& bytes, size_t first);

// Decodes an MP3/MP2 file with mpg123 into a WAV file; returns its path or "".
std::string DecodeToWav(const std::string& audioPath);

struct WavStats {
    double rms = 0; // RMS amplitude (0..1)
    int64_t samples = 0; // samples read, all channels
};
// Measures a WAV file with sox ("stat").
WavStats MeasureWav(const std::string& wavPath);

// Base of the fixtures that work on the Stereo128 file: its path, its bytes
// and its frames (more than 100), loaded before every test.
class Stereo128Fixture : public ::testing::Test {
protected:
    void SetUp() override;

    // The offset of frame `index`; the file's length past the last frame.
    int32_t FrameAt(size_t index) const;

    std::string source_;
    std::vector<uint8_t> bytes_;
    std::vector<FrameSpan> frames_;
};

} // namespace mpegedit::testaudio
