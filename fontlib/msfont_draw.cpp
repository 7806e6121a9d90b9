// MSFONT: the drawing operations built on mfBlitSymbol.
#include "fontlib/msfont.h"

#include "fontlib/sxw_font_api.h"
#include "platform/gdi/cdc.h"

#include <cstdio>
#include <cstdlib>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// `v` scaled by num / den (v itself when den is 0).
int Ratio(int v, int num, int den)
{
    // The product is formed in 64 bits so that it cannot overflow before the division, which
    // truncates towards zero: 7 scaled by 2 / 3 gives 4.
    return den != 0 ? static_cast<int>(static_cast<long long>(v) * num / den) : v;
}

} // namespace

int MSFONT::mfDrawLineWithWidth(CDC* dc, POINT from, POINT to, int width, UINT align)
{
    if (dc == nullptr)
        return 0;
    if (width < 1)
        width = 1;
    int offset = 0;
    // Width 3 gives offset -1 and columns -1, 0 and 1; an even width puts the extra column on the
    // left, so width 2 gives -1 and 0.
    if (align == 1)
        offset = -width / 2;
    else if (align == 2)
        offset = -width;
    for (int i = 0; i < width; ++i) {
        dc->MoveTo(from.x + offset + i, from.y);
        dc->LineTo(to.x + offset + i, to.y);
    }
    return 1;
}

// Works out the head position first, then hangs the stem, flag and dot on it. The head width comes
// from the caller because it decides both the alignment and the column of an upward stem.
int MSFONT::BlitEntireNote(CDC* dc, const MUSICFONTNOTESPEC& spec, POINT at, DWORD rop, UINT align, int w)
{
    if (dc == nullptr)
        return 0;
    const UINT set = static_cast<UINT>(spec.set);
    int s = spec.stemLength;
    // Cue-size symbols are smaller, so the stem is shortened by the same cue ratio; its sign, and
    // with it the direction, is kept for a positive ratio.
    if ((set & 2u) != 0)
        s = Ratio(s, mfCueNum(), mfCueDen());
    // By default the head lies a full stem length from `at`, which puts the far end of the stem
    // exactly on `at`. With align bits 4, a cell height of 8 and a stem of 28 give (8 + 28) / 2 -
    // 8 = 10.
    int h = std::abs(s);
    if ((align & 0xCu) != 0)
        h = (align & 0xCu) == 4 ? (m_targetCellHeight + std::abs(s)) / 2 - m_targetCellHeight
                                : m_targetCellHeight;
    int x = at.x;
    if ((align & 3u) == 1)
        x -= w / 2;
    else if ((align & 3u) == 2)
        x -= w;
    int headY, stemX;
    // A length of 0 counts as a downward stem. Downward stems use the head's left column, upward
    // ones its last column, hence the - 1. Since y grows downwards, headY - s is the free end in
    // both directions.
    if (s < 1) {
        headY = at.y - h;
        stemX = x;
    } else {
        headY = at.y + h;
        stemX = x + w - 1;
    }
    if (spec.headCode != 0)
        mfBlitSymbol(dc, static_cast<UINT>(spec.headCode), set, { x, headY }, nullptr, rop);
    // The flag sits on the free end of the stem, so without a stem it is not drawn even if a flag
    // code is given.
    if (spec.stemFlag != 0) {
        mfDrawLineWithWidth(dc, { stemX, headY }, { stemX, headY - s }, mfStemThickness(), 1);
        if (spec.flagCode != 0)
            mfBlitSymbol(dc, static_cast<UINT>(spec.flagCode), set, { stemX, headY - s }, nullptr, rop);
    }
    // The dot starts one and a third target cells right of the head's x: a cell width of 9 puts it
    // at x + 12.
    if (spec.dotCode != 0)
        mfBlitSymbol(
            dc, static_cast<UINT>(spec.dotCode), set, { x + m_targetCellWidth * 4 / 3, headY }, nullptr, rop);
    return 1;
}

int MSFONT::mfBlitEntireNote(CDC* dc, const MUSICFONTNOTESPEC& spec, POINT at, DWORD rop, UINT align)
{
    return BlitEntireNote(
        dc, spec, at, rop, align, mfSymbolWidth(static_cast<UINT>(spec.headCode), spec.set));
}

int MSFONT::mfBlitInteger(CDC* dc, int value, int style, int step, POINT at)
{
    // The longest int takes 11 characters with its sign, so 16 bytes hold any value. A negative
    // value draws nothing and returns 0, because mfBlitNumber stops at the minus sign.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return mfBlitNumber(dc, text, style, step, at);
}

int MSFONT::mfBlitKeySet(CDC* dc, const MUSICFONTKEYSPEC& spec, int first, int end, POINT at, DWORD rop)
{
    // A key set holds seven offsets; indexes outside them are not read.
    if (first < 0)
        first = 0;
    if (end > MUSICFONTKEYSPEC::kMaxAccidentals)
        end = MUSICFONTKEYSPEC::kMaxAccidentals;
    int x = at.x;
    for (int i = first; i < end; ++i) {
        const POINT p { x, at.y - spec.offsets[i] * m_targetCellHeight };
        x += mfBlitSymbol(dc, static_cast<UINT>(spec.accidentalCode), 0, p, nullptr, rop);
        if (x < m_targetCellWidth - 1)
            x += 1;
    }
    return x - at.x;
}

int MSFONT::mfBlitNumber(CDC* dc, const char* digits, int style, int step, POINT at)
{
    if (digits == nullptr)
        return 0;
    const UINT base = style == 1 ? 47 : 37;
    int count = 0;
    for (const char* p = digits; IsDigit(*p); ++p, ++count)
        mfBlitSymbol(dc, base + static_cast<UINT>(*p - '0'), 0, { at.x + step * count, at.y }, nullptr,
            kSymbolBlitRop);
    return count;
}

int MSFONT::mfBlitOrnament(CDC* dc, UINT main, UINT above, UINT below, UINT set, POINT at)
{
    // Measures are in the font's own cell units, so each offset is computed there and only then
    // scaled by Ratio to the target cell.
    CPoint mo, ao, bo;
    CSize ms, as, bs;
    mfSymbolGetInfo(main, set, mo, ms);
    mfSymbolGetInfo(above, set, ao, as);
    mfSymbolGetInfo(below, set, bo, bs);
    const CSize cell = mfFontCellArea();
    mfBlitSymbol(dc, main, set, at, nullptr, kSymbolBlitRop);
    if (above != 0) {
        const int dx = Ratio((ms.cx - as.cx) / 2 + ao.x - mo.x, m_targetCellWidth, cell.cx);
        // Lifts `above` until its bottom edge meets the top edge of `main`. With main's origin y
        // at 6 and an upper symbol 4 high with origin y 3, the lift is 6 + 4 - 3 = 7 before
        // scaling.
        const int dy = Ratio(mo.y + as.cy - ao.y, m_targetCellHeight, cell.cy);
        mfBlitSymbol(dc, above, set, { at.x + dx, at.y - dy }, nullptr, kSymbolBlitRop);
    }
    if (below != 0) {
        const int dx = Ratio((ms.cx - bs.cx) / 2 + bo.x - mo.x, m_targetCellWidth, cell.cx);
        // The mirror case: the top edge of `below` meets the bottom edge of `main`.
        const int dy = Ratio(ms.cy + bo.y - mo.y, m_targetCellHeight, cell.cy);
        mfBlitSymbol(dc, below, set, { at.x + dx, at.y + dy }, nullptr, kSymbolBlitRop);
    }
    return 0;
}

int MSFONT::mfBlitTempo(CDC* dc, const MUSICFONTTEMPOSPEC& spec, POINT at, DWORD rop)
{
    if (dc == nullptr)
        return 0;
    const CSize cue(
        Ratio(m_targetCellWidth, mfCueNum(), mfCueDen()), Ratio(m_targetCellHeight, mfCueNum(), mfCueDen()));
    // The note reads the object's target cell, so the cue-sized cell is swapped in just for this
    // call and must be put back before returning, or later drawing would stay small. Align 8
    // places the head one cue cell from `at`.
    const CSize saved = mfTargetCellSet(cue);
    const int result = mfBlitEntireNote(dc, spec.note, at, rop, 8);
    mfTargetCellSet(saved);

    LOGFONT lf = LogFontDefaultTempoFont();
    // The default height counts in half cells: a cell height of 8 and a height of 5 give 20.
    // Multiplying first keeps the odd half.
    lf.lfHeight = HeaderOrZero().cellHeight * lf.lfHeight / 2;
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* oldFont = dc->SelectObject(&font);
    char text[32];
    std::snprintf(text, sizeof text, " =%d", static_cast<int>(spec.beatsPerMinute));
    const CSize extent = dc->GetTextExtent(text);
    dc->TextOut(at.x + 2 * cue.cx, at.y - extent.cy / 2, text);
    // `font` is destroyed on return, and GDI cannot delete a font that is still selected, so the
    // old one goes back first.
    if (oldFont != nullptr)
        dc->SelectObject(oldFont);
    return result;
}

int MSFONT::mfBlitSymbolArrayExplicitly(
    CDC* dc, const char* codes, UINT set, UINT marked, POINT at, const RECT* clip, DWORD rop)
{
    if (dc == nullptr || codes == nullptr)
        return 0;
    const int gap = mfChdCharGap();
    int x = at.x, total = 0;
    bool underlined = false;
    // The total keeps the gap after the last symbol, unlike mfSymbolStringRect: widths 10 and 12
    // with a gap of 2 return 26. As 0 ends the string, a `marked` of 0 underlines nothing.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(codes); *p != 0; ++p) {
        const UINT code = *p;
        if (code >= static_cast<UINT>(kSymbolCount))
            continue;
        const int w = mfBlitSymbol(dc, code, set, { x, at.y }, clip, rop);
        if (!underlined && code == marked) {
            underlined = true;
            dc->MoveTo(x, at.y + gap + 2);
            dc->LineTo(x + w, at.y + gap + 2);
        }
        int advance = w + gap;
        if (code == 111)
            advance += gap;
        x += advance;
        total += advance;
    }
    return total;
}

int MSFONT::mfBlitSymbolVector(CDC* dc, UINT kind, UINT set, POINT at, const RECT* /*clip*/, DWORD /*rop*/)
{
    const int W = mfFontCellWidth(), H = mfFontCellHeight();
    const int x = at.x, y = at.y;
    // The stroke runs two cells down, then one cell left to the arrow tip, with two barbs back
    // from it. For W = 8, H = 6 and `at` (20, 10) the tip is (12, 22) and the barbs end at (16,
    // 16) and (16, 28). Callers check `dc` first.
    auto arrow = [&] {
        dc->MoveTo(x, y);
        dc->LineTo(x, y + 2 * H);
        dc->LineTo(x - W, y + 2 * H);
        dc->LineTo(x - W + W / 2, y + H);
        dc->MoveTo(x - W, y + 2 * H);
        dc->LineTo(x - W + W / 2, y + 3 * H);
    };
    switch (kind) {
    case 1:
        if (dc != nullptr)
            arrow();
        return 0;
    case 2:
    case 3: {
        // Cross and tick take their size from symbol 157 and use two thirds of its width. `b` is
        // its bottom pixel row and b - h + 1 its top one. The width is returned even for a null
        // `dc`, so the call can also measure.
        const CSize size = mfSymbolSize(157, set);
        const CPoint origin = mfSymbolOrigin(157, set);
        const int w = size.cx, h = size.cy;
        const int a = 2 * w / 3;
        const int b = y - 1 + h - origin.y;
        if (dc != nullptr && kind == 2) {
            dc->MoveTo(x, b);
            dc->LineTo(x + a, b - h + 1);
            dc->MoveTo(x + a, b);
            dc->LineTo(x, b - h + 1);
        } else if (dc != nullptr) {
            dc->MoveTo(x, b - h / 3);
            dc->LineTo(x + a / 3, b);
            dc->LineTo(x + a, b - h + 1);
        }
        return a;
    }
    case 4:
        return 2 * mfSymbolWidth(47, set) / 3;
    case 5:
        if (dc != nullptr) {
            arrow();
            const int r = H < 4 ? 2 : H / 2;
            dc->Ellipse(x - r, y - r, x + r, y + r);
        }
        return 0;
    default:
        return 0;
    }
}
