// MSFONT: the abstract music font, with its virtual measuring and drawing
// operations.
//
// A symbol is named by its symbol code (0 to 157; codes are read as unsigned
// bytes, and a code of 158 or more draws and measures nothing) and a symbol
// set (0 normal, bit value 1 bold, bit value 2 cue size). Positions and sizes
// are device units of the device context drawn on, y growing downwards. The
// virtual operations are declared in the order of their table slots, which
// the notation program relies on. Objects are used on the user-interface
// thread only; the notation program creates them with the constructors and
// deletes them through the virtual destructor.
#pragma once

#include "fontlib/music_font_records.h"
#include "fontlib/music_font_table.h"
#include "fontlib/sxw_font_header.h"
#include "platform/core/export.h"
#include "platform/core/geometry.h"

class CDC;

// The raster operation the drawer passes to every blit: the selected brush
// where a symbol's bitmap is black, the destination kept elsewhere.
constexpr DWORD kSymbolBlitRop = 0x00B8074A;

class SX_EXPORT MSFONT {
public:
    // Sets the target cell: the size of one cell (one note-head width by one
    // pitch step) at which this object draws.
    MSFONT(int cellWidth, int cellHeight);
    MSFONT(const MSFONT& other);
    MSFONT& operator=(const MSFONT& other);

    // ---- slots 0 to 4 ----
    virtual ~MSFONT();
    virtual bool mfIsGlyph() const; // false in every class
    virtual bool mfIsOriginal() const; // false in every class
    virtual bool mfIsSystem() const; // true for the bitmap system font
    virtual bool mfIsStd() const; // true for the TrueType music font

    // ---- slots 5 to 12: drawing built on mfBlitSymbol ----
    // Draws a note from parts; `at` is the end of the stem. align bits 0-1:
    // 1 centres the head on `at`, 2 ends it there; bits 2-3 (0xC) set the
    // head's distance from `at` (4: half way, others: one cell). The stem is
    // drawn up from the head for a positive stem length, down otherwise.
    // Returns 1, or 0 for a null `dc`.
    virtual int mfBlitEntireNote(CDC* dc, const MUSICFONTNOTESPEC& spec, POINT at, DWORD rop, UINT align);
    // Draws `value` ("%d") as mfBlitNumber does; returns the digits drawn.
    virtual int mfBlitInteger(CDC* dc, int value, int style, int step, POINT at);
    // Draws the accidentals first..end-1 of a key set (at most seven), each
    // raised by its offset in target cell heights, one after the other.
    // Returns the total advance.
    virtual int mfBlitKeySet(CDC* dc, const MUSICFONTKEYSPEC& spec, int first, int end, POINT at, DWORD rop);
    // Draws the leading decimal digits of `digits` as symbols 37 + d (style 1:
    // 47 + d), `step` apart. Returns the number of digits (0 for null).
    virtual int mfBlitNumber(CDC* dc, const char* digits, int style, int step, POINT at);
    // Draws `main` at `at`, with `above` (when not 0) centred over it and
    // `below` (when not 0) centred under it. Returns 0.
    virtual int mfBlitOrnament(CDC* dc, UINT main, UINT above, UINT below, UINT set, POINT at);
    // Draws a tempo mark: the beat note and " =%d" of the beats per minute.
    // Returns the note's result.
    virtual int mfBlitTempo(CDC* dc, const MUSICFONTTEMPOSPEC& spec, POINT at, DWORD rop);
    // Draws a zero-ended string of codes one by one, each followed by the
    // chord character gap (code 111 by one more); underlines the first symbol
    // equal to `marked`. Returns the total advance.
    virtual int mfBlitSymbolArrayExplicitly(
        CDC* dc, const char* codes, UINT set, UINT marked, POINT at, const RECT* clip, DWORD rop);
    // Draws a figure of lines in the current pen: 1 a stroke ending in an
    // arrow, 2 a cross, 3 a tick, 4 nothing (a width only), 5 the arrow with a
    // circle. Returns the figure's width (see the implementation for each).
    virtual int mfBlitSymbolVector(CDC* dc, UINT kind, UINT set, POINT at, const RECT* clip, DWORD rop);

    // ---- slots 13 to 18: drawing and activation ----
    // Draws one symbol with its reference point at `at`; returns the distance
    // from `at` to the symbol's right edge (0 when nothing can be drawn).
    virtual int mfBlitSymbol(CDC* dc, UINT code, UINT set, POINT at, const RECT* clip, DWORD rop) = 0;
    // Draws a zero-ended string of codes; returns its width.
    virtual int mfBlitSymbolArray(CDC* dc, const char* codes, UINT set, POINT at, const RECT* clip, DWORD rop)
        = 0;
    virtual int mfFontActivate(CDC* dc) = 0;
    virtual void mfFontDeactivate() = 0;
    virtual int mfFontAdopt(CDC* dc) = 0;
    virtual int mfFontUnadopt() = 0;

    // ---- slots 19 to 37: header values ----
    virtual int mfBarGap() const = 0;
    virtual int mfBeamGap(int narrow) const = 0;
    virtual int mfBeamThickness(int narrow) const = 0;
    virtual int mfBowThickness() const = 0; // half the beam thickness, at least 2
    virtual int mfChdCharGap() const = 0;
    virtual int mfCueDen() const = 0;
    virtual int mfCueNum() const = 0;
    virtual int mfIsScalable() const = 0;
    virtual int mfIsSysFont() const = 0;
    virtual int mfLineThickness() const = 0;
    virtual int mfStemThickness() const = 0;
    virtual int mfTickLength(int narrow) const = 0;
    virtual int mfThickBarThickness() const = 0;
    virtual int mfThinBarThickness() const = 0;
    virtual CSize mfFontCellArea() const = 0;
    virtual int mfFontCellHeight() const = 0;
    virtual int mfFontCellWidth() const = 0;
    virtual const SXWFONTHEADER& mfHeader() const = 0;
    virtual int mfFontId() const = 0;

    // ---- slots 38 to 44: symbol measures ----
    virtual void mfSymbolGetInfo(UINT code, UINT set, CPoint& origin, CSize& size) const = 0;
    virtual CPoint mfSymbolOrigin(UINT code, UINT set) const = 0;
    // The symbol's rectangle for a cell of (cellWidth, cellHeight) with its
    // reference point at `at`.
    virtual CRect mfSymbolRect(UINT code, UINT set, POINT at, int cellWidth, int cellHeight) const = 0;
    // (-origin x, -origin y, width - origin x, height - origin y).
    virtual CRect mfSymbolRect(UINT code, UINT set) const = 0;
    virtual int mfSymbolDepth(UINT code, UINT set) const = 0;
    virtual int mfSymbolWidth(UINT code, UINT set) const = 0;
    virtual CSize mfSymbolSize(UINT code, UINT set) const = 0;

    // ---- non-virtual members ----
    // Sets the target cell; returns the previous one.
    CSize mfTargetCellSet(CSize cell);
    // A new object of the same class made by its copy constructor (the caller
    // deletes it); null for any other class.
    MSFONT* mfCopy() const;
    // The bounding rectangle of a row of symbols laid out as
    // mfBlitSymbolArrayExplicitly lays them out; (0, 0, 0, 0) for an empty
    // or null string.
    CRect mfSymbolStringRect(const char* codes, UINT set) const;
    // The symbol code of accidental type 1 to 6 (style 1: the small forms);
    // 0 for any other type.
    static unsigned mfAccidentalSymbol(int type, int style);
    // Draws a line `width` (at least 1) times, shifted one unit right each
    // time, starting at an x offset of 0 (align 0), -width/2 (align 1) or
    // -width (align 2). Returns 1 (0 for a null dc).
    static int mfDrawLineWithWidth(CDC* dc, POINT from, POINT to, int width, UINT align);

protected:
    CSize mfTargetCellArea() const { return { m_targetCellWidth, m_targetCellHeight }; }
    // mfBlitEntireNote with the head width given.
    int BlitEntireNote(
        CDC* dc, const MUSICFONTNOTESPEC& spec, POINT at, DWORD rop, UINT align, int headWidth);
    // The header, or an all-zero header when the object has none.
    const SXWFONTHEADER& HeaderOrZero() const;

    std::int32_t m_targetCellWidth = 0;
    std::int32_t m_targetCellHeight = 0;
    SXWFONTHEADER* m_header = nullptr; // owned by MSFONTSTD, shared for MSFONTSYSTEM
    std::int16_t m_widthScale = 0;
};
