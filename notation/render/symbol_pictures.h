// Symbol pictures: small pictures of music symbols that the user interface
// draws outside the score (the note-value tool buttons, the clef list, the
// key- and time-signature displays of the spin controls, the note of the
// tempo controls, the accidental of the ornament dialog, text samples), and
// the thick-line primitives the score drawer builds stems, strokes, beams and
// wedges from.
//
// Every picture is drawn with a temporary bitmap system music font (so the
// system font must be loaded, SxwfSystemFontLoad), in the desktop's button
// colours (background COLOR_BTNFACE, symbols and lines COLOR_BTNTEXT),
// symbols blitted with the stencil raster operation, into the device context
// of an owner-drawn control. The pen, brush, colours and font of the device
// context are restored. User-interface thread.
#pragma once

#include "fontlib/music_font_records.h"
#include "platform/core/geometry.h"
#include "platform/gdi/gdi_types.h"

#include <cstdint>
#include <string>

class CDC;
struct TIMESIG;

// What an owner-draw handler hands over: the control's device context and
// the rectangle to draw in.
struct OwnerDrawItem {
    CDC* dc = nullptr;
    CRect rect;
};

// The key letters of a key (fifths -7..+7): the major and minor key's
// letter and accidental ('-' flat, '+' sharp, ' ' natural); key values
// outside -7..+7 are clamped.
struct KeyLetters {
    char major;
    char majorAccidental;
    char minor;
    char minorAccidental;
};
KeyLetters KeyLettersOf(int fifths);

// The accidental type (1..6, 0 none) an ornament shows for its neighbour note
// at scale step `neighbourStep` (1..7), above or below. Without a resolver the
// type stored in the ornament word is shown (bits 4-6 above, 8-10 below).
using OrnamentAccidentalResolver = int (*)(std::uint32_t ornament, int neighbourStep, bool above);

// The accidental of an ornament, centred in the item on a button-face
// background: above when the kind (bits 0-3) is not 3, of the upper note
// (step + 1, 7 wrapping to 1); below when the kind is above 2, of the lower
// note (step - 1, 1 wrapping to 7). Returns 1 (0 without a device context).
int DrawOrnamentAccidentalPicture(std::uint32_t ornament, int step, bool above, const OwnerDrawItem& item,
    OrnamentAccidentalResolver resolve = nullptr);
// The key's accidentals (treble positions) at (x, y), then the key letters in
// the default label font at the bottom of the item (centred when there is
// more than one pixel of room) with the letters' accidentals just right of
// them, 6 pixels above the text bottom. With `erase` the item is filled with
// the button face first. 0 without a device context, else 1.
int DrawKeySignaturePicture(int fifths, int x, int y, const OwnerDrawItem& item, bool erase);
// The item filled with button face and the whole note at (12, 12) (stem
// flags 5). 0 without a device context, else 1.
int DrawNotePicture(const MUSICFONTNOTESPEC& note, const OwnerDrawItem& item);
// Button-face background; with the stave five lines from x 12 to 36 at y =
// 12 + (2i - 4) x 2 and a vertical line at x 12 from y 4 to 20; then the
// clef at (12, 12): treble 33, bass 34, alto 36, tenor 35, none nothing.
// Clef codes above 4 draw nothing and return 0; else 1.
int DrawClefPicture(int clefCode, const OwnerDrawItem& item, bool withStave);
// The note of a note value 0 (breve) .. 7 (hemidemisemiquaver) as the
// note-value pictures show it: its head, from the crotchet on a stem 11
// pixels up, from the quaver on its flags. Other values give the crotchet.
MUSICFONTNOTESPEC NoteValuePictureSpec(int value);
// That note with its head at (x, y); `rect`, when given, receives the
// note's rectangle there (its head's rectangle reaching up to the stem's
// end). Values outside 0..7 draw nothing (0); else 1.
int DrawNoteValuePicture(int index, const OwnerDrawItem& item, int x, int y, RECT* rect = nullptr);
// With `symbols` 4/4 as the common-time sign (79) and 2/2 as cut time (80);
// otherwise the numerator 6 pixels above and the denominator 6 below y in
// music-font digits 6 apart, a one-digit number beside a two-digit one moved
// right by 3. 0 without a device context, else 1.
int DrawTimeSignaturePicture(const TIMESIG& time, bool symbols, const OwnerDrawItem& item, int x, int y);
// The text at (0, 0) in the font in button-text colour; nothing (0) for a
// null or empty text.
int DrawTextSample(const char* text, const LOGFONT& font, const OwnerDrawItem& item);

// `count` (at least one) one-pixel horizontal lines from x1 to x2, one pixel
// apart, the first at y - (count - 1) / 2, in the current pen.
void DrawThickHorizontalLine(CDC& dc, int y, int x1, int x2, int count);
// The same vertically: lines from x - (count - 1) / 2 on, each from y1 to y2.
void DrawThickVerticalLine(CDC& dc, int x, int y1, int y2, int count);
// `count` (at least one) parallel lines from (x1, y1 + e + i) to (x2, y2 + e
// + i), i = 0..count-1, e = -count for placement 8 (the band above the
// line), -count / 2 for placement 4 (centred), 0 otherwise (below).
void DrawThickSlantedLine(CDC& dc, int x1, int y1, int x2, int y2, int count, int placement);
// MSFONT::mfDrawLineWithWidth: the line `width` times, one pixel apart,
// aligned 0 left, 1 centred, 2 right.
int DrawLineWithWidth(CDC& dc, POINT from, POINT to, int width, unsigned align);
