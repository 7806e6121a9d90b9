// CDeviceCaps: the capabilities of one output device (resolution, physical
// size, pixels per inch and pixel aspect) as a small value record, and what
// follows from them: the music font cell for a point size, the font
// description of the music font objects, and the score file's "PRINTER:"
// line.
//
// The application keeps three (AppDeviceCaps: 0 the screen, 1 the default
// printer, other the spare empty one); every score keeps its printer's. A
// record is measured from a device (DeviceMetrics, see device_metrics.h) or
// taken from a built-in printer profile when no printer can be measured
// (valid then stays 0). The application's records and the measuring come
// through the installed render services (render_services.h). A plain value;
// the user-interface thread builds and measures records.
#pragma once

#include "fontlib/music_font_records.h"
#include "midilib/c2_vect.h"
#include "notation/render/device_metrics.h"
#include "platform/core/geometry.h"

#include <cstdint>
#include <string>
#include <string_view>

class CDeviceCaps {
public:
    static constexpr unsigned kSpare = 0;
    static constexpr unsigned kScreen = 0xFFFE;
    static constexpr unsigned kDefaultPrinter = 0xFFFF;
    static constexpr int kRcStretchBlt = 0x800;

    // All fields 0.
    CDeviceCaps() = default;
    // Built by Build(code).
    explicit CDeviceCaps(unsigned code) { Build(code); }

    // By the low 16 bits of `code`: 0xFFFF the default printer (profile 2
    // when none can be measured), 0xFFFE the screen (screen rule), 0 all
    // zeros, any other code the built-in profile (1, or 2 for the rest).
    // Returns the valid flag.
    int Build(unsigned code);
    // Reads the nine capabilities of a measured device (valid 1), or sets
    // valid 0 when there is none. Without `keepResolution` (the screen rule)
    // the resolution becomes the full-screen client size less one menu bar.
    void Measure(const DeviceMetrics* device, bool keepResolution);
    // A record measured as Measure does it, or all zeros for null.
    static CDeviceCaps FromContext(const DeviceMetrics* device, bool keepResolution);
    // Profile 2 when asked, else a copy of the application's default-printer record.
    static CDeviceCaps ForScore(bool useProfile);

    // Valid and able to stretch bitmaps (raster capability 0x800).
    bool CanStretch() const { return valid != 0 && (rasterCaps & kRcStretchBlt) != 0; }
    // Sets the resolution, rescaling the physical sizes (size * new / old).
    void SetResolution(int width, int height);
    // Sets the pixels per inch, rescaling the resolution and swapping the
    // aspects; 0 (nothing done) when both already have these values, else 1.
    int SetPixelsPerInch(int x, int y);
    // Flags: 0x10 horizontal resolution below the other's or at least the
    // other's + tolX; 0x8 the same vertically; 0x2 / 0x1 pixels per inch
    // across / down differ; 0x4 the pixel aspects differ.
    unsigned CompareWith(const CDeviceCaps& other, int tolX, int tolY) const;

    // (0, 0, HORZRES - 1, VERTRES - 1).
    CRect DeviceRect() const { return CRect(0, 0, horzRes - 1, vertRes - 1); }
    C2Vect Resolution() const { return C2Vect(horzRes, vertRes); }
    C2Vect PixelsPerInch() const { return C2Vect(logPixelsX, logPixelsY); }
    // This device's pixel aspect against the screen's, times 1000.
    long AspectVsScreen() const;
    // AspectVsScreen in 16 bits with 1000 (square pixels) given as 0.
    std::uint16_t AspectCode() const;
    // The music font cell (width, height) for a point size and font id.
    C2Vect MusicFontCell(int points, int fontId) const;
    // MusicFontCell with the default font id (1 when the embedded music font
    // was installed, else 0).
    C2Vect DefaultMusicFontCell(int points) const;
    // The layout cell width of a font at a cell height on this device.
    int CellWidth(int fontId, int height) const;
    // The music font objects' description for a point size.
    MUSICFONTFAMILYSPEC MusicFontSpec(int points, bool scalable) const;

    // The score file's line "PRINTER: <caps> <hres> <vres> <hsize> <vsize>
    // <lpx> <lpy> <ax> <ay>\r\n".
    std::string PrinterLine() const;
    // Reads the nine values from the rest of a "PRINTER:" line; valid becomes
    // 0. False (the record unchanged) as soon as a value is missing.
    bool ReadPrinterLine(std::string_view rest);

    bool operator==(const CDeviceCaps&) const = default;

    int rasterCaps = 0;
    int horzRes = 0;
    int vertRes = 0;
    int horzSize = 0;
    int vertSize = 0;
    int logPixelsX = 0;
    int logPixelsY = 0;
    int aspectX = 0;
    int aspectY = 0;
    int valid = 0;
};

// The application's records: 0 the screen, 1 the default printer, any other
// index the spare one. Null before start-up (or without an application).
const CDeviceCaps* AppDeviceCaps(int index);
