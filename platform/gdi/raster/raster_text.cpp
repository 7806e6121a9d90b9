// The raster back end: text output and measuring.
#include "platform/gdi/internal/pixel_ops.h"
#include "platform/gdi/qtfont/qt_fonts.h"
#include "platform/gdi/raster/raster_backend.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace gdi {

namespace {
// The left end of the text's baseline for a reference point and alignment,
// before any rotation: (dx, dy) from the reference point.
QPointF BaselineOffset(UINT align, int width, int ascent, int descent)
{
    double dx = 0;
    switch (align & TA_HORZ_MASK) {
    case TA_RIGHT:
        dx = -width;
        break;
    case TA_CENTER:
        // Halved as an integer to keep the text on whole pixels: a width of 15 gives -7.
        dx = -(width / 2);
        break;
    default:
        break;
    }
    // Y grows downwards, so text hanging from the reference point has its baseline `ascent` below
    // it. With ascent 12 and descent 3, dy is 12 for top, 0 for baseline and -3 for bottom.
    double dy = ascent; // TA_TOP
    if ((align & TA_VERT_MASK) == TA_BASELINE)
        dy = 0;
    else if ((align & TA_VERT_MASK) == TA_BOTTOM)
        dy = -descent;
    return { dx, dy };
}
} // namespace

// Measures the text unrotated. The height is the ascent plus descent that TextOut also uses for
// its cell, so measured and drawn boxes agree. `size` is left untouched when no font is found.
bool RasterBackend::MeasureText(const DcState& s, std::string_view text, SIZE* size) const
{
    const QtFontEntry* f = fonts_->Get(s.font);
    if (f == nullptr)
        return false;
    size->cx = fonts_->Width(*f, TextToQt(text, s.font.lfCharSet));
    size->cy = f->ascent + f->descent;
    return true;
}

bool RasterBackend::TextMetrics(const DcState& s, TEXTMETRIC* metrics) const
{
    const QtFontEntry* f = fonts_->Get(s.font);
    if (f == nullptr)
        return false;
    fonts_->FillMetrics(*f, s.font, metrics);
    return true;
}

// Works from back to front: the caller's rectangle, the box behind the text, then the glyphs. All
// three are written with R2_COPYPEN, so the DC's raster operation does not affect text.
bool RasterBackend::TextOut(const DcState& s, POINT at, std::string_view text, UINT options, const RECT* rect)
{
    const QtFontEntry* f = fonts_->Get(s.font);
    if (f == nullptr)
        return false;
    RectRegion clip = Clip(s);
    CRect box;
    if (rect != nullptr) {
        box = s.ToDevice(*rect);
        // The mapping to device coordinates can mirror an axis and swap the edges, and filling and
        // clipping need left < right and top < bottom.
        box.NormalizeRect();
    }
    // Comes before the test for empty text, so a call without characters still clears the
    // rectangle.
    if ((options & ETO_OPAQUE) && rect != nullptr)
        FillDevice(clip, box, BrushPixels { false, Reduce(surface_, ToPixel(s.bkColour)) }, R2_COPYPEN);
    // Narrows a local region only; the DC's own clip stays as it was.
    if ((options & ETO_CLIPPED) && rect != nullptr)
        clip.Intersect(box);
    if (text.empty() || clip.IsEmpty())
        return true;

    const QString str = TextToQt(text, s.font.lfCharSet);
    const int width = fonts_->Width(*f, str);
    const CPoint ref = s.ToDevice(at);
    const QPointF offset = BaselineOffset(s.textAlign, width, f->ascent, f->descent);
    QTransform toDevice;
    toDevice.translate(ref.x, ref.y);
    // lfEscapement counts tenths of a degree anticlockwise, while Qt turns clockwise for positive
    // angles, hence the sign: 900 becomes -90 and the text runs upwards. Translating first makes
    // the reference point the centre of the turn.
    if (s.font.lfEscapement != 0)
        toDevice.rotate(-s.font.lfEscapement / 10.0);

    // Background box of the text (opaque mode), then the glyphs.
    const QRectF cell(offset.x(), offset.y() - f->ascent, width, f->ascent + f->descent);
    if (s.bkMode == OPAQUE && !(options & ETO_OPAQUE)) {
        const QRect devCell = toDevice.mapRect(cell).toAlignedRect();
        // Upright text has a box with edges along the pixel grid and can be filled directly. A
        // rotated box cannot, so it is painted as a mask over its bounding rectangle.
        if (s.font.lfEscapement == 0) {
            FillDevice(clip,
                CRect(devCell.left(), devCell.top(), devCell.left() + static_cast<int>(cell.width()),
                    devCell.top() + static_cast<int>(cell.height())),
                BrushPixels { false, Reduce(surface_, ToPixel(s.bkColour)) }, R2_COPYPEN);
        } else {
            const std::uint32_t bk = ToPixel(s.bkColour);
            // QRect's right and bottom are the last pixels inside, while CRect's are exclusive.
            const CRect area(devCell.left(), devCell.top(), devCell.right() + 1, devCell.bottom() + 1);
            CRect inside;
            if (inside.IntersectRect(area, clip.Bounds()))
                ApplyMask(
                    clip, inside,
                    RenderMask(inside,
                        [&](QPainter& p) {
                            // The `true` combines this transform with the shift RenderMask has
                            // already set; replacing that shift would move the drawing out of the
                            // mask.
                            p.setTransform(toDevice, true);
                            p.fillRect(cell, Qt::black);
                        }),
                    [bk](int, int) { return bk; }, R2_COPYPEN);
        }
    }
    // Glyphs may reach outside their cell (italics, accents): measure generously.
    const int margin = f->emHeight / 2 + 2;
    const QRectF ink = cell.adjusted(-margin, -margin, margin, margin);
    const QRect devInk = toDevice.mapRect(ink).toAlignedRect();
    CRect area;
    if (!area.IntersectRect(
            CRect(devInk.left(), devInk.top(), devInk.right() + 1, devInk.bottom() + 1), clip.Bounds()))
        return true;
    const QFont font = f->font;
    const auto mask = RenderMask(area, [&](QPainter& p) {
        p.setTransform(toDevice, true);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(offset, str);
    });
    const std::uint32_t colour = ToPixel(s.textColour);
    ApplyMask(
        clip, area, mask, [colour](int, int) { return colour; }, R2_COPYPEN);
    return true;
}

} // namespace gdi
