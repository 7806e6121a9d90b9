/*
 * Checks how device records are built, rescaled, compared and turned into text. A fake service
 * supplies fixed screen metrics, and records for kinds it cannot measure fall back to built-in
 * profiles with valid at 0. The fixture installs the fake globally around each test, so the
 * expected numbers do not depend on the machine's display.
 */
#include "notation/render/device_caps.h"
#include "notation/render/render_services.h"

#include <gtest/gtest.h>

namespace {
// Services that measure a fixed screen and no printer.
class FakeDeviceServices : public RenderServices {
public:
    std::optional<DeviceMetrics> MeasureScreen() override
    {
        DeviceMetrics m;
        m.rasterCaps = kRasterCapsFull;
        m.horzRes = 1920;
        m.vertRes = 1080;
        m.logPixelsX = 96;
        m.logPixelsY = 96;
        // Smaller than horzRes and vertRes so the test can tell which pair was used: 1900 and 1000
        // - 20 = 980, not 1920 and 1080.
        m.fullScreenWidth = 1900;
        m.fullScreenHeight = 1000;
        m.menuHeight = 20;
        return m;
    }
};

class DeviceCapsTests : public ::testing::Test {
protected:
    // The installed pointer refers to a fixture member, so TearDown must put the previous one back
    // before the fixture is destroyed.
    void SetUp() override { previous = InstallRenderServices(&services); }
    void TearDown() override { InstallRenderServices(previous); }
    FakeDeviceServices services;
    RenderServices* previous = nullptr;
};

TEST_F(DeviceCapsTests, RecordsComeFromTheInstalledMeasuringOrTheBuiltInProfiles)
{
    const CDeviceCaps screen(CDeviceCaps::kScreen);
    EXPECT_EQ(screen.valid, 1);
    EXPECT_EQ(screen.horzRes, 1900) << "the screen rule takes the full-screen client";
    EXPECT_EQ(screen.vertRes, 980) << "less one menu bar";

    const CDeviceCaps printer(CDeviceCaps::kDefaultPrinter);
    EXPECT_EQ(printer.valid, 0) << "no printer measured: profile 2";
    EXPECT_EQ(printer.horzRes, 931);
    EXPECT_EQ(CDeviceCaps(1).vertRes, 1440);
    EXPECT_EQ(CDeviceCaps(0), CDeviceCaps());

    // TearDown still restores the earlier services after this.
    InstallRenderServices(nullptr);
    EXPECT_EQ(CDeviceCaps(CDeviceCaps::kScreen).valid, 0) << "nothing installed measures nothing";
    EXPECT_EQ(AppDeviceCaps(0), nullptr);
}

TEST_F(DeviceCapsTests, ResolutionAndPixelsPerInchRescale)
{
    CDeviceCaps caps(1);
    caps.SetResolution(480, 720);
    // The size in millimetres scales with the dots and drops the fraction: 203 * 480 / 960 = 101.5
    // gives 101.
    EXPECT_EQ(caps.horzSize, 101);
    EXPECT_EQ(caps.vertSize, 127);
    // Profile 1 already has 120 by 144, so nothing changes and the result is 0. Doubling the
    // horizontal density then doubles horzRes from 480 to 960.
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
    // b is now 5 lower in horzRes (955 against 960) and 24 lower in logPixelsY (120 against 144).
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
    // Skips the nine characters of "PRINTER: ", leaving the nine numbers; valid is not among them.
    ASSERT_TRUE(read.ReadPrinterLine(line.substr(9)));
    EXPECT_EQ(read.valid, 0);
    EXPECT_EQ(read.horzRes, 960);
    EXPECT_EQ(read.aspectY, 5);
    EXPECT_EQ(read.rasterCaps, 0x7E99);

    // Starts from a filled profile so that a partial write by the failed read, which has only four
    // numbers, would show.
    CDeviceCaps untouched(2);
    EXPECT_FALSE(untouched.ReadPrinterLine(" 19 960 1440 203"));
    EXPECT_EQ(untouched, CDeviceCaps(2));
}
} // namespace
