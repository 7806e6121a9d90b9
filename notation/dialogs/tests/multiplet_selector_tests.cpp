// The multiplet selector: the number typed, the unit shown, OK and its range.
#include "notation/dialogs/multiplet_selector.h"
#include "notation/cursor/mplt_info.h"
#include "notation/dialogs/spin_button.h"
#include "notation/model/item_words.h"

#include "dialog_test_support.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the dialog through simulated keys and clicks, then reads back its controls and Info().
// Each typed number is judged against the span given to the constructor and the time signature,
// and the outcome shows in the unit, the number pair and the OK button. RunMultipletSelector is
// exercised through the modal hook, which stands in for the user and supplies the dialog's result.
constexpr int kCrotchetCode = 3;
constexpr int kQuaverCode = 4;

class MultipletSelectorTests : public MessageRecordingTest {
protected:
    static void Type(QLineEdit* edit, const char* text)
    {
        // Selecting everything first makes the first key replace the old text; otherwise "5" would
        // be added to the "3" already there. The keys arrive singly, so "128" passes through "1"
        // and "12".
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
};

TIMESIG Time(int n, int d)
{
    TIMESIG ts;
    TimeSigInit(ts, n, d);
    return ts;
}

TEST_F(MultipletSelectorTests, TypingANumberShowsItsUnitAtOnce)
{
    // A triplet of crotchets: it spans a minim.
    const MPLTINFO triplet = MpltInfoMake(3, 2, kCrotchetCode);
    CMultipletSelectorDlg dialog(triplet, Time(4, 4), MpltSpan(&triplet, 1));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Multiplet selector"));
    EXPECT_EQ(dialog.NumberEdit()->text(), QStringLiteral("3"));
    EXPECT_EQ(dialog.Spin()->Pos(), 3);
    EXPECT_EQ(ItemDuration(&dialog.SpanDisplay()->Note()), MpltSpan(&triplet, 1)) << "a minim";
    EXPECT_EQ(ItemValue(&dialog.UnitDisplay()->Note()), kCrotchetCode);

    // The span stays at two crotchets, which is four quavers, so the unit changes from crotchet to
    // quaver and the pair becomes 5:4.
    Type(dialog.NumberEdit(), "5"); // 5 in the time of 4 quavers
    EXPECT_EQ(ItemValue(&dialog.UnitDisplay()->Note()), kQuaverCode);
    EXPECT_EQ(MpltFirstNumber(&dialog.Info()), 5);
    EXPECT_EQ(MpltSecondNumber(&dialog.Info()), 4);
    EXPECT_TRUE(dialog.OkButton()->isEnabled());

    QTest::keyClick(dialog.Spin(), Qt::Key_Down); // the spin steps from the typed 5
    EXPECT_EQ(dialog.NumberEdit()->text(), QStringLiteral("4"));
    EXPECT_EQ(MpltFirstNumber(&dialog.Info()), 4);
}

TEST_F(MultipletSelectorTests, ARefusedNumberDisablesOk)
{
    // Two quavers in the time of a crotchet under 6/8: a crotchet in 3 is refused there.
    const MPLTINFO duplet = MpltInfoMake(2, 2, kQuaverCode);
    CMultipletSelectorDlg dialog(duplet, Time(6, 8), MpltSpan(&duplet, 1));
    Type(dialog.NumberEdit(), "3");
    // A refused number leaves the pair at 1:1 rather than at the last accepted one.
    EXPECT_EQ(MpltFirstNumber(&dialog.Info()), 1);
    EXPECT_EQ(MpltSecondNumber(&dialog.Info()), 1);
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    Type(dialog.NumberEdit(), "4"); // four semiquavers fit again
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
}

TEST_F(MultipletSelectorTests, OkRefusesNumbersOutsideTwoTo127AndRunWritesBackOnlyOnOk)
{
    MPLTINFO info = MpltInfoMake(3, 2, kCrotchetCode);
    // A new dialog for each text starts with the result Rejected, so only a successful OK could
    // change it.
    for (const char* typed : { "1", "128", "x" }) {
        CMultipletSelectorDlg dialog(info, Time(4, 4), MpltSpan(&info, 1));
        Type(dialog.NumberEdit(), typed);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << typed << ": the dialog stays open";
    }
    // An ASSERT, because the lines below index into messages.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "Please enter an integer between 2 and 127.");
    EXPECT_EQ(messages[1], "Please enter an integer between 2 and 127.");

    const auto typeAndPress = [](const char* text, QDialogButtonBox::StandardButton button) {
        // The hook runs after typeAndPress has returned, so it captures text and button by value.
        return [text, button](QDialog& d) {
            auto* dialog = dynamic_cast<CMultipletSelectorDlg*>(&d);
            if (dialog == nullptr)
                return 0;
            Type(dialog->NumberEdit(), text);
            QTest::mouseClick(d.findChild<QDialogButtonBox*>()->button(button), Qt::LeftButton);
            return d.result();
        };
    };
    SetModalHook(typeAndPress("5", QDialogButtonBox::Cancel));
    // Cancel is tried first, while info still holds 3:2, so an unwanted write of the typed 5 would
    // show.
    EXPECT_EQ(RunMultipletSelector(nullptr, info, Time(4, 4)), 0);
    EXPECT_EQ(MpltFirstNumber(&info), 3);
    SetModalHook(typeAndPress("5", QDialogButtonBox::Ok));
    EXPECT_EQ(RunMultipletSelector(nullptr, info, Time(4, 4)), 1);
    EXPECT_EQ(MpltFirstNumber(&info), 5);
    EXPECT_EQ(MpltSecondNumber(&info), 4);
    EXPECT_EQ(MpltUnit(&info), kQuaverCode);
}

} // namespace
