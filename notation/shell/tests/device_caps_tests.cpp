#include "notation/shell/device_caps.h"
#include "notation/shell/device_metrics.h"
#include "shell_test_support.h"

#include <gtest/gtest.h>

namespace {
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
        previous = SetDeviceMetricsSource({ [] { return std::optional<DeviceMetrics>(Screen96()); },
            [] { return std::optional<DeviceMetrics>(); } });
    }
    void TearDown() override { SetDeviceMetricsSource(previous); }
    DeviceMetricsSource previous;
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
    EXPECT_EQ(spec.size, 16 * 144 / 72 / 8);
    if (app.EmbeddedFontFlag() != 0) {
        EXPECT_EQ(spec.fontId, 1);
        EXPECT_EQ(spec.widthScale, 833);
    }
    EXPECT_EQ(printer.MusicFontSpec(16, false).fontId, 0);
    app.ShutdownStep();
}

TEST_F(DeviceCapsTests, ResolutionAndPixelsPerInchRescale)
{
    CDeviceCaps caps(1);
    caps.SetResolution(480, 720);
    EXPECT_EQ(caps.horzSize, 101);
    EXPECT_EQ(caps.vertSize, 127);
    EXPECT_EQ(caps.SetPixelsPerInch(120, 144), 0);
    EXPECT_EQ(caps.SetPixelsPerInch(240, 144), 1);
    EXPECT_EQ(caps.horzRes, 960);
    EXPECT_EQ(caps.aspectX, 5);
    EXPECT_EQ(caps.aspectY, 6);

    const CDeviceCaps a(1);
    CDeviceCaps b(1);
    EXPECT_EQ(a.CompareWith(b, 10, 10), 0u);
    b.horzRes = 955;
    b.logPixelsY = 120;
    EXPECT_EQ(a.CompareWith(b, 5, 10), 0x10u | 0x1u | 0x4u);
}

TEST_F(DeviceCapsTests, PrinterLineReadsBackAsNotMeasured)
{
    CDeviceCaps written(1);
    written.valid = 1;
    written.rasterCaps = 0x17E99; // kept in 16 bits
    const std::string line = written.PrinterLine();
    EXPECT_EQ(line, "PRINTER: 32409 960 1440 203 254 120 144 6 5\r\n");

    CDeviceCaps read;
    ASSERT_TRUE(read.ReadPrinterLine(line.substr(9)));
    EXPECT_EQ(read.valid, 0);
    EXPECT_EQ(read.horzRes, 960);
    EXPECT_EQ(read.aspectY, 5);
    EXPECT_EQ(read.rasterCaps, 0x7E99);

    CDeviceCaps untouched(2);
    EXPECT_FALSE(untouched.ReadPrinterLine(" 19 960 1440 203"));
    EXPECT_EQ(untouched, CDeviceCaps(2));
}
} // namespace
