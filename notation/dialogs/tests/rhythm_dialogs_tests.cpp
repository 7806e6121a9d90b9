// Time signature, reset time signature, tempo and swing dialogs.
#include "notation/dialogs/rhythm_dialogs.h"
#include "notation/model/item_words.h"
#include "platform/ui/message_box.h"

#include "dialog_test_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>

namespace {

// Runs the rhythm dialogs directly or through a modal hook that plays the user: it works the
// controls, accepts or rejects, and returns the dialog's result. The fixture counts beeps and
// records message texts, so refused input can be checked as well as accepted input. Time builds
// the signatures that go in and that results are compared with. The reset dialog's operation
// outlives each dialog, which is why the setup clears it.
TIMESIG Time(int n, int d)
{
    TIMESIG t;
    TimeSigInit(t, n, d);
    return t;
}

class RhythmDialogsTests : public DialogTest {
protected:
    void SetUp() override
    {
        ResetTimeSignatureOperation() = 0;
        // Both hooks capture this, so they must not outlive the fixture; TearDown replaces them
        // with empty ones.
        SetBeepHook([this](unsigned) { ++beeps; });
        SetMessageBoxHook([this](MessageBoxRequest& request) {
            messages.push_back(request.text);
            return kAnswerOk;
        });
    }
    void TearDown() override
    {
        SetBeepHook({});
        SetMessageBoxHook({});
        SetModalHook({});
    }
    // The reset dialogs are searched with the ids of CTimeSignatureDlg, which they share.
    static SpinButton* DenominatorSpin(QDialog& d) { return Control<SpinButton>(&d, CTimeSignatureDlg::kDenominatorSpin); }
    static std::pair<int, int> Shown(QDialog& d)
    {
        return { Control<NumeratorDisplay>(&d, CTimeSignatureDlg::kNumerator)->Value(),
            Control<DenominatorDisplay>(&d, CTimeSignatureDlg::kDenominator)->Value() };
    }

    int beeps = 0;
    std::vector<std::string> messages;
};

TEST_F(RhythmDialogsTests, TimeSignatureDialogReadsItsControls)
{
    TIMESIG time = Time(6, 8);
    SetModalHook([](QDialog& d) {
        Control<SpinButton>(&d, CTimeSignatureDlg::kNumeratorSpin)->Step(-1);
        // Denominators move by powers of two, so one step down takes 8 to 4, while the numerator
        // goes from 6 to 5.
        Control<SpinButton>(&d, CTimeSignatureDlg::kDenominatorSpin)->Step(-1);
        d.accept();
        return d.result();
    });
    ASSERT_EQ(RunTimeSignatureDialog(time, nullptr, "Time signature"), 1);
    EXPECT_EQ(time, Time(5, 4));
}

TEST_F(RhythmDialogsTests, ProportionKeepsTheBarLengthOrBeeps)
{
    {
        CResetTimeSignatureDlg dialog(Time(6, 8));
        dialog.SetOperation(2);
        // Operation 2 scales the numerator with the denominator, so 6/8 becomes 3/4. The next step
        // would need 1.5/2, so it is refused with a beep and 3/4 stays.
        DenominatorSpin(dialog)->Step(-1);
        EXPECT_EQ(Shown(dialog), std::make_pair(3, 4));
        DenominatorSpin(dialog)->Step(-1);
        EXPECT_EQ(Shown(dialog), std::make_pair(3, 4));
        EXPECT_EQ(beeps, 1);
    }
    {
        CResetTimeSignatureDlg dialog(Time(3, 4));
        dialog.SetOperation(2);
        // Three steps give 6/8, 12/16 and 24/32; the fourth changes nothing.
        for (int i = 0; i < 4; ++i)
            DenominatorSpin(dialog)->Step(1);
        EXPECT_EQ(Shown(dialog), std::make_pair(24, 32));
    }
    {
        CResetTimeSignatureDlg dialog(Time(20, 16));
        dialog.SetOperation(2);
        DenominatorSpin(dialog)->Step(1);
        EXPECT_EQ(Shown(dialog), std::make_pair(20, 16));
        // The count runs on from the first block, so the refused steps of the second and third
        // blocks add just one beep between them.
        EXPECT_EQ(beeps, 2);
        // Another operation restores the values passed in.
        Control<SpinButton>(&dialog, CTimeSignatureDlg::kNumeratorSpin)->SetPos(9);
        dialog.SetOperation(1);
        EXPECT_EQ(Shown(dialog), std::make_pair(20, 16));
        EXPECT_FALSE(Control<NumeratorDisplay>(&dialog, CTimeSignatureDlg::kNumerator)->isEnabled());
    }
}

TEST_F(RhythmDialogsTests, ResetOperationIsKeptFromTheLastOk)
{
    TIMESIG time = Time(3, 4);
    SetModalHook([](QDialog& d) {
        Control<QRadioButton>(&d, CResetTimeSignatureDlg::kProportion)->click();
        d.reject();
        return d.result();
    });
    EXPECT_EQ(RunResetTimeSignatureDialog(time, nullptr), 0);
    // The rejected dialog leaves the stored operation at 0, although the radio was clicked.
    EXPECT_EQ(ResetTimeSignatureOperation(), 0);
    SetModalHook([](QDialog& d) {
        Control<QRadioButton>(&d, CResetTimeSignatureDlg::kLower)->click();
        Control<SpinButton>(&d, CTimeSignatureDlg::kDenominatorSpin)->Step(1);
        d.accept();
        return d.result();
    });
    EXPECT_EQ(RunResetTimeSignatureDialog(time, nullptr), 1);
    EXPECT_EQ(time, Time(3, 8));
    // A new dialog starts with the operation stored by the last OK and shows the time passed in,
    // now 3/8.
    CResetTimeSignatureDlg next(time);
    EXPECT_TRUE(Control<QRadioButton>(&next, CResetTimeSignatureDlg::kLower)->isChecked());
    EXPECT_EQ(Control<QLabel>(&next, CResetTimeSignatureDlg::kFromDenominator)->text(), "8");
}

TEST_F(RhythmDialogsTests, TempoRangeAndTitles)
{
    const TEMPO start = TempoFromBeat(4, 120);
    const std::pair<int, const char*> titles[] = { { 1, "Start tempo" }, { 2, "Current tempo" },
        { 3, "Change of tempo" }, { 7, "Tempo" } };
    for (const auto& [mode, title] : titles)
        EXPECT_EQ(CTempoDlg(start, 0, mode).windowTitle(), title);

    CTempoDlg dialog(start, 0, 1);
    auto* edit = Control<QLineEdit>(&dialog, CTempoDlg::kTempoEdit);
    EXPECT_EQ(edit->text(), "120");
    // One below 20 and one above 600. Each refused accept shows a message and leaves the result at
    // Rejected; the same dialog then takes 96.
    for (const char* bad : { "19", "601" }) {
        edit->setText(bad);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(messages.size(), 2u);
    edit->setText("96");
    Control<SpinButton>(&dialog, CTempoDlg::kBeatSpin)->Step(1); // dotted crotchet
    Control<QCheckBox>(&dialog, CTempoDlg::kShowMarking)->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Tempo().perMinute, 96u);
    EXPECT_EQ(ItemDots(&dialog.Tempo().beat), 1);
    EXPECT_EQ(dialog.ShowMarking(), 1);
}

TEST_F(RhythmDialogsTests, SwingPositionsTextsAndRadio)
{
    // Position p stands for (24 + p):(24 - p) in lowest terms, so 4 gives 28:20, or 7:5. The
    // percentage is p / 8 with halves rounded up, so 1 gives 12.5 and shows 13.
    const char* ratios[9] = { "1:1", "25:23", "13:11", "9:7", "7:5", "29:19", "5:3", "31:17", "2:1" };
    const int percents[9] = { 0, 13, 25, 38, 50, 63, 75, 88, 100 };
    for (int p = 0; p <= 8; ++p) {
        EXPECT_EQ(CSwingDlg::RatioText(p), ratios[p]);
        EXPECT_EQ(CSwingDlg::PercentText(p), std::to_string(percents[p]) + "%");
    }

    CSwingDlg dialog(8, false);
    // The factor is twice the bar position, so 8 opens at 4. The radio starts from the flag passed
    // in, not from the position.
    EXPECT_EQ(dialog.Link().Value(), 4);
    EXPECT_EQ(Control<QLabel>(&dialog, CSwingDlg::kPercent)->text(), "50%");
    EXPECT_EQ(Control<QLabel>(&dialog, CSwingDlg::kRatio)->text(), "7:5");
    EXPECT_EQ(Control<QLabel>(&dialog, CSwingDlg::kDisplay)->text(), "8");
    EXPECT_TRUE(Control<QRadioButton>(&dialog, CSwingDlg::kStraightRadio)->isChecked());

    Control<QScrollBar>(&dialog, CSwingDlg::kBar)->setValue(6);
    EXPECT_TRUE(Control<QRadioButton>(&dialog, CSwingDlg::kSwingRadio)->isChecked());
    Control<QScrollBar>(&dialog, CSwingDlg::kBar)->setValue(0);
    EXPECT_TRUE(Control<QRadioButton>(&dialog, CSwingDlg::kStraightRadio)->isChecked());
    // "Swing" chosen by hand at position 0.
    Control<QRadioButton>(&dialog, CSwingDlg::kSwingRadio)->setChecked(true);
    dialog.accept();
    // The radio decides at OK, so swing with a factor of 0 is a possible result.
    EXPECT_TRUE(dialog.SwingOn());
    EXPECT_EQ(dialog.Factor(), 0);

    CSwingDlg full(0, false);
    Control<QAbstractButton>(&full, CSwingDlg::kFull)->click();
    full.accept();
    EXPECT_EQ(full.Factor(), 16);
    EXPECT_TRUE(full.SwingOn());
}

} // namespace
