// Chord name spelling: a chord word, the key its root degree is written in
// and a ChordStyle become a 15-character code string of fixed layout
// (ChordCode), the code string becomes a string of music-font symbol codes
// (CodeToGlyphs: 109 "sus", 110-119 digits, 120-126 letters A-G, 127 minor,
// 128 degree sign, 129 half-diminished, 130 triangle, 131 plus, 132 minus,
// 133 "dim", 134 "aug", 135 "maj", 136 "add", 137 double sharp, 138 sharp,
// 140 flat, 141 double flat; zero-ended), and the symbols become plain
// Windows-1252 text (GlyphsToText). The spelling functions are pure and
// thread-safe.
//
// Drawing and measuring go through the bitmap system music font: the
// drawing takes a ChordGlyphPainter that the renderer implements over its
// device context and font; the widths ask the installed application services
// (AppServices::SystemSymbolStringRect and SystemFontCellWidth) and, with no
// music font available, count one note width per symbol.
#pragma once

#include "notation/model/chord_style.h"
#include "notation/model/key.h"
#include "notation/model/note.h"
#include "platform/core/geometry.h"

#include <cstdint>
#include <string>

struct ChordRecord;

// The 15-character code string (positions: 0 root letter, 1 alteration,
// 2 quality, 3 added note, 4 sign before the top extension, 5 top
// extension, 6-7 fifth sign, 8-9 inner major seventh, 10-11 inner ninth,
// 12 suspension).
std::string ChordCode(const NOTE* word, KEY key, ChordStyle style);
// ' ', '.', '&' and '!': code characters that add nothing to the symbols.
bool IsBlankCodeChar(char c);
// The zero-ended symbol string of a code string (the terminator is the
// string's own; the bytes are symbol codes).
std::string CodeToGlyphs(const std::string& code);
// The text forms of the symbols, in order (symbols without one are skipped).
std::string GlyphsToText(const std::string& glyphs);
// CodeToGlyphs when asGlyphs, else GlyphsToText of it.
std::string ChordNameFromCode(const std::string& code, bool asGlyphs);
std::string ChordNameString(const NOTE* word, KEY key, ChordStyle style, bool asGlyphs);
// The 11-character key that orders chord names by root, alteration, quality
// and extensions (the chord list's sort key).
std::string ChordSortKey(const NOTE* word, KEY key, ChordStyle style);

// What drawing a chord name needs of a device and the bitmap system music
// font; the renderer implements it over its device context.
class ChordGlyphPainter {
public:
    virtual ~ChordGlyphPainter() = default;
    // Bounding rectangle of the zero-ended symbol string at the symbol size.
    virtual RECT SymbolStringRect(const std::uint8_t* glyphs, int size) = 0;
    // Fills the rectangle with a solid colour.
    virtual void FillRect(const RECT& target, COLORREF colour) = 0;
    // Draws the symbols one after another from the origin in the text colour
    // (symbol set 0, raster operation 0x00B8074A: the colour where a symbol
    // is set, the destination kept elsewhere), clipped to the rectangle,
    // underlining the first symbol equal to underline (0 for none).
    virtual void BlitSymbols(
        const std::uint8_t* glyphs, int size, int underline, POINT origin, const RECT& clip, COLORREF text)
        = 0;
};

// Fills the target with the background colour and draws the symbols centred
// in it in the text colour.
void ChordGlyphsDraw(ChordGlyphPainter& painter, const RECT& target, const std::string& glyphs, COLORREF text,
    COLORREF background, int size, int underline);
// ChordNameString as symbols, then ChordGlyphsDraw.
void ChordNameDraw(const NOTE* word, KEY key, ChordStyle style, ChordGlyphPainter& painter,
    const RECT& target, COLORREF text, COLORREF background, int size, int underline);
// The same for a chord record in its own key.
void ChordRecordDraw(const ChordRecord& record, ChordStyle style, ChordGlyphPainter& painter,
    const RECT& target, COLORREF text, COLORREF background, int size, int underline);
// The width of the chord name's symbols in tenths of a note width, and in
// note widths, rounded up (see the header comment for the font used).
int ChordNameWidthTenths(const NOTE* word, KEY key, ChordStyle style, int size);
int ChordNameWidth(const NOTE* word, KEY key, ChordStyle style, int size);
