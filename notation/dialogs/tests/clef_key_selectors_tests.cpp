// The clef and key selectors.
#include "notation/dialogs/clef_key_selectors.h"
#include "platform/ui/message_box.h"

#include "dialog_test_support.h"

#include <QRadioButton>

namespace {

// Checks that the clef and key selectors work on their own copy and hand a result back on OK. The
// tests either operate a dialog object directly or call its Run function, whose modal loop is
// replaced by a hook that presses controls and then accepts or rejects. The hook outlasts a single
// call, so TearDown removes it.
class ClefKeySelectorsTests : public DialogTest {
protected:
    void TearDown() override { SetModalHook({}); }
};

TEST_F(ClefKeySelectorsTests, ClefIsWrittenBackOnlyOnOk)
{
    CLEF clef = ClefFromCode(kClefBass);
    // Cancel has to come first: both passes share one clef, and it must still be bass when the
    // rejected pass is checked.
    for (bool ok : { false, true }) {
        SetModalHook([ok](QDialog& d) {
            auto& dialog = dynamic_cast<CClefDlg&>(d);
            EXPECT_EQ(d.windowTitle(), "Insert clef change");
            dialog.ClefButton(0)->click();
            // The dialog's own clef changes at the click, before it is known whether the user will
            // accept.
            EXPECT_EQ(ClefCode(dialog.Clef()), kClefTreble);
            if (ok)
                d.accept();
            else
                d.reject();
            return d.result();
        });
        EXPECT_EQ(RunClefDialog(clef, nullptr, "Insert clef change"), ok ? 1 : 0);
        EXPECT_EQ(ClefCode(clef), ok ? kClefTreble : kClefBass);
    }
    CClefDlg plain(ClefFromCode(kClefAlto));
    EXPECT_EQ(plain.windowTitle(), "Clef");
    // The handler takes a control id, and the clef buttons are numbered upwards from kTreble, so
    // an offset of 3 picks the tenor clef.
    plain.OnClefButton(CClefDlg::kTreble + 3);
    EXPECT_EQ(ClefCode(plain.Clef()), kClefTenor);
}

TEST_F(ClefKeySelectorsTests, KeySelectorKeepsFromAndSpinsTo)
{
    CKeySelectorDlg dialog(KeyChoiceInit(-3, 1));
    EXPECT_TRUE(Control<QRadioButton>(&dialog, CKeySelectorDlg::kUp)->isChecked());
    auto* spin = Control<SpinButton>(&dialog, CKeySelectorDlg::kSpin);
    // Key 7 lies ten above -3, so twenty steps push on past the end; the key must stop at 7 and
    // not wrap.
    for (int i = 0; i < 20; ++i)
        spin->Step(1);
    EXPECT_EQ(Control<KeyDisplay>(&dialog, CKeySelectorDlg::kFrom)->Key(), -3);
    EXPECT_EQ(Control<SpinKeyDisplay>(&dialog, CKeySelectorDlg::kTo)->Key(), 7);
    // A single step down gives 6, which shows that the surplus upward steps were not stored.
    spin->Step(-1);
    Control<QRadioButton>(&dialog, CKeySelectorDlg::kNearest)->setChecked(true);
    dialog.accept();
    EXPECT_EQ(dialog.Result().key, 6);
    EXPECT_EQ(KeyChoiceMode(dialog.Result()), 2);
}

TEST_F(ClefKeySelectorsTests, KeySelectorDirectionsAndCancel)
{
    KeyChoice request = KeyChoiceInit(2, 0);
    SetModalHook([](QDialog& d) {
        EXPECT_TRUE(Control<QRadioButton>(&d, CKeySelectorDlg::kDown)->isChecked());
        Control<QRadioButton>(&d, CKeySelectorDlg::kUp)->setChecked(true);
        d.reject();
        return d.result();
    });
    EXPECT_EQ(RunKeySelector(request, nullptr), 0);
    // Direction 0 is down, 1 up and 2 nearest; the cancelled change to up leaves 0 here.
    EXPECT_EQ(KeyChoiceMode(request), 0);
    SetModalHook([](QDialog& d) {
        Control<QRadioButton>(&d, CKeySelectorDlg::kUp)->setChecked(true);
        d.accept();
        return d.result();
    });
    EXPECT_EQ(RunKeySelector(request, nullptr, "Transpose piece"), 1);
    EXPECT_EQ(KeyChoiceMode(request), 1);
    // The target key was not touched, so changing the direction alone keeps key 2.
    EXPECT_EQ(request.key, 2);
    // A new request (direction 2) opens on "Nearest".
    CKeySelectorDlg fresh(KeyChoiceInit(0, 2));
    EXPECT_TRUE(Control<QRadioButton>(&fresh, CKeySelectorDlg::kNearest)->isChecked());
}

} // namespace
