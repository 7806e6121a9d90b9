// The built-in synthesizer: rendering into a WAV file on a hand-moved clock,
// and its failures.
#include "platform/midi/fluidsynth/fluid_synth_device.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Wav {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    std::vector<std::int16_t> samples; // interleaved
};

// Reads four bytes, lowest first: 44 AC 00 00 gives 0xAC44 = 44100. The top byte is cast before
// the shift so that it cannot reach the sign bit of an int. The caller must make sure that at + 3
// is inside b.
std::uint32_t Le32(const std::vector<unsigned char>& b, std::size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Reads the fields at fixed offsets, so it expects a 44-byte header followed by samples up to the
// end of the file; a further chunk after the samples makes it return false.
bool ReadWav(const fs::path& path, Wav& wav)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b(
        (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF"
        || std::string(b.begin() + 8, b.begin() + 12) != "WAVE")
        return false;
    // The first size leaves out the 8 bytes up to and including itself, the second the whole
    // header. For a file of 441044 bytes they must be 441036 and 441000.
    if (Le32(b, 4) != b.size() - 8 || Le32(b, 40) != b.size() - 44)
        return false;
    wav.channels = b[22] | (b[23] << 8);
    wav.rate = static_cast<int>(Le32(b, 24));
    wav.bits = b[34] | (b[35] << 8);
    for (std::size_t i = 44; i + 1 < b.size(); i += 2)
        wav.samples.push_back(static_cast<std::int16_t>(b[i] | (b[i + 1] << 8)));
    return true;
}

// Root mean square of the samples between two times, as a fraction of full scale.
double Rms(const Wav& wav, double fromS, double toS)
{
    // Cuts to a whole frame before multiplying by the channels, so the range starts on a frame
    // boundary: 1.5 s at 44100 Hz in stereo is frame 66150, index 132300.
    const auto from = static_cast<std::size_t>(fromS * wav.rate) * wav.channels;
    const auto to = std::min(wav.samples.size(), static_cast<std::size_t>(toS * wav.rate) * wav.channels);
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(wav.samples[i]) * wav.samples[i];
    // An empty range gives 0 instead of a division by zero. A silence check would accept that, so
    // the sample count has to be checked as well.
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) / 32768.0 : 0;
}

// Gives its tests a folder and a clock moved by hand. The settings point at clock_, so a
// synthesizer made from them must not outlive the fixture. SX_TEST_HOME must be set, since a path
// cannot be built from a null pointer.
class SynthRenderTests : public ::testing::Test {
protected:
    SynthSettings WavSettings(const fs::path& wav)
    {
        SynthSettings s;
        s.wavPath = wav.string();
        s.clock = &clock_;
        s.tailMs = 500;
        return s;
    }
    fs::path dir_ = fs::path(std::getenv("SX_TEST_HOME")) / "synth";
    ManualClock clock_ { 7000 };
    void SetUp() override { fs::create_directories(dir_); }
};

TEST_F(SynthRenderTests, ANoteSoundsWhileHeldAndTheFileIsSilentAfterIt)
{
    const fs::path wavPath = dir_ / "note.wav";
    FluidSynthDevice synth(WavSettings(wavPath));
    std::unique_ptr<MidiOutPort> port;
    ASSERT_EQ(synth.Open(port), kMidiOk);

    port->Send(0x0000C0); // piano
    // Status 0x90 is note on for the first channel, 0x45 is key 69 and 0x64 is 100.
    port->Send(0x644590); // A4, velocity 100
    clock_.AdvanceMs(500);
    port->Send(0x004580);
    clock_.AdvanceMs(1500);
    ASSERT_EQ(port->Close(), kMidiOk);

    Wav wav;
    ASSERT_TRUE(ReadWav(wavPath, wav));
    EXPECT_EQ(wav.rate, 44100);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.bits, 16);
    EXPECT_EQ(wav.samples.size(), static_cast<std::size_t>(2.5 * 44100) * 2); // 2 s and the tail
    // The first window lies inside the 0.5 s the key is held; the second starts 1 s after its
    // release, which leaves time for the note to die away.
    EXPECT_GT(Rms(wav, 0.05, 0.45), 0.01);
    EXPECT_LT(Rms(wav, 1.5, 2.5), 0.0005);
}

TEST_F(SynthRenderTests, FailuresAreReportedAndLeaveNoFile)
{
    SynthSettings noFont = WavSettings(dir_ / "x.wav");
    noFont.soundFont = (dir_ / "missing.sf2").string();
    std::unique_ptr<MidiOutPort> port;
    EXPECT_EQ(FluidSynthDevice(noFont).Open(port), kMidiErrNoSoundFont);

    FluidSynthDevice synth(WavSettings(dir_ / "no-such-folder" / "x.wav"));
    EXPECT_EQ(synth.Open(port), kMidiErrWavFile);
    EXPECT_EQ(port, nullptr);

    synth.SetSettings(WavSettings(dir_ / "once.wav"));
    ASSERT_EQ(synth.Open(port), kMidiOk);
    std::unique_ptr<MidiOutPort> second;
    // The device is expected to refuse a second port while the first is open; destroying the first
    // one frees it for the next open.
    EXPECT_EQ(synth.Open(second), kMidiErrAllocated);
    port.reset(); // closes
    EXPECT_EQ(synth.Open(second), kMidiOk);
    EXPECT_EQ(second->Close(), kMidiOk);
    EXPECT_FALSE(fs::exists(dir_ / "x.wav"));
    EXPECT_TRUE(fs::exists(dir_ / "once.wav"));
}

} // namespace

namespace {

// The libraries an ELF shared object names as needed (its DT_NEEDED entries).
std::vector<std::string> NeededLibraries(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> needed;
    if (b.size() < sizeof(Elf64_Ehdr))
        return needed;
    Elf64_Ehdr header;
    std::memcpy(&header, b.data(), sizeof header);
    // An index outside the file gives a zeroed header, whose type is not SHT_DYNAMIC, so the loop
    // skips it.
    const auto section = [&](std::size_t i) {
        Elf64_Shdr s {};
        const std::size_t at = header.e_shoff + i * header.e_shentsize;
        if (at + sizeof s <= b.size())
            std::memcpy(&s, b.data() + at, sizeof s);
        return s;
    };
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr dynamic = section(i);
        if (dynamic.sh_type != SHT_DYNAMIC)
            continue;
        // sh_link of a dynamic section is the index of the string table that its names refer to.
        const Elf64_Shdr strings = section(dynamic.sh_link);
        for (std::size_t at = dynamic.sh_offset; at + sizeof(Elf64_Dyn) <= dynamic.sh_offset + dynamic.sh_size
             && at + sizeof(Elf64_Dyn) <= b.size();
             at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            std::memcpy(&entry, b.data() + at, sizeof entry);
            // For DT_NEEDED, d_val is an offset into that string table; for other tags the sum has
            // no meaning and is not used.
            const std::size_t name = strings.sh_offset + entry.d_un.d_val;
            if (entry.d_tag == DT_NEEDED && name < b.size())
                needed.emplace_back(b.data() + name);
        }
    }
    return needed;
}

TEST(SynthLibraryTests, FluidSynthIsLoadedWhenTheSynthesizerOpensNotWithThePrograms)
{
    // The MIDI library does not name FluidSynth among the libraries loaded
    // with it (which a program loads at its start) ...
    const std::vector<std::string> needed = NeededLibraries(fs::path(SX_BINARY_DIR) / "lib" / "libsx_platform_midi.so");
    // A library that cannot be read gives an empty list. Together with the next check this shows
    // that names were really parsed, so the absence of fluidsynth below means something.
    ASSERT_FALSE(needed.empty());
    EXPECT_NE(std::find(needed.begin(), needed.end(), "libsx_platform_core.so"), needed.end());
    for (const std::string& name : needed)
        EXPECT_EQ(name.find("fluidsynth"), std::string::npos) << name;
    // ... and the synthesizer still finds it when it opens (rendering into a
    // file, which needs no sound server).
    const fs::path wav = fs::path(std::getenv("SX_TEST_HOME")) / "synth-load.wav";
    SynthSettings settings;
    settings.wavPath = wav.string();
    FluidSynthDevice synth(settings);
    std::unique_ptr<MidiOutPort> port;
    ASSERT_EQ(synth.Open(port), kMidiOk);
    EXPECT_EQ(port->Close(), kMidiOk);
}

} // namespace
