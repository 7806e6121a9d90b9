// Bitmaps in system colours, the bitmap buttons, the chord symbol button's
// hover states and the metronome pendulum.
#include "notation/dialogs/picture_buttons.h"
#include "notation/dialogs/sys_colour_map.h"
#include "platform/ui/testing/qt_test_app.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// A dark desktop: every system colour distinct and none of the design colours.
COLORREF DarkColour(int index)
{
    switch (index) {
    case kColourButtonFace:
        return 0x202020;
    case kColourButtonText:
        return 0xE0E0E0;
    case kColourButtonShadow:
        return 0x101010;
    case kColourButtonHighlight:
        return 0x404040;
    case kColourMenu:
        return 0x300000;
    case kColourMenuText:
        return 0x00C000;
    default:
        return 0x123456;
    }
}

QRgb Rgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

class PictureButtonsTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        QtTestApp();
        SetSystemColourHook(DarkColour);
        // A 5-pixel design strip: light grey, black, dark grey, white, red.
        RegisterBitmapResource(9001, [] {
            QImage image(5, 1, QImage::Format_RGB32);
            const QRgb design[5] = { qRgb(0xC0, 0xC0, 0xC0), qRgb(0, 0, 0), qRgb(0x80, 0x80, 0x80),
                qRgb(0xFF, 0xFF, 0xFF), qRgb(0xFF, 0, 0) };
            for (int x = 0; x < 5; ++x)
                image.setPixel(x, 0, design[x]);
            return image;
        });
    }
    void TearDown() override { SetSystemColourHook({}); }
};

TEST_F(PictureButtonsTests, ButtonMapReplacesTheFourDesignColours)
{
    const SysColourMap map(SysColourMap::kButtonColours);
    ASSERT_EQ(map.Count(), 4);
    QImage bitmap;
    ASSERT_TRUE(LoadMappedBitmap(bitmap, 9001, 0, map.Entries(), map.Count()));
    EXPECT_EQ(bitmap.pixel(0, 0), Rgb(0x202020));
    EXPECT_EQ(bitmap.pixel(1, 0), Rgb(0xE0E0E0));
    EXPECT_EQ(bitmap.pixel(2, 0), Rgb(0x101010));
    EXPECT_EQ(bitmap.pixel(3, 0), Rgb(0x404040));
    EXPECT_EQ(bitmap.pixel(4, 0), qRgb(0xFF, 0, 0));
}

TEST_F(PictureButtonsTests, MenuMapReplacesOnlyGreyAndBlack)
{
    const SysColourMap map(SysColourMap::kMenuColours);
    ASSERT_EQ(map.Count(), 2);
    QImage bitmap;
    ASSERT_TRUE(LoadMappedBitmap(bitmap, 9001, 0, map.Entries(), map.Count()));
    EXPECT_EQ(bitmap.pixel(0, 0), Rgb(0x300000));
    EXPECT_EQ(bitmap.pixel(1, 0), Rgb(0x00C000));
    EXPECT_EQ(bitmap.pixel(2, 0), qRgb(0x80, 0x80, 0x80));
    EXPECT_EQ(bitmap.pixel(3, 0), qRgb(0xFF, 0xFF, 0xFF));
}

TEST_F(PictureButtonsTests, LoadBitmapsReportsEachRequestedState)
{
    MappedBitmapButton button;
    // Only the normal bitmap is asked for.
    EXPECT_EQ(button.LoadBitmaps(9001, 0, 0, 0), 1);
    EXPECT_FALSE(button.Bitmap(0).isNull());
    EXPECT_TRUE(button.Bitmap(1).isNull());

    // A missing selected bitmap fails the call but the others still load.
    EXPECT_EQ(button.LoadBitmaps(9001, 4242, 9001, 0), 0);
    EXPECT_FALSE(button.Bitmap(0).isNull());
    EXPECT_TRUE(button.Bitmap(1).isNull());
    EXPECT_FALSE(button.Bitmap(2).isNull());

    // A missing normal bitmap loads nothing at all.
    EXPECT_EQ(button.LoadBitmaps(4242, 9001), 0);
    EXPECT_TRUE(button.Bitmap(0).isNull());
    EXPECT_TRUE(button.Bitmap(1).isNull());
}

TEST_F(PictureButtonsTests, PendulumSwingsThroughItsFrameTable)
{
    const int expected[12] = { 0, 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1 };
    for (int n = 0; n < 12; ++n)
        EXPECT_EQ(MetronomePendulum::FrameOfBeat(n), expected[n]) << n;
    EXPECT_EQ(MetronomePendulum::FrameOfBeat(-1), -1);
    EXPECT_EQ(MetronomePendulum::FrameOfBeat(12), -1);

    // Given a pendulum in the middle frame; the beat message moves it.
    MetronomePendulum pendulum;
    EXPECT_EQ(pendulum.BeatIndex(), 6);
    const QImage middle = pendulum.CurrentPicture();
    EXPECT_EQ(pendulum.HandleMessage(kMetroBeatMessage, 7, 0), 0);
    const QImage frame5 = pendulum.CurrentPicture();
    pendulum.OnMetroBeat(5);
    EXPECT_EQ(pendulum.CurrentPicture(), frame5);
    EXPECT_NE(frame5, middle);
    pendulum.OnMetroBeat(-1);
    const QImage rest = pendulum.CurrentPicture();
    EXPECT_NE(rest, middle);
    EXPECT_NE(rest, frame5);
    // The pictures are in the system colours: no design light grey is left.
    EXPECT_EQ(rest.pixel(0, 0), Rgb(0x202020));
}

TEST_F(PictureButtonsTests, SymbolButtonHoverStates)
{
    SymbolButton button;
    EXPECT_EQ(button.HoverState(), SymbolButton::kSunken);
    button.OnMouseMove(); // not tracking yet: nothing
    EXPECT_EQ(button.HoverState(), SymbolButton::kSunken);

    EXPECT_TRUE(button.StartTracking());
    EXPECT_TRUE(button.IsTracking());
    EXPECT_EQ(button.OnMouseHover(), 1);
    EXPECT_EQ(button.HoverState(), SymbolButton::kRaised);
    EXPECT_EQ(button.OnMouseLeave(), 1);
    EXPECT_EQ(button.HoverState(), SymbolButton::kFlat);
}

TEST_F(PictureButtonsTests, SymbolButtonFramesSunkenThenRaised)
{
    // Given a new button: its left edge is drawn in the shadow colour and
    // its right edge in the highlight colour (sunken).
    SymbolButton button;
    button.resize(40, 20);
    QImage face = button.grab().toImage();
    EXPECT_EQ(face.pixel(0, 10), Rgb(0x101010));
    EXPECT_EQ(face.pixel(39, 10), Rgb(0x404040));

    button.OnMouseHover();
    face = button.grab().toImage();
    EXPECT_EQ(face.pixel(0, 10), Rgb(0x404040));
    EXPECT_EQ(face.pixel(39, 10), Rgb(0x101010));

    button.OnMouseLeave();
    face = button.grab().toImage();
    EXPECT_EQ(face.pixel(0, 10), Rgb(0x202020));
}

} // namespace
