// "Music font on screen": the font radio following the zoom, the raster
// font only at the smallest magnification, and the result.
#include "notation/dialogs/sheets/screen_font.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "platform/ui/testing/qt_test_app.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// These tests check how the screen font dialog ties the choice between raster and scalable font to
// its zoom bar. Settings go in through the constructor, moving the bar updates the radios and the
// percentage, and the outcome is read from Settings() after accept, or from the optional that the
// modal wrapper returns. The wrapper needs a hook to close the dialog, and TearDown removes it.
class ScreenFontTests : private QtAppFirst, public ::testing::Test {
protected:
    void TearDown() override { SetModalHook({}); }
};

QRadioButton* Radio(QWidget* w, int id) { return FindControlAs<QRadioButton>(w, id); }

TEST_F(ScreenFontTests, RadioFollowsTheZoom)
{
    ScreenFontSettings s;
    s.scalableChosen = false;
    s.position = 2;
    s.multiplier = 50;
    s.printerStavePoints = 18;
    CScreenFontDlg dialog(s);
    EXPECT_TRUE(Radio(&dialog, CScreenFontDlg::kRaster)->isChecked());
    EXPECT_TRUE(Radio(&dialog, CScreenFontDlg::kRaster)->isEnabled());
    // Position 2 shows 50 and position 6 further down shows 150, which fits position times
    // multiplier over two: 2 * 50 / 2 and 6 * 50 / 2.
    EXPECT_EQ(FindControlAs<QLabel>(&dialog, CScreenFontDlg::kPercent)->text(), QStringLiteral("50"));
    EXPECT_EQ(FindControlAs<QLabel>(&dialog, CScreenFontDlg::kPrinterStave)->text(),
        QStringLiteral("Printer stave: 18 points"));

    auto* bar = FindControlAs<QScrollBar>(&dialog, CScreenFontDlg::kZoom);
    // Leaving the smallest zoom, position 2, switches to the scalable font although the settings
    // did not choose it.
    bar->setValue(6);
    EXPECT_TRUE(Radio(&dialog, CScreenFontDlg::kScalable)->isChecked());
    EXPECT_FALSE(Radio(&dialog, CScreenFontDlg::kRaster)->isEnabled());
    EXPECT_EQ(FindControlAs<QLabel>(&dialog, CScreenFontDlg::kPercent)->text(), QStringLiteral("150"));

    FindControlAs<QPushButton>(&dialog, CScreenFontDlg::kSmallest)->click();
    EXPECT_EQ(bar->value(), 2);
    EXPECT_TRUE(Radio(&dialog, CScreenFontDlg::kRaster)->isChecked());
    bar->setValue(8);
    dialog.accept();
    EXPECT_TRUE(dialog.Settings().scalableChosen);
    EXPECT_EQ(dialog.Settings().position, 8);
}

TEST_F(ScreenFontTests, WithoutAScalableFontRasterAlways)
{
    ScreenFontSettings s;
    s.scalableAvailable = false;
    // The choice contradicts the missing font on purpose: availability has to win.
    s.scalableChosen = true;
    s.position = 5;
    CScreenFontDlg dialog(s);
    EXPECT_FALSE(Radio(&dialog, CScreenFontDlg::kScalable)->isEnabled());
    EXPECT_TRUE(Radio(&dialog, CScreenFontDlg::kRaster)->isChecked());
    EXPECT_FALSE(Radio(&dialog, CScreenFontDlg::kRaster)->isEnabled());
    auto* bar = FindControlAs<QScrollBar>(&dialog, CScreenFontDlg::kZoom);
    // The raster radio stays checked throughout, but it is enabled at position 2 alone.
    for (int p : { 9, 2, 20 }) {
        bar->setValue(p);
        EXPECT_TRUE(Radio(&dialog, CScreenFontDlg::kRaster)->isChecked()) << p;
        EXPECT_EQ(Radio(&dialog, CScreenFontDlg::kRaster)->isEnabled(), p == 2) << p;
    }

    SetModalHook([](QDialog& d) {
        d.reject();
        return d.result();
    });
    // Cancelling yields an empty optional instead of the unchanged settings.
    EXPECT_FALSE(RunScreenFontDialog(s).has_value());
    SetModalHook([](QDialog& d) {
        d.accept();
        return d.result();
    });
    const auto chosen = RunScreenFontDialog(s);
    ASSERT_TRUE(chosen.has_value());
    // The accepted result corrects the impossible choice passed in and keeps position 5.
    EXPECT_FALSE(chosen->scalableChosen);
    EXPECT_EQ(chosen->position, 5);
}

} // namespace
