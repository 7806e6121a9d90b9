/*
 * Feeds raw MIDI words to CMidiInOut through an injecting input and checks what reaches a
 * capturing output and a recording frame window. The fixture installs both devices as global
 * overrides, which must be in place before a test calls Open, and takes them out again afterwards.
 * Output words can be read from the capture device directly, while chords are posted messages that
 * show up only after the dispatcher has run.
 */
#include "notation/midi/midi_in_out.h"

#include "message_recorder.h"
#include "platform/core/queue_message_dispatcher.h"
#include "platform/midi/capture/midi_capture_device.h"
#include "platform/midi/capture/midi_inject_device.h"
#include "platform/midi/midi_in_devices.h"
#include "platform/midi/midi_out_devices.h"

#include <gtest/gtest.h>

namespace {

// Packs a note-on for channel 0 with the status in the low byte, then key, then velocity: On(60)
// is 0x00643C90, since 60 is 0x3C and 100 is 0x64. Nothing is masked, so key and velocity must
// stay within 0..127.
std::uint32_t On(int key, int velocity = 100)
{
    return 0x90u | (static_cast<std::uint32_t>(key) << 8) | (static_cast<std::uint32_t>(velocity) << 16);
}
std::uint32_t Off(int key)
{
    return 0x80u | (static_cast<std::uint32_t>(key) << 8);
}

class MidiInOutTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        input_ = std::make_shared<MidiInjectDevice>(clock_);
        MidiInDevices::SetOverride({ input_ });
        output_ = std::make_shared<MidiCaptureDevice>(clock_);
        // The mapper override in force before is kept so that TearDown can put it back; otherwise
        // later tests would still send to this test's device.
        previous_ = MidiOutDevices::SetMapperOverride(output_);
    }
    void TearDown() override
    {
        MidiOutDevices::SetMapperOverride(previous_);
        MidiInDevices::SetOverride({});
    }

    std::vector<std::uint32_t> Sent() const
    {
        std::vector<std::uint32_t> out;
        for (const CapturedMidi& m : output_->Messages())
            out.push_back(m.message);
        return out;
    }
    // The chords posted to the frame as (wParam, lParam).
    std::vector<std::pair<WPARAM, LPARAM>> Chords()
    {
        // Chord messages wait in the queue until dispatched, so without this call the recorder
        // would not have them yet.
        dispatcher_.DispatchPending();
        std::vector<std::pair<WPARAM, LPARAM>> out;
        for (const RecordedMessage& m : frame_.Of(WM_SX_MIDICHORD))
            out.emplace_back(m.wp, m.lp);
        return out;
    }

    // The dispatcher, the devices and the metronome take this clock, so it must be declared first
    // and destroyed last.
    ManualClock clock_;
    QueueMessageDispatcher dispatcher_ { clock_ };
    MessageRecorder frame_;
    std::shared_ptr<MidiInjectDevice> input_;
    std::shared_ptr<MidiCaptureDevice> output_;
    std::shared_ptr<MidiOutDevice> previous_;
    CMetronome metronome_ { clock_ };
};

TEST_F(MidiInOutTests, NineKeysPostAChordOfEightThenTheNinthStartsTheNext)
{
    CMidiInOut io(metronome_, false);
    ASSERT_TRUE(io.SetMode(frame_.Handle(), kMidiModeStepEntry).IsOk());
    ASSERT_TRUE(io.Open(true, false).IsOk());
    ASSERT_TRUE(io.InputsOpen());

    // The eighth key-on (67) fills the first chord. Key 68 then waits alone until the releases
    // complete the second one.
    for (int k = 60; k < 69; ++k)
        input_->Inject(On(k));
    for (int k = 60; k < 69; ++k)
        input_->Inject(Off(k));

    const auto chords = Chords();
    ASSERT_EQ(chords.size(), 2u) << "releasing keys completes a chord once";
    // Keys fill the bytes from the lowest up, four to a parameter: 60, 61, 62, 63 give 0x3F3E3D3C.
    // Unused bytes hold 0xFF, so a lone key 68 (0x44) gives 0xFFFFFF44 and 0xFFFFFFFF.
    EXPECT_EQ(chords[0].first, 0x3F3E3D3Cu);
    EXPECT_EQ(chords[0].second, static_cast<LPARAM>(0x43424140u));
    EXPECT_EQ(chords[1].first, 0xFFFFFF44u);
    EXPECT_EQ(chords[1].second, static_cast<LPARAM>(0xFFFFFFFFu));
}

TEST_F(MidiInOutTests, ThruTransposesAndShiftSuppressesEchoAndChord)
{
    CMidiInOut io(metronome_, false);
    io.SetMode(frame_.Handle(), kMidiModeStepEntry);
    ASSERT_TRUE(io.Open(true, true).IsOk());
    io.SetStrandSound(2, 200); // no program change for 200
    // Drops whatever opening and choosing the sound have sent, so that the check below sees only
    // echoed input.
    output_->Clear();

    input_->Inject(On(60));
    input_->Inject(Off(60));
    // This key is never released. The release of key 64 below completes the chord all the same.
    input_->Inject(On(1)); // 1 - 2 leaves 0..127: not echoed
    input_->Inject(0x00407BB0u); // a controller goes through unchanged
    bool shift = true;
    io.SetShiftQuery([&] { return shift; });
    input_->Inject(On(64));
    input_->Inject(Off(64));

    EXPECT_EQ(Sent(), (std::vector<std::uint32_t> { On(58), Off(58), 0x00407BB0u }));
    const auto chords = Chords();
    ASSERT_EQ(chords.size(), 2u) << "the controller completes nothing; key 1 joins the next chord";
    // The chord holds the key as played, 60 (0x3C), although the echo went out two lower as 58.
    EXPECT_EQ(chords[0].first, 0xFFFFFF3Cu);
    EXPECT_EQ(chords[1].first, 0u) << "with Shift held a chord is posted as 0, 0";
    EXPECT_EQ(chords[1].second, 0);
}

TEST_F(MidiInOutTests, PlayInRecordsChannelMessagesAndEchoesDespiteThruOff)
{
    CMidiInOut io(metronome_, true);
    io.SetMode(frame_.Handle(), kMidiModeStepEntry);
    ASSERT_TRUE(io.Open(true, true).IsOk());
    MessageRecorder pendulum;
    EXPECT_FALSE(io.CaptureExists());

    ASSERT_TRUE(io.StartPlayIn(pendulum.Handle(), 0, TIMESIG {}, TempoFromBeat(4, 120), 0, 6, MetronomePreferences {})
                    .IsOk());
    EXPECT_EQ(io.Mode(), kMidiModePlayIn);
    // Clears the output after the start of play-in, so that only the injected messages are
    // compared.
    output_->Clear();
    input_->Inject(0xF8); // clock: system message, ignored
    input_->Inject(On(62));
    input_->Inject(Off(62));
    io.StopPlayIn();
    // The metronome worker is pumped to its end before the checks run and before the local
    // pendulum, whose handle went to StartPlayIn, is destroyed.
    while (!metronome_.WorkerEnded())
        dispatcher_.DispatchPending();

    EXPECT_TRUE(io.CaptureExists());
    EXPECT_EQ(Sent(), (std::vector<std::uint32_t> { 0xF8u, On(62), Off(62) }));
    // Stopping brings back the mode that was set before play-in. No chord is posted for the key
    // played meanwhile.
    EXPECT_EQ(io.Mode(), kMidiModeStepEntry);
    EXPECT_TRUE(Chords().empty());
    EXPECT_TRUE(io.InputsOpen());
}

TEST_F(MidiInOutTests, NotesAndMetronomeClicksOnTheOutput)
{
    CMidiInOut io(metronome_, false);
    io.SetMode(frame_.Handle(), kMidiModeStepEntry);
    ASSERT_TRUE(io.Open(false, true).IsOk());
    output_->Clear();
    int slept = 0;
    // Replaces the real wait by a sum, so the test takes no time and can check that the note's
    // length was slept in full.
    io.SetSleeper([&](int ms) { slept += ms; });

    io.PlayTimedNote(0x057F3C02, 100); // program 5, key 60, velocity 127 on channel 2
    io.HandleMidiShort(0xFF7F4C99u); // metronome click: no program change
    io.HandleMidiShort(0xFF004C89u);

    EXPECT_EQ(slept, 100);
    // The timed note becomes a program change (0xC2, 5), a note-on (0x92) and a note-off (0x82) on
    // channel 2. For the clicks the top byte 0xFF is dropped and the other three bytes go out as
    // they are.
    EXPECT_EQ(Sent(), (std::vector<std::uint32_t> { 0x05C2u, 0x7F3C92u, 0x3C82u, 0x7F4C99u, 0x4C89u }));
}

TEST_F(MidiInOutTests, OutputOpenFailureGivesMessage12009)
{
    // The failure must be set before Open, which is where the device reports it.
    output_->SetOpenResult(kMidiErrAllocated);
    CMidiInOut io(metronome_, false);
    io.SetMode(frame_.Handle(), kMidiModeStepEntry);

    const EditResult r = io.Open(false, true);

    EXPECT_FALSE(r.IsOk());
    EXPECT_EQ(r.MessageId(), 12009);
    EXPECT_FALSE(io.OutputOpen());
}

} // namespace
