// The global preferences sheet: each page's reading and writing of the
// working copy, validation, and OK versus Cancel.
#include "notation/dialogs/global_preferences.h"
#include "notation/dialogs/spin_button.h"
#include "platform/ui/message_box.h"

#include "dialog_test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace {

// Runs the CPsGlobal property sheet page by page and checks what reaches its working copy of the
// settings. A page is opened by index, its controls are found by id and changed, and accept()
// validates and stores them in Working(). The live settings change through EditPreferences alone,
// and just on OK. Hooks replace message boxes, sound and the writing of preferences with counters
// and records held in the fixture.
enum Page { kMusic, kPlayback, kEcho, kPorts, kMetronome, kChord, kAutoSave };

class GlobalPreferencesTests : public DialogTest {
protected:
    void SetUp() override
    {
        // Answering OK at once lets a validation message pass without waiting for a user, and
        // keeps its text for counting.
        SetMessageBoxHook([this](MessageBoxRequest& request) {
            messages.push_back(request.text);
            return kAnswerOk;
        });
        hooks.playTimedNote = [this](std::uint32_t message, int ms) {
            played = message;
            playedMs = ms;
        };
        hooks.writePreferences = [this](const AppSettings&) { ++writes; };
    }
    void TearDown() override
    {
        SetMessageBoxHook({});
        SetModalHook({});
    }
    // The search starts at one page because ids repeat: 1027 and 1028 are radio buttons on both
    // the metronome and the chord page. A wrong type or id gives a null pointer.
    template<typename T> T* In(CPsGlobal& sheet, int page, int id)
    {
        return Control<T>(sheet.Page(page), id);
    }

    AppSettings live;
    GlobalPreferencesHooks hooks;
    std::vector<std::string> messages;
    std::uint32_t played = 0;
    int playedMs = 0;
    int writes = 0;
};

TEST_F(GlobalPreferencesTests, UntouchedSheetKeepsEveryValue)
{
    // Neither metronome sound bit (0x800, 0x1000) is set here. Opening that page would store one,
    // so the equality below holds just because the loop skips it.
    live.SetShowOptions(0x2 | 0x40 | 0x100 | 0x10000 | 0x4000);
    live.SetOptionalWarnings(0x5);
    live.SetDefaultMidiChannel(3);
    live.SetDefaultMidiVolume(100);
    CPsGlobal sheet(live, -1, POINT { 6, 2 }, hooks);
    // Show every page but the metronome one, then OK.
    for (int page : { kPlayback, kEcho, kPorts, kChord, kAutoSave, kMusic })
        ASSERT_TRUE(sheet.SetActivePage(page));
    // With -1 passed as the font id there is no magnification to adopt, so the box is disabled and
    // the stored font stays as it is.
    EXPECT_FALSE(In<QCheckBox>(sheet, kMusic, 1123)->isEnabled());
    sheet.accept();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    const AppSettings& w = sheet.Working();
    EXPECT_EQ(w.ShowOptions(), live.ShowOptions());
    // The partial set 0x5 survives because the warnings box was not touched; ticking it, as the
    // next test does, sets all 32 bits.
    EXPECT_EQ(w.OptionalWarnings(), 0x5u);
    EXPECT_EQ(w.DefaultMidiChannel(), 3);
    EXPECT_EQ(w.DefaultMidiVolume(), 100);
    EXPECT_EQ(w.MusicFontId(), live.MusicFontId());
    EXPECT_EQ(w.MetronomeClick(), live.MetronomeClick());
}

TEST_F(GlobalPreferencesTests, MusicPageMagnificationAndWarnings)
{
    live.SetOptionalWarnings(0x5);
    CPsGlobal sheet(live, 3, POINT { 9, 4 }, hooks);
    // Some warnings are on, but the box shows as ticked only for more than this partial set.
    EXPECT_FALSE(In<QCheckBox>(sheet, kMusic, 1252)->isChecked());
    In<QCheckBox>(sheet, kMusic, 1123)->setChecked(true);
    In<QCheckBox>(sheet, kMusic, 1252)->setChecked(true);
    In<QCheckBox>(sheet, kMusic, 1357)->setChecked(true);
    sheet.accept();
    // Ticking 1123 takes over the font id and scale given to the constructor, here 3 and (9, 4).
    EXPECT_EQ(sheet.Working().MusicFontId(), 3);
    EXPECT_EQ(sheet.Working().MusicFontScale(), CPoint(9, 4));
    EXPECT_EQ(sheet.Working().OptionalWarnings(), 0xFFFFFFFFu);
    EXPECT_TRUE(sheet.Working().HasShowOption(0x8));
}

TEST_F(GlobalPreferencesTests, PlaybackChannelIsValidatedAndVolumeInverted)
{
    live.SetDefaultMidiVolume(127);
    CPsGlobal sheet(live, -1, POINT { 6, 2 }, hooks);
    sheet.SetActivePage(kPlayback);
    // The slider runs the other way from the volume: it shows 127 minus the volume, so 127 appears
    // as 0 and a slider value of 27 is stored as 100.
    EXPECT_EQ(In<QSlider>(sheet, kPlayback, 1223)->value(), 0);
    EXPECT_EQ(In<QLineEdit>(sheet, kPlayback, 1121)->text(), "1");
    In<QLineEdit>(sheet, kPlayback, 1121)->setText("17");
    // An invalid channel blocks leaving the page as well as OK. Both attempts show a message,
    // which makes two, and the sheet stays usable for the correction below.
    EXPECT_FALSE(sheet.SetActivePage(kEcho));
    EXPECT_EQ(sheet.ActiveIndex(), kPlayback);
    sheet.accept();
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    EXPECT_EQ(messages.size(), 2u);

    In<QLineEdit>(sheet, kPlayback, 1121)->setText("16");
    In<QSlider>(sheet, kPlayback, 1223)->setValue(27);
    In<QCheckBox>(sheet, kPlayback, 1247)->setChecked(true);
    sheet.accept();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    // Channels are shown from 1 but stored from 0, so 16 is stored as 15.
    EXPECT_EQ(sheet.Working().DefaultMidiChannel(), 15);
    EXPECT_EQ(sheet.Working().DefaultMidiVolume(), 100);
    EXPECT_TRUE(MarkMidiFiles(sheet.Working()));
}

TEST_F(GlobalPreferencesTests, EchoAndPortBoxes)
{
    live.SetShowOptions(0x100); // MIDI input off
    CPsGlobal sheet(live, -1, POINT { 6, 2 }, hooks);
    sheet.SetActivePage(kEcho);
    In<QCheckBox>(sheet, kEcho, 1399)->setChecked(true);
    sheet.SetActivePage(kPorts);
    EXPECT_FALSE(In<QCheckBox>(sheet, kPorts, 1400)->isChecked());
    // The port boxes are the inverse of their bits: 0x100 set leaves 1400 unticked, while 0x200
    // clear leaves 1401 ticked.
    EXPECT_TRUE(In<QCheckBox>(sheet, kPorts, 1401)->isChecked());
    In<QCheckBox>(sheet, kPorts, 1400)->setChecked(true);
    In<QCheckBox>(sheet, kPorts, 1401)->setChecked(false);
    sheet.accept();
    // Ticking 1400 clears 0x100, unticking 1401 sets 0x200, and the echo box adds 0x10.
    EXPECT_EQ(sheet.Working().ShowOptions(), 0x10u | 0x200u);
}

TEST_F(GlobalPreferencesTests, MetronomePageReadsAndWritesTheClickWord)
{
    // Neither sound bit: "Sound file", stored as 0x800 once the page was shown.
    CPsGlobal sheet(live, -1, POINT { 6, 2 }, hooks);
    sheet.SetActivePage(kMetronome);
    EXPECT_TRUE(In<QRadioButton>(sheet, kMetronome, 1027)->isChecked());
    auto* principal = In<QComboBox>(sheet, kMetronome, 1436);
    ASSERT_EQ(principal->count(), 61);
    // The list runs downwards from key 87 at index 0, so key 76 stands at index 11 and the last of
    // the 61 entries is key 27.
    EXPECT_EQ(principal->currentIndex(), 87 - 76);
    EXPECT_EQ(In<SpinButton>(sheet, kMetronome, 1433)->Pos(), 127);
    EXPECT_EQ(In<SpinButton>(sheet, kMetronome, 1435)->Pos(), 86);

    In<QPushButton>(sheet, kMetronome, 1442)->click();
    // This is a MIDI note-on packed from the low byte up: status 0x99 (channel 10), key 76,
    // velocity 127.
    EXPECT_EQ(played, 0x99u | (76u << 8) | (127u << 16));
    EXPECT_EQ(playedMs, 100);

    // The MIDI controls hide for the other two choices.
    In<QRadioButton>(sheet, kMetronome, 1026)->click();
    EXPECT_FALSE(principal->isEnabled());
    In<QRadioButton>(sheet, kMetronome, 1028)->click();
    EXPECT_TRUE(principal->isEnabled());

    // Clearing the selection tests the fallback: the principal key is then stored as 60, not as
    // the earlier 76.
    principal->setCurrentIndex(-1);
    In<QComboBox>(sheet, kMetronome, 1437)->setCurrentIndex(0); // key 87
    sheet.accept();
    EXPECT_EQ(sheet.Working().ShowOptions() & 0x1800u, 0x1000u);
    // From the low byte up the word holds the second click's key and volume (87, 86), then the
    // principal's (60, 127), giving 0x7F3C5657.
    EXPECT_EQ(sheet.Working().MetronomeClick(), 87u | (86u << 8) | (60u << 16) | (127u << 24));
}

TEST_F(GlobalPreferencesTests, ChordAndAutoSavePages)
{
    CPsGlobal sheet(live, -1, POINT { 6, 2 }, hooks);
    sheet.SetActivePage(kChord);
    EXPECT_TRUE(In<QRadioButton>(sheet, kChord, 1028)->isChecked());
    EXPECT_TRUE(In<QCheckBox>(sheet, kChord, 1471)->isChecked());
    In<QRadioButton>(sheet, kChord, 1027)->setChecked(true);
    In<QCheckBox>(sheet, kChord, 1471)->setChecked(false);
    sheet.SetActivePage(kAutoSave);
    EXPECT_TRUE(In<QCheckBox>(sheet, kAutoSave, 1519)->isChecked());
    In<QCheckBox>(sheet, kAutoSave, 1519)->setChecked(false);
    sheet.accept();
    // Comparing the whole word also catches stray bits, such as a metronome bit from a page that
    // was not opened here.
    EXPECT_EQ(sheet.Working().ShowOptions(), 0x4000u | 0x8000u | 0x20000u);
    EXPECT_TRUE(RepeatedChordsSuppressed(sheet.Working()));
    EXPECT_FALSE(FirstChordInBarShown(sheet.Working()));
}

TEST_F(GlobalPreferencesTests, OnlyOkChangesTheLiveSettings)
{
    SetModalHook([](QDialog& d) {
        auto& sheet = dynamic_cast<CPsGlobal&>(d);
        Control<QCheckBox>(sheet.Page(kMusic), 1122)->setChecked(true);
        d.reject();
        return d.result();
    });
    EXPECT_FALSE(EditPreferences(live, -1, POINT { 6, 2 }, nullptr, hooks));
    // The box was ticked in the sheet's copy, so after Cancel the live settings must not show it.
    EXPECT_FALSE(MaximiseNewWindows(live));
    EXPECT_EQ(writes, 0);
    SetModalHook([](QDialog& d) {
        auto& sheet = dynamic_cast<CPsGlobal&>(d);
        Control<QCheckBox>(sheet.Page(kMusic), 1122)->setChecked(true);
        d.accept();
        return d.result();
    });
    EXPECT_TRUE(EditPreferences(live, -1, POINT { 6, 2 }, nullptr, hooks));
    EXPECT_TRUE(MaximiseNewWindows(live));
    // The counter covers both runs, so 1 means that OK wrote the preferences once and Cancel did
    // not.
    EXPECT_EQ(writes, 1);
}

} // namespace
