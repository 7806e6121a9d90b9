// DeviceMetrics: the capabilities measured on a real device, and where they
// come from: the screen (Qt's primary screen) and the default printer (Qt's
// default printer, none when the system has no printer). Tests install their
// own measurements. User-interface thread only.
#pragma once

#include "notation/render/device_metrics.h"

#include <functional>
#include <optional>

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
