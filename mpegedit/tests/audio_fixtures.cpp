/*
 * Makes, decodes and measures audio by running command-line tools through the shell, so the tests
 * work on real encoder output. AudioFixture looks up a Recipe, synthesises a WAV file, encodes it
 * and remembers the path; DecodeToWav and MeasureWav turn an encoded file back into figures that
 * can be compared. These three call RequireTool first and return an empty result, with a failure
 * recorded, when a tool is absent. Stereo128Fixture builds on them to give its tests the bytes and
 * frame offsets of one file.
 */
#include "audio_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "mpegedit/frame_header.h"

namespace mpegedit::testaudio {

namespace fs = std::filesystem;

std::string ScratchDir()
{
    // Set up once, so SX_TEST_HOME is read on the first call only and later changes to it have no
    // effect in this process.
    static const std::string dir = [] {
        const char* home = std::getenv("SX_TEST_HOME");
        fs::path base = home != nullptr ? fs::path(home) : fs::temp_directory_path();
        fs::path path = base / "mpegedit";
        fs::create_directories(path);
        return path.string();
    }();
    return dir;
}

std::string ScratchPath(const std::string& stem)
{
    // The counter keeps repeated stems apart: "a.mp3" asked for twice gives "1-a.mp3" and then
    // "2-a.mp3". Only the name is made, not the file.
    static int counter = 0;
    return ScratchDir() + "/" + std::to_string(++counter) + "-" + stem;
}

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    // A file that cannot be opened gives an empty vector, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int Run(const std::string& command)
{
    // std::system returns a wait status, from which the exit code has to be extracted. A command
    // ended by a signal gives -1, so a caller's test against 0 covers that too.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool RequireTool(const std::string& tool)
{
    if (Run("command -v " + tool + " >/dev/null 2>&1") == 0)
        return true;
    // ADD_FAILURE does not stop the test, so callers have to look at the return value and leave by
    // themselves.
    ADD_FAILURE() << "The tool '" << tool
                  << "' is needed to make this test's audio; install the Debian package "
                  << "listed in tools/debian-packages.txt (./test.sh does).";
    return false;
}

namespace {

// The strings go into shell commands as they stand. The brace lists in RecipeOf follow this field
// order, and synth comes last so that they can leave it out.
struct Recipe {
    const char* name;
    const char* sox; // arguments for "sox -n <args> file.wav synth ..."
    const char* encoder; // "lame" or "twolame"
    const char* options;
    // The synthesised sound; null for two tones of 3 s. ("sox -R" makes noise
    // the same on every run.)
    const char* synth = nullptr;
};

Recipe RecipeOf(Audio kind)
{
    // Two tones, one per channel, at a quarter of full scale: loud enough to
    // measure, with room for +6 dB without clipping.
    switch (kind) {
    case Audio::Stereo128:
        return { "stereo128.mp3", "-r 44100 -c 2", "lame", "-b 128" };
    case Audio::Mono64:
        return { "mono64.mp3", "-r 44100 -c 1", "lame", "-b 64 -m m" };
    case Audio::Crc128:
        return { "crc128.mp3", "-r 44100 -c 2", "lame", "-b 128 -p" };
    case Audio::Mpeg2Stereo:
        return { "mpeg2.mp3", "-r 22050 -c 2", "lame", "-b 64 -m s" };
    case Audio::Mpeg2MonoCrc:
        return { "mpeg2monocrc.mp3", "-r 24000 -c 1", "lame", "-b 32 -m m -p --resample 24" };
    case Audio::Vbr:
        return { "vbr.mp3", "-r 44100 -c 2", "lame", "-V 2" };
    case Audio::Layer2:
        return { "layer2.mp2", "-r 44100 -c 2", "twolame", "-b 192" };
    case Audio::Layer2Lsf:
        return { "layer2lsf.mp2", "-r 22050 -c 2", "twolame", "-b 64" };
    // Ten seconds of noise each, whose frames hold bytes that read as two
    // consecutive MPEG-2 Layer II frame headers.
    case Audio::Mpeg25Mono8k:
        return { "mpeg25mono8k.mp3", "-r 8000 -c 1", "lame", "-b 8 -m m --resample 8",
            "synth 10 pinknoise vol 0.1" };
    case Audio::Mpeg25Stereo11k:
        return { "mpeg25stereo11k.mp3", "-r 11025 -c 2", "lame", "-b 16 -m s --resample 11.025",
            "synth 10 pinknoise vol 0.1" };
    }
    return { "", "", "", "" };
}

} // namespace

std::string AudioFixture(Audio kind)
{
    // Only successful results are stored. After a failure the next call tries again, so that test
    // gets its own failure message as well.
    static std::map<Audio, std::string> made;
    if (auto it = made.find(kind); it != made.end())
        return it->second;
    const Recipe recipe = RecipeOf(kind);
    if (!RequireTool("sox") || !RequireTool(recipe.encoder))
        return {};
    const std::string wav = ScratchDir() + "/" + recipe.name + ".wav";
    const std::string out = ScratchDir() + "/" + recipe.name;
    // The single quotes keep a path with spaces together as one argument.
    const std::string synth = std::string("sox -R -q -n ") + recipe.sox + " -b 16 '" + wav + "' "
        + (recipe.synth != nullptr ? recipe.synth : "synth 3 sine 440 sine 660 tremolo 3 40 vol 0.25");
    if (Run(synth) != 0) {
        ADD_FAILURE() << "sox failed: " << synth;
        return {};
    }
    const std::string encode
        = std::string(recipe.encoder) + " --quiet " + recipe.options + " '" + wav + "' '" + out + "'";
    // The second check catches an encoder that reports success without leaving an output file.
    if (Run(encode) != 0 || !fs::exists(out)) {
        ADD_FAILURE() << "encoder failed: " << encode;
        return {};
    }
    made[kind] = out;
    return out;
}

// Hops from header to header, so a frame cut off by the end of the data is not listed. With frames
// of 417 bytes in an image of 1000 bytes, the spans start at 0 and 417; the one at 834 would end
// at 1251 and stops the walk.
std::vector<FrameSpan> WalkFrames(const std::vector<uint8_t>& bytes, size_t first)
{
    std::vector<FrameSpan> frames;
    size_t at = first;
    while (at + 4 <= bytes.size()) {
        FrameHeader header;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), 4, header.raw.begin());
        if (!FrameHeaderParse(header) || at + header.frameLength > bytes.size())
            break;
        frames.push_back({ at, header.frameLength });
        at += header.frameLength;
    }
    return frames;
}

std::string DecodeToWav(const std::string& audioPath)
{
    if (!RequireTool("mpg123"))
        return {};
    // The added suffix keeps the decoded file apart from the WAV file that AudioFixture encoded
    // from, which is the audio path plus ".wav".
    const std::string wav = audioPath + ".decoded.wav";
    if (Run("mpg123 -q -w '" + wav + "' '" + audioPath + "' 2>/dev/null") != 0 || !fs::exists(wav)) {
        ADD_FAILURE() << "mpg123 could not decode " << audioPath;
        return {};
    }
    return wav;
}

WavStats MeasureWav(const std::string& wavPath)
{
    WavStats stats;
    if (!RequireTool("sox"))
        return stats;
    // The stat effect prints its figures on standard error, so without the redirection the pipe
    // would stay empty.
    const std::string command = "sox '" + wavPath + "' -n stat 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        return stats;
    }
    std::string output;
    char chunk[512];
    while (std::fgets(chunk, sizeof chunk, pipe) != nullptr)
        output += chunk;
    ::pclose(pipe);
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string key = line.substr(0, colon);
        const std::string value = line.substr(colon + 1);
        // rfind from position 0 tests how the key begins. The spaces inside "RMS     amplitude"
        // are sox's own column padding and must match exactly; the number conversions skip the
        // spaces in front of the value.
        if (key.rfind("Samples read", 0) == 0)
            stats.samples = std::stoll(value);
        else if (key.rfind("RMS     amplitude", 0) == 0)
            stats.rms = std::stod(value);
    }
    // No samples means the output was not the expected table, so the message shows what the
    // command printed.
    if (stats.samples == 0)
        ADD_FAILURE() << "sox stat gave no figures for " << wavPath << ":\n" << output;
    return stats;
}

// A failed ASSERT here keeps the test body from running, so tests can use frame numbers up to 100
// without checking. Three seconds at 44100 Hz with 1152 samples to a frame make about 115 frames.
void Stereo128Fixture::SetUp()
{
    source_ = AudioFixture(Audio::Stereo128);
    ASSERT_FALSE(source_.empty());
    bytes_ = ReadBytes(source_);
    frames_ = WalkFrames(bytes_, 0);
    ASSERT_GT(frames_.size(), 100u);
}

int32_t Stereo128Fixture::FrameAt(size_t index) const
{
    return index < frames_.size() ? static_cast<int32_t>(frames_[index].offset)
                                  : static_cast<int32_t>(bytes_.size());
}

} // namespace mpegedit::testaudio
