/*
 * Checks TAudioMixer against an in-memory mixer service, from opening a device to closing it. Each
 * test adjusts a standard setup where it needs to, builds the service from it and then the mixer,
 * whose constructor already opens device 0. The resulting tree is compared with the setup, and the
 * service's open counts show whether handles are released.
 */
#include "equalizer/audio_mixer.h"
#include "platform/audio/memory/memory_mixer_service.h"
#include "platform/audio/mixer_device.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zudivada;
using namespace sx::audio;

TEST(AudioMixerTests, OpensDeviceZeroAndBuildsTheTree)
{
    MemoryMixerService service;
    TAudioMixer mixer(service);

    EXPECT_EQ(mixer.MixerId(), 0);
    EXPECT_EQ(mixer.NumberOfLine(), 2);
    EXPECT_EQ(mixer.ProductName(), "In-memory mixer");
    EXPECT_EQ(mixer.Manufacturer(), "0 = Unknown");
    ASSERT_NE(mixer.Destinations(), nullptr);
    ASSERT_EQ(mixer.Destinations()->Count(), 2);
    const TMixerDestination* master = mixer.Destinations()->Item(0);
    EXPECT_EQ(master->Line().name, "Master");
    EXPECT_EQ(master->Controls().Count(), 4);
    ASSERT_EQ(master->Connections().Count(), 4);
    EXPECT_EQ(master->Connections().Item(2)->Line().name, "CD");
    EXPECT_EQ(master->Connections().Item(2)->Controls().Item(0)->controlType, kMixerControlVolume);
    EXPECT_EQ(&master->Connections().Item(0)->Mixer(), &mixer);
    // Four connections have indexes 0 to 3, so 4 is the first one out of range and gives null, as
    // -1 does below.
    EXPECT_EQ(master->Connections().Item(4), nullptr);
    EXPECT_EQ(mixer.Destinations()->Item(-1), nullptr);
}

TEST(AudioMixerTests, ManufacturerOneIsNamed)
{
    MemoryMixerSetup setup = MemoryMixerSetup::Standard();
    setup.mixers[0].caps.manufacturerId = 1;
    MemoryMixerService service(setup);
    EXPECT_EQ(TAudioMixer(service).Manufacturer(), "Microsoft");
}

TEST(AudioMixerTests, MixerIdBeyondTheLastDeviceOpensTheLastAndNegativeCloses)
{
    MemoryMixerSetup setup = MemoryMixerSetup::Standard();
    // The second device is a copy of the first, told apart by its product name alone.
    setup.mixers.push_back(setup.mixers[0]);
    setup.mixers[1].caps.productName = "second";
    MemoryMixerService service(setup);
    TAudioMixer mixer(service);

    // With two devices the last index is 1, so 7 is reduced to 1.
    mixer.SetMixerId(7);
    EXPECT_EQ(mixer.MixerId(), 1);
    EXPECT_EQ(mixer.ProductName(), "second");
    EXPECT_EQ(service.OpenCount(0), 0) << "the previous mixer is closed first";
    EXPECT_EQ(service.OpenCount(1), 1);

    mixer.SetMixerId(-1);
    EXPECT_EQ(mixer.MixerId(), -1);
    EXPECT_EQ(mixer.Destinations(), nullptr);
    EXPECT_EQ(service.OpenCount(1), 0);
}

TEST(AudioMixerTests, FailingLineRequestsLeaveLinesOutAndIndexesShift)
{
    MemoryMixerSetup setup = MemoryMixerSetup::Standard();
    // Capture moves from index 1 to 0 because destination 0 fails. Within it "Mic" is left out,
    // while "Line" loses only its controls: a failed control request does not remove the line.
    setup.mixers[0].destinations[0].failLineRequest = true;
    setup.mixers[0].destinations[1].sources[0].failLineRequest = true; // "Mic"
    setup.mixers[0].destinations[1].sources[1].failControlRequest = true; // "Line"
    MemoryMixerService service(setup);
    TAudioMixer mixer(service);

    ASSERT_EQ(mixer.Destinations()->Count(), 1);
    const TMixerDestination* capture = mixer.Destinations()->Item(0);
    EXPECT_EQ(capture->Line().name, "Capture");
    ASSERT_EQ(capture->Connections().Count(), 1);
    EXPECT_EQ(capture->Connections().Item(0)->Line().name, "Line");
    EXPECT_EQ(capture->Connections().Item(0)->Controls().Count(), 0);
}

TEST(AudioMixerTests, WithoutMixerDevicesNothingOpens)
{
    MemoryMixerSetup setup = MemoryMixerSetup::Standard();
    setup.mixers.clear();
    MemoryMixerService service(setup);
    TAudioMixer mixer(service);
    // An explicit request must not open anything either when the device count is 0.
    mixer.SetMixerId(0);

    EXPECT_EQ(mixer.MixerId(), -1);
    EXPECT_EQ(mixer.Destinations(), nullptr);
    EXPECT_EQ(mixer.Device(), nullptr);
}

TEST(AudioMixerTests, ControlChangesReachTheEventAndDestroyingCloses)
{
    MemoryMixerService service;
    std::vector<uint32_t> changed;
    {
        TAudioMixer mixer(service);
        mixer.OnControlChange = [&](TAudioMixer& sender, MixerDevice* device, uint32_t id) {
            EXPECT_EQ(&sender, &mixer);
            EXPECT_EQ(device, mixer.Device());
            changed.push_back(id);
        };
        // A second handle on the same device stands for another program changing a control; the
        // notice must still reach the first mixer.
        auto other = service.OpenMixer(0);
        const uint32_t treble = mixer.Destinations()->Item(0)->Controls().Item(3)->controlId;
        ASSERT_TRUE(other->SetControlValue(treble, 100));
        // Checked straight after the write with no event loop in between, so the memory service
        // has to notify during SetControlValue.
        EXPECT_EQ(changed, std::vector<uint32_t> { treble });
        // Dropped first, so that the remaining count of 1 is the mixer's own handle.
        other.reset();
        EXPECT_EQ(service.OpenCount(0), 1);
    }
    EXPECT_EQ(service.OpenCount(0), 0);
}
