/*
 * Draws music symbols as text characters and measures them from the metrics of the same font
 * faces. A symbol set selects one face of the family; that face turns a symbol code into a
 * character and supplies the offsets that put the symbol's reference point on the requested
 * position. Single symbols and whole strings take separate paths, and the string path shares one
 * preparation step between drawing and measuring. Line thicknesses, gaps and the font cell come
 * from a header built once in the constructor from the measured cell. Each object owns its faces
 * and its header, so copies share neither.
 */
#include "fontlib/msfont_std.h"

#include "fontlib/music_font_family.h"
#include "fontlib/sxw_font_api.h"
#include "platform/gdi/cdc.h"

#include <algorithm>
#include <cstdio>
#include <string>

// The base starts with a 0 by 0 target cell because the real cell is known only once the family
// exists. The order matters: the family gives the cell, the cell gives the header, and the header
// gives the target cell.
MSFONTSTD::MSFONTSTD(const MUSICFONTFAMILYSPEC& spec)
    : MSFONT(0, 0)
    , m_family(std::make_unique<MusicFontFamily>(spec))
{
    m_widthScale = static_cast<std::int16_t>(spec.widthScale);
    const CSize cell = m_family->Cell();
    // Held by a unique_ptr until it is complete, since the destructor that deletes m_header does
    // not run if the constructor throws.
    auto header = std::make_unique<SXWFONTHEADER>(
        SxwFontHeaderFromCell(spec.fontId, cell.cx, cell.cy, m_family->Face(0).CharMap()));
    header->faceFlag = 1;
    // A gap of 4 becomes 3 but a gap of 1 stays 1, so this step never lowers it to 0.
    if (header->barGap > 1)
        header->barGap = static_cast<std::int16_t>(header->barGap - 1);
    header->cueNum = static_cast<std::int16_t>(spec.cueNum);
    header->cueDen = static_cast<std::int16_t>(spec.cueDen);
    m_header = header.release();
    m_targetCellWidth = m_header->cellWidth;
    m_targetCellHeight = m_header->cellHeight;
}

MSFONTSTD::MSFONTSTD(const MSFONTSTD& other)
    : MSFONT(other)
    , m_family(std::make_unique<MusicFontFamily>(*other.m_family))
{
    m_widthScale = other.m_widthScale;
    // The base copy leaves m_header null, so a separate header is allocated here for this object's
    // destructor to delete.
    m_header = new SXWFONTHEADER(*other.m_header);
}

// Defined in this file because destroying m_family needs the full MusicFontFamily type, which the
// class header only declares.
MSFONTSTD::~MSFONTSTD()
{
    delete m_header;
}

bool MSFONTSTD::mfIsStd() const
{
    return true;
}

// Returns a modifiable face from a const method, as the drawing code selects it into the device
// context.
CFontSx& MSFONTSTD::mfFont(UINT set) const
{
    return m_family->Face(set);
}

SXWSYMBOLMETRIC MSFONTSTD::mfSymbolMetric(UINT code, UINT set) const
{
    return mfFont(set).Metric(code);
}

// ---- drawing ---------------------------------------------------------------

int MSFONTSTD::mfBlitSymbol(CDC* dc, UINT code, UINT set, POINT at, const RECT* /*clip*/, DWORD /*rop*/)
{
    if (dc == nullptr || code >= static_cast<UINT>(kSymbolCount))
        return 0;
    CFontSx& face = mfFont(set);
    const SXWSYMBOLMETRIC m = face.Metric(code);
    // Without a font handle nothing is drawn, yet the advance from the metrics is still returned.
    if (face.GetSafeHandle() != nullptr) {
        const int oldMode = dc->SetBkMode(TRANSPARENT);
        dc->SetTextAlign(TA_LEFT | TA_BASELINE);
        CFont* oldFont = dc->SelectObject(&face);
        const char ch = static_cast<char>(face.CharOf(code));
        // Text is placed by its left end on the baseline, so the glyph is shifted to bring the
        // symbol's origin onto `at`. With at.x 100, a glyph origin of 3 and a symbol origin of 5,
        // the text starts at 98.
        dc->TextOut(at.x + m.glyphOriginX - m.originX, at.y + m.glyphOriginY - m.originY, &ch, 1);
        if (oldFont != nullptr)
            dc->SelectObject(oldFont);
        dc->SetBkMode(oldMode);
    }
    // Distance from the reference point to the right edge: width 14 with origin 5 returns 9.
    return m.width - m.originX;
}

// `first` is the first code kept, not the first byte: for the codes 200 and 40 it is 40, because
// 200 is skipped.
std::string MSFONTSTD::mfSymbolText(const CFontSx& face, const char* codes, int* first) const
{
    std::string text;
    *first = -1;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(codes); *p != 0; ++p) {
        if (*p >= kSymbolCount)
            continue;
        if (*first < 0)
            *first = *p;
        text.push_back(static_cast<char>(face.CharOf(*p)));
    }
    return text;
}

// `first` is written only once the early checks have passed, so callers start it at -1. A non-null
// result means the text is not empty and `first` is a valid symbol code.
CFontSx* MSFONTSTD::mfSymbolRun(CDC* dc, const char* codes, UINT set, std::string& text, int* first) const
{
    if (dc == nullptr || codes == nullptr || *codes == 0)
        return nullptr;
    CFontSx& face = mfFont(set);
    if (face.GetSafeHandle() == nullptr)
        return nullptr;
    text = mfSymbolText(face, codes, first);
    return text.empty() ? nullptr : &face;
}

// The run goes out as one string, so the spacing inside it comes from the font's own character
// advances, not from the chord character gap. Only the first symbol's origin shifts the run.
int MSFONTSTD::mfBlitSymbolArray(
    CDC* dc, const char* codes, UINT set, POINT at, const RECT* /*clip*/, DWORD /*rop*/)
{
    int first = -1;
    std::string text;
    CFontSx* run = mfSymbolRun(dc, codes, set, text, &first);
    if (run == nullptr)
        return 0;
    CFontSx& face = *run;
    const SXWSYMBOLMETRIC m = face.Metric(static_cast<UINT>(first));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CFont* oldFont = dc->SelectObject(&face);
    dc->SetTextAlign(TA_LEFT | TA_BASELINE);
    dc->TextOut(at.x + m.glyphOriginX - m.originX, at.y + m.glyphOriginY - m.originY, text);
    // The extent depends on the selected font, so it is taken before the old font goes back.
    const int width = dc->GetTextExtent(text).cx;
    if (oldFont != nullptr)
        dc->SelectObject(oldFont);
    dc->SetBkMode(oldMode);
    return width;
}

// Uses the same run and the same extent call as mfBlitSymbolArray, which keeps the two results
// equal; change both together.
int MSFONTSTD::mfSymbolArrayAdvance(CDC* dc, const char* codes, UINT set) const
{
    int first = -1;
    std::string text;
    CFontSx* face = mfSymbolRun(dc, codes, set, text, &first);
    if (face == nullptr)
        return 0;
    CFont* oldFont = dc->SelectObject(face);
    const int width = dc->GetTextExtent(text).cx;
    if (oldFont != nullptr)
        dc->SelectObject(oldFont);
    return width;
}

int MSFONTSTD::mfBlitEntireNote(CDC* dc, const MUSICFONTNOTESPEC& spec, POINT at, DWORD rop, UINT align)
{
    return BlitEntireNote(
        dc, spec, at, rop, align, mfSymbolWidth(static_cast<UINT>(spec.headCode), spec.set));
}

// Unlike the base version, this draws the note at the current target cell without switching to cue
// size. The text starts three quarters of a cell to the right and one cell below `at`: a cell
// width of 12 gives 9.
int MSFONTSTD::mfBlitTempo(CDC* dc, const MUSICFONTTEMPOSPEC& spec, POINT at, DWORD rop)
{
    if (dc == nullptr)
        return 0;
    const int result = mfBlitEntireNote(dc, spec.note, at, rop, 8);
    LOGFONT lf = LogFontDefaultTempoFont();
    lf.lfHeight = m_header->cellHeight * lf.lfHeight / 2;
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* oldFont = dc->SelectObject(&font);
    char text[32];
    std::snprintf(text, sizeof text, " = %d", static_cast<int>(spec.beatsPerMinute));
    dc->TextOut(at.x + m_targetCellWidth * 3 / 4, at.y + m_targetCellHeight, text);
    // Put back before `font` is destroyed, as a selected font cannot be deleted.
    if (oldFont != nullptr)
        dc->SelectObject(oldFont);
    return result;
}

// Activation and adoption have nothing to prepare, because each drawing call selects its face and
// restores the previous font itself.
int MSFONTSTD::mfFontActivate(CDC* /*dc*/)
{
    return 1;
}
void MSFONTSTD::mfFontDeactivate() { }
int MSFONTSTD::mfFontAdopt(CDC* /*dc*/)
{
    return 1;
}
int MSFONTSTD::mfFontUnadopt()
{
    return 0;
}

// ---- header values -----------------------------------------------------------

int MSFONTSTD::mfBarGap() const
{
    return m_header->barGap;
}
int MSFONTSTD::mfBeamGap(int narrow) const
{
    return narrow != 0 ? m_header->narrowBeamGap : m_header->beamGap;
}
int MSFONTSTD::mfBeamThickness(int narrow) const
{
    return narrow != 0 ? m_header->narrowBeamThickness : m_header->beamThickness;
}
int MSFONTSTD::mfBowThickness() const
{
    // A beam thickness of 3 halves to 1 and is raised to 2; from 6 upwards the half exceeds the
    // minimum.
    return std::max(mfBeamThickness(0) / 2, 2);
}
int MSFONTSTD::mfChdCharGap() const
{
    return m_header->chdCharGap;
}
int MSFONTSTD::mfCueDen() const
{
    return m_family->CueDen();
}
int MSFONTSTD::mfCueNum() const
{
    return m_family->CueNum();
}
int MSFONTSTD::mfIsScalable() const
{
    return 1;
}
int MSFONTSTD::mfIsSysFont() const
{
    return 0;
}
int MSFONTSTD::mfLineThickness() const
{
    return m_header->lineThickness;
}
int MSFONTSTD::mfStemThickness() const
{
    return m_header->stemThickness;
}
int MSFONTSTD::mfTickLength(int narrow) const
{
    return narrow != 0 ? m_header->shortTickLength : m_header->tickLength;
}
int MSFONTSTD::mfThickBarThickness() const
{
    return m_header->thickBarThickness;
}
int MSFONTSTD::mfThinBarThickness() const
{
    // Thin bar lines share the stem thickness, so a change to that header value alters both.
    return m_header->stemThickness;
}
CSize MSFONTSTD::mfFontCellArea() const
{
    return { m_header->cellWidth, m_header->cellHeight };
}
int MSFONTSTD::mfFontCellHeight() const
{
    return m_header->cellHeight;
}
int MSFONTSTD::mfFontCellWidth() const
{
    return m_header->cellWidth;
}
const SXWFONTHEADER& MSFONTSTD::mfHeader() const
{
    return *m_header;
}
int MSFONTSTD::mfFontId() const
{
    return m_header->fontId;
}

// ---- symbol measures -----------------------------------------------------------

void MSFONTSTD::mfSymbolGetInfo(UINT code, UINT set, CPoint& origin, CSize& size) const
{
    const SXWSYMBOLMETRIC m = mfSymbolMetric(code, set);
    origin = CPoint(m.originX, m.originY);
    size = CSize(m.width, m.height);
}

CPoint MSFONTSTD::mfSymbolOrigin(UINT code, UINT set) const
{
    return mfFont(set).Origin(code);
}

CRect MSFONTSTD::mfSymbolRect(UINT code, UINT set, POINT at, int cellWidth, int cellHeight) const
{
    const SXWSYMBOLMETRIC m = mfSymbolMetric(code, set);
    int w = m.width, ox = m.originX, h = m.height, oy = m.originY;
    // Each axis is scaled on its own, and one whose cell equals the header's keeps its metrics
    // untouched. Size and origin go through the same helper so that they stay in proportion.
    if (cellWidth != m_header->cellWidth) {
        w = ScaleCellPlain(w, cellWidth, m_header->cellWidth);
        ox = ScaleCellPlain(ox, cellWidth, m_header->cellWidth);
    }
    if (cellHeight != m_header->cellHeight) {
        h = ScaleCellOdd(h, cellHeight, m_header->cellHeight);
        oy = ScaleCellOdd(oy, cellHeight, m_header->cellHeight);
    }
    // With width 12, origin x 4 and at.x 100, the rectangle runs from 96 to 108.
    CRect r(0, 0, w, h);
    r.OffsetRect(at.x - ox, at.y - oy);
    return r;
}

CRect MSFONTSTD::mfSymbolRect(UINT code, UINT set) const
{
    return mfFont(set).Rect(code);
}
int MSFONTSTD::mfSymbolDepth(UINT code, UINT set) const
{
    return mfFont(set).Depth(code);
}
int MSFONTSTD::mfSymbolWidth(UINT code, UINT set) const
{
    return mfFont(set).Width(code);
}
CSize MSFONTSTD::mfSymbolSize(UINT code, UINT set) const
{
    return mfFont(set).Size(code);
}
