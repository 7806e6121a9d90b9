/*
 * Checks the in-memory mixer and the back-end choice through the public interfaces. The tests go
 * from a destination line to its controls by line id, then read and write values by control id.
 * Handles opened from one service share their values, so a change made through one is looked for
 * on another. No test calls HandleEvents: the in-memory mixer has announced a change by the time
 * SetControlValue returns.
 */
#include "platform/audio/memory/memory_mixer_service.h"
#include "platform/audio/mixer_device.h"
#include "platform/audio/mixer_factory.h"
#include "platform/audio/mixer_listener.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace sx::audio;

namespace {

struct RecordingListener : MixerListener {
    std::vector<uint32_t> controls;
    void LineChanged(uint32_t) override { }
    void ControlChanged(uint32_t id) override { controls.push_back(id); }
};

// Returns the first match in list order, or 0 when the line has no such control. 0 can serve as
// the not-found mark because the mixer knows no control 0, as a later ControlValue call confirms.
uint32_t FirstControlOfType(const MixerDevice& device, uint32_t lineId, uint32_t type)
{
    std::vector<MixerControl> controls;
    EXPECT_TRUE(device.LineControls(lineId, controls));
    for (const MixerControl& c : controls)
        if (c.controlType == type)
            return c.controlId;
    return 0;
}

} // namespace

TEST(MemoryMixerTests, StandardLayoutHasToneControlsOnMasterAndFourSources)
{
    MemoryMixerService service;
    auto mixer = service.OpenMixer(0);
    ASSERT_NE(mixer, nullptr);

    MixerLine master;
    ASSERT_TRUE(mixer->DestinationLine(0, master));
    EXPECT_EQ(master.name, "Master");
    EXPECT_EQ(master.connections, 4u);
    EXPECT_NE(FirstControlOfType(*mixer, master.lineId, kMixerControlBass), 0u);
    EXPECT_NE(FirstControlOfType(*mixer, master.lineId, kMixerControlTreble), 0u);

    // Seeded with the master's own id, so a source that reuses its destination's id fails as well
    // as two sources that clash.
    std::set<uint32_t> ids { master.lineId };
    for (uint32_t s = 0; s < master.connections; ++s) {
        MixerLine line;
        ASSERT_TRUE(mixer->SourceLine(0, s, line));
        EXPECT_TRUE(ids.insert(line.lineId).second) << "line ids must be unique";
    }
    MixerLine none;
    // Sources count from 0, so with four connections the last valid index is 3 and index 4 must be
    // refused.
    EXPECT_FALSE(mixer->SourceLine(0, master.connections, none));
    EXPECT_FALSE(mixer->DestinationLine(2, none));
    EXPECT_EQ(service.OpenMixer(1), nullptr);
}

TEST(MemoryMixerTests, ValueSetThroughOneHandleIsSeenAndAnnouncedOnEveryHandle)
{
    MemoryMixerService service;
    auto first = service.OpenMixer(0);
    auto second = service.OpenMixer(0);
    RecordingListener l1, l2;
    first->SetListener(&l1);
    second->SetListener(&l2);
    MixerLine master;
    ASSERT_TRUE(first->DestinationLine(0, master));
    const uint32_t bass = FirstControlOfType(*first, master.lineId, kMixerControlBass);
    const uint32_t mute = FirstControlOfType(*first, master.lineId, kMixerControlMute);

    ASSERT_TRUE(first->SetControlValue(bass, 12000));
    ASSERT_TRUE(first->SetControlValue(mute, 7)); // clamped to the switch range

    uint32_t value = 0;
    ASSERT_TRUE(second->ControlValue(bass, value));
    EXPECT_EQ(value, 12000u);
    ASSERT_TRUE(second->ControlValue(mute, value));
    EXPECT_EQ(value, 1u);
    // Each list holds ids in call order, so this also proves that the handle making the change is
    // told about it, not just the other one.
    EXPECT_EQ(l1.controls, (std::vector<uint32_t> { bass, mute }));
    EXPECT_EQ(l2.controls, (std::vector<uint32_t> { bass, mute }));
    EXPECT_FALSE(first->SetControlValue(9999, 1));
    EXPECT_FALSE(first->ControlValue(0, value));

    second.reset();
    EXPECT_EQ(service.OpenCount(0), 1);
    ASSERT_TRUE(first->SetControlValue(bass, 1)); // the closed handle's listener is gone
    // Still the two entries from the bass and mute changes: neither the refused set of control
    // 9999 nor the change after closing added one.
    EXPECT_EQ(l2.controls.size(), 2u);
}

TEST(MemoryMixerTests, FailingRequestsAreRefused)
{
    MemoryMixerSetup setup = MemoryMixerSetup::Standard();
    // The two faults sit on different destinations: 0 refuses its line outright, while 1 must
    // still give its line so that the refusal can be pinned on the control list.
    setup.mixers[0].destinations[0].failLineRequest = true;
    setup.mixers[0].destinations[1].failControlRequest = true;
    MemoryMixerService service(setup);
    auto mixer = service.OpenMixer(0);

    MixerLine line;
    EXPECT_FALSE(mixer->DestinationLine(0, line));
    ASSERT_TRUE(mixer->DestinationLine(1, line));
    std::vector<MixerControl> controls;
    EXPECT_FALSE(mixer->LineControls(line.lineId, controls));
}

TEST(MemoryMixerTests, AuxiliaryDevicesKeepTheirWordsAndAbsentOnesRefuse)
{
    MemoryMixerService service;
    ASSERT_EQ(service.AuxDeviceCount(), 6);

    EXPECT_TRUE(service.SetAuxVolume(5, 0x1000EFFEu));
    uint32_t word = 0;
    ASSERT_TRUE(service.AuxVolume(5, word));
    EXPECT_EQ(word, 0x1000EFFEu);
    EXPECT_EQ(VolumeWordLeft(word), 0xEFFE);
    EXPECT_EQ(VolumeWordRight(word), 0x1000);

    AuxCaps caps;
    // Device 4 lies inside the count of six but is absent, 6 is the first number past the end, and
    // -1 lies below the range.
    for (int absent : { 4, 6, -1 }) {
        EXPECT_FALSE(service.GetAuxCaps(absent, caps)) << absent;
        EXPECT_FALSE(service.SetAuxVolume(absent, 1)) << absent;
        EXPECT_FALSE(service.AuxVolume(absent, word)) << absent;
    }
}

TEST(MixerFactoryTests, ChoosesBackEndAndFallsBackToMemoryWithoutCard)
{
    EXPECT_EQ(MixerBackendFromName("ALSA"), MixerBackend::Alsa);
    EXPECT_EQ(MixerBackendFromName("memory"), MixerBackend::Memory);
    EXPECT_EQ(MixerBackendFromName(""), MixerBackend::Automatic);

    // Relies on the test machine having no card 97. The same name then gives null for Alsa but an
    // in-memory mixer for Automatic.
    EXPECT_EQ(CreateMixerService(MixerBackend::Alsa, "hw:97"), nullptr);
    auto fallback = CreateMixerService(MixerBackend::Automatic, "hw:97");
    ASSERT_NE(fallback, nullptr);
    EXPECT_NE(dynamic_cast<MemoryMixerService*>(fallback.get()), nullptr);
    EXPECT_NE(dynamic_cast<MemoryMixerService*>(CreateMixerService(MixerBackend::Memory).get()), nullptr);
}
