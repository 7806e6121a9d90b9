// MSFONT: construction, copies and the measuring members shared by both fonts.
#include "fontlib/msfont.h"

#include "fontlib/msfont_std.h"
#include "fontlib/msfont_system.h"

#include <algorithm>

MSFONT::MSFONT(int cellWidth, int cellHeight)
    : m_targetCellWidth(cellWidth)
    , m_targetCellHeight(cellHeight)
{
}

// Copies the target cell only; the header pointer and the width scale keep their initial null and
// 0. MSFONTSTD deletes its header, so two objects must not share one, and its copy constructor
// allocates a new header after this one has run.
MSFONT::MSFONT(const MSFONT& other)
    : m_targetCellWidth(other.m_targetCellWidth)
    , m_targetCellHeight(other.m_targetCellHeight)
{
}

MSFONT& MSFONT::operator=(const MSFONT& other)
{
    m_targetCellWidth = other.m_targetCellWidth;
    m_targetCellHeight = other.m_targetCellHeight;
    return *this;
}

MSFONT::~MSFONT() = default;

bool MSFONT::mfIsGlyph() const
{
    return false;
}
bool MSFONT::mfIsOriginal() const
{
    return false;
}
bool MSFONT::mfIsSystem() const
{
    return false;
}
bool MSFONT::mfIsStd() const
{
    return false;
}

CSize MSFONT::mfTargetCellSet(CSize cell)
{
    const CSize previous = mfTargetCellArea();
    m_targetCellWidth = cell.cx;
    m_targetCellHeight = cell.cy;
    return previous;
}

MSFONT* MSFONT::mfCopy() const
{
    // The kind test picks the class and the cast confirms it, so an unrelated class that merely
    // answers true yields null instead of a bad copy.
    if (mfIsSystem()) {
        if (const auto* system = dynamic_cast<const MSFONTSYSTEM*>(this))
            return new MSFONTSYSTEM(*system);
        return nullptr;
    }
    if (mfIsStd()) {
        if (const auto* std = dynamic_cast<const MSFONTSTD*>(this))
            return new MSFONTSTD(*std);
    }
    return nullptr;
}

// Starting from an all-zero rectangle keeps y = 0 inside the result even when the symbols lie
// wholly above or below it. A gap is added after each symbol and the last one is taken off again:
// widths 10 and 12 with a gap of 2 give 12 + 14 - 2 = 24.
CRect MSFONT::mfSymbolStringRect(const char* codes, UINT set) const
{
    CRect r(0, 0, 0, 0);
    if (codes == nullptr)
        return r;
    const int gap = mfChdCharGap();
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(codes); *p != 0; ++p) {
        if (*p >= kSymbolCount)
            continue;
        const CRect s = mfSymbolRect(*p, set);
        r.top = std::min(r.top, s.top);
        r.bottom = std::max(r.bottom, s.bottom);
        r.right += s.Width() + gap;
    }
    if (r.right > 0)
        r.right -= gap;
    return r;
}

unsigned MSFONT::mfAccidentalSymbol(int type, int style)
{
    static constexpr unsigned kPlain[6] = { 27, 28, 29, 30, 31, 32 };
    static constexpr unsigned kSmall[6] = { 97, 95, 96, 98, 94, 94 };
    if (type < 1 || type > 6)
        return 0;
    return style == 1 ? kSmall[type - 1] : kPlain[type - 1];
}

const SXWFONTHEADER& MSFONT::HeaderOrZero() const
{
    // Static, so the returned reference outlives the call.
    static const SXWFONTHEADER kZero {};
    return m_header != nullptr ? *m_header : kZero;
}
