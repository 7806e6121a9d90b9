/*
 * Draws small pictures of notation choices into owner-drawn items: accidentals, key signatures,
 * notes, clefs, time signatures and font samples. Each of these functions returns 0 without
 * drawing when the item has no DC, and 1 once it is done. The symbol pictures open a PictureScope,
 * which puts the button text colour and a music font on the DC and takes them off again at the
 * end. Some fill the item with the button face first, while the others draw over what is there.
 * The thick-line helpers at the end use whatever pen the DC already holds.
 */
#include "notation/render/symbol_pictures.h"

#include "fontlib/msfont_system.h"
#include "notation/model/timesig.h"
#include "notation/render/system_colours.h"
#include "notation/render/text_fonts.h"
#include "platform/gdi/cdc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
// The four key tables are indexed by fifths + 7, from seven flats at 0 to seven sharps at 14. '-'
// stands for a flat, '+' for a sharp and a space for neither. The tables must stay 15 characters
// long and in step with each other.
constexpr char kMajorLetter[] = "CGDAEBFCGDAEBFC";
constexpr char kMajorAccidental[] = "------       ++";
constexpr char kMinorLetter[] = "AEBFCGDAEBFCGDA";
constexpr char kMinorAccidental[] = "---       +++++";

constexpr UINT kSharpSymbol = 27;
constexpr UINT kFlatSymbol = 28;

// Steps above the middle line of the treble stave at which the sharps (in
// their order) and the flats (in theirs) stand.
constexpr int kTrebleSharps[7] = { 4, 1, 5, 2, -1, 3, 0 };
// Entry 0 is B flat on the middle line itself, entry 1 is E flat three steps above it. A key with
// fewer flats uses the front of the table, so the order matters.
constexpr int kTrebleFlats[7] = { 0, 3, -1, 2, -2, 1, -3 };

// The picture's colours and font, selected for the length of one picture and
// restored afterwards.
class PictureScope {
public:
    // The DC must outlive the scope. The pen and brush are members because GDI needs them alive
    // for as long as they are selected.
    explicit PictureScope(CDC& dc)
        : dc_(dc)
        , pen_(PS_SOLID, 0, SystemColour(COLOR_BTNTEXT))
        , brush_(SystemColour(COLOR_BTNTEXT))
    {
        oldPen_ = dc_.SelectObject(&pen_);
        oldBrush_ = dc_.SelectObject(&brush_);
        oldText_ = dc_.SetTextColor(SystemColour(COLOR_BTNTEXT));
        oldMode_ = dc_.SetBkMode(TRANSPARENT);
        font_.mfFontActivate(&dc_);
    }
    ~PictureScope()
    {
        // The font goes first, then the DC's state in the reverse order of the constructor. The
        // members are destroyed after this body, when the pen and brush are no longer selected.
        font_.mfFontDeactivate();
        dc_.SetBkMode(oldMode_);
        dc_.SetTextColor(oldText_);
        dc_.SelectObject(oldBrush_);
        dc_.SelectObject(oldPen_);
    }
    // A second copy would restore the DC twice, the second time with objects it no longer owns.
    PictureScope(const PictureScope&) = delete;
    PictureScope& operator=(const PictureScope&) = delete;

    MSFONTSYSTEM& Font() { return font_; }
    // x and y give the symbol's origin, not the top left corner of its box. Callers that centre a
    // symbol add the origin from mfSymbolGetInfo.
    int Blit(UINT code, int x, int y)
    {
        return font_.mfBlitSymbol(&dc_, code, 0, { x, y }, nullptr, kSymbolBlitRop);
    }

private:
    CDC& dc_;
    CPen pen_;
    CBrush brush_;
    MSFONTSYSTEM font_;
    CPen* oldPen_ = nullptr;
    CBrush* oldBrush_ = nullptr;
    COLORREF oldText_ = 0;
    int oldMode_ = 0;
};

// Fills the item with the button face (null pen, button-face brush).
void FillButtonFace(CDC& dc, const CRect& rect)
{
    CBrush face(SystemColour(COLOR_BTNFACE));
    CPen* oldPen = static_cast<CPen*>(dc.SelectStockObject(NULL_PEN));
    CBrush* oldBrush = dc.SelectObject(&face);
    dc.Rectangle(&rect);
    // The brush has to be deselected before face is destroyed at the end of the function.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

// Brings a step into 1 to 7: 8 becomes 1 and 0 becomes 7. Adding 7 is needed because % keeps the
// sign in C++: for step 0, -1 % 7 is -1, then 6 after the addition, and 7 in the end.
int WrapStep(int step)
{
    return ((step - 1) % 7 + 7) % 7 + 1;
}

// Counts digits without the sign, since snprintf returns the length written: 12 gives 2.
int DigitCount(int value)
{
    char text[16];
    return std::snprintf(text, sizeof text, "%d", value < 0 ? -value : value);
}
} // namespace

KeyLetters KeyLettersOf(int fifths)
{
    // Values outside -7 to 7 take the outermost key. For -3 the index is 4, which gives E flat
    // major and C minor; for 3 it is 10, which gives A major and F sharp minor.
    const int i = std::clamp(fifths, -7, 7) + 7;
    return { kMajorLetter[i], kMajorAccidental[i], kMinorLetter[i], kMinorAccidental[i] };
}

// Shows the accidental above or below an ornament. The upper one exists for every kind but 3, the
// lower one only for kinds above 2; otherwise type stays 0.
int DrawOrnamentAccidentalPicture(std::uint32_t ornament, int step, bool above, const OwnerDrawItem& item,
    OrnamentAccidentalResolver resolve)
{
    if (item.dc == nullptr)
        return 0;
    CDC& dc = *item.dc;
    FillButtonFace(dc, item.rect);
    const int kind = static_cast<int>(ornament & 0xF);
    int type = 0;
    if (above && kind != 3) {
        const int upper = WrapStep(step + 1);
        // The resolver, when given, decides from the neighbouring step. Without one the type is
        // read from the ornament word: bits 4 to 6 for the upper note, bits 8 to 10 for the lower.
        // For 0x123 with above false, kind is 3 and type is 1.
        type = resolve != nullptr ? resolve(ornament, upper, true) : static_cast<int>((ornament >> 4) & 7);
    } else if (!above && kind > 2) {
        const int lower = WrapStep(step - 1);
        type = resolve != nullptr ? resolve(ornament, lower, false) : static_cast<int>((ornament >> 8) & 7);
    }
    const unsigned code = MSFONT::mfAccidentalSymbol(type, 0);
    PictureScope scope(dc);
    // Code 0 means no symbol: the item is then left as a plain button face.
    if (code != 0) {
        CPoint origin;
        CSize size;
        scope.Font().mfSymbolGetInfo(code, 0, origin, size);
        // Centres the symbol's box, then moves from its corner to its origin. In an item 24 wide,
        // a symbol 8 wide gets its left edge at 8, and origin.x is added to that.
        const int x = item.rect.left + (item.rect.Width() - size.cx) / 2 + origin.x;
        const int y = item.rect.top + (item.rect.Height() - size.cy) / 2 + origin.y;
        scope.Blit(code, x, y);
    }
    return 1;
}

// Draws the accidentals at x, y and the key's name along the bottom of the item. With erase false
// the item keeps its background, so the caller must have prepared it.
int DrawKeySignaturePicture(int fifths, int x, int y, const OwnerDrawItem& item, bool erase)
{
    if (item.dc == nullptr)
        return 0;
    CDC& dc = *item.dc;
    if (erase)
        FillButtonFace(dc, item.rect);
    PictureScope scope(dc);
    const int count = std::min(std::abs(std::clamp(fifths, -7, 7)), 7);
    // Without sharps or flats this is skipped, but the name is still drawn, as "C / Am".
    if (count > 0) {
        MUSICFONTKEYSPEC keys;
        keys.accidentalCode = static_cast<std::int32_t>(fifths > 0 ? kSharpSymbol : kFlatSymbol);
        const int* steps = fifths > 0 ? kTrebleSharps : kTrebleFlats;
        // All seven offsets are filled whatever the key; count alone decides how many accidentals
        // are drawn.
        for (int i = 0; i < 7; ++i)
            keys.offsets[i] = steps[i];
        scope.Font().mfBlitKeySet(&dc, keys, 0, count, { x, y }, kSymbolBlitRop);
    }

    const LOGFONT label = DefaultLabelLogFont();
    CFont font;
    font.CreateFontIndirect(&label);
    // The label font must be selected before the pieces are measured below, as GetTextExtent
    // measures in the current font.
    CFont* oldFont = dc.SelectObject(&font);
    // The name "X / Xm" in pieces: each letter's sharp or flat gets the room
    // of its symbol (and a pixel), so that it stands clear of the slash and
    // of the "m" in a small label font as in a large one.
    const KeyLetters k = KeyLettersOf(fifths);
    struct Piece {
        std::string text; // empty: the sign
        char sign = ' ';
        int width = 0;
    };
    const auto signPiece = [&scope](char accidental) {
        Piece piece { {}, accidental, 0 };
        if (accidental != ' ') {
            CPoint origin;
            CSize size;
            scope.Font().mfSymbolGetInfo(accidental == '+' ? kSharpSymbol : kFlatSymbol, 0, origin, size);
            // Two pixels more than the symbol: it is drawn one pixel in, which leaves one free on
            // either side. A blank sign keeps width 0 and takes no room.
            piece.width = static_cast<int>(size.cx) + 2;
        }
        return piece;
    };
    std::vector<Piece> pieces { { std::string(1, k.major), ' ', 0 }, signPiece(k.majorAccidental), { " / ", ' ', 0 },
        { std::string(1, k.minor), ' ', 0 }, signPiece(k.minorAccidental), { "m", ' ', 0 } };
    int total = 0;
    for (Piece& piece : pieces) {
        if (!piece.text.empty())
            piece.width = static_cast<int>(dc.GetTextExtent(piece.text).cx);
        total += piece.width;
    }
    int at = item.rect.left;
    // Centred when more than one pixel is spare: a name 60 wide in an item of 100 starts 20 in. A
    // name that is too wide starts at the left edge and runs out on the right, so its beginning
    // stays readable.
    if (item.rect.Width() - total > 1)
        at = item.rect.left + (item.rect.Width() - total) / 2;
    const int accidentalY = item.rect.bottom - 6;
    for (const Piece& piece : pieces) {
        if (!piece.text.empty()) {
            // at advances by the measured width, so the extra pixel here does not push the
            // following pieces apart.
            CRect box(at, item.rect.top, at + piece.width + 1, item.rect.bottom);
            dc.DrawText(piece.text, &box, DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP | DT_LEFT);
        } else if (piece.sign != ' ') {
            CPoint origin;
            CSize size;
            const UINT code = piece.sign == '+' ? kSharpSymbol : kFlatSymbol;
            scope.Font().mfSymbolGetInfo(code, 0, origin, size);
            scope.Blit(code, at + 1 + static_cast<int>(origin.x), accidentalY);
        }
        at += piece.width;
    }
    // Must come before the function ends, where font is destroyed.
    dc.SelectObject(oldFont);
    return 1;
}

int DrawNotePicture(const MUSICFONTNOTESPEC& note, const OwnerDrawItem& item)
{
    if (item.dc == nullptr)
        return 0;
    FillButtonFace(*item.dc, item.rect);
    PictureScope scope(*item.dc);
    // The note stands at a fixed point of the DC that does not depend on item.rect.
    scope.Font().mfBlitEntireNote(item.dc, note, { 12, 12 }, kSymbolBlitRop, 5);
    return 1;
}

// Accepts codes 0 to 4. Code 0 has no symbol, so it shows the bare stave, or just the button face
// when withStave is false.
int DrawClefPicture(int clefCode, const OwnerDrawItem& item, bool withStave)
{
    static constexpr UINT kClefSymbols[5] = { 0, 33, 34, 36, 35 };
    if (item.dc == nullptr || clefCode < 0 || clefCode > 4)
        return 0;
    CDC& dc = *item.dc;
    FillButtonFace(dc, item.rect);
    PictureScope scope(dc);
    if (withStave) {
        for (int i = 0; i < 5; ++i) {
            // Gives the lines y = 4, 8, 12, 16 and 20, with the middle one level with the point
            // where the clef is drawn.
            const int y = 12 + (2 * i - 4) * 2;
            dc.MoveTo(12, y);
            dc.LineTo(36, y);
        }
        dc.MoveTo(12, 4);
        // LineTo leaves out its end point, but pixel (12, 20) is already set by the lowest stave
        // line.
        dc.LineTo(12, 20);
    }
    if (kClefSymbols[clefCode] != 0)
        scope.Blit(kClefSymbols[clefCode], 12, 12);
    return 1;
}

// Builds a note from a value of 0 to 7, with 3 standing in for anything outside. Values 0 to 3
// have heads 1 to 4 and later ones keep head 4; stems start at 2 and flags at 4. Value 5, for
// example, gets head 4, a stem of 11 and flag 10.
MUSICFONTNOTESPEC NoteValuePictureSpec(int value)
{
    if (value < 0 || value > 7)
        value = 3;
    MUSICFONTNOTESPEC spec;
    spec.headCode = value == 0 ? 1 : value == 1 ? 2 : value == 2 ? 3 : 4;
    if (value >= 2) {
        spec.stemFlag = 1;
        spec.stemLength = 11;
        spec.flagCode = value >= 4 ? 9 + (value - 4) : 0;
    }
    return spec;
}

// Unlike NoteValuePictureSpec, refuses an index outside 0 to 7 instead of replacing it. On that
// return rect is left as it was.
int DrawNoteValuePicture(int index, const OwnerDrawItem& item, int x, int y, RECT* rect)
{
    if (item.dc == nullptr || index < 0 || index > 7)
        return 0;
    PictureScope scope(*item.dc);
    const MUSICFONTNOTESPEC spec = NoteValuePictureSpec(index);
    scope.Font().mfBlitEntireNote(item.dc, spec, { x, y }, kSymbolBlitRop, 5);
    if (rect != nullptr) {
        CRect r = scope.Font().mfSymbolRect(static_cast<UINT>(spec.headCode), 0);
        r.OffsetRect(x, y);
        // The symbol's rectangle covers the head alone, so the top is raised to the end of the
        // stem: with y = 20 it is 9 or higher up.
        if (spec.stemFlag != 0)
            r.top = std::min<LONG>(r.top, y - spec.stemLength);
        *rect = r;
    }
    return 1;
}

int DrawTimeSignaturePicture(const TIMESIG& time, bool symbols, const OwnerDrawItem& item, int x, int y)
{
    if (item.dc == nullptr)
        return 0;
    PictureScope scope(*item.dc);
    // With symbols set, 4/4 and 2/2 are drawn as single signs. Every other time, and these two
    // without symbols, goes on to the digits.
    if (symbols && time.numerator == 4 && time.denominator == 4) {
        scope.Blit(79, x, y);
        return 1;
    }
    if (symbols && time.numerator == 2 && time.denominator == 2) {
        scope.Blit(80, x, y);
        return 1;
    }
    const int top = DigitCount(time.numerator);
    const int bottom = DigitCount(time.denominator);
    // Moves a single digit right to stand midway against two: in 3/16 the 3 is shifted, in 12/8
    // the 8. With equal digit counts both start at x.
    const int topShift = (top == 1 && bottom == 2) ? 3 : 0;
    const int bottomShift = (bottom == 1 && top == 2) ? 3 : 0;
    scope.Font().mfBlitInteger(item.dc, time.numerator, 0, 6, { x + topShift, y - 6 });
    scope.Font().mfBlitInteger(item.dc, time.denominator, 0, 6, { x + bottomShift, y + 6 });
    return 1;
}

// Null or empty text counts as nothing to draw and returns 0. The sample is written in the given
// font, so no PictureScope is opened.
int DrawTextSample(const char* text, const LOGFONT& font, const OwnerDrawItem& item)
{
    if (item.dc == nullptr || text == nullptr || *text == '\0')
        return 0;
    CDC& dc = *item.dc;
    CFont sample;
    sample.CreateFontIndirect(&font);
    CFont* oldFont = dc.SelectObject(&sample);
    const COLORREF oldText = dc.SetTextColor(SystemColour(COLOR_BTNTEXT));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.TextOut(0, 0, text);
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldText);
    dc.SelectObject(oldFont);
    return 1;
}

void DrawThickHorizontalLine(CDC& dc, int y, int x1, int x2, int count)
{
    count = std::max(count, 1);
    // Stacks one-pixel lines around y. Three lines at y = 10 take rows 9 to 11; four take 9 to 12,
    // the odd one going below. A count under 1 draws one line.
    const int first = y - (count - 1) / 2;
    for (int i = 0; i < count; ++i) {
        dc.MoveTo(x1, first + i);
        dc.LineTo(x2, first + i);
    }
}

void DrawThickVerticalLine(CDC& dc, int x, int y1, int y2, int count)
{
    count = std::max(count, 1);
    // Centred as in the horizontal case, with the odd line of an even count going to the right.
    const int first = x - (count - 1) / 2;
    for (int i = 0; i < count; ++i) {
        dc.MoveTo(first + i, y1);
        dc.LineTo(first + i, y2);
    }
}

void DrawThickSlantedLine(CDC& dc, int x1, int y1, int x2, int y2, int count, int placement)
{
    count = std::max(count, 1);
    // Placement 8 puts the lines just above the given points, 4 centres them, and anything else
    // starts at the points and goes down. For count 4 the offsets run from -4 to -1, from -2 to 1,
    // and from 0 to 3.
    const int e = placement == 8 ? -count : (placement == 4 ? -count / 2 : 0);
    for (int i = 0; i < count; ++i) {
        // The copies are shifted vertically only, so the steeper the line, the thinner it looks
        // for the same count.
        dc.MoveTo(x1, y1 + e + i);
        dc.LineTo(x2, y2 + e + i);
    }
}

int DrawLineWithWidth(CDC& dc, POINT from, POINT to, int width, unsigned align)
{
    return MSFONT::mfDrawLineWithWidth(&dc, from, to, width, align);
}
