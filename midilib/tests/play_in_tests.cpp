// The play-in capture buffer: ticks, the synchronisation mark, beats and bars,
// synchronisation and the hand-over to the import module.
#include "midilib/play_in.h"
#include "platform/core/clock.h"
#include "platform/core/message_target.h"
#include "platform/dynlib/dynlib.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class PlayInTests : public ::testing::Test {
protected:
    PlayInTests() { SimpleMidiSetClock(h_, &clock_); }
    ~PlayInTests() override { SimpleMidiDelete(&h_); }

    // Hands the buffer to the full stand-in importer and returns its log.
    std::string HandOver(MessageTarget* window = nullptr)
    {
        DynamicLibrary module(SX_BINARY_DIR "/tests/midilib_fake_importer_full.so");
        EXPECT_TRUE(module.IsLoaded()) << module.Error();
        module.Function<void (*)()>("FakeImporterReset")();
        EXPECT_NE(SimpleMidiSendForAnalysis(h_, module.Handle(), window), nullptr);
        return module.Function<const char* (*)()>("FakeImporterLog")();
    }

    ManualClock clock_ { 20000 };
    CSimpleMidi* h_ = SimpleMidiCreate();
};

TEST_F(PlayInTests, MillisecondsBecomeTicksAtTheTempoAndDivision)
{
    EXPECT_EQ(SimpleMidiTicks(h_, 1000), 192u);
    SimpleMidiTempoSet(h_, 0); // ignored: a tempo of 0 would divide by zero
    SimpleMidiDivisionSet(h_, 480);
    EXPECT_EQ(SimpleMidiTicks(h_, 250), 240u);
}

TEST_F(PlayInTests, BeatsAndBars)
{
    const struct {
        int numerator, power, beat, compound, bar;
    } cases[] = { { 6, 3, 48, 144, 288 }, { 4, 2, 96, 192, 384 }, { 5, 4, 24, 24, 120 },
        { 2, 1, 192, 384, 384 }, { 0, 2, 96, 96, 384 } };
    for (const auto& c : cases) {
        SimpleMidiTimeSet(h_, c.numerator, c.power);
        EXPECT_EQ(SimpleMidiBeatTicks(h_, 0), c.beat) << c.numerator << "/" << c.power;
        EXPECT_EQ(SimpleMidiBeatTicks(h_, 0x100 | 1), c.compound) << c.numerator << "/" << c.power;
        EXPECT_EQ(SimpleMidiBarTicks(h_), c.bar) << c.numerator << "/" << c.power;
    }
}

TEST_F(PlayInTests, TheFirstNoteMovesToTheNearestBeatOnlyWhenClose)
{
    const struct {
        DWORD ms; // of the first note
        int moved;
        DWORD delta; // of the first note afterwards
    } cases[] = {
        { 553, -10 + 5, 96 }, // 10 ticks after a beat: back by 10
        { 709, 0 + 5, 136 }, // 40 ticks after: too far from a beat
        { 1469, 6 + 5, 288 }, // 90 ticks after: forward by 6
        { 2027, -5 + 5, 0 }, // 5 after the second bar line: onto it, which starts the recording
    };
    for (const auto& c : cases) {
        SimpleMidiDelete(&h_);
        h_ = SimpleMidiCreate();
        SimpleMidiAppend(h_, 0x0040B0, 26); // controllers at ticks 4 and 5, gathered onto the note
        SimpleMidiAppend(h_, 0x0040B0, 27);
        SimpleMidiAppend(h_, 0x403C90, c.ms);

        EXPECT_EQ(SimpleMidiSynchroniseToBeat(h_, 0), c.moved) << c.ms;
        const std::string log = HandOver();
        EXPECT_NE(log.find("Append 1 0 16560 0\nAppend 1 0 16560 0\nAppend 1 0 4209808 "
                      + std::to_string(c.delta) + "\n"),
            std::string::npos)
            << c.ms << "\n"
            << log;
    }
}

TEST_F(PlayInTests, OnlyASoundingNoteSetsTheSynchronisationMark)
{
    // Given a note-off and a silent note-on before the first sounding note at clock 20250 ms
    SimpleMidiAppend(h_, 0x003C80, 0);
    SimpleMidiAppend(h_, 0x003C90, 10);
    EXPECT_EQ(SimpleMidiMusicExists(h_), 0);
    clock_.AdvanceMs(250);
    SimpleMidiAppend(h_, 0x403C90, 500);
    clock_.AdvanceMs(100);
    SimpleMidiAppend(h_, 0x403E90, 600);
    EXPECT_EQ(SimpleMidiMusicExists(h_), 1);

    // When the metronome's downbeat was read at clock 20000 ms (the note came 250 ms = 48 ticks later)
    const auto reference = static_cast<std::uint64_t>(clock_.MsToTicks(20000));
    EXPECT_EQ(
        SimpleMidiSynchronise(h_, static_cast<DWORD>(reference), static_cast<DWORD>(reference >> 32), 0), 1);

    // Then the note lies 48 ticks into the bar and the events before it at 0
    const std::string log = HandOver();
    EXPECT_NE(
        log.find("Append 1 0 15488 0\nAppend 1 0 15504 0\nAppend 1 0 4209808 48\nAppend 1 0 4210320 19\n"),
        std::string::npos)
        << log;
    // The mark is used once
    EXPECT_EQ(
        SimpleMidiSynchronise(h_, static_cast<DWORD>(reference), static_cast<DWORD>(reference >> 32), 0), 0);
}

TEST_F(PlayInTests, ANoteBeforeTheDownbeatIsPlacedInTheBarBefore)
{
    SimpleMidiAppend(h_, 0x403C90, 0);
    const auto reference = static_cast<std::uint64_t>(clock_.MsToTicks(20000 + 500)); // one crotchet later
    EXPECT_EQ(
        SimpleMidiSynchronise(h_, static_cast<DWORD>(reference), static_cast<DWORD>(reference >> 32), 0), 1);
    EXPECT_NE(HandOver().find("Append 1 0 4209808 288\n"), std::string::npos); // -96 within a 384-tick bar
}

TEST_F(PlayInTests, HandOverPassesSettingsAndEveryEventInOrder)
{
    struct Window : MessageTarget {
        LRESULT HandleMessage(UINT, WPARAM, LPARAM) override { return 0; }
    } window;
    SimpleMidiTempoSet(h_, 600000);
    SimpleMidiTimeSet(h_, 3, 2);
    SimpleMidiKeySet(h_, -3, 1);
    SimpleMidiAppend(h_, 0x403C90, 625); // 100 ticks
    SimpleMidiAppend(h_, 0x003C80, 600); // an earlier stamp (another input device): delta 0
    SimpleMidiAppend(h_, 0x403E90, 1250);

    const std::string log = HandOver(&window);

    const std::string expected = "New " + std::to_string(reinterpret_cast<std::uintptr_t>(&window))
        + " 32769 96 1\n"
          "Tempo 1 0 600000 0\n"
          "Time 1 0 515 0\n"
          "Key 1 0 509 0\n"
          "Append 1 0 4209808 100\n"
          "Append 1 0 15488 0\n"
          "Append 1 0 4210320 100\n";
    EXPECT_EQ(log, expected);
}

TEST_F(PlayInTests, AModuleWithoutTheDocumentFunctionGetsNothing)
{
    SimpleMidiAppend(h_, 0x403C90, 0);
    DynamicLibrary module(SX_BINARY_DIR "/tests/midilib_fake_importer_nonew.so");
    ASSERT_TRUE(module.IsLoaded()) << module.Error();
    module.Function<void (*)()>("FakeImporterReset")();

    EXPECT_EQ(SimpleMidiSendForAnalysis(h_, module.Handle(), nullptr), nullptr);
    EXPECT_STREQ(module.Function<const char* (*)()>("FakeImporterLog")(), "");
    EXPECT_EQ(SimpleMidiSendForAnalysis(h_, nullptr, nullptr), nullptr);
}

} // namespace
