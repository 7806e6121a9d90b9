/*
 * Turns layout distances and page sizes into text by integer arithmetic. The four public text
 * methods only pick the axis; DistanceText first reduces its input to device pixels and then
 * converts, while PageText starts from the device's own resolution. The unit is one index shared
 * by all formatters, so a choice made through one shows in the next text of the others. Destroying
 * a formatter, even a copy, stores the index again.
 */
#include "notation/shell/unit_formatter.h"

#include "notation/model/app_services.h"
#include "notation/model/app_settings.h"
#include "notation/shell/preferences_profile.h"

#include <QComboBox>

#include <cstdio>

namespace {
const char* const kNames[UnitFormatter::kUnitCount] = { "standard", "inches", "mm", "points", "pixels" };
int gUnit = 0;

// Truncates toward zero. A zero divisor yields 0, so a device with no resolution or an empty
// layout unit prints 0 instead of crashing.
long Div(long long a, long long b)
{
    return b == 0 ? 0 : static_cast<long>(a / b);
}

std::string Number(long v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%ld", v);
    return text;
}

// Takes a value already scaled by 100: 850 becomes "8.50", and 805 becomes "8.05" thanks to the
// two-digit padding.
std::string Hundredths(long v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%ld.%02ld", v / 100, v % 100);
    return text;
}

void StoreUnit()
{
    if (AppSettings* settings = GlobalOptions()) {
        settings->SetMeasurementUnits(gUnit);
        WritePreferences(*settings);
    }
}
} // namespace

UnitFormatter::UnitFormatter(const CDeviceCaps& device, const C2Vect& layoutUnit)
    : device_(device)
    , layoutUnit_(layoutUnit)
{
    // Without settings the shared index keeps its present value.
    if (const AppSettings* settings = GlobalOptions())
        SetCurrentUnit(settings->MeasurementUnits());
}

UnitFormatter::~UnitFormatter()
{
    StoreUnit();
}

int UnitFormatter::CurrentUnit()
{
    return gUnit;
}

void UnitFormatter::SetCurrentUnit(int unit)
{
    // Keeps the index valid for kNames; the -1 of a combo box with no selection becomes 0,
    // standard.
    gUnit = (unit >= 0 && unit < kUnitCount) ? unit : 0;
}

const char* UnitFormatter::UnitName(int unit)
{
    return (unit >= 0 && unit < kUnitCount) ? kNames[unit] : "";
}

void UnitFormatter::AttachUnitList(QComboBox* list)
{
    list_ = list;
    if (list_ == nullptr)
        return;
    // Filling only an empty list avoids duplicate names on a second attach. Row numbers serve as
    // unit indexes, so kNames must follow the order of the Unit enum.
    if (list_->count() == 0)
        for (const char* name : kNames)
            list_->addItem(QString::fromLatin1(name));
    list_->setCurrentIndex(gUnit);
}

bool UnitFormatter::OnUnitChosen()
{
    if (list_ == nullptr)
        return false;
    SetCurrentUnit(list_->currentIndex());
    StoreUnit();
    return true;
}

std::string UnitFormatter::DistanceText(int units, int pixels, bool vertical) const
{
    // Widened before multiplying so that large distances don't overflow int. With 6 pixels to a
    // unit, 10 units plus 3 pixels make 63.
    const long long d = static_cast<long long>(units) * (vertical ? layoutUnit_.y : layoutUnit_.x) + pixels;
    const int ppi = vertical ? device_.logPixelsY : device_.logPixelsX;
    switch (gUnit) {
    case Inches:
        // Multiplying before dividing keeps the fraction: 144 pixels at 96 per inch give 14400 /
        // 96 = 150, shown as "1.50".
        return Hundredths(Div(d * 100, ppi));
    case Millimetres:
        // Scales by physical size over resolution: 600 pixels on a page 210 mm and 2100 pixels
        // wide give 60.
        return Number(Div(d * (vertical ? device_.vertSize : device_.horzSize),
            vertical ? device_.vertRes : device_.horzRes));
    case Points:
        return Number(Div(d * 72, ppi));
    case Pixels:
        return Number(static_cast<long>(d));
    default:
        // Standard shows the layout units as passed; the pixel part does not enter.
        return Number(units);
    }
}

std::string UnitFormatter::PageText(const CDeviceCaps& device, bool vertical) const
{
    const long long res = vertical ? device.vertRes : device.horzRes;
    const int ppi = vertical ? device.logPixelsY : device.logPixelsX;
    switch (gUnit) {
    case Inches:
        return Hundredths(Div(res * 100, ppi));
    case Millimetres:
        return Number(vertical ? device.vertSize : device.horzSize);
    case Points:
        return Number(Div(res * 72, ppi));
    case Pixels:
        return Number(static_cast<long>(res));
    default:
        return Number(Div(res, vertical ? layoutUnit_.y : layoutUnit_.x));
    }
}

std::string UnitFormatter::HorizontalText(int units, int pixels) const
{
    return DistanceText(units, pixels, false);
}

std::string UnitFormatter::VerticalText(int units, int pixels) const
{
    return DistanceText(units, pixels, true);
}

std::string UnitFormatter::PageWidthText() const
{
    return PageText(device_, false);
}

std::string UnitFormatter::PageHeightText() const
{
    return PageText(device_, true);
}

