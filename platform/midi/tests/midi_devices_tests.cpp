// The device layer: opening through the default device, serialised short
// messages, error texts, and MIDI input with its time stamps.
#include "platform/midi/capture/midi_capture_device.h"
#include "platform/midi/capture/midi_inject_device.h"
#include "platform/midi/midi_in.h"
#include "platform/midi/midi_out.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

// Puts a capture device behind kMapper for the length of one test and restores the previous
// override afterwards. The members are built before the constructor body runs, so capture_ exists
// when it is installed, and clock_ must stay declared before capture_, which is constructed with
// it.
class MidiOutTests : public ::testing::Test {
protected:
    MidiOutTests() { previous_ = MidiOutDevices::SetMapperOverride(capture_); }
    ~MidiOutTests() override { MidiOutDevices::SetMapperOverride(previous_); }

    ManualClock clock_ { 1000 };
    std::shared_ptr<MidiCaptureDevice> capture_ = std::make_shared<MidiCaptureDevice>(clock_);
    std::shared_ptr<MidiOutDevice> previous_;
};

TEST_F(MidiOutTests, DefaultDeviceRecordsMessagesWithTheirTimes)
{
    std::unique_ptr<MidiOut> out;
    ASSERT_EQ(MidiOut::Open(MidiOutDevices::kMapper, out), kMidiOk);

    EXPECT_EQ(out->ShortMsg(0x403C90), kMidiOk);
    clock_.AdvanceMs(250);
    EXPECT_EQ(out->ShortMsg(0x003C80), kMidiOk);
    // 0x3C lacks bit 7, so ShortMsg refuses it before the port is reached; that is why only five
    // entries are expected below.
    EXPECT_EQ(out->ShortMsg(0x3C), kMidiErrInvalidParam); // a data byte is no message
    EXPECT_EQ(out->Reset(), kMidiOk);
    EXPECT_EQ(out->Close(), kMidiOk);

    const std::vector<CapturedMidi> entries = capture_->Entries();
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].kind, CapturedMidi::Kind::Open);
    EXPECT_EQ(entries[1].message, 0x403C90u);
    EXPECT_EQ(entries[1].timeMs, 1000);
    EXPECT_EQ(entries[2].message, 0x003C80u);
    // The clock started at 1000 and was moved 250 ms before this message.
    EXPECT_EQ(entries[2].timeMs, 1250);
    EXPECT_EQ(entries[3].kind, CapturedMidi::Kind::Reset);
    EXPECT_EQ(entries[4].kind, CapturedMidi::Kind::Close);
    EXPECT_EQ(out->ShortMsg(0x403C90), kMidiErrInvalidHandle);
    EXPECT_EQ(capture_->OpenPorts(), 0);
}

TEST_F(MidiOutTests, MessagesFromSeveralThreadsAreAllDeliveredInEachThreadsOrder)
{
    std::unique_ptr<MidiOut> out;
    ASSERT_EQ(MidiOut::Open(MidiOutDevices::kMapper, out), kMidiOk);

    constexpr int kThreads = 4, kEach = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&out, t] {
            // The channel carries the thread and the two data bytes carry i. For i = 300 the first
            // is 300 % 128 = 44 and the second 300 / 128 + 1 = 3, which decodes to 44 + 128 * (3 -
            // 1) = 300. Adding 1 keeps the second byte from being 0, which in a note-on message
            // means note off.
            for (int i = 0; i < kEach; ++i)
                out->ShortMsg(0x90 | static_cast<DWORD>(t) | (static_cast<DWORD>(i % 128) << 8)
                    | (static_cast<DWORD>(i / 128 + 1) << 16));
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // Holds the next index expected from each thread. Threads may interleave freely, but a lost,
    // repeated or reordered message breaks the count of its own thread.
    std::vector<int> seen(kThreads, 0);
    for (const CapturedMidi& m : capture_->Messages()) {
        const int t = static_cast<int>(m.message & 0x0F);
        const int i
            = static_cast<int>((m.message >> 8) & 0x7F) + 128 * (static_cast<int>(m.message >> 16) - 1);
        EXPECT_EQ(i, seen[static_cast<std::size_t>(t)]) << "thread " << t;
        seen[static_cast<std::size_t>(t)] = i + 1;
    }
    EXPECT_EQ(seen, std::vector<int>(kThreads, kEach));
}

TEST_F(MidiOutTests, OpenFailuresComeBackAsCodes)
{
    std::unique_ptr<MidiOut> out;
    capture_->SetOpenResult(kMidiErrAllocated);
    EXPECT_EQ(MidiOut::Open(MidiOutDevices::kMapper, out), kMidiErrAllocated);
    EXPECT_EQ(out, nullptr);
    // A numbered id does not go through the override, so this fails in the table lookup and not
    // with the code set above.
    EXPECT_EQ(MidiOut::Open(MidiOutDevices::Count() + 5, out), kMidiErrBadDeviceId);
    EXPECT_EQ(out, nullptr);
}

TEST(MidiResultTests, EveryCodeHasItsOwnTextInTheDeviceMessages)
{
    const MidiResult codes[] = { kMidiErrUnspecified, kMidiErrBadDeviceId, kMidiErrAllocated,
        kMidiErrInvalidHandle, kMidiErrNoDriver, kMidiErrNoMemory, kMidiErrInvalidParam, kMidiErrNotReady,
        kMidiErrNoDevice, kMidiErrNoSoundFont, kMidiErrNoAudio, kMidiErrWavFile, kMidiErrNoSequencer,
        kMidiErrSendFailed };
    std::set<std::string> texts;
    for (MidiResult code : codes)
        texts.insert(MidiOutErrorText(code));
    // The set drops duplicates, so the sizes match only when no two codes share a text.
    EXPECT_EQ(texts.size(), std::size(codes));
    EXPECT_EQ(MidiOutErrorMessage(kMidiErrNoDevice), "MIDI output device: not available.");
    EXPECT_EQ(MidiInErrorMessage(kMidiErrNoDevice), "MIDI input device: not available.");
    EXPECT_NE(MidiOutErrorText(999).find("999"), std::string::npos);
}

TEST(MidiOutDevicesTests, TheBuiltInSynthesizerIsDeviceZero)
{
    ASSERT_GE(MidiOutDevices::Count(), 1); // the SoundFont is installed with the packages
    EXPECT_EQ(MidiOutDevices::Name(0), "Built-in synthesizer");
    // Relies on no override being installed and on the default id still being 0.
    EXPECT_EQ(MidiOutDevices::Name(MidiOutDevices::kMapper), "Built-in synthesizer");
}

// Makes the inject device id 0 of the input table; the empty list in the destructor brings the
// sequencer's ports back.
class MidiInTests : public ::testing::Test {
protected:
    MidiInTests() { MidiInDevices::SetOverride({ inject_ }); }
    ~MidiInTests() override { MidiInDevices::SetOverride({}); }

    ManualClock clock_ { 5000 };
    std::shared_ptr<MidiInjectDevice> inject_ = std::make_shared<MidiInjectDevice>(clock_);
    std::vector<std::pair<DWORD, DWORD>> received_;
};

TEST_F(MidiInTests, MessagesArriveOnlyWhileStartedStampedFromTheStart)
{
    std::unique_ptr<MidiIn> in;
    ASSERT_EQ(MidiIn::Open(
                  0, [this](DWORD m, DWORD t) { received_.emplace_back(m, t); }, in),
        kMidiOk);

    inject_->Inject(0x403C90); // not started yet
    clock_.AdvanceMs(100);
    ASSERT_EQ(in->Start(), kMidiOk);
    clock_.AdvanceMs(250);
    inject_->Inject(0x403C90);
    in->Stop();
    inject_->Inject(0x003C80); // stopped
    in->Start();
    clock_.AdvanceMs(40);
    inject_->Inject(0x003C80);
    ASSERT_EQ(in->Close(), kMidiOk);
    inject_->Inject(0x403E90); // closed

    // The clock starts at 5000 and the first Start comes at 5100, so the message at 5350 is
    // stamped 250. The second Start at 5350 counts from zero again, and 5390 gives 40.
    const std::vector<std::pair<DWORD, DWORD>> expected = { { 0x403C90, 250 }, { 0x003C80, 40 } };
    EXPECT_EQ(received_, expected);
    EXPECT_EQ(in->Start(), kMidiErrInvalidHandle);
}

TEST_F(MidiInTests, TheTableHoldsAtMostEightDevices)
{
    std::vector<std::shared_ptr<MidiInDevice>> many(10, inject_);
    MidiInDevices::SetOverride(many);
    EXPECT_EQ(MidiIn::DeviceCount(), 8);
    std::unique_ptr<MidiIn> in;
    // Ten entries were cut to ids 0 to 7, so 8 is the first id outside the table.
    EXPECT_EQ(MidiIn::Open(8, nullptr, in), kMidiErrBadDeviceId);
}

} // namespace
