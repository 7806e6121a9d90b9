/*
 * Creates the font for one size and weight of the music face and works out where its symbols sit.
 * The constructors that take a size or a request go through Make, which creates the font and sets
 * the character map, then Measure, which gets glyph boxes through that map and takes the cell from
 * symbol 4. AdjustSymbolOrigin shifts the reference points by that cell, and the accessors read
 * the stored result. Copies take over the finished metrics instead of measuring again.
 */
#include "fontlib/font_sx.h"

#include "fontlib/internal/face_engine.h"

#include <cstring>

namespace {

std::int16_t S16(int v)
{
    return static_cast<std::int16_t>(v);
}
// Half of a difference kept to 16 bits first, as the metrics are.
int HalfDiff(int a, int b)
{
    // The division drops the fraction toward zero, so differences of 5 and -5 give 2 and -2.
    return static_cast<std::int16_t>(a - b) / 2;
}

LOGFONT MusicLogFont(int height, int weight)
{
    LOGFONT lf;
    // A negative value asks for a character height rather than a line height, so height 4 gives
    // -33; Measure negates it again to get the pixel size.
    lf.lfHeight = -(8 * height + 1);
    lf.lfWidth = 0;
    lf.lfWeight = weight;
    lf.lfCharSet = SYMBOL_CHARSET;
    lf.lfOutPrecision = OUT_STROKE_PRECIS;
    lf.lfClipPrecision = CLIP_STROKE_PRECIS;
    lf.lfQuality = DRAFT_QUALITY;
    lf.lfPitchAndFamily = VARIABLE_PITCH;
    const std::string face = SxwfString(kStringFaceName);
    std::strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return lf;
}

} // namespace

void AdjustSymbolOrigin(unsigned code, int cw, int ch, SXWSYMBOLMETRIC& m)
{
    const int w = m.width, h = m.height;
    const int gox = m.glyphOriginX;
    switch (code) {
    case 1:
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
        m.originX = S16(m.originX + HalfDiff(w, cw));
        break;
    case 9:
    case 10:
    case 11:
    case 13:
    case 14:
    case 15:
        // A glyph origin of 0 stays 0, while any other moves by one pixel: 3 becomes 4.
        m.originX = S16(gox != 0 ? gox + 1 : 0);
        break;
    case 12:
        m.originX = S16(gox != 0 ? gox + 1 : 0);
        // Rect starts at -originY, so a larger originY places the symbol higher; code 16 subtracts
        // ch to go lower.
        m.originY = S16(m.originY + ch);
        break;
    case 16:
        m.originX = S16(gox != 0 ? gox + 1 : 0);
        m.originY = S16(m.originY - ch);
        break;
    case 17:
    case 18:
    case 19:
    case 27:
    case 28:
    case 29:
    case 30:
    case 32:
    case 58:
    case 59:
    case 60:
    case 61:
    case 62:
    case 63:
    case 64:
    case 65:
    case 81:
    case 82:
    case 83:
    case 84:
    case 86:
    case 90:
    case 91:
    case 92:
    case 93:
    case 99:
    case 100:
    case 101:
    case 102:
    case 108:
        m.originX = S16(HalfDiff(w, cw));
        break;
    case 25:
    case 26:
        m.originX = 0;
        m.originY = S16(h / 2);
        break;
    case 31:
        // Takes off five sixths of the cell, multiplied before dividing: with w 10 and cw 7, 35 /
        // 6 gives 5 and the origin becomes 5.
        m.originX = S16(w - cw * 5 / 6);
        break;
    case 35:
    case 105:
        m.originY = S16(m.originY + 2 * ch);
        break;
    case 57:
        m.originX = S16(w / 2);
        break;
    default:
        break;
    }
}

CFontSx::CFontSx(int fontId, int height, int weight)
{
    Make({ fontId, height, weight, 0 });
}

CFontSx::CFontSx(const MusicFontFaceSpec& spec)
{
    Make(spec);
}

CFontSx::CFontSx(const CFontSx& other)
    : CFont()
{
    *this = other;
}

CFontSx& CFontSx::operator=(const CFontSx& other)
{
    // Without this check, assigning a font to itself would delete the very object it is about to
    // re-create.
    if (this == &other)
        return *this;
    DeleteObject();
    if (other.GetSafeHandle() != nullptr)
        CreateFontIndirect(&other.Value());
    map_ = other.map_;
    metrics_ = other.metrics_ ? std::make_unique<std::array<SXWSYMBOLMETRIC, kSymbolCount>>(*other.metrics_)
                              : nullptr;
    cell_ = other.cell_;
    return *this;
}

CFontSx::~CFontSx() = default;

void CFontSx::Make(const MusicFontFaceSpec& spec)
{
    if (spec.fontId == 1) {
        const LOGFONT lf = MusicLogFont(spec.height, spec.weight);
        CreateFontIndirect(&lf);
        map_ = MusicFontTable::kCharMap.data();
    }
    Measure(spec.widthScale);
}

bool CFontSx::Measure(int widthScale)
{
    // The old metrics go first, so each early return leaves the face unmeasured with a (0, 0)
    // cell.
    metrics_.reset();
    cell_ = CSize();
    if (GetSafeHandle() == nullptr)
        return false;
    const sxw32f::FaceMeasurer measurer(Value().lfWeight, -Value().lfHeight);
    if (!measurer.IsValid())
        return false;
    auto metrics = std::make_unique<std::array<SXWSYMBOLMETRIC, kSymbolCount>>();
    for (unsigned code = 0; code < kSymbolCount; ++code) {
        const sxw32f::GlyphBox box = measurer.Box(CharOf(code));
        SXWSYMBOLMETRIC& m = (*metrics)[code];
        m.width = S16(box.width);
        m.height = S16(box.height);
        m.glyphOriginX = S16(box.left);
        m.glyphOriginY = S16(-box.top);
        m.originX = m.glyphOriginX;
        m.originY = m.glyphOriginY;
    }
    const SXWSYMBOLMETRIC& head = (*metrics)[4];
    // A natural width of 13 with scale 800 gives 10400 / 1000 = 10. The scale reaches the symbols
    // only through cw; their measured widths stay as they are.
    const int cw = widthScale != 0 ? head.width * widthScale / 1000 : head.width;
    const int ch = head.height / 2;
    // This needs a second pass because codes below 4 also depend on the cell that symbol 4 gives.
    for (unsigned code = 0; code < kSymbolCount; ++code)
        AdjustSymbolOrigin(code, cw, ch, (*metrics)[code]);
    metrics_ = std::move(metrics);
    cell_ = CSize(cw, ch);
    return true;
}

unsigned CFontSx::CharOf(unsigned code) const
{
    if (code >= kSymbolCount)
        return 0;
    return map_ != nullptr ? map_[code] : code;
}

SXWSYMBOLMETRIC CFontSx::Metric(unsigned code) const
{
    if (code >= kSymbolCount || !metrics_)
        return {};
    return (*metrics_)[code];
}

CPoint CFontSx::Origin(unsigned code) const
{
    const SXWSYMBOLMETRIC m = Metric(code);
    return { m.originX, m.originY };
}

CSize CFontSx::Size(unsigned code) const
{
    const SXWSYMBOLMETRIC m = Metric(code);
    return { m.width, m.height };
}

CRect CFontSx::Rect(unsigned code) const
{
    const SXWSYMBOLMETRIC m = Metric(code);
    return { -m.originX, -m.originY, m.width - m.originX, m.height - m.originY };
}
