/*
 * Checks how CDeviceCaps works out screen and printer measurements from a fixed description of a
 * screen instead of the real hardware. The fixture installs a metrics source whose screen answer
 * is Screen96 and whose printer answer is empty, so the printer figures come from numbered
 * built-in profiles. The source and the render services are process-wide, so the fixture keeps the
 * earlier ones and puts them back afterwards. The last test also starts an application, because
 * the aspect is measured against that application's screen.
 */
#include "notation/render/device_caps.h"
#include "notation/shell/device_metrics.h"
#include "notation/shell/shell_render_services.h"
#include "shell_test_support.h"

#include <gtest/gtest.h>

namespace {
// The sizes in millimetres fit the 96 pixels per inch: 1920 x 25.4 / 508 = 96.
DeviceMetrics Screen96()
{
    DeviceMetrics m;
    m.rasterCaps = kRasterCapsFull;
    m.horzRes = 1920;
    m.vertRes = 1080;
    m.horzSize = 508;
    m.vertSize = 286;
    m.logPixelsX = 96;
    m.logPixelsY = 96;
    m.aspectX = 36;
    m.aspectY = 36;
    m.fullScreenWidth = 1920;
    m.fullScreenHeight = 1030;
    m.menuHeight = 20;
    return m;
}

class DeviceCapsTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellTestApp();
        ResetProfile();
        previousServices = InstallRenderServices(&services);
        previous = SetDeviceMetricsSource({ [] { return std::optional<DeviceMetrics>(Screen96()); },
            [] { return std::optional<DeviceMetrics>(); } });
    }
    void TearDown() override
    {
        SetDeviceMetricsSource(previous);
        InstallRenderServices(previousServices);
    }
    DeviceMetricsSource previous;
    ShellRenderServices services;
    RenderServices* previousServices = nullptr;
};

TEST_F(DeviceCapsTests, WithoutAPrinterTheDefaultPrinterIsProfileTwo)
{
    const CDeviceCaps printer(CDeviceCaps::kDefaultPrinter);
    EXPECT_EQ(printer.valid, 0);
    EXPECT_EQ(printer.horzRes, 931);
    EXPECT_EQ(printer.vertRes, 1492);
    EXPECT_EQ(printer.logPixelsY, 144);
    EXPECT_FALSE(printer.CanStretch());
    EXPECT_EQ(CDeviceCaps(1).horzRes, 960);
    EXPECT_EQ(CDeviceCaps(0), CDeviceCaps());
}

TEST_F(DeviceCapsTests, ScreenRuleTakesTheFullScreenClientLessAMenu)
{
    const CDeviceCaps screen(CDeviceCaps::kScreen);
    EXPECT_EQ(screen.valid, 1);
    EXPECT_EQ(screen.horzRes, 1920);
    // 1030 of client height less 20 for the menu; the 1080 of the whole screen plays no part.
    EXPECT_EQ(screen.vertRes, 1010);
    EXPECT_TRUE(screen.CanStretch());
    const DeviceMetrics m = Screen96();
    EXPECT_EQ(CDeviceCaps::FromContext(&m, true).vertRes, 1080) << "a printer keeps its own resolution";
    EXPECT_EQ(CDeviceCaps::FromContext(nullptr, true), CDeviceCaps());
}

TEST_F(DeviceCapsTests, AspectAndMusicFontCellAgainstTheScreen)
{
    // given: the application's screen at 96 by 96 pixels per inch
    TestApplication app(FreshFolder("caps"));
    ASSERT_TRUE(app.StartupStep());
    // The aspect expected below is 1000 x 120 / 144 = 833, the fraction dropped.
    const CDeviceCaps printer(1); // 120 by 144

    // check
    EXPECT_EQ(printer.AspectVsScreen(), 833);
    EXPECT_EQ(printer.AspectCode(), 833);
    EXPECT_EQ(AppDeviceCaps(0)->AspectCode(), 0) << "square pixels";
    CDeviceCaps screen = *AppDeviceCaps(0);
    EXPECT_EQ(screen.MusicFontCell(16, 0).y, 2) << "96 x 16 / 72 = 21, / 8 = 2";
    EXPECT_EQ(screen.MusicFontCell(2, 0).y, 1) << "at least 1";
    const MUSICFONTFAMILYSPEC spec = printer.MusicFontSpec(16, true);
    EXPECT_EQ(spec.cueNum, 3);
    EXPECT_EQ(spec.cueDen, 4);
    // 16 x 144 / 72 = 32, and an eighth of it is 4.
    EXPECT_EQ(spec.size, 16 * 144 / 72 / 8);
    // Font number and width scale are checked only when the application reports an embedded font.
    if (app.EmbeddedFontFlag() != 0) {
        EXPECT_EQ(spec.fontId, 1);
        EXPECT_EQ(spec.widthScale, 833);
    }
    EXPECT_EQ(printer.MusicFontSpec(16, false).fontId, 0);
    app.ShutdownStep();
}

} // namespace
