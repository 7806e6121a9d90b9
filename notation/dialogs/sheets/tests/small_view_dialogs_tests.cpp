// The toolbars dialog (flags in and out, the bars to toggle) and the
// review-page-setup question's result codes.
#include "notation/dialogs/sheets/small_view_dialogs.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/testing/qt_test_app.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace {

class SmallViewDialogsTests : private QtAppFirst, public ::testing::Test {
protected:
    void TearDown() override { SetModalHook({}); }
};

TEST_F(SmallViewDialogsTests, ToolbarFlagsAndToggles)
{
    std::array<bool, CToolbarsDlg::kBars> visible {};
    visible[0] = true; // file toolbar
    visible[14] = true; // status bar

    CToolbarsDlg dialog;
    dialog.flags = visible;
    dialog.LoadFlags();
    auto* status = FindControlAs<QAbstractButton>(&dialog, 1180);
    auto* chord = FindControlAs<QAbstractButton>(&dialog, 1502);
    ASSERT_TRUE(status && chord);
    EXPECT_TRUE(status->isChecked());
    status->click();
    chord->click();

    // Cancel: the flags stay, nothing toggles.
    dialog.reject();
    EXPECT_EQ(dialog.flags, visible);
    EXPECT_TRUE(ToolbarsToToggle(visible, dialog.flags).empty());

    dialog.accept();
    EXPECT_FALSE(dialog.flags[14]);
    EXPECT_TRUE(dialog.flags[3]);
    EXPECT_EQ(ToolbarsToToggle(visible, dialog.flags), (std::vector<int> { 59418, 59393 }));
}

TEST_F(SmallViewDialogsTests, ReviewPageSetupCodes)
{
    for (int code : { 1, 1161, 1162, 2 }) {
        SetModalHook([code](QDialog& d) {
            FindControlAs<QAbstractButton>(&d, code)->click();
            return d.result();
        });
        EXPECT_EQ(RunReviewPageSetup(), code);
    }
    SetModalHook([](QDialog& d) {
        d.reject(); // closed with the window's button
        return d.result();
    });
    EXPECT_EQ(RunReviewPageSetup(), 2);
}

} // namespace
