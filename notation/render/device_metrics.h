// DeviceMetrics: the capabilities measured on a real output device (the
// screen or a printer), as the measuring code of the application hands them
// to CDeviceCaps. A plain record; thread-safe to copy.
#pragma once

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
