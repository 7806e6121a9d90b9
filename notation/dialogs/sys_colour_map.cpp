#include "notation/dialogs/sys_colour_map.h"

#include "notation/dialogs/owner_draw_button.h"

#include <QPainter>

#include <cmath>
#include <map>

namespace {

std::map<int, std::function<QImage()>>& Table();

QRgb ToRgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The metronome pictures (resources 366..373): a grey body, a black rod
// swinging from the bottom centre and a dark grey weight, on light grey.
// Frame n of 0..6 leans from the far left (n = 0) through upright (3) to the
// far right (6); 373 is the metronome at rest with the rod upright.
QImage PendulumPicture(int frame)
{
    QImage image(62, 70, QImage::Format_RGB32);
    image.fill(ToRgb(0xC0C0C0));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPolygon body({ QPoint(19, 66), QPoint(43, 66), QPoint(36, 8), QPoint(26, 8) });
    p.setPen(QColor(0, 0, 0));
    p.setBrush(QColor(0xFF, 0xFF, 0xFF));
    p.drawPolygon(body);
    const double angle = frame < 0 ? 0.0 : (frame - 3) * 0.17;
    const QPointF pivot(31, 60);
    const QPointF tip(pivot.x() + 50 * std::sin(angle), pivot.y() - 50 * std::cos(angle));
    p.setPen(QPen(QColor(0, 0, 0), 2));
    p.drawLine(pivot, tip);
    const QPointF weight = pivot + (tip - pivot) * 0.55;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x80, 0x80, 0x80));
    p.drawRect(QRectF(weight.x() - 4, weight.y() - 3, 8, 6));
    return image;
}

// The tip of the day's picture (resource 120): a light bulb on white, its
// glass yellow with a black outline, its screw cap dark grey.
QImage TipBulbPicture()
{
    QImage image(32, 40, QImage::Format_RGB32);
    image.fill(qRgb(0xFF, 0xFF, 0xFF));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0, 0, 0));
    p.setBrush(QColor(0xFF, 0xFF, 0x00));
    p.drawEllipse(QRect(5, 2, 22, 22));
    p.drawRect(QRect(11, 20, 10, 8));
    p.setBrush(QColor(0x80, 0x80, 0x80));
    p.drawRect(QRect(11, 28, 10, 7));
    p.drawLine(11, 31, 21, 31);
    p.setBrush(QColor(0, 0, 0));
    p.drawRect(QRect(14, 35, 4, 3));
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawLine(13, 20, 16, 12); // the filament
    p.drawLine(16, 12, 19, 20);
    return image;
}

std::map<int, std::function<QImage()>>& Table()
{
    static std::map<int, std::function<QImage()>> table = [] {
        std::map<int, std::function<QImage()>> t;
        for (int frame = 0; frame < 7; ++frame)
            t[366 + frame] = [frame] { return PendulumPicture(frame); };
        t[373] = [] { return PendulumPicture(-1); };
        t[120] = [] { return TipBulbPicture(); };
        return t;
    }();
    return table;
}

} // namespace

SysColourMap::SysColourMap(int mode)
{
    if (mode == kMenuColours) {
        entries_ = { { 0xC0C0C0, DialogSystemColour(kColourMenu) },
            { 0x000000, DialogSystemColour(kColourMenuText) } };
    } else {
        entries_ = { { 0xC0C0C0, DialogSystemColour(kColourButtonFace) },
            { 0x000000, DialogSystemColour(kColourButtonText) },
            { 0x808080, DialogSystemColour(kColourButtonShadow) },
            { 0xFFFFFF, DialogSystemColour(kColourButtonHighlight) } };
    }
}

void RegisterBitmapResource(int id, std::function<QImage()> make)
{
    Table()[id] = std::move(make);
}

std::optional<QImage> FindBitmapResource(int id)
{
    const auto it = Table().find(id);
    if (it == Table().end() || !it->second)
        return std::nullopt;
    QImage image = it->second();
    if (image.isNull())
        return std::nullopt;
    return image;
}

QImage MapBitmapColours(const QImage& design, const ColourMapEntry* entries, int count)
{
    QImage image = design.convertToFormat(QImage::Format_RGB32);
    if (entries == nullptr || count <= 0)
        return image;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = row[x] & 0xFFFFFF;
            // Every pixel is compared with the design colours as they were,
            // so a replacement is never replaced again.
            for (int i = 0; i < count; ++i) {
                if ((ToRgb(entries[i].from) & 0xFFFFFF) == pixel) {
                    row[x] = ToRgb(entries[i].to);
                    break;
                }
            }
        }
    }
    return image;
}

bool LoadMappedBitmap(QImage& bitmap, int id, int, const ColourMapEntry* entries, int count)
{
    const std::optional<QImage> design = FindBitmapResource(id);
    if (!design)
        return false;
    bitmap = MapBitmapColours(*design, entries, count);
    return true;
}
