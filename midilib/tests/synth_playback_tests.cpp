// A one-bar buffer played on the built-in synthesizer rendering into a WAV
// file on a hand-moved clock, measured with sox.
#include "midilib/midi_output.h"
#include "midilib/midi_playback.h"
#include "platform/midi/fluidsynth/fluid_synth_device.h"
#include "platform/midi/midi_out.h"

#include "midi_test_support.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

using namespace midilib_test;

// Passes everything to the synthesizer and counts the messages, so that the test knows when the
// player has sent what is due before it moves the clock on.
class CountingDevice final : public MidiOutDevice {
public:
    explicit CountingDevice(std::shared_ptr<MidiOutDevice> inner)
        : inner_(std::move(inner))
    {
    }
    std::string Name() const override { return inner_->Name(); }
    MidiResult Open(std::unique_ptr<MidiOutPort>& port) override
    {
        std::unique_ptr<MidiOutPort> inner;
        const MidiResult result = inner_->Open(inner);
        if (result == kMidiOk)
            port = std::make_unique<Port>(*this, std::move(inner));
        return result;
    }
    // Waits (a guard, not a pace) until `messages` have been sent and, when asked, the port closed.
    bool WaitFor(int messages, bool closed = false, int timeoutMs = 20000)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
            [&] { return count_ >= messages && (!closed || closed_); });
    }
    MidiResult closeResult = kMidiOk;

private:
    struct Port final : MidiOutPort {
        Port(CountingDevice& d, std::unique_ptr<MidiOutPort> p)
            : device(d)
            , inner(std::move(p))
        {
        }
        ~Port() override { Close(); }
        MidiResult Send(DWORD m) override
        {
            const MidiResult r = inner->Send(m);
            device.Note(false, kMidiOk);
            return r;
        }
        MidiResult Reset() override { return inner->Reset(); }
        MidiResult Close() override
        {
            if (inner == nullptr)
                return kMidiOk;
            const MidiResult r = inner->Close();
            inner.reset();
            device.Note(true, r);
            return r;
        }
        CountingDevice& device;
        std::unique_ptr<MidiOutPort> inner;
    };
    void Note(bool close, MidiResult result)
    {
        {
            std::lock_guard lock(mutex_);
            if (close) {
                closed_ = true;
                closeResult = result;
            } else {
                ++count_;
            }
        }
        changed_.notify_all();
    }
    std::shared_ptr<MidiOutDevice> inner_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
    bool closed_ = false;
};

// The RMS amplitude sox measures between two times of a WAV file.
double SoxRms(const std::filesystem::path& wav, double from, double length)
{
    const std::string out = RunCommand("sox '" + wav.string() + "' -n trim " + std::to_string(from) + " "
        + std::to_string(length) + " stat 2>&1");
    const std::size_t at = out.find("RMS     amplitude:");
    return at == std::string::npos ? -1 : std::stod(out.substr(at + 18));
}

TEST(SynthPlaybackTests, OneBarBufferSoundsWhereTheNoteIsAndIsSilentAfterIt)
{
    ManualClock clock(3000);
    const auto wav = TestFolder("synthplay") / "bar.wav";
    SynthSettings settings;
    settings.wavPath = wav.string();
    settings.clock = &clock;
    settings.tailMs = 500;
    auto device = std::make_shared<CountingDevice>(std::make_shared<FluidSynthDevice>(settings));
    const auto previous = MidiOutDevices::SetMapperOverride(device);

    // A crotchet A4 and three crotchets' rest: one bar of 4/4 at 120 crotchets per minute.
    CMidiBuffer* buffer = MidiBufferCreate(nullptr, 96);
    MidiBufferSetClock(buffer, &clock);
    MidiOutputTrackStart(buffer);
    MidiOutputSxwTempo(buffer, 16, 120, 1);
    MidiOutputPrgChange(buffer, 0);
    MidiChordSpec note;
    note.duration = 16;
    note.notes.push_back({ 69, 100, 0, 0, 0, 0 });
    MidiOutputChord(buffer, note);
    MidiChordSpec rest;
    rest.duration = 48;
    MidiOutputRest(buffer, rest);
    MidiOutputTrackEnd(buffer);

    ASSERT_EQ(MidiBufferPlay(buffer, -1, -1, 1), 0);
    ASSERT_TRUE(device->WaitFor(2));
    clock.SetMs(3000 + 464);
    ASSERT_TRUE(device->WaitFor(3));
    // Past the end of the bar and the player's close delay: the player
    // closes the port.
    clock.SetMs(3000 + 2000 + 10);
    ASSERT_TRUE(device->WaitFor(3, true));
    MidiBufferDelete(&buffer);
    MidiOutDevices::SetMapperOverride(previous);

    EXPECT_EQ(device->closeResult, kMidiOk);
    EXPECT_GT(SoxRms(wav, 0.05, 0.35), 0.01); // the note sounds
    EXPECT_LT(SoxRms(wav, 1.5, 0.5), 0.0005); // and has died away before the bar ends
    EXPECT_GE(SoxRms(wav, 1.5, 0.5), 0.0);
}

} // namespace
