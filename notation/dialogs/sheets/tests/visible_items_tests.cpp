// "Visible item preferences": controls from the options, the enabling by
// the override radio, the options read back on OK and by "Sa&ve".
#include "notation/dialogs/sheets/visible_items.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/testing/qt_test_app.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace {

struct QtAppFirst {
    QtAppFirst() { QtTestApp(); }
};

class VisibleItemsTests : private QtAppFirst, public ::testing::Test {
protected:
    void TearDown() override { SetModalHook({}); }
};

QAbstractButton* Button(QWidget* w, int id) { return FindControlAs<QAbstractButton>(w, id); }

TEST_F(VisibleItemsTests, ClearedItemsStoreZeroAndCheckedOnesTheirDefault)
{
    DisplayOptions options;
    options.showBarline = 3; // any non-zero byte shows as checked
    options.delineation = 0x5;
    options.musicWindowOptions = 1;
    options.showLinefeed = 1;
    SetModalHook([](QDialog& d) {
        EXPECT_TRUE(Button(&d, 1118)->isChecked());
        EXPECT_TRUE(Button(&d, 1110)->isChecked());
        EXPECT_FALSE(Button(&d, 1109)->isChecked());
        Button(&d, 1118)->click(); // hidden bar lines off
        Button(&d, 1109)->click(); // scores on
        d.accept();
        return d.result();
    });
    ASSERT_EQ(RunVisibleItemsDialog(options), 1);
    EXPECT_EQ(options.showBarline, 0);
    EXPECT_EQ(options.delineation, 0x7);
    EXPECT_EQ(options.showLinefeed, 0);
    EXPECT_EQ(options.musicWindowOptions, 1); // no control: kept

    SetModalHook([](QDialog& d) {
        Button(&d, 1118)->click();
        d.accept();
        return d.result();
    });
    ASSERT_EQ(RunVisibleItemsDialog(options), 1);
    EXPECT_EQ(options.showBarline, 6);

    // Cancel changes nothing.
    const DisplayOptions before = options;
    SetModalHook([](QDialog& d) {
        Button(&d, 1108)->click();
        d.reject();
        return d.result();
    });
    EXPECT_EQ(RunVisibleItemsDialog(options), 0);
    EXPECT_EQ(options, before);
}

TEST_F(VisibleItemsTests, OverrideRadiosDisableTheChecks)
{
    DisplayOptions options;
    options.showOverride = 7; // any other value: the custom preferences
    CVisibleItemsDlg dialog(options, {});
    EXPECT_TRUE(Button(&dialog, CVisibleItemsDlg::kCustom)->isChecked());
    Button(&dialog, CVisibleItemsDlg::kShowAll)->click();
    for (int id : CVisibleItemsDlg::kChecks)
        EXPECT_FALSE(Button(&dialog, id)->isEnabled()) << id;
    const DisplayOptions read = dialog.Read();
    EXPECT_EQ(read.showOverride, 2);
    EXPECT_EQ(read.showOther, 255); // checks read as they stand

    options.showOverride = 0;
    options.showGhost = 0;
    CVisibleItemsDlg none(options, {});
    EXPECT_TRUE(Button(&none, CVisibleItemsDlg::kShowNone)->isChecked());
    EXPECT_FALSE(Button(&none, 1113)->isEnabled());
    EXPECT_FALSE(Button(&none, 1113)->isChecked());
    Button(&none, CVisibleItemsDlg::kCustom)->click();
    EXPECT_TRUE(Button(&none, 1113)->isEnabled());
}

TEST_F(VisibleItemsTests, SaveHandsTheReadOptionsOnAndStaysOpen)
{
    DisplayOptions options;
    DisplayOptions saved;
    int saves = 0;
    CVisibleItemsDlg dialog(options, [&](const DisplayOptions& o) {
        saved = o;
        ++saves;
    });
    dialog.show();
    Button(&dialog, 1114)->click(); // end of music off
    Button(&dialog, CVisibleItemsDlg::kSave)->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(saved.showEnd, 0);
    EXPECT_EQ(dialog.Options().showEnd, 255); // the dialog's options unchanged until OK
}

} // namespace
