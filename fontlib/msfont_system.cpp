/*
 * Answers the music font interface from a borrowed bitmap font object: its header supplies the
 * metrics, its symbol records the origins and sizes, and symbol drawing is passed on to it.
 * Constructors attach that object through UseFont and then settle a target cell, which is handed
 * along when a symbol is drawn. The header metrics stay those of the font's own cell, whatever the
 * target cell is. With no font attached, metrics are read from a zero header and symbol measures
 * come out empty.
 */
#include "fontlib/msfont_system.h"

#include "fontlib/bitmap_music_font.h"
#include "fontlib/sxw_font_api.h"
#include "platform/gdi/cdc.h"

#include <algorithm>

MSFONTSYSTEM::MSFONTSYSTEM()
    : MSFONT(0, 0)
{
    UseFont(SystemBitmapFont());
    if (m_font != nullptr) {
        m_targetCellWidth = m_header->cellWidth;
        m_targetCellHeight = m_header->cellHeight;
    }
}

// Takes only the id and size from the family spec. The cue ratio reported later by mfCueNum and
// mfCueDen comes from the font header, not from this spec.
MSFONTSYSTEM::MSFONTSYSTEM(const MUSICFONTFAMILYSPEC& spec)
    : MSFONT(0, 0)
{
    SizeFromSpec(spec.fontId, spec.size);
}

MSFONTSYSTEM::MSFONTSYSTEM(const MUSICFONTSPEC& spec)
    : MSFONT(0, 0)
{
    SizeFromSpec(spec.fontId, spec.size);
}

MSFONTSYSTEM::MSFONTSYSTEM(const MSFONTSYSTEM& other)
    : MSFONT(other)
{
    UseFont(other.m_font);
    m_widthScale = other.m_widthScale;
}

MSFONTSYSTEM& MSFONTSYSTEM::operator=(const MSFONTSYSTEM& other)
{
    MSFONT::operator=(other);
    UseFont(other.m_font);
    m_widthScale = other.m_widthScale;
    return *this;
}

MSFONTSYSTEM::~MSFONTSYSTEM() = default;

// Sets the font and header pointers together, so a non-null m_font implies a non-null m_header;
// other methods test only the first. The header pointer points into the font object and is valid
// only as long as that object.
void MSFONTSYSTEM::UseFont(BitmapMusicFont* font)
{
    m_font = font;
    m_header = font != nullptr ? &font->Header() : nullptr;
}

void MSFONTSYSTEM::SizeFromSpec(int fontId, int size)
{
    // An id that is not internal detaches the font, and the early return below then leaves the
    // target cell as the base constructor set it.
    UseFont(SxwFontIsInternal(fontId) != 0 ? SystemBitmapFont() : nullptr);
    if (m_font == nullptr)
        return;
    m_targetCellHeight = size;
    // Keeps the proportions of the font's cell: a 12 by 8 cell at size 6 gets width 12 * 6 / 8 =
    // 9. The product is formed in 64 bits so that a large size cannot overflow it, and a zero cell
    // height gives width 0 instead of a division by zero.
    m_targetCellWidth = m_header->cellHeight != 0
        ? static_cast<int>(static_cast<long long>(m_header->cellWidth) * size / m_header->cellHeight)
        : 0;
}

bool MSFONTSYSTEM::mfIsSystem() const
{
    return true;
}

// ---- drawing ---------------------------------------------------------------

int MSFONTSYSTEM::mfBlitEntireNote(CDC* dc, const MUSICFONTNOTESPEC& spec, POINT at, DWORD rop, UINT align)
{
    return BlitEntireNote(dc, spec, at, rop, align, m_targetCellWidth);
}

int MSFONTSYSTEM::mfBlitSymbol(CDC* dc, UINT code, UINT set, POINT at, const RECT* clip, DWORD rop)
{
    // The null test must come first, because the range test is a call on the font object.
    if (m_font == nullptr || !m_font->InRange(code))
        return 0;
    return m_font->DrawSymbol(dc, code, set, mfTargetCellArea(), at, clip, rop);
}

int MSFONTSYSTEM::mfBlitSymbolArray(
    CDC* dc, const char* codes, UINT set, POINT at, const RECT* clip, DWORD rop)
{
    return mfBlitSymbolArrayExplicitly(dc, codes, set, 0, at, clip, rop);
}

int MSFONTSYSTEM::mfFontActivate(CDC* dc)
{
    return m_font != nullptr ? m_font->Activate(dc) : 0;
}

void MSFONTSYSTEM::mfFontDeactivate()
{
    if (m_font != nullptr)
        m_font->Deactivate();
}

int MSFONTSYSTEM::mfFontAdopt(CDC* /*dc*/)
{
    return 1;
}
int MSFONTSYSTEM::mfFontUnadopt()
{
    return 0;
}

// ---- header values (zero without the bitmap font object) ------------------------

int MSFONTSYSTEM::mfBarGap() const
{
    return HeaderOrZero().barGap;
}
int MSFONTSYSTEM::mfBeamGap(int narrow) const
{
    return narrow != 0 ? HeaderOrZero().narrowBeamGap : HeaderOrZero().beamGap;
}
int MSFONTSYSTEM::mfBeamThickness(int narrow) const
{
    return narrow != 0 ? HeaderOrZero().narrowBeamThickness : HeaderOrZero().beamThickness;
}
int MSFONTSYSTEM::mfBowThickness() const
{
    // Half the normal beam thickness, but at least 2: a beam of 8 gives 4, while a beam of 3 gives
    // 1, raised to 2. The minimum also applies when no font is attached.
    return std::max(mfBeamThickness(0) / 2, 2);
}
int MSFONTSYSTEM::mfChdCharGap() const
{
    return HeaderOrZero().chdCharGap;
}
int MSFONTSYSTEM::mfCueDen() const
{
    return HeaderOrZero().cueDen;
}
int MSFONTSYSTEM::mfCueNum() const
{
    return HeaderOrZero().cueNum;
}
int MSFONTSYSTEM::mfIsScalable() const
{
    return 0;
}
int MSFONTSYSTEM::mfIsSysFont() const
{
    return 1;
}
int MSFONTSYSTEM::mfLineThickness() const
{
    return HeaderOrZero().lineThickness;
}
int MSFONTSYSTEM::mfStemThickness() const
{
    return HeaderOrZero().stemThickness;
}
int MSFONTSYSTEM::mfTickLength(int narrow) const
{
    return narrow != 0 ? HeaderOrZero().shortTickLength : HeaderOrZero().tickLength;
}
int MSFONTSYSTEM::mfThickBarThickness() const
{
    return HeaderOrZero().thickBarThickness;
}
int MSFONTSYSTEM::mfThinBarThickness() const
{
    // The header has no separate field for thin bars; they share the stem thickness.
    return HeaderOrZero().stemThickness;
}
CSize MSFONTSYSTEM::mfFontCellArea() const
{
    return { HeaderOrZero().cellWidth, HeaderOrZero().cellHeight };
}
int MSFONTSYSTEM::mfFontCellHeight() const
{
    return HeaderOrZero().cellHeight;
}
int MSFONTSYSTEM::mfFontCellWidth() const
{
    return HeaderOrZero().cellWidth;
}
const SXWFONTHEADER& MSFONTSYSTEM::mfHeader() const
{
    return HeaderOrZero();
}
int MSFONTSYSTEM::mfFontId() const
{
    return HeaderOrZero().fontId;
}

// ---- symbol measures -----------------------------------------------------------

void MSFONTSYSTEM::mfSymbolGetInfo(UINT code, UINT /*set*/, CPoint& origin, CSize& size) const
{
    // Cleared before the checks so that the early return hands back zeros, not the caller's old
    // values. The code is unsigned, so the upper bound alone keeps it within the symbol table.
    origin = CPoint();
    size = CSize();
    if (m_font == nullptr || code >= static_cast<UINT>(kSymbolCount))
        return;
    const BitmapSymbol& s = m_font->Symbol(code);
    origin = CPoint(s.originX, s.originY);
    size = CSize(s.width, s.height);
}

CPoint MSFONTSYSTEM::mfSymbolOrigin(UINT code, UINT set) const
{
    return m_font != nullptr ? m_font->Origin(code, set) : CPoint();
}

CSize MSFONTSYSTEM::mfSymbolSize(UINT code, UINT set) const
{
    return m_font != nullptr ? m_font->Size(code, set) : CSize();
}

// The rectangle relative to the symbol's reference point, unscaled. An origin of (3, 4) with size
// 10 by 6 gives left -3, top -4, right 7, bottom 2.
CRect MSFONTSYSTEM::mfSymbolRect(UINT code, UINT set) const
{
    const CPoint o = mfSymbolOrigin(code, set);
    const CSize s = mfSymbolSize(code, set);
    return { -o.x, -o.y, s.cx - o.x, s.cy - o.y };
}

CRect MSFONTSYSTEM::mfSymbolRect(UINT code, UINT /*set*/, POINT at, int cellWidth, int cellHeight) const
{
    // Zeros for a code outside first to last: an empty rectangle at `at`.
    int w = 0, ox = 0, ht = 0, oy = 0;
    if (m_font != nullptr && m_font->InRange(code)) {
        const BitmapSymbol& s = m_font->Symbol(code);
        w = s.width, ox = s.originX, ht = s.height, oy = s.originY;
    }
    // Each axis is scaled from the font's own cell to the requested one, widths and heights by
    // different rounding rules. Size and origin on one axis use the same rule. Without a font the
    // cell is zero and the scaling functions return the zeros unchanged.
    const SXWFONTHEADER& h = HeaderOrZero();
    if (cellWidth != h.cellWidth) {
        w = ScaleCellPlain(w, cellWidth, h.cellWidth);
        ox = ScaleCellPlain(ox, cellWidth, h.cellWidth);
    }
    if (cellHeight != h.cellHeight) {
        ht = ScaleCellOdd(ht, cellHeight, h.cellHeight);
        oy = ScaleCellOdd(oy, cellHeight, h.cellHeight);
    }
    CRect r(0, 0, w, ht);
    // Moves the box so that the scaled origin lands on the given point: origin (3, 4) drawn at
    // (100, 50) puts the top left corner at (97, 46).
    r.OffsetRect(at.x - ox, at.y - oy);
    return r;
}

int MSFONTSYSTEM::mfSymbolDepth(UINT code, UINT set) const
{
    return mfSymbolSize(code, set).cy;
}
int MSFONTSYSTEM::mfSymbolWidth(UINT code, UINT set) const
{
    return mfSymbolSize(code, set).cx;
}
