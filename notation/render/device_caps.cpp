/*
 * Fills capability records from a measured device, a built-in profile or the numbers of a score's
 * printer line, and derives font cells and aspect figures from them. Measured numbers, the
 * application's own records and the embedded font flag come from the installed render services;
 * with none installed the helpers give nothing, and the callers fall back to profile 2, to zeros
 * or to a neutral aspect of 1000. Of these sources a measured device alone sets valid to 1.
 * Aspects are relative to the application's screen record, so font cells depend on that record
 * too.
 */
#include "notation/render/device_caps.h"

#include "fontlib/sxw_font_api.h"
#include "notation/render/render_services.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

namespace {
struct Profile {
    int rasterCaps, horzRes, vertRes, horzSize, vertSize, logPixelsX, logPixelsY, aspectX, aspectY;
};
// The fields of a profile agree with each other: 960 pixels at 120 per inch are 8 inches or 203
// mm, and 1440 at 144 are 10 inches or 254 mm. Change them together.
constexpr Profile kProfile1 { 19, 960, 1440, 203, 254, 120, 144, 6, 5 };
constexpr Profile kProfile2 { 19, 931, 1492, 197, 263, 120, 144, 6, 5 };

void Apply(CDeviceCaps& caps, const Profile& p)
{
    caps.rasterCaps = p.rasterCaps;
    caps.horzRes = p.horzRes;
    caps.vertRes = p.vertRes;
    caps.horzSize = p.horzSize;
    caps.vertSize = p.vertSize;
    caps.logPixelsX = p.logPixelsX;
    caps.logPixelsY = p.logPixelsY;
    caps.aspectX = p.aspectX;
    caps.aspectY = p.aspectY;
    // Marks the record as not measured, which also makes CanStretch false whatever the raster
    // capabilities are.
    caps.valid = 0;
}

int EmbeddedFontFlag()
{
    RenderServices* services = InstalledRenderServices();
    return services != nullptr ? services->EmbeddedFontFlag() : 0;
}

std::optional<DeviceMetrics> MeasureDefaultPrinter()
{
    RenderServices* services = InstalledRenderServices();
    return services != nullptr ? services->MeasureDefaultPrinter() : std::nullopt;
}

std::optional<DeviceMetrics> MeasureScreen()
{
    RenderServices* services = InstalledRenderServices();
    return services != nullptr ? services->MeasureScreen() : std::nullopt;
}

// Reads the next decimal number of `text` from `pos`; false when there is none.
bool NextNumber(std::string_view text, std::size_t& pos, long& value)
{
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    const std::size_t start = pos;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        ++pos;
    // Digits are counted from behind the sign, so a lone "-" is no number.
    const std::size_t digits = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
        ++pos;
    if (pos == digits)
        return false;
    // strtol needs a terminated string, which a string_view does not promise, hence the copy.
    value = std::strtol(std::string(text.substr(start, pos - start)).c_str(), nullptr, 10);
    return true;
}
} // namespace

const CDeviceCaps* AppDeviceCaps(int index)
{
    RenderServices* services = InstalledRenderServices();
    return services != nullptr ? services->DeviceCaps(index) : nullptr;
}

int CDeviceCaps::Build(unsigned code)
{
    // Higher bits are ignored: 0x1FFFF still selects the default printer.
    switch (code & 0xFFFF) {
    case kDefaultPrinter: {
        const std::optional<DeviceMetrics> printer = MeasureDefaultPrinter();
        if (printer)
            Measure(&*printer, true);
        else
            Apply(*this, kProfile2);
        break;
    }
    case kScreen: {
        const std::optional<DeviceMetrics> screen = MeasureScreen();
        // Without a measured screen only valid is cleared; a record that is built anew keeps its
        // other old values.
        Measure(screen ? &*screen : nullptr, false);
        break;
    }
    case kSpare:
        *this = CDeviceCaps();
        break;
    case 1:
        Apply(*this, kProfile1);
        break;
    default:
        Apply(*this, kProfile2);
        break;
    }
    return valid;
}

void CDeviceCaps::Measure(const DeviceMetrics* device, bool keepResolution)
{
    if (device == nullptr) {
        valid = 0;
        return;
    }
    rasterCaps = device->rasterCaps;
    horzRes = device->horzRes;
    vertRes = device->vertRes;
    horzSize = device->horzSize;
    vertSize = device->vertSize;
    logPixelsX = device->logPixelsX;
    logPixelsY = device->logPixelsY;
    aspectX = device->aspectX;
    aspectY = device->aspectY;
    valid = 1;
    // Runs after the plain copy because it replaces two of the copied values: a full-screen height
    // of 1060 with a menu bar of 20 gives vertRes 1040.
    if (!keepResolution) {
        horzRes = device->fullScreenWidth;
        vertRes = device->fullScreenHeight - device->menuHeight;
    }
}

CDeviceCaps CDeviceCaps::FromContext(const DeviceMetrics* device, bool keepResolution)
{
    CDeviceCaps caps;
    if (device != nullptr)
        caps.Measure(device, keepResolution);
    return caps;
}

CDeviceCaps CDeviceCaps::ForScore(bool useProfile)
{
    CDeviceCaps caps;
    if (useProfile) {
        Apply(caps, kProfile2);
        return caps;
    }
    // The copy takes over the printer record's valid flag, whereas the profile used without such a
    // record has valid 0.
    const CDeviceCaps* printer = AppDeviceCaps(1);
    if (printer != nullptr)
        return *printer;
    Apply(caps, kProfile2);
    return caps;
}

void CDeviceCaps::SetResolution(int width, int height)
{
    // The size is rescaled before the old resolution is overwritten: 203 mm at 960 pixels becomes
    // 101 mm at 480. An old resolution of 0 leaves the size alone, and the 64-bit product cannot
    // overflow.
    if (horzRes != 0)
        horzSize = static_cast<int>(static_cast<long long>(horzSize) * width / horzRes);
    if (vertRes != 0)
        vertSize = static_cast<int>(static_cast<long long>(vertSize) * height / vertRes);
    horzRes = width;
    vertRes = height;
}

int CDeviceCaps::SetPixelsPerInch(int x, int y)
{
    if (x == logPixelsX && y == logPixelsY)
        return 0;
    // The paper size stays the same, so the pixel counts follow the density: going from 120 to 144
    // per inch turns 960 pixels into 1152.
    if (logPixelsX != 0)
        horzRes = static_cast<int>(static_cast<long long>(horzRes) * x / logPixelsX);
    if (logPixelsY != 0)
        vertRes = static_cast<int>(static_cast<long long>(vertRes) * y / logPixelsY);
    logPixelsX = x;
    logPixelsY = y;
    std::swap(aspectX, aspectY);
    return 1;
}

unsigned CDeviceCaps::CompareWith(const CDeviceCaps& other, int tolX, int tolY) const
{
    unsigned flags = 0;
    // The tolerance works upwards only: against 960 with tolX 10, 960 to 969 pass while 959 and
    // 970 are flagged. A tolerance of 0 flags even equal values.
    if (horzRes < other.horzRes || horzRes >= other.horzRes + tolX)
        flags |= 0x10;
    if (vertRes < other.vertRes || vertRes >= other.vertRes + tolY)
        flags |= 0x8;
    if (logPixelsX != other.logPixelsX)
        flags |= 0x2;
    if (logPixelsY != other.logPixelsY)
        flags |= 0x1;
    // Cross products compare the ratios without division: 120 x 144 and 60 x 72 both give 8640 and
    // count as the same aspect.
    if (static_cast<long long>(logPixelsX) * other.logPixelsY
        != static_cast<long long>(logPixelsY) * other.logPixelsX)
        flags |= 0x4;
    return flags;
}

long CDeviceCaps::AspectVsScreen() const
{
    const CDeviceCaps* screen = AppDeviceCaps(0);
    // Guards both divisions below; 1000 stands for an aspect equal to the screen's.
    if (screen == nullptr || screen->logPixelsX == 0 || logPixelsY == 0)
        return 1000;
    // A 120 x 144 device against a 96 x 96 screen gives 120 * 1000 * 96 / 144 / 96 = 833, rounded
    // down.
    return static_cast<long>(
        static_cast<long long>(logPixelsX) * 1000 * screen->logPixelsY / logPixelsY / screen->logPixelsX);
}

std::uint16_t CDeviceCaps::AspectCode() const
{
    const long aspect = AspectVsScreen();
    return aspect == 1000 ? 0 : static_cast<std::uint16_t>(aspect & 0xFFFF);
}

C2Vect CDeviceCaps::MusicFontCell(int points, int fontId) const
{
    // For 24 points at 144 pixels per inch this gives 48 pixels and a cell height of 6. Tiny sizes
    // are held at height 1.
    const int pixels = points * logPixelsY / 72;
    int height = pixels / 8;
    if (height < 1)
        height = 1;
    return C2Vect(SxwFontLayoutCellWidth(fontId, height, AspectCode()), height);
}

C2Vect CDeviceCaps::DefaultMusicFontCell(int points) const
{
    return MusicFontCell(points, SxwFontIdDefault(EmbeddedFontFlag()));
}

int CDeviceCaps::CellWidth(int fontId, int height) const
{
    const long aspect = AspectVsScreen();
    return SxwFontLayoutCellWidth(fontId, height, aspect == 1000 ? 0 : static_cast<int>(aspect));
}

MUSICFONTFAMILYSPEC CDeviceCaps::MusicFontSpec(int points, bool scalable) const
{
    MUSICFONTFAMILYSPEC spec;
    spec.cueNum = 3;
    spec.cueDen = 4;
    spec.fontId = 0;
    spec.widthScale = 0;
    // Only this case passes the aspect on, and as 1000 for equal aspects, not as the 0 that
    // AspectCode would give.
    if (scalable && EmbeddedFontFlag() != 0) {
        spec.fontId = 1;
        spec.widthScale = static_cast<std::int32_t>(AspectVsScreen() & 0xFFFF);
    }
    // Only the height is taken, and it does not depend on the font id.
    spec.size = MusicFontCell(points, spec.fontId).y;
    return spec;
}

std::string CDeviceCaps::PrinterLine() const
{
    char line[160];
    // The longest line needs about 112 characters, so the buffer of 160 does not cut it.
    std::snprintf(line, sizeof line, "%s %u %d %d %d %d %d %d %d %d\r\n",
        "PRINTER:", static_cast<unsigned>(static_cast<std::uint16_t>(rasterCaps)), horzRes, vertRes, horzSize,
        vertSize, logPixelsX, logPixelsY, aspectX, aspectY);
    return line;
}

bool CDeviceCaps::ReadPrinterLine(std::string_view rest)
{
    // The values are collected first so that a short line leaves the record untouched. Text after
    // the ninth number is ignored.
    long values[9];
    std::size_t pos = 0;
    for (long& v : values)
        if (!NextNumber(rest, pos, v))
            return false;
    rasterCaps = static_cast<std::uint16_t>(values[0]);
    horzRes = static_cast<int>(values[1]);
    vertRes = static_cast<int>(values[2]);
    horzSize = static_cast<int>(values[3]);
    vertSize = static_cast<int>(values[4]);
    logPixelsX = static_cast<int>(values[5]);
    logPixelsY = static_cast<int>(values[6]);
    aspectX = static_cast<int>(values[7]);
    aspectY = static_cast<int>(values[8]);
    valid = 0;
    return true;
}
