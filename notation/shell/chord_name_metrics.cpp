/*
 * Builds a table of symbol widths in two passes and answers width queries from it. The bitmap pass
 * writes one width into every set, then the optional scalable pass raises single entries where its
 * advance is larger. String widths are sums over that table, and rectangles are refused until a
 * pass has yielded a width or a usable bitmap cell.
 */
#include "notation/shell/chord_name_metrics.h"

#include "fontlib/msfont_std.h"
#include "fontlib/msfont_system.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/raster/raster_dc.h"

#include <QImage>

#include <algorithm>
#include <memory>

namespace {

// The scalable font is measured large, so that rounding costs little.
constexpr int kChordMeasureCellHeight = 240;

// Thousandths of a note width, rounded up.
int ChordMeasureThousandths(long width, long cell)
{
    if (width <= 0 || cell <= 0)
        return 0;
    // Adding cell - 1 before the division rounds up: width 7 in a cell of 12 gives 7011 / 12 =
    // 584, not 583.
    return static_cast<int>((width * ChordNameMetrics::kCellWidth + cell - 1) / cell);
}

} // namespace

ChordNameMetrics ChordNameMetrics::Measure(bool scalable)
{
    ChordNameMetrics metrics;
    // The bitmap font: the symbol's drawn width and the gap after it.
    MSFONTSYSTEM bitmap;
    const int bitmapCell = bitmap.mfFontCellWidth();
    if (bitmapCell > 0) {
        const int gap = bitmap.mfChdCharGap();
        for (int code = 0; code < kSymbols; ++code) {
            CPoint origin;
            CSize size;
            bitmap.mfSymbolGetInfo(static_cast<UINT>(code), 0, origin, size);
            if (size.cx <= 0)
                continue;
            // With size.cx 10, origin.x 2 and gap 1 the advance is 9, or 10 for code 111.
            const int advance = size.cx - origin.x + gap + (code == 111 ? gap : 0);
            const int w = ChordMeasureThousandths(advance, bitmapCell);
            for (auto& set : metrics.widths_)
                set[static_cast<std::size_t>(code)] = std::max(set[static_cast<std::size_t>(code)], w);
        }
        metrics.measured_ = true;
    }
    if (!scalable)
        return metrics;
    // The scalable font: the advance of the symbol's character in each face,
    // as the drawer writes the name (one text run), measured on a raster
    // context without drawing.
    MUSICFONTFAMILYSPEC spec;
    spec.fontId = 1;
    spec.size = kChordMeasureCellHeight;
    MSFONTSTD font(spec);
    const int cell = font.mfFontCellWidth();
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    std::unique_ptr<CDC> dc = CreateRasterDC(&image, 96);
    // Failing here still returns the bitmap widths, with measured_ as the first pass left it.
    if (cell <= 0 || dc == nullptr)
        return metrics;
    for (int set = 0; set < kSets; ++set) {
        for (int code = 0; code < kSymbols; ++code) {
            // Each code becomes a one-character string ended by zero, so code 0 is measured as an
            // empty string.
            const char text[2] = { static_cast<char>(code), 0 };
            const int advance = font.mfSymbolArrayAdvance(dc.get(), text, static_cast<UINT>(set));
            if (advance <= 0)
                continue;
            int& w = metrics.widths_[static_cast<std::size_t>(set)][static_cast<std::size_t>(code)];
            w = std::max(w, ChordMeasureThousandths(advance, cell));
            metrics.measured_ = true;
        }
    }
    return metrics;
}

int ChordNameMetrics::SymbolWidth(int code, int set) const
{
    if (code < 0 || code >= kSymbols || set < 0 || set >= kSets)
        return 0;
    return widths_[static_cast<std::size_t>(set)][static_cast<std::size_t>(code)];
}

long ChordNameMetrics::StringWidth(const std::uint8_t* glyphs, int set) const
{
    if (glyphs == nullptr)
        return 0;
    // An unknown set falls back to the normal one here, whereas SymbolWidth would give 0 for it.
    const int s = set >= 0 && set < kSets ? set : 0;
    long width = 0;
    for (const std::uint8_t* p = glyphs; *p != 0; ++p)
        width += std::max(SymbolWidth(*p, 0), SymbolWidth(*p, s));
    return width;
}

bool ChordNameMetrics::StringRect(const std::uint8_t* glyphs, int set, RECT* rect) const
{
    // On failure the caller's rectangle is left untouched. An empty string is no failure: it
    // succeeds with right at 0.
    if (!measured_ || glyphs == nullptr || rect == nullptr)
        return false;
    rect->left = 0;
    rect->top = 0;
    rect->right = static_cast<LONG>(StringWidth(glyphs, set));
    rect->bottom = 0;
    return true;
}
