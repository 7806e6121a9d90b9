// "Visible item preferences": controls from the options, the enabling by
// the override radio, the options read back on OK and by "Sa&ve".
#include "notation/dialogs/sheets/visible_items.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/testing/qt_test_app.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace {

class VisibleItemsTests : private QtAppFirst, public ::testing::Test {
protected:
    // Removes the hook so that its lambda does not answer a dialog in a later test.
    void TearDown() override { SetModalHook({}); }
};

QAbstractButton* ButtonById(QWidget* w, int id) { return FindControlAs<QAbstractButton>(w, id); }

TEST_F(VisibleItemsTests, ClearedItemsStoreZeroAndCheckedOnesTheirDefault)
{
    DisplayOptions options;
    // A value other than the default, to show that a box cleared and ticked again does not bring
    // the old number back.
    options.showBarline = 3; // any non-zero byte shows as checked
    options.delineation = 0x5;
    options.musicWindowOptions = 1;
    options.showLinefeed = 1;
    SetModalHook([](QDialog& d) {
        EXPECT_TRUE(ButtonById(&d, 1118)->isChecked());
        EXPECT_TRUE(ButtonById(&d, 1110)->isChecked());
        EXPECT_FALSE(ButtonById(&d, 1109)->isChecked());
        ButtonById(&d, 1118)->click(); // hidden bar lines off
        ButtonById(&d, 1109)->click(); // scores on
        d.accept();
        return d.result();
    });
    ASSERT_EQ(RunVisibleItemsDialog(options), 1);
    EXPECT_EQ(options.showBarline, 0);
    // The delineation boxes each hold a bit of one value: ticking 1109 adds 0x2 to 0x5, while the
    // bits already set stay.
    EXPECT_EQ(options.delineation, 0x7);
    EXPECT_EQ(options.showLinefeed, 0);
    EXPECT_EQ(options.musicWindowOptions, 1); // no control: kept

    // The second run starts from the options the first one stored, so this click turns the bar
    // lines on again.
    SetModalHook([](QDialog& d) {
        ButtonById(&d, 1118)->click();
        d.accept();
        return d.result();
    });
    ASSERT_EQ(RunVisibleItemsDialog(options), 1);
    // The box stores its own default of 6, not the 3 that was there at first.
    EXPECT_EQ(options.showBarline, 6);

    // Cancel changes nothing.
    const DisplayOptions before = options;
    SetModalHook([](QDialog& d) {
        ButtonById(&d, 1108)->click();
        d.reject();
        return d.result();
    });
    EXPECT_EQ(RunVisibleItemsDialog(options), 0);
    EXPECT_EQ(options, before);
}

TEST_F(VisibleItemsTests, OverrideRadiosDisableTheChecks)
{
    DisplayOptions options;
    // 0 and 2 stand for the show-none and show-all radios, so 7 falls through to the custom one.
    options.showOverride = 7; // any other value: the custom preferences
    CVisibleItemsDlg dialog(options, {});
    EXPECT_TRUE(ButtonById(&dialog, CVisibleItemsDlg::kCustom)->isChecked());
    ButtonById(&dialog, CVisibleItemsDlg::kShowAll)->click();
    for (int id : CVisibleItemsDlg::kChecks)
        EXPECT_FALSE(ButtonById(&dialog, id)->isEnabled()) << id;
    const DisplayOptions read = dialog.Read();
    EXPECT_EQ(read.showOverride, 2);
    // Disabled boxes are still read, so the custom choices survive while an override is on.
    EXPECT_EQ(read.showOther, 255); // checks read as they stand

    options.showOverride = 0;
    options.showGhost = 0;
    CVisibleItemsDlg none(options, {});
    EXPECT_TRUE(ButtonById(&none, CVisibleItemsDlg::kShowNone)->isChecked());
    EXPECT_FALSE(ButtonById(&none, 1113)->isEnabled());
    // An override disables the box but does not alter its tick, which still follows showGhost.
    EXPECT_FALSE(ButtonById(&none, 1113)->isChecked());
    ButtonById(&none, CVisibleItemsDlg::kCustom)->click();
    EXPECT_TRUE(ButtonById(&none, 1113)->isEnabled());
}

TEST_F(VisibleItemsTests, SaveHandsTheReadOptionsOnAndStaysOpen)
{
    DisplayOptions options;
    DisplayOptions saved;
    int saves = 0;
    // The callback stands in for the saving. It copies the options it is given, so they can be
    // compared with the dialog's own.
    CVisibleItemsDlg dialog(options, [&](const DisplayOptions& o) {
        saved = o;
        ++saves;
    });
    // Shown without a modal loop, so that a save which closed the dialog would be noticed.
    dialog.show();
    ButtonById(&dialog, 1114)->click(); // end of music off
    ButtonById(&dialog, CVisibleItemsDlg::kSave)->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(saved.showEnd, 0);
    EXPECT_EQ(dialog.Options().showEnd, 255); // the dialog's options unchanged until OK
}

} // namespace
