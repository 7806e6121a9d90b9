#include "platform/audio/clocked/clocked_wave_in.h"
#include "platform/audio/clocked/clocked_wave_out.h"
#include "platform/audio/clocked/wav_file.h"
#include "platform/audio/wave_factory.h"
#include "platform/core/queue_message_dispatcher.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

using namespace sx::audio;

namespace {

struct Received {
    UINT msg;
    WPARAM serial;
    WaveHeader* header;
};

class RecordingTarget : public MessageTarget {
public:
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) override
    {
        received.push_back({ msg, wParam, reinterpret_cast<WaveHeader*>(lParam) });
        return 0;
    }
    std::vector<Received> received;
};

std::string ScratchFile(const std::string& name)
{
    const char* home = std::getenv("SX_TEST_HOME");
    const std::filesystem::path dir
        = std::filesystem::path(home != nullptr ? home : std::filesystem::temp_directory_path().c_str())
        / "wave";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// 44100 Hz stereo 16-bit: 100 ms is 17640 bytes.
constexpr PcmFormat kCd { 2, 44100, 16 };
constexpr uint32_t k100Ms = 17640;

struct Buffer {
    explicit Buffer(uint32_t size, uint8_t fill = 0)
        : bytes(size, fill)
    {
        header.data = bytes.data();
        header.bufferLength = size;
    }
    std::vector<uint8_t> bytes;
    WaveHeader header;
};

class ClockedWaveTests : public ::testing::Test {
protected:
    // Moves the clock by `ms`, delivers what the devices posted and returns
    // how many messages have arrived so far.
    size_t AdvanceAndDeliver(int64_t ms)
    {
        clock.AdvanceMs(ms);
        dispatcher.DispatchPending();
        return target.received.size();
    }

    ManualClock clock;
    QueueMessageDispatcher dispatcher { clock };
    RecordingTarget target;
};

} // namespace

TEST_F(ClockedWaveTests, OutputPlaysBuffersBackToBackAtThePaceOfTheClockAndWritesTheWav)
{
    // given an output device on a WAV file with three 100 ms buffers queued
    const std::string path = ScratchFile("played.wav");
    ClockedWaveOut out(clock, path);
    ASSERT_EQ(out.Open(kCd, target.Handle()), kWaveOk);
    std::vector<Buffer> buffers;
    for (uint8_t i = 0; i < 3; ++i)
        buffers.emplace_back(k100Ms, static_cast<uint8_t>(i + 1));
    for (Buffer& b : buffers) {
        ASSERT_EQ(out.Prepare(&b.header), kWaveOk);
        ASSERT_EQ(out.Write(&b.header), kWaveOk);
    }

    // do: move the clock to just before, then past, each end
    const size_t before = AdvanceAndDeliver(99);
    const size_t atFirst = AdvanceAndDeliver(1);
    AdvanceAndDeliver(200);

    // check: one buffer after 100 ms, all three in order after 300 ms
    EXPECT_EQ(before, 0u);
    EXPECT_EQ(atFirst, 1u);
    ASSERT_EQ(target.received.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(target.received[i].msg, MM_WOM_DONE);
        EXPECT_EQ(target.received[i].serial, out.Serial());
        EXPECT_EQ(target.received[i].header, &buffers[i].header);
        EXPECT_NE(buffers[i].header.flags & kWhdrDone, 0u);
        EXPECT_EQ(buffers[i].header.flags & kWhdrInQueue, 0u);
    }
    out.Close();
    WavReader reader;
    ASSERT_TRUE(reader.Open(path));
    EXPECT_EQ(reader.Format(), kCd);
    ASSERT_EQ(reader.DataSize(), 3 * k100Ms);
    std::vector<uint8_t> data(3 * k100Ms);
    ASSERT_EQ(reader.Read(data), data.size());
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(data[k100Ms], 2);
    EXPECT_EQ(data[3 * k100Ms - 1], 3);
}

TEST_F(ClockedWaveTests, ResetGivesQueuedBuffersBackWithoutMessagesAndCallsCheckTheirHeaders)
{
    // given an open null output with two buffers queued
    ClockedWaveOut out(clock);
    Buffer a(k100Ms), b(k100Ms), unprepared(k100Ms);
    EXPECT_EQ(out.Write(&a.header), kWaveErrInvalHandle); // closed
    ASSERT_EQ(out.Open(kCd, target.Handle()), kWaveOk);
    EXPECT_EQ(out.Open(kCd, target.Handle()), kWaveErrAllocated);
    EXPECT_EQ(out.Write(&unprepared.header), kWaveErrUnprepared);
    out.Prepare(&a.header);
    out.Prepare(&b.header);
    ASSERT_EQ(out.Write(&a.header), kWaveOk);
    ASSERT_EQ(out.Write(&b.header), kWaveOk);
    EXPECT_EQ(out.Write(&a.header), kWaveErrUnprepared); // already queued
    EXPECT_EQ(out.Unprepare(&a.header), kWaveErrStillPlaying);
    EXPECT_EQ(out.QueuedCount(), 2);

    // do: reset, then let the time of both buffers pass
    out.Reset();
    AdvanceAndDeliver(1000);

    // check: both are done and free, nothing was posted or played
    EXPECT_EQ(out.QueuedCount(), 0);
    EXPECT_TRUE(target.received.empty());
    EXPECT_EQ(out.BytesPlayed(), 0);
    EXPECT_NE(a.header.flags & kWhdrDone, 0u);
    EXPECT_EQ(out.Unprepare(&a.header), kWaveOk);
    EXPECT_EQ(out.Unprepare(&b.header), kWaveOk);
}

TEST_F(ClockedWaveTests, InputDeliversTheWavFileThenSilenceAndLosesTimeWithoutBuffers)
{
    // given a WAV file of 150 ms of a byte ramp
    const std::string path = ScratchFile("source.wav");
    std::vector<uint8_t> pcm(k100Ms + k100Ms / 2);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<uint8_t>(i * 7 + 1);
    {
        WavWriter writer;
        ASSERT_TRUE(writer.Open(path, kCd));
        ASSERT_TRUE(writer.Write(pcm));
        ASSERT_TRUE(writer.Commit());
    }
    ClockedWaveIn in(clock, path);
    EXPECT_EQ(in.Open(PcmFormat { 1, 44100, 16 }, target.Handle()), kWaveErrBadFormat);
    ClockedWaveIn missing(clock, ScratchFile("none.wav"));
    EXPECT_EQ(missing.Open(kCd, target.Handle()), kWaveErrBadDevice);
    ASSERT_EQ(in.Open(kCd, target.Handle()), kWaveOk);
    Buffer first(k100Ms, 0xEE), second(k100Ms, 0xEE), third(k100Ms, 0xEE);
    for (Buffer* b : { &first, &second }) {
        in.Prepare(&b->header);
        ASSERT_EQ(in.AddBuffer(&b->header), kWaveOk);
    }

    // do: record 200 ms, then 500 ms pass with no buffer, then one more buffer
    ASSERT_EQ(in.Start(), kWaveOk);
    const size_t afterTwo = AdvanceAndDeliver(200);
    clock.AdvanceMs(500);
    in.Prepare(&third.header);
    ASSERT_EQ(in.AddBuffer(&third.header), kWaveOk);
    const size_t tooEarly = AdvanceAndDeliver(99);
    AdvanceAndDeliver(1);

    // check: the file's bytes, then zeros after its end; the lost time did not
    // fill the late buffer at once
    EXPECT_EQ(afterTwo, 2u);
    EXPECT_EQ(tooEarly, 2u);
    ASSERT_EQ(target.received.size(), 3u);
    EXPECT_EQ(target.received[0].msg, MM_WIM_DATA);
    EXPECT_EQ(target.received[0].header, &first.header);
    EXPECT_EQ(first.header.bytesRecorded, k100Ms);
    EXPECT_TRUE(std::equal(first.bytes.begin(), first.bytes.end(), pcm.begin()));
    EXPECT_TRUE(std::equal(second.bytes.begin(), second.bytes.begin() + k100Ms / 2, pcm.begin() + k100Ms));
    EXPECT_EQ(second.bytes[k100Ms / 2], 0);
    EXPECT_EQ(second.bytes.back(), 0);
    EXPECT_TRUE(in.SourceExhausted());
    EXPECT_EQ(in.SourceBytesDelivered(), static_cast<int64_t>(pcm.size()));
}

// A recording written to a link goes to the file the link leads to, with
// the header patched there; a pipe is refused.
TEST_F(ClockedWaveTests, TheWavWriterFollowsLinksAndRefusesAPipe)
{
    namespace fs = std::filesystem;
    const fs::path real = ScratchFile("real.wav");
    const fs::path link = ScratchFile("link.wav");
    const fs::path pipe = ScratchFile("pipe.wav");
    fs::remove(link);
    fs::remove(pipe);
    fs::create_symlink(real.filename(), link);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    const std::vector<uint8_t> pcm(400, 7);

    WavWriter writer;
    ASSERT_TRUE(writer.Open(link.string(), kCd));
    ASSERT_TRUE(writer.Write(pcm));
    ASSERT_TRUE(writer.Commit());
    WavWriter refused;
    EXPECT_FALSE(refused.Open(pipe.string(), kCd));

    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::file_size(real), 44u + pcm.size());
    EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST_F(ClockedWaveTests, InputResetGivesBuffersBackUnfilledAndAddBufferClearsTheCount)
{
    // given an open null input with a buffer that still carries an old count
    ClockedWaveIn in(clock);
    Buffer a(k100Ms, 0xEE);
    a.header.bytesRecorded = 123;
    EXPECT_EQ(in.AddBuffer(&a.header), kWaveErrInvalHandle); // closed
    EXPECT_EQ(in.Start(), kWaveErrInvalHandle);
    ASSERT_EQ(in.Open(kCd, target.Handle()), kWaveOk);
    EXPECT_EQ(in.AddBuffer(&a.header), kWaveErrUnprepared);
    ASSERT_EQ(in.Prepare(&a.header), kWaveOk);
    ASSERT_EQ(in.AddBuffer(&a.header), kWaveOk);
    ASSERT_EQ(in.Start(), kWaveOk);

    // do: half its time passes, then the device is reset and the time runs on
    AdvanceAndDeliver(50);
    in.Reset();
    AdvanceAndDeliver(1000);

    // check: handed back done, nothing recorded or posted; closing posts nothing
    EXPECT_EQ(a.header.bytesRecorded, 0u);
    EXPECT_NE(a.header.flags & kWhdrDone, 0u);
    EXPECT_EQ(a.header.flags & kWhdrInQueue, 0u);
    EXPECT_EQ(a.bytes[0], 0xEE);
    EXPECT_EQ(in.QueuedCount(), 0);
    in.Close();
    EXPECT_FALSE(in.IsOpen());
    EXPECT_EQ(in.Serial(), 0u);
    EXPECT_TRUE(target.received.empty());
}

TEST(WaveFactoryTests, DeviceTextsSelectTheBackEnd)
{
    struct Case {
        const char* text;
        WaveBackend backend;
        const char* alsa;
        const char* path;
    };
    const Case cases[] = {
        { "", WaveBackend::Automatic, "default", "" },
        { "alsa", WaveBackend::Alsa, "default", "" },
        { "alsa:hw:1,0", WaveBackend::Alsa, "hw:1,0", "" },
        { "null", WaveBackend::Null, "default", "" },
        { "wav:/tmp/x.wav", WaveBackend::WavFile, "default", "/tmp/x.wav" },
        { "wav:", WaveBackend::Automatic, "default", "" },
        { "pulse", WaveBackend::Automatic, "default", "" },
    };
    for (const Case& c : cases) {
        const WaveDeviceSpec spec = WaveDeviceSpecFromText(c.text);
        EXPECT_EQ(spec.backend, c.backend) << c.text;
        EXPECT_EQ(spec.alsaDevice, c.alsa) << c.text;
        EXPECT_EQ(spec.wavPath, c.path) << c.text;
    }
    ManualClock clock;
    EXPECT_NE(CreateWaveOut(WaveDeviceSpec {}, clock), nullptr);
    EXPECT_NE(CreateWaveIn(WaveDeviceSpec {}, clock), nullptr);
}
