/*
 * Checks that application settings and display options survive being written to the profile and
 * read back, and that missing or malformed entries give the defaults. Each test starts from a
 * reset profile, and the round trips read into a second object so that the values can only have
 * come through the profile. Other tests cover values worked out from stored ones: the metronome
 * mode, the text fonts by kind and the show masks. The last one follows an optional warning from
 * its message box to its cleared bit.
 */
#include "notation/model/app_settings.h"
#include "notation/model/display_options.h"
#include "notation/shell/optional_warning_prompts.h"
#include "notation/shell/preferences_profile.h"
#include "platform/profile/profile.h"
#include "platform/ui/message_box.h"
#include "shell_test_support.h"

#include <gtest/gtest.h>

namespace {
class AppSettingsTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The profile is emptied before each test, so values stored by one test cannot reach the
        // next.
        ShellTestApp();
        ResetProfile();
    }
};

TEST_F(AppSettingsTests, FreshProfileGivesTheDefaults)
{
    AppSettings s;
    // A value other than the default goes in first, so the 0 expected below shows that reading
    // overwrites what the object held.
    s.SetShowOptions(0x40);
    ReadPreferences(s);
    EXPECT_EQ(s.MusicFontId(), 1);
    EXPECT_EQ(s.MusicFontScale(), CPoint(7, 3));
    EXPECT_EQ(s.DefaultMidiVolume(), 127);
    EXPECT_EQ(s.DefaultMidiChannel(), 0);
    EXPECT_EQ(s.OptionalWarnings(), 0xFFFFFFFFu);
    EXPECT_EQ(s.ShowOptions(), 0u) << "a missing key reads as its default";
    EXPECT_EQ(s.ChordStyle(), 0x1101010u);
    EXPECT_EQ(s.MetronomeClick(), 0x7F4C564Cu);
    EXPECT_EQ(s.AutoSaveMinutes(), 5);
}

TEST_F(AppSettingsTests, PreferencesRoundTripThroughTheProfile)
{
    // given: every stored value changed
    AppSettings written;
    written.SetMusicFontId(0);
    written.SetMusicFontScale(CPoint(9, 4));
    written.SetChordStyle(0x2202020);
    written.SetShowOptions(AppSettings::kAutoSaveOff | AppSettings::kMidiThruOff);
    written.SetDefaultMidiChannel(9);
    written.SetDefaultMidiVolume(100);
    written.SetMetronomeClick(0x01020304);
    written.SetOptionalWarnings(0x5);
    written.SetMeasurementUnits(2);

    // do
    ASSERT_TRUE(WritePreferences(written));
    AppSettings read;
    ReadPreferences(read);

    // check
    EXPECT_EQ(read.MusicFontId(), 0);
    EXPECT_EQ(read.MusicFontScale(), CPoint(9, 4));
    EXPECT_EQ(read.ChordStyle(), 0x2202020u);
    EXPECT_EQ(read.ShowOptions(), AppSettings::kAutoSaveOff | AppSettings::kMidiThruOff);
    EXPECT_EQ(read.DefaultMidiChannel(), 9);
    EXPECT_EQ(read.DefaultMidiVolume(), 100);
    EXPECT_EQ(read.MetronomeClick(), 0x01020304u);
    EXPECT_EQ(read.OptionalWarnings(), 0x5u);
    EXPECT_EQ(read.MeasurementUnits(), 2);
    // The minutes were never set: with kAutoSaveOff among the options they read as 0, where a
    // fresh profile gives 5.
    EXPECT_EQ(read.AutoSaveMinutes(), 0);
    // One string holds the font id and then the two scale numbers, here 0, 9 and 4.
    EXPECT_EQ(GetProfileString("preferences", "ShowMusicFont", ""), "0 9 4");
}

TEST_F(AppSettingsTests, MusicFontTextNeedsThreeNumbers)
{
    // The text is taken whole or not at all: "0 9" has a usable first number, yet the font id
    // stays 1 instead of becoming 0.
    for (const char* text : { "0 9", "", "x y z" }) {
        WriteProfileString("preferences", "ShowMusicFont", text);
        AppSettings s;
        ReadPreferences(s);
        EXPECT_EQ(s.MusicFontId(), 1) << text;
        EXPECT_EQ(s.MusicFontScale(), CPoint(7, 3)) << text;
    }
}

TEST_F(AppSettingsTests, MetronomeModeFollowsTheTwoBits)
{
    const struct {
        std::uint32_t options;
        // Bit 0x800 alone changes nothing, 0x1000 alone gives mode 2, and both together give 0.
        int mode;
    } cases[] = { { 0, 1 }, { 0x800, 1 }, { 0x1000, 2 }, { 0x1800, 0 } };
    for (const auto& c : cases) {
        AppSettings s;
        s.SetShowOptions(c.options);
        EXPECT_EQ(s.MetronomeMode(), c.mode) << c.options;
    }
}

TEST_F(AppSettingsTests, TextFontsByKind)
{
    AppSettings s;
    EXPECT_EQ(s.TextFont(1).lfHeight, 17);
    EXPECT_EQ(s.TextFont(1).lfWeight, 700);
    // Three quarters of 17 is 12.75, cut down to 12.
    EXPECT_EQ(s.TextFont(2).lfHeight, 12) << "a credit is 3/4 of the title";
    EXPECT_EQ(s.TextFont(3).lfHeight, 12);
    EXPECT_EQ(s.TextFont(4).lfWeight, 700);
    EXPECT_STREQ(s.TextFont(7).lfFaceName, "Times New Roman");
    EXPECT_EQ(s.TextFont(9).lfHeight, -10);

    LOGFONT big = s.TextFont(1);
    big.lfHeight = 40;
    // Setting through kind 3 stores the height unscaled: 40 goes in, kind 1 reads 40, and kind 2
    // reads 30, three quarters of it.
    s.SetTextFont(3, big);
    EXPECT_EQ(s.TextFont(1).lfHeight, 40) << "kinds 1 to 3 share font 0";
    EXPECT_EQ(s.TextFont(2).lfHeight, 30);
    s.SetTextFont(8, LOGFONT {});
    s.SetTextFont(0, LOGFONT {});
    EXPECT_EQ(s.TextFont(1).lfHeight, 40) << "kinds outside 1 to 7 change nothing";
    EXPECT_EQ(s.TextFont(6).lfHeight, -10);
}

TEST_F(AppSettingsTests, DisplayOptionsRoundTripAndOverride)
{
    DisplayOptions written;
    written.delineation = 0x1F;
    written.musicWindowOptions = 1;
    written.showGhost = 0;
    written.showBarline = 3;
    written.showOverride = 1;
    ASSERT_TRUE(WritePreferences(written));
    DisplayOptions read;
    ReadPreferences(read);
    EXPECT_EQ(read, written);

    EXPECT_EQ(read.ShowMask(DisplayOptions::Barline), 3);
    EXPECT_EQ(read.ShowMask(DisplayOptions::Ghost), 0);
    // An item number without a field of its own falls back to showOther.
    EXPECT_EQ(read.ShowMask(42), read.showOther);
    read.showOverride = 0;
    EXPECT_EQ(read.ShowMask(DisplayOptions::End), 0);
    // Override 1 used each item's own field above; 2 shows everything, so Ghost gives 0xFF
    // although its field is 0.
    read.showOverride = 2;
    EXPECT_EQ(read.ShowMask(DisplayOptions::Ghost), 0xFF);
    read.Clear();
    EXPECT_EQ(read.showEnd, 0);
    EXPECT_EQ(read.delineation, 0);
}

TEST_F(AppSettingsTests, OptionalWarningsHonourTheirBits)
{
    DialogRecorder dialogs;
    bool tick = false;
    // The hook holds tick by reference, so changing the variable later changes how the next box is
    // answered.
    SetMessageBoxHook([&](MessageBoxRequest& r) {
        dialogs.messages.push_back(r.text);
        r.doNotShowAgain = tick;
        return (r.style & 0x0F) == kMbYesNoButtons ? kAnswerYes : kAnswerOk;
    });
    AppSettings s;

    // a shown warning with the box ticked clears its bit and stores the preferences
    tick = true;
    // Without a text of the caller's the warning brings its own; the result is 1 when the box was
    // shown and 0 when it was suppressed.
    EXPECT_EQ(ShowOptionalWarning(s, 8, nullptr), 1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].rfind("There is insufficient remaining space", 0), 0u) << "the warning's own text";
    EXPECT_EQ(s.OptionalWarnings() & 8, 0u);
    EXPECT_EQ(GetProfileInt("preferences", "OptionalWarnings", 0) & 8, 0);

    // a cleared bit is never shown again
    EXPECT_EQ(ShowOptionalWarning(s, 8, "again"), 0);
    int answer = 7;
    AskOptionalWarning(s, &answer, 8, "question");
    EXPECT_EQ(answer, 7) << "the answer stays when the question is not shown";
    EXPECT_EQ(dialogs.messages.size(), 1u);

    // a question answered with the box clear keeps its bit set
    tick = false;
    // Bit 64 is separate from the cleared bit 8, so this question still appears and its answer
    // replaces the 7.
    AskOptionalWarning(s, &answer, 64, nullptr);
    EXPECT_EQ(answer, kAnswerYes);
    EXPECT_NE(s.OptionalWarnings() & 64, 0u);
}
} // namespace
