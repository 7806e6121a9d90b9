// Buffer playback on a hand-moved clock and the capture device: order and
// times of the events, sorting, chase, abort, stop and the posted end message.
#include "midilib/midi_output.h"
#include "midilib/midi_playback.h"
#include "platform/core/queue_message_dispatcher.h"
#include "platform/midi/capture/midi_capture_device.h"
#include "platform/midi/midi_out.h"

#include "midi_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using midilib_test::Chord;

using Entries = std::vector<CapturedMidi>;

class RecordingTarget : public MessageTarget {
public:
    LRESULT HandleMessage(UINT msg, WPARAM, LPARAM) override
    {
        messages.push_back(msg);
        return 0;
    }
    std::vector<UINT> messages;
};

std::size_t MessageCount(const Entries& entries)
{
    std::size_t n = 0;
    for (const CapturedMidi& e : entries)
        n += e.kind == CapturedMidi::Kind::Message ? 1 : 0;
    return n;
}

bool Closed(const Entries& entries)
{
    return !entries.empty() && entries.back().kind == CapturedMidi::Kind::Close;
}

class MidiPlaybackTests : public ::testing::Test {
protected:
    static constexpr std::int64_t kStart = 10000; // clock milliseconds when playback starts

    MidiPlaybackTests() { previous_ = MidiOutDevices::SetMapperOverride(capture_); }
    ~MidiPlaybackTests() override
    {
        MidiBufferDelete(&buffer_);
        MidiOutDevices::SetMapperOverride(previous_);
    }

    CMidiBuffer* NewBuffer()
    {
        buffer_ = MidiBufferCreate(&owner_, 96);
        MidiBufferSetClock(buffer_, &clock_);
        MidiOutputTrackStart(buffer_);
        return buffer_;
    }

    // Moves the clock to `ms` after the start and waits until the device has `count` messages.
    void AdvanceTo(std::int64_t ms, std::size_t count)
    {
        clock_.SetMs(kStart + ms);
        ASSERT_TRUE(capture_->WaitUntil([count](const Entries& e) { return MessageCount(e) >= count; }))
            << "at " << ms << " ms";
    }

    // Moves the clock to `endMs` after the start (the end marker's time) and on by the player's
    // close delay of 10 ms (the end counts from the music's end, not from when the player saw
    // it), waits until the player has closed the device, then handles the posted messages until
    // the end message has arrived.
    void RunToEnd(std::int64_t endMs = -1)
    {
        if (endMs >= 0)
            clock_.SetMs(kStart + endMs + 10);
        ASSERT_TRUE(capture_->WaitUntil(Closed));
        dispatcher_.DispatchUntil([this] { return !owner_.messages.empty(); });
        EXPECT_EQ(owner_.messages, std::vector<UINT> { sxw320::kPlayDoneMessage });
    }

    // The messages sent, with their times from the start.
    std::vector<std::pair<DWORD, std::int64_t>> Sent() const
    {
        std::vector<std::pair<DWORD, std::int64_t>> sent;
        for (const CapturedMidi& m : capture_->Messages())
            sent.emplace_back(m.message, m.timeMs - kStart);
        return sent;
    }

    // The 16 all-notes-off controllers the player sends at its end.
    static bool EndsWithSilence(const Entries& entries)
    {
        if (entries.size() < 18 || entries[entries.size() - 2].kind != CapturedMidi::Kind::Reset)
            return false;
        for (DWORD channel = 0; channel < 16; ++channel) {
            if (entries[entries.size() - 18 + channel].message != (0x7BB0 | channel))
                return false;
        }
        return true;
    }

    ManualClock clock_ { kStart };
    QueueMessageDispatcher dispatcher_ { clock_ };
    std::shared_ptr<MidiCaptureDevice> capture_ = std::make_shared<MidiCaptureDevice>(clock_);
    std::shared_ptr<MidiOutDevice> previous_;
    RecordingTarget owner_;
    CMidiBuffer* buffer_ = nullptr;
};

TEST_F(MidiPlaybackTests, EventsGoOutInOrderAtTheirTimes)
{
    CMidiBuffer* b = NewBuffer();
    MidiOutputPrgChange(b, 5);
    MidiOutputChannelVolumeMSB(b, 100);
    MidiOutputChord(b, Chord(16, { 60 }));
    MidiOutputText(b, "meta events are not stored");
    MidiOutputRest(b, Chord(16, {}));
    MidiOutputChord(b, Chord(16, { 64 }));
    MidiOutputTrackEnd(b);

    ASSERT_EQ(MidiBufferPlay(b, -1, -1, 1), 0);
    AdvanceTo(0, 3);
    AdvanceTo(464, 4); // 89 ticks = 463.54 ms, rounded
    AdvanceTo(1000, 5);
    EXPECT_EQ(MidiBufferPlaybackTime(b), 1000);
    AdvanceTo(1464, 6);
    RunToEnd(1500); // the end marker is not sent

    std::vector<std::pair<DWORD, std::int64_t>> sent = Sent();
    ASSERT_EQ(sent.size(), 6u + 16u);
    sent.resize(6);
    const std::vector<std::pair<DWORD, std::int64_t>> expected = { { 0x05C0, 0 }, { 0x6407B0, 0 },
        { 0x503C90, 0 }, { 0x003C90, 464 }, { 0x504090, 1000 }, { 0x004090, 1464 } };
    EXPECT_EQ(sent, expected);
    EXPECT_TRUE(EndsWithSilence(capture_->Entries()));
}

TEST_F(MidiPlaybackTests, SortingKeepsEqualEventsInOrderAndSoundingNotesLast)
{
    // Two tracks, both from time 0. The second starts with a note-on in running status of the
    // first track's last channel message.
    CMidiBuffer* b = NewBuffer();
    for (int controller = 0; controller < 40; ++controller)
        MidiOutputControlChange(b, controller, 0);
    MidiOutputChord(b, Chord(16, { 40, 41, 42, 43, 44, 45, 46, 47, 48, 49 }, kMidiNoteFullLength));
    MidiOutputChord(b, Chord(16, { 60 }));
    MidiOutputTrackEnd(b);
    MidiOutputTrackStart(b);
    MidiOutputChord(b, Chord(16, { 60, 61, 62, 63, 64, 65, 66, 67, 68, 69 }, kMidiNoteFullLength));
    MidiOutputTrackEnd(b);

    ASSERT_EQ(MidiBufferPlay(b, -1, -1, 1), 0);
    AdvanceTo(0, 60);
    AdvanceTo(500, 81);
    AdvanceTo(964, 82);
    RunToEnd(1000);

    std::vector<std::pair<DWORD, std::int64_t>> expected;
    for (DWORD controller = 0; controller < 40; ++controller)
        expected.emplace_back(0xB0 | controller << 8, 0);
    for (DWORD key : { 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69 })
        expected.emplace_back(0x500090 | key << 8, 0);
    for (DWORD key : { 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69 })
        expected.emplace_back(0x90 | key << 8, 500); // every note-off before the new note-on
    expected.emplace_back(0x503C90, 500);
    expected.emplace_back(0x003C90, 964);
    std::vector<std::pair<DWORD, std::int64_t>> sent = Sent();
    sent.resize(expected.size());
    EXPECT_EQ(sent, expected);
}

TEST_F(MidiPlaybackTests, StartingLaterChasesControllersAndProgramsOnly)
{
    CMidiBuffer* b = NewBuffer();
    MidiOutputPrgChange(b, 5);
    MidiOutputChord(b, Chord(16, { 60 }));
    MidiOutputRest(b, Chord(80, {})); // to 3000 ms
    MidiOutputChannelVolumeMSB(b, 90);
    MidiOutputRest(b, Chord(64, {})); // to 5000 ms
    MidiOutputChord(b, Chord(16, { 64 }));
    MidiOutputTrackEnd(b);

    ASSERT_EQ(MidiBufferPlay(b, 5000, -1, 1), 0);
    AdvanceTo(0, 3);
    EXPECT_EQ(MidiBufferPlaybackTime(b), 5000);
    MidiBufferPlaybackAbort(b);
    RunToEnd();

    const std::vector<std::pair<DWORD, std::int64_t>> expected
        = { { 0x05C0, 0 }, { 0x5A07B0, 0 }, { 0x504090, 0 } };
    std::vector<std::pair<DWORD, std::int64_t>> sent = Sent();
    sent.resize(3);
    EXPECT_EQ(sent, expected);
}

TEST_F(MidiPlaybackTests, AbortEndsALongRestAtOnceAndStopAtTheNextEvent)
{
    for (const bool abort : { true, false }) {
        capture_->Clear();
        owner_.messages.clear();
        MidiBufferDelete(&buffer_);
        CMidiBuffer* b = NewBuffer();
        MidiOutputChord(b, Chord(16, { 60 }));
        MidiOutputRest(b, Chord(1600, {})); // 50 s
        MidiOutputChord(b, Chord(16, { 64 }));
        MidiOutputTrackEnd(b);
        const std::int64_t started = clock_.NowMs();

        ASSERT_EQ(MidiBufferPlay(b, -1, -1, 1), 0);
        ASSERT_TRUE(capture_->WaitUntil([](const Entries& e) { return MessageCount(e) == 1; }));
        if (abort) {
            MidiBufferPlaybackAbort(b); // the clock does not move
            ASSERT_TRUE(capture_->WaitUntil(Closed));
        } else {
            MidiBufferStop(b);
            clock_.SetMs(started + 464); // the note-off: the player wakes, finds the flag clear and ends
            ASSERT_TRUE(capture_->WaitUntil(Closed));
        }
        dispatcher_.DispatchUntil([this] { return !owner_.messages.empty(); });

        EXPECT_EQ(owner_.messages, std::vector<UINT> { sxw320::kPlayDoneMessage });
        EXPECT_EQ(MessageCount(capture_->Entries()), 1u + 16u) << abort;
        EXPECT_TRUE(EndsWithSilence(capture_->Entries()));
    }
}

TEST_F(MidiPlaybackTests, AnEmptyBufferEndsAfterTenMilliseconds)
{
    CMidiBuffer* b = NewBuffer();
    ASSERT_EQ(MidiBufferPlay(b, -1, -1, 1), 0);
    // The player has taken its start from the clock (its playback time is known).
    const auto hang = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (MidiBufferPlaybackTime(b) < 0 && std::chrono::steady_clock::now() < hang)
        std::this_thread::yield();
    ASSERT_EQ(MidiBufferPlaybackTime(b), 0);
    EXPECT_FALSE(capture_->WaitUntil(Closed, 0)) << "not before its ten milliseconds";
    RunToEnd(0);
    EXPECT_EQ(capture_->Entries().size(), 1u + 16u + 2u); // open, notes off, reset, close
}

TEST_F(MidiPlaybackTests, ADeviceThatCannotBeOpenedStartsNothing)
{
    CMidiBuffer* b = NewBuffer();
    MidiOutputChord(b, Chord(16, { 60 }));
    capture_->SetOpenResult(kMidiErrAllocated);

    EXPECT_EQ(MidiBufferPlay(b, -1, -1, 1), static_cast<int>(kMidiErrAllocated));
    EXPECT_EQ(MidiBufferPlaybackTime(b), -1);
    EXPECT_EQ(dispatcher_.DispatchPending(), 0u);
    EXPECT_TRUE(owner_.messages.empty());
    EXPECT_EQ(MidiBufferPlaybackTime(nullptr), -1);
}

TEST_F(MidiPlaybackTests, DeletingAPlayingBufferStopsAndClosesTheDevice)
{
    CMidiBuffer* b = NewBuffer();
    MidiOutputChord(b, Chord(16, { 60 }));
    ASSERT_EQ(MidiBufferPlay(b, -1, -1, 1), 0);
    ASSERT_TRUE(capture_->WaitUntil([](const Entries& e) { return MessageCount(e) == 1; }));

    MidiStreamDelete(reinterpret_cast<CMidiStream**>(&buffer_));

    EXPECT_EQ(buffer_, nullptr);
    EXPECT_TRUE(Closed(capture_->Entries()));
    EXPECT_EQ(capture_->OpenPorts(), 0);
}

} // namespace
