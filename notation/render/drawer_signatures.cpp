// Clefs, key signatures, time signatures and numbers in music-font digits.
#include "notation/render/score_drawer.h"

#include "fontlib/msfont.h"
#include "notation/model/clef.h"
#include "notation/model/key.h"
#include "platform/gdi/cdc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {
// Full-size and small (clef change) symbols of a clef; 0 when it has none.
unsigned ClefSymbol(CLEF clef, bool small)
{
    // The small symbols sit 70 above the full-size ones (33 and 103 for treble); percussion has
    // one symbol that serves both sizes.
    switch (ClefCode(clef)) {
    case kClefTreble:
        return small ? 103 : 33;
    case kClefBass:
        return small ? 104 : 34;
    case kClefTenor:
        return small ? 105 : 35;
    case kClefAlto:
        return small ? 106 : 36;
    case kClefPercussion:
        return 151;
    default:
        return 0;
    }
}

// Clefs outside this range draw no signature and no naturals. The test compares clef codes, so
// renumbering the kClef constants changes which clefs pass.
bool ClefCarriesKey(CLEF clef)
{
    const int code = ClefCode(clef);
    return code >= kClefTreble && code <= kClefTenor;
}
} // namespace

// Returns 1 when a clef was drawn and 0 when its code has no symbol. Only small == 1 selects the
// small form; any other value gives full size.
int CScoreDrawer::DrawClefCore(CLEF clef, int small, DrawPosition p)
{
    const unsigned code = ClefSymbol(clef, small == 1);
    if (code == 0)
        return 0;
    DrawSymbol(code, 0, p);
    // Only the sign of extra counts: positive puts symbol 87 over the clef, negative under it.
    if (clef.extra != 0) {
        const CPoint origin = SymbolOrigin(code, 0);
        const CSize size = SymbolSize(code, 0);
        const CSize eight = SymbolSize(87, 0);
        const int u = metrics_.UnitY();
        DrawPosition q = p;
        // Shifts right by three quarters of the difference in widths, taken from the clef's left
        // edge: widths of 40 and 8 with an origin of 0 give 24.
        q.x += (size.cx - eight.cx) * 3 / 4 - origin.x;
        if (clef.extra > 0)
            q.y -= u + origin.y;
        else
            q.y += u + size.cy + eight.cy - origin.y;
        DrawSymbol(87, 0, q);
    }
    return 1;
}

int CScoreDrawer::DrawClef(CLEF clef, int small, DrawPosition p)
{
    return DrawClefCore(clef, small, p);
}

int CScoreDrawer::DrawClefColoured(CLEF clef, int small, DrawPosition p, int strand, int visibilityClass)
{
    return DrawInStrandColours(strand, visibilityClass, 1, [&] { return DrawClefCore(clef, small, p); });
}

// Draws accidentals first up to but not including last, and returns the blit's result, which
// DrawNaturals uses as a width. Positive keys pass kind and order 1, negative keys pass 2 for
// both, and naturals pass kind 3 with the order of the key they cancel.
int CScoreDrawer::DrawKeySet(int symbolKind, int order, int first, int last, CLEF clef, DrawPosition p)
{
    if (musicFont_ == nullptr || dc_ == nullptr || first >= last)
        return 0;
    const KeySignatureLayoutRecord layout = KeySignatureLayout(clef, symbolKind, order);
    MUSICFONTKEYSPEC spec;
    spec.accidentalCode = layout.symbol;
    for (int i = 0; i < MUSICFONTKEYSPEC::kMaxAccidentals; ++i)
        spec.offsets[i] = layout.positions[i];
    return musicFont_->mfBlitKeySet(dc_, spec, first, last, JustifiedPosition(p), kSymbolBlitRop);
}

// The sign of signedStart picks the order of accidentals and its size is the one-based place of
// the first to cancel. Going from key 4 to key 2 passes 3 and a count of 2, which draws indexes 2
// and 3. The end is capped at the seven accidentals a key can have.
int CScoreDrawer::DrawNaturals(CLEF clef, int signedStart, int count, DrawPosition p)
{
    if (count <= 0 || signedStart == 0 || !ClefCarriesKey(clef))
        return 0;
    const int order = signedStart > 0 ? 1 : 2;
    const int first = std::abs(signedStart) - 1;
    const int last = std::min(first + count, 7);
    const int width = DrawKeySet(3, order, first, last, clef, p);
    return width + metrics_.UnitX() / 6;
}

// Naturals come first and cancel only what the new key drops: the surplus when the sign stays the
// same, the whole old key when it changes. A key that grows on its own side, such as 2 to 4, gets
// none. The result is a symbol count, not the width drawn.
int CScoreDrawer::DrawKeyChange(CLEF clef, KEY newKey, KEY previousKey, DrawPosition p)
{
    if (!ClefCarriesKey(clef))
        return 0;
    int w = 0;
    if (newKey > 0) {
        if (previousKey > newKey)
            w += DrawNaturals(clef, newKey + 1, previousKey - newKey, p);
        else if (previousKey < 0)
            w += DrawNaturals(clef, -1, -previousKey, p);
        DrawPosition q = p;
        // The new signature starts after the naturals; w is 0 when there were none.
        q.offset += w;
        DrawKeySet(1, 1, 0, newKey, clef, q);
    } else if (newKey < 0) {
        if (previousKey < newKey)
            w += DrawNaturals(clef, newKey - 1, newKey - previousKey, p);
        else if (previousKey > 0)
            w += DrawNaturals(clef, 1, previousKey, p);
        DrawPosition q = p;
        q.offset += w;
        DrawKeySet(2, 2, 0, -newKey, clef, q);
    } else if (previousKey > 0) {
        DrawNaturals(clef, 1, previousKey, p);
    } else if (previousKey < 0) {
        DrawNaturals(clef, -1, -previousKey, p);
    }
    return KeyChangeSymbolCount(previousKey, newKey);
}

int CScoreDrawer::DrawKeyChangeColoured(
    CLEF clef, KEY newKey, KEY previousKey, DrawPosition p, int strand, int visibilityClass)
{
    return DrawInStrandColours(strand, visibilityClass, 0, [&] { return DrawKeyChange(clef, newKey, previousKey, p); });
}

int CScoreDrawer::DrawTimeSignature(const TIMESIG& ts, DrawPosition p, bool signAllowed)
{
    const int n = ts.numerator;
    const int d = ts.denominator;
    if (signAllowed && n == d && (n == 4 || n == 2)) {
        DrawSymbol(n == 4 ? 79u : 80u, 0, p);
        return 1;
    }
    // Digit counts are told apart only as one or two, so both numbers are taken to be below 100.
    const int cn = n < 10 ? 1 : 2;
    const int cd = d < 10 ? 1 : 2;
    const int x = metrics_.UnitX();
    DrawPosition top = RaisePosition(p, 2);
    DrawPosition bottom = RaisePosition(p, -2);
    // Centres the shorter number by half a digit: in 12/8 with a unit of 10 the 12 has digits at 0
    // and 10, and the 8 stands at 5.
    if (cn < cd)
        top.offset += x / 2;
    else if (cd < cn)
        bottom.offset += x / 2;
    DrawNumber(n, 0, x, top);
    DrawNumber(d, 0, x, bottom);
    return std::max(cn, cd);
}

int CScoreDrawer::DrawTimeSignatureColoured(
    const TIMESIG& ts, DrawPosition p, bool signAllowed, int strand, int visibilityClass)
{
    return DrawInStrandColours(strand, visibilityClass, 0, [&] { return DrawTimeSignature(ts, p, signAllowed); });
}

namespace {

// Music-font symbols of the figures: the minus sign and the digits 0 to 9 that
// follow each zero (the time-signature set and the small set of bar numbers and
// multiplets).
constexpr unsigned kSymbolMinus = 132;
constexpr unsigned kSymbolTimeDigitZero = 37;
constexpr unsigned kSymbolSmallDigitZero = 47;

// The symbols of value, minus sign first; their count.
int NumberSymbols(int value, int digitSet, unsigned (&symbols)[16])
{
    // The longest 32-bit value, -2147483648, takes 11 characters, so both this buffer and the 16
    // symbols have room.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    const unsigned zero = digitSet == 1 ? kSymbolSmallDigitZero : kSymbolTimeDigitZero;
    int count = 0;
    for (const char* c = text; *c == '-' || (*c >= '0' && *c <= '9'); ++c)
        symbols[count++] = *c == '-' ? kSymbolMinus : zero + static_cast<unsigned>(*c - '0');
    return count;
}

} // namespace

// Digits advance by a fixed step whatever their own widths. With digit set 1 and an advance of 10,
// -12 draws symbols 132, 48 and 49 and reports a width of 30.
int CScoreDrawer::DrawNumber(int value, int digitSet, int advance, DrawPosition p, int* width)
{
    unsigned symbols[16];
    const int count = NumberSymbols(value, digitSet, symbols);
    for (int i = 0; i < count; ++i) {
        DrawSymbol(symbols[i], 0, p);
        p.offset += advance;
    }
    if (width != nullptr)
        *width = count * advance;
    return count;
}

int CScoreDrawer::NumberWidth(int value, int advance, int* width)
{
    unsigned symbols[16];
    // The digit set does not affect the count, so 0 serves for either; the width must stay the
    // same formula as in DrawNumber.
    const int count = NumberSymbols(value, 0, symbols);
    if (width != nullptr)
        *width = count * advance;
    return count;
}
