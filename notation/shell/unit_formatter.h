// UnitFormatter: distances and page sizes shown in the unit the user picks:
// the program's layout unit ("standard"), inches, millimetres, points or
// pixels. It holds the device the distances refer to and the size of one
// layout unit in that device's pixels. The chosen unit is one index for the
// whole program, kept in the application's settings (MeasurementUnits): it
// is loaded when a formatter is made and stored, with the preferences
// written, when one is destroyed or the user picks another unit.
//
// All arithmetic is integer arithmetic. User-interface thread only.
#pragma once

#include "midilib/c2_vect.h"
#include "notation/render/device_caps.h"

#include <string>

class QComboBox;

class UnitFormatter {
public:
    enum Unit { Standard = 0, Inches = 1, Millimetres = 2, Points = 3, Pixels = 4 };
    static constexpr int kUnitCount = 5;

    UnitFormatter(const CDeviceCaps& device, const C2Vect& layoutUnit);
    UnitFormatter(const UnitFormatter& other) = default;
    UnitFormatter& operator=(const UnitFormatter& other) = default;
    virtual ~UnitFormatter();

    void SetLayoutUnit(const C2Vect& unit) { layoutUnit_ = unit; }
    const CDeviceCaps& Device() const { return device_; }

    // Fills an empty list with the five unit names and selects the current unit.
    void AttachUnitList(QComboBox* list);
    // Takes the attached list's selection as the unit and stores it with the
    // preferences; false without a list.
    bool OnUnitChosen();

    // The process-wide unit index (0 standard ... 4 pixels).
    static int CurrentUnit();
    static void SetCurrentUnit(int unit);
    // "standard", "inches", "mm", "points", "pixels".
    static const char* UnitName(int unit);

    // A distance of `units` layout units plus `pixels` device pixels.
    std::string HorizontalText(int units, int pixels) const;
    std::string VerticalText(int units, int pixels) const;
    // The device's page width / height.
    std::string PageWidthText() const;
    std::string PageHeightText() const;

private:
    std::string DistanceText(int units, int pixels, bool vertical) const;
    std::string PageText(const CDeviceCaps& device, bool vertical) const;

    CDeviceCaps device_;
    QComboBox* list_ = nullptr;
    C2Vect layoutUnit_;
};
