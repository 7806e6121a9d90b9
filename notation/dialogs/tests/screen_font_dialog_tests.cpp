// The music font on screen dialog: the enabling of the two font radios by
// the magnification, the smallest magnification button and what OK reads.
#include "notation/dialogs/screen_font_dialog.h"
#include "platform/ui/message_box.h"

#include "dialog_test_support.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace {

// Checks how the magnification scroll bar governs the choice between the scalable and the raster
// font, and what a finished dialog hands back. The first test moves a single dialog between
// positions; the second opens one without a scalable font and then calls the run function, with a
// modal hook acting as the user.
class ScreenFontDialogTests : public MessageRecordingTest { };

TEST_F(ScreenFontDialogTests, RasterOnlyAtTheSmallestSizeAndTheRadioFollowsTheScrollBar)
{
    ScreenFontDlg dialog(true, true, 6, 50, 22);
    auto* scalable = Control<QRadioButton>(&dialog, ScreenFontDlg::kScalableRadio);
    auto* raster = Control<QRadioButton>(&dialog, ScreenFontDlg::kRasterRadio);
    auto* scroll = Control<QScrollBar>(&dialog, ScreenFontDlg::kZoomScroll);
    EXPECT_TRUE(scalable->isChecked());
    EXPECT_FALSE(raster->isEnabled());
    EXPECT_EQ(Control<QLabel>(&dialog, ScreenFontDlg::kPercentText)->text(), QStringLiteral("150"));
    EXPECT_EQ(Control<QLabel>(&dialog, ScreenFontDlg::kPrinterStaveText)->text(), QStringLiteral("Printer stave: 22 points"));

    scroll->setValue(ScreenFontDlg::kMinPosition);
    EXPECT_TRUE(raster->isEnabled());
    EXPECT_TRUE(raster->isChecked()) << "the smallest size moves to the raster font";
    // Leaving the smallest size undoes both effects: the scalable font is chosen again and the
    // raster radio is disabled.
    scroll->setValue(9);
    EXPECT_TRUE(scalable->isChecked());
    EXPECT_FALSE(raster->isEnabled());

    // The button puts the scroll bar at its minimum, so raster is chosen just as when the bar is
    // moved there.
    Control<QPushButton>(&dialog, ScreenFontDlg::kSmallestButton)->click();
    EXPECT_EQ(scroll->value(), ScreenFontDlg::kMinPosition);
    EXPECT_TRUE(raster->isChecked());
    dialog.accept();
    EXPECT_FALSE(dialog.scalableChosen);
    EXPECT_EQ(dialog.position, ScreenFontDlg::kMinPosition);
}

TEST_F(ScreenFontDialogTests, WithoutAScalableFontOnlyRasterAndRunReportsCancel)
{
    ScreenFontDlg dialog(false, true, 30, 40, 20);
    EXPECT_FALSE(Control<QRadioButton>(&dialog, ScreenFontDlg::kScalableRadio)->isEnabled());
    EXPECT_TRUE(Control<QRadioButton>(&dialog, ScreenFontDlg::kRasterRadio)->isChecked());
    EXPECT_EQ(Control<QScrollBar>(&dialog, ScreenFontDlg::kZoomScroll)->value(), ScreenFontDlg::kMaxPosition)
        << "a size beyond the range starts at its end";

    // A cancelled run must leave both start values as they are; the accepted one below changes the
    // position from 5 to 8.
    bool scalable = true;
    int position = 5;
    SetModalHook([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    EXPECT_EQ(RunScreenFontDialog(nullptr, true, scalable, position, 40, 20), 0);
    EXPECT_TRUE(scalable);
    EXPECT_EQ(position, 5);
    SetModalHook([](QDialog& d) {
        Control<QScrollBar>(&d, ScreenFontDlg::kZoomScroll)->setValue(8);
        d.accept();
        return static_cast<int>(QDialog::Accepted);
    });
    EXPECT_EQ(RunScreenFontDialog(nullptr, true, scalable, position, 40, 20), 1);
    EXPECT_TRUE(scalable);
    EXPECT_EQ(position, 8);
    // The hook is set globally and would otherwise still be there after the test body.
    SetModalHook({});
}

} // namespace
