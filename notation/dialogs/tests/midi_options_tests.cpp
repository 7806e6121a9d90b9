// The MIDI options sheet: voices and channels, dynamic levels with the
// order check, volumes, mutes and balance.
#include "notation/dialogs/midi_options.h"
#include "platform/ui/message_box.h"

#include "dialog_test_support.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>

namespace {

// Works the pages of the sheet through their controls and checks what reaches the tune settings
// and the score structure. Some tests build the sheet directly on these objects; others go through
// EditMidiOptions, with a modal hook that plays the user and answers each dialog as it opens. The
// hook is cleared after each test because it may hold references to that test's local variables.
class MidiOptionsTests : public DialogTest {
protected:
    void TearDown() override { SetModalHook({}); }

    TuneSettings tune { 0, 4, 4, 4, 120 };
    ScoreStructure structure { 3 };
    int defaultVolume = 100;
    // Reads the member at each call and not when the sheet is built, so a test can change the
    // default while a sheet is open.
    std::function<int()> volume = [this] { return defaultVolume; };
};

TEST_F(MidiOptionsTests, VoicesPageAssignsChannelsAndVoices)
{
    CPsMidi sheet(tune, structure, volume, 0);
    QWidget* page = sheet.Page(0);
    auto* parts = Control<QListWidget>(page, CPpMidi1::kParts);
    auto* channels = Control<QListWidget>(page, CPpMidi1::kChannels);
    auto* voices = Control<QListWidget>(page, CPpMidi1::kVoices);
    ASSERT_EQ(parts->count(), 3);
    // Part and channel numbers are stored from 0 and shown from 1, so a new part on channel 0
    // reads "Channel  1".
    EXPECT_EQ(parts->item(1)->text(), "2\tChannel  1");
    EXPECT_EQ(channels->count(), 16);
    // One line for each of the 128 programs and a last one for no program change.
    EXPECT_EQ(voices->count(), 129);
    auto* assignChannel = Control<QAbstractButton>(page, CPpMidi1::kAssignChannel);
    auto* assignVoice = Control<QAbstractButton>(page, CPpMidi1::kAssignVoice);
    // Assigning needs a selected part and a channel, and nothing has been chosen yet.
    EXPECT_FALSE(assignChannel->isEnabled());

    // Parts 1 and 3 to channel 10.
    parts->item(0)->setSelected(true);
    parts->item(2)->setSelected(true);
    channels->setCurrentRow(9);
    EXPECT_TRUE(assignChannel->isEnabled());
    // A channel is chosen but no voice, so this button has to wait until a voice row is current.
    EXPECT_FALSE(assignVoice->isEnabled());
    assignChannel->click();
    EXPECT_EQ(parts->item(2)->text(), "3\tChannel 10");
    // The sheet here edits `structure` directly: only the selected parts changed.
    EXPECT_EQ(structure.Parts().MidiChannel(0), 9);
    EXPECT_EQ(structure.Parts().MidiChannel(1), 0);
    EXPECT_EQ(structure.Parts().MidiChannel(2), 9);
    auto* voicesPage = dynamic_cast<CPpMidi1*>(sheet.Page(0));
    ASSERT_NE(voicesPage, nullptr);

    // The last voice line stands for no program change.
    voices->setCurrentRow(128);
    // Row 128 is a valid choice although it is no program. Assigning it leaves the channel's line
    // with its number only, while row 40 adds "Voice  41".
    EXPECT_TRUE(assignVoice->isEnabled());
    assignVoice->click();
    EXPECT_EQ(channels->item(9)->text(), "10");
    voices->setCurrentRow(40);
    assignVoice->click();
    EXPECT_EQ(channels->item(9)->text(), "10\tVoice  41");
}

TEST_F(MidiOptionsTests, OkWritesTheWorkingCopiesBack)
{
    SetModalHook([](QDialog& d) {
        auto& sheet = dynamic_cast<CPsMidi&>(d);
        auto* parts = Control<QListWidget>(sheet.Page(0), CPpMidi1::kParts);
        parts->item(1)->setSelected(true);
        Control<QListWidget>(sheet.Page(0), CPpMidi1::kChannels)->setCurrentRow(5);
        dynamic_cast<CPpMidi1*>(sheet.Page(0))->OnAssignChannel();
        sheet.SetActivePage(3);
        // The order matters: centring sets every channel to 64, and the slider then moves channel
        // 15 alone to 0. The other way round, the slider's change would be lost.
        dynamic_cast<CPpMidi4*>(sheet.Page(3))->OnCentreAll();
        Control<QSlider>(sheet.Page(3), 1217)->setValue(0);
        d.accept();
        return d.result();
    });
    // Runs the hook in place of the dialog. A true result means the settings were written back, so
    // the checks below read the caller's own objects.
    ASSERT_TRUE(EditMidiOptions(tune, structure, nullptr, volume));
    EXPECT_EQ(structure.Parts().MidiChannel(1), 5);
    EXPECT_EQ(structure.Parts().MidiChannel(0), 0);
    EXPECT_EQ(tune.Channels().Pan(0), 64);
    EXPECT_EQ(tune.Channels().Pan(15), 0);
}

TEST_F(MidiOptionsTests, VolumeDefaultsFollowTheGlobalSettingOfTheMoment)
{
    CPsMidi sheet(tune, structure, volume, 2);
    auto* page = dynamic_cast<CPpMidi3*>(sheet.Page(2));
    Control<QCheckBox>(page, 1262)->setChecked(true);
    // Changed after the sheet was built with 100 in force. The 90 found at the end shows that the
    // default is asked for when it is applied.
    defaultVolume = 90;
    page->OnUseDefault();
    EXPECT_FALSE(Control<QCheckBox>(page, 1262)->isChecked());
    Control<QCheckBox>(page, 1220)->setChecked(true);
    sheet.accept();
    EXPECT_EQ(tune.Channels().Volume(7), 90);
    EXPECT_EQ(tune.Channels().Mute(0), 1);
    EXPECT_EQ(tune.Channels().Mute(15), 0);
}

TEST_F(MidiOptionsTests, LevelsOutOfOrderAskAndReviewKeepsChanges)
{
    // mp and mf made equal: out of order. Review, then fix and OK: written
    // without asking again.
    int sheets = 0, questions = 0;
    // One hook serves both kinds of dialog: the sheet itself, told apart by the cast, and the
    // question about the order of levels, which falls through to the end.
    SetModalHook([&](QDialog& d) {
        if (auto* sheet = dynamic_cast<CPsMidi*>(&d)) {
            ++sheets;
            auto* dynamics = sheet->Page(CPsMidi::kDynamicsPage);
            if (sheets == 1) {
                sheet->SetActivePage(CPsMidi::kDynamicsPage);
                // The slider runs upside down, its value being 127 less the level. Here mf gets
                // 49, the level of mp, and equal neighbours already count as out of order.
                Control<QSlider>(dynamics, 1237)->setValue(127 - 49); // mf = mp
            } else {
                // After Review a new sheet opens on the dynamics page and still has the level set
                // in the first one, so nothing the user changed is lost.
                EXPECT_EQ(sheet->ActiveIndex(), CPsMidi::kDynamicsPage);
                EXPECT_EQ(Control<QSlider>(dynamics, 1237)->value(), 127 - 49);
                // The slider goes to 67, which is level 60. That puts mf above mp again, and the
                // second OK is written with no further question.
                Control<QSlider>(dynamics, 1237)->setValue(127 - 60);
            }
            d.accept();
            return d.result();
        }
        ++questions;
        d.done(CDynamicOrderDlg::kReview);
        return d.result();
    });
    ASSERT_TRUE(EditMidiOptions(tune, structure, nullptr, volume));
    EXPECT_EQ(sheets, 2);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(tune.DynamicsByte(4), 60);
}

TEST_F(MidiOptionsTests, CancelAnywhereLeavesTheScoreAlone)
{
    // Two ways out: kCancel accepts the sheet and cancels at the question about the order, while
    // -1 rejects the sheet itself, so the question never comes up.
    for (int answer : { CDynamicOrderDlg::kCancel, -1 }) {
        SetModalHook([answer](QDialog& d) {
            if (auto* sheet = dynamic_cast<CPsMidi*>(&d)) {
                sheet->SetActivePage(CPsMidi::kDynamicsPage);
                // Slider 0 is level 127 - 0 = 127. With ppp that loud the order is broken, and
                // accepting the sheet must bring up the question.
                Control<QSlider>(sheet->Page(CPsMidi::kDynamicsPage), 1232)->setValue(0); // ppp loudest
                if (answer < 0)
                    d.reject();
                else
                    d.accept();
                return d.result();
            }
            d.done(answer);
            return d.result();
        });
        EXPECT_FALSE(EditMidiOptions(tune, structure, nullptr, volume));
        // The level for ppp is still 4 after either way out, so the second round also starts from
        // unchanged settings.
        EXPECT_EQ(tune.DynamicsByte(0), 4);
    }
}

} // namespace
