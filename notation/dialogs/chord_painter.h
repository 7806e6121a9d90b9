// DcChordPainter: chord symbols drawn on a device context in the bitmap
// system music font (what the chord buttons and chord lists of the dialogs
// use). Lives for one drawing; user-interface thread.
#pragma once

#include "fontlib/msfont_system.h"
#include "notation/model/chord_name.h"

class CDC;

class DcChordPainter : public ChordGlyphPainter {
public:
    explicit DcChordPainter(CDC& dc);
    ~DcChordPainter() override;

    RECT SymbolStringRect(const std::uint8_t* glyphs, int size) override;
    void FillRect(const RECT& target, COLORREF colour) override;
    void BlitSymbols(const std::uint8_t* glyphs, int size, int underline, POINT origin, const RECT& clip,
        COLORREF text) override;

private:
    CDC& dc_;
    MSFONTSYSTEM font_;
};
