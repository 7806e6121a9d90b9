/*
 * Tests the volume and tone arithmetic alone first, then the panel logic that applies it to an
 * in-memory service. The rule tests compare bar positions with expected words, hints and values.
 * The logic tests write through VolumePanelLogic and read the result back from the service, or
 * shape the setup so that devices or tone controls are absent or in unusual places. Volumes work
 * without an open mixer, while tone calls need OpenMixer first.
 */
#include "equalizer/audio_mixer.h"
#include "equalizer/volume_panel_logic.h"
#include "equalizer/volume_rules.h"
#include "platform/audio/memory/memory_mixer_service.h"
#include "platform/audio/mixer_device.h"

#include <gtest/gtest.h>

using namespace zudivada;
using namespace sx::audio;

namespace {
// Expected volume word from two channel factors, right in the high half and left in the low half.
// Word(1, 15) has 4096 high and 61438 low. The 2 is taken from the low half only as long as left
// is at least 1.
constexpr uint32_t Word(uint32_t right, uint32_t left)
{
    return right * 4096u * 65536u + left * 4096u - 2u;
}

MemoryControlSpec Tone(uint32_t type, uint32_t value)
{
    MemoryControlSpec c;
    c.controlType = type;
    c.name = "tone";
    c.value = value;
    return c;
}
} // namespace

TEST(VolumeRulesTests, BalanceRuleGivesTheVolumeWord)
{
    struct Case {
        int volume, balance;
        uint32_t word;
    };
    // Balance 6 is the centre; lower values shrink the right factor and higher ones the left. At
    // volume -15, balance 5 gives right 12 and balance 7 mirrors it with left 12. When both
    // factors come out as 1 the word is 0, so the bottom of the bar is silent.
    const Case cases[] = {
        { -15, 6, Word(15, 15) }, // centre: both channels L * 4096
        { -15, 1, Word(1, 15) }, // 15 * 12 / 100 = 1
        { -15, 2, Word(3, 15) }, { -15, 5, Word(12, 15) }, { -15, 7, Word(15, 12) }, { -15, 11, Word(15, 1) },
        { -10, 3, Word(4, 10) }, { -10, 8, Word(10, 6) }, { -4, 1, Word(1, 4) }, // a factor of 0 becomes 1
        { 0, 6, 0 }, // bar at the bottom
        { 0, 1, 0 }, { -1, 6, 0 }, // both factors 1
        { -99, 6, Word(15, 15) }, // held inside the bar range
    };
    for (const Case& c : cases)
        EXPECT_EQ(BalanceVolumeWord(c.volume, c.balance), c.word) << c.volume << "/" << c.balance;
}

TEST(VolumeRulesTests, HintsScalesAndPositions)
{
    EXPECT_EQ(VolumeHint(VolumeSource::Master, -15), "Volume Master    100%");
    EXPECT_EQ(VolumeHint(VolumeSource::Line, 0), "Entrada de Linha   0%");
    // 7 of 15 steps is 46.67 percent, shown rounded as 47.
    EXPECT_EQ(VolumeHint(VolumeSource::Wave, -7), "Volume de Onda (Mp3)    47%");

    EXPECT_EQ(VolumeBarPosition(MakeVolumeWord(49152, 49152)), -12);
    EXPECT_EQ(VolumeBarPosition(MakeVolumeWord(65535, 65535)), -15); // 16 is beyond the bar
    EXPECT_EQ(VolumeBarPosition(MakeVolumeWord(7999, 0)), 0);

    // One tone step is worth 4000, so 15 steps are 60000. Backwards, 32768 / 4000 = 8.19 gives -8,
    // and 65535 would be 16 steps but is held at -15.
    EXPECT_EQ(ToneValue(-15), 60000u);
    EXPECT_EQ(ToneValue(0), 0u);
    EXPECT_EQ(ToneBarPosition(60000), -15);
    EXPECT_EQ(ToneBarPosition(32768), -8);
    EXPECT_EQ(ToneBarPosition(65535), -15);
}

TEST(VolumePanelLogicTests, ChangingAVolumeWritesTheWordToItsDeviceAndReadsTheMasterBack)
{
    MemoryMixerService service;
    VolumePanelLogic logic(service);

    const VolumeChange change = logic.ChangeVolume(VolumeSource::Cd, -15, 6);
    uint32_t word = 0;
    ASSERT_TRUE(service.AuxVolume(2, word));
    EXPECT_EQ(word, Word(15, 15));
    EXPECT_TRUE(change.written);
    EXPECT_EQ(change.hint, "Volume do CD    100%");
    ASSERT_TRUE(change.master.has_value());
    // Only the CD device was written, so the master value returned with the change is still the
    // one it started with.
    EXPECT_EQ(change.master->left, 49152);

    // At volume 0 the balance makes no difference: both factors become 1 and the word is 0.
    logic.ChangeVolume(VolumeSource::Master, 0, 9);
    ASSERT_TRUE(service.AuxVolume(5, word));
    EXPECT_EQ(word, 0u);
    const auto master = logic.ReadVolume(VolumeSource::Master);
    ASSERT_TRUE(master.has_value());
    EXPECT_EQ(master->barPosition, 0);
}

TEST(VolumePanelLogicTests, BarsAreEnabledByDeviceCountAndPresence)
{
    MemoryMixerService standard;
    // The array begins with the master, wave and MIDI bars; the fourth entry is the CD bar, as the
    // setup without device 2 shows.
    EXPECT_EQ(VolumePanelLogic(standard).EnabledVolumeBars(),
        (std::array<bool, 5> { true, true, true, true, true }));

    // Three devices numbered 0..2: wave and MIDI; the master bar's device 5
    // does not exist, so its bar stays disabled rather than moving nothing.
    MemoryMixerSetup three = MemoryMixerSetup::Standard();
    three.auxDeviceCount = 3;
    MemoryMixerService threeService(three);
    EXPECT_EQ(VolumePanelLogic(threeService).EnabledVolumeBars(),
        (std::array<bool, 5> { false, true, true, false, false }));

    MemoryMixerSetup noCd = MemoryMixerSetup::Standard();
    // Only the device entry goes and the device count is left as it was, so this tests presence
    // and not the count.
    std::erase_if(noCd.aux, [](const MemoryAuxSpec& a) { return a.device == 2; });
    MemoryMixerService noCdService(noCd);
    EXPECT_EQ(VolumePanelLogic(noCdService).EnabledVolumeBars(),
        (std::array<bool, 5> { true, true, true, false, true }));

    MemoryMixerSetup none = MemoryMixerSetup::Standard();
    // The entries remain in the setup, but a count of 0 must disable every bar and leave
    // ReadVolume without a value.
    none.auxDeviceCount = 0;
    MemoryMixerService noneService(none);
    VolumePanelLogic noAux(noneService);
    EXPECT_EQ(noAux.EnabledVolumeBars(), (std::array<bool, 5> {}));
    EXPECT_FALSE(noAux.ReadVolume(VolumeSource::Wave).has_value());
}

TEST(VolumePanelLogicTests, ToneBarsReadAndWriteTheirControls)
{
    MemoryMixerService service;
    VolumePanelLogic logic(service);
    EXPECT_FALSE(logic.ReadTone(ToneKind::Bass).has_value()) << "no mixer before it is opened";

    logic.OpenMixer();
    // The three numbers are destination, connection and control index; connection -1 means the
    // control is on the destination's own line.
    EXPECT_EQ(logic.ToneControls().bass, (ToneControlRef { 0, -1, 2 }));
    EXPECT_EQ(logic.ToneControls().treble, (ToneControlRef { 0, -1, 3 }));
    EXPECT_EQ(logic.ReadTone(ToneKind::Bass), -8);

    ASSERT_TRUE(logic.SetTone(ToneKind::Treble, -15));
    ASSERT_TRUE(logic.SetTone(ToneKind::Bass, -2));
    // A separate handle confirms that the values reached the device: 15 * 4000 = 60000 and 2 *
    // 4000 = 8000.
    auto probe = service.OpenMixer(0);
    uint32_t bass = 0, treble = 0;
    const auto* mixer = logic.Mixer();
    ASSERT_TRUE(probe->ControlValue(mixer->Destinations()->Item(0)->Controls().Item(2)->controlId, bass));
    ASSERT_TRUE(probe->ControlValue(mixer->Destinations()->Item(0)->Controls().Item(3)->controlId, treble));
    EXPECT_EQ(treble, 60000u);
    EXPECT_EQ(bass, 8000u);

    logic.CloseMixer();
    // Once the mixer is closed, writing is refused and returns false.
    EXPECT_FALSE(logic.SetTone(ToneKind::Bass, -1));
}

TEST(VolumePanelLogicTests, EachToneBarUsesItsOwnControlWhereverItLies)
{
    // Bass sits on a connection and appears twice (the last one wins); treble
    // sits on the second destination's own line.
    MemoryMixerSetup setup = MemoryMixerSetup::Standard();
    auto& master = setup.mixers[0].destinations[0];
    master.controls.resize(2); // volume and mute only
    // The two bass values differ so that the reading shows which control was chosen: 4000 would
    // give -1, 12000 gives -3.
    master.sources[1].controls.push_back(Tone(kMixerControlBass, 4000));
    master.sources[3].controls.push_back(Tone(kMixerControlBass, 12000));
    setup.mixers[0].destinations[1].controls.push_back(Tone(kMixerControlTreble, 20000));
    MemoryMixerService service(setup);
    VolumePanelLogic logic(service);
    logic.OpenMixer();

    // Source 3 already had two controls, so the added one has index 2. The treble control below
    // follows a single existing one and gets index 1.
    EXPECT_EQ(logic.ToneControls().bass, (ToneControlRef { 0, 3, 2 }));
    EXPECT_EQ(logic.ToneControls().treble, (ToneControlRef { 1, -1, 1 }));
    EXPECT_EQ(logic.ReadTone(ToneKind::Bass), -3);
    EXPECT_EQ(logic.ReadTone(ToneKind::Treble), -5);
}

TEST(VolumePanelLogicTests, WithoutToneControlsBothBarsAreRefused)
{
    MemoryMixerSetup setup = MemoryMixerSetup::Standard();
    setup.mixers[0].destinations[0].controls.resize(2);
    MemoryMixerService service(setup);
    VolumePanelLogic logic(service);
    logic.OpenMixer();

    // The mixer is open here, so the refusals come from the missing controls and not from a closed
    // device.
    EXPECT_FALSE(logic.ReadTone(ToneKind::Bass).has_value());
    EXPECT_FALSE(logic.ReadTone(ToneKind::Treble).has_value());
    EXPECT_FALSE(logic.SetTone(ToneKind::Treble, -3));
}
