// DeviceMetrics: the capabilities measured on a real device, and where they
// come from: the screen (Qt's primary screen) and the default printer (Qt's
// default printer, none when the system has no printer). Tests install their
// own measurements. User-interface thread only.
#pragma once

#include <functional>
#include <optional>

struct DeviceMetrics {
    int rasterCaps = 0;
    int horzRes = 0; // pixels
    int vertRes = 0;
    int horzSize = 0; // mm
    int vertSize = 0;
    int logPixelsX = 0; // pixels per inch
    int logPixelsY = 0;
    int aspectX = 0;
    int aspectY = 0;
    // Screens only: the client area of a full-screen window and a menu bar's height.
    int fullScreenWidth = 0;
    int fullScreenHeight = 0;
    int menuHeight = 0;
};

// The raster capabilities a bitmap-capable device reports (including 0x800,
// stretching).
inline constexpr int kRasterCapsFull = 0x7E99;

// Measures the screen; nothing without a screen (no GUI application).
std::optional<DeviceMetrics> MeasureScreen();
// Measures the default printer; nothing when the system has none.
std::optional<DeviceMetrics> MeasureDefaultPrinter();

// Replaces the measuring (empty functions restore Qt's). For tests.
struct DeviceMetricsSource {
    std::function<std::optional<DeviceMetrics>()> screen;
    std::function<std::optional<DeviceMetrics>()> defaultPrinter;
};
DeviceMetricsSource SetDeviceMetricsSource(DeviceMetricsSource source);
