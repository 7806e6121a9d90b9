#include "notation/dialogs/chord_painter.h"

#include "platform/gdi/cdc.h"

DcChordPainter::DcChordPainter(CDC& dc)
    : dc_(dc)
{
    font_.mfFontActivate(&dc_);
}

DcChordPainter::~DcChordPainter()
{
    font_.mfFontDeactivate();
}

RECT DcChordPainter::SymbolStringRect(const std::uint8_t* glyphs, int)
{
    return font_.mfSymbolStringRect(reinterpret_cast<const char*>(glyphs), 0);
}

void DcChordPainter::FillRect(const RECT& target, COLORREF colour)
{
    dc_.FillSolidRect(&target, colour);
}

void DcChordPainter::BlitSymbols(
    const std::uint8_t* glyphs, int, int underline, POINT origin, const RECT& clip, COLORREF text)
{
    const COLORREF oldText = dc_.SetTextColor(text);
    // The symbols' masks turn into colour with the background colour for
    // their empty pixels, which the raster operation must read as white (a
    // fill before has left the fill's colour there: on a highlighted row the
    // whole cell would take the text colour).
    const COLORREF oldBack = dc_.SetBkColor(RGB(255, 255, 255));
    CBrush brush(text);
    CBrush* oldBrush = dc_.SelectObject(&brush);
    POINT at = origin;
    bool underlined = false;
    for (const std::uint8_t* g = glyphs; *g != 0; ++g) {
        font_.mfBlitSymbol(&dc_, *g, 0, at, &clip, 0x00B8074A);
        const int width = font_.mfSymbolWidth(*g, 0);
        if (!underlined && underline != 0 && *g == underline) {
            dc_.FillSolidRect(at.x, at.y + 2, width, 1, text);
            underlined = true;
        }
        at.x += width;
    }
    dc_.SelectObject(oldBrush);
    dc_.SetBkColor(oldBack);
    dc_.SetTextColor(oldText);
}
