#include "notation/dialogs/sys_colour_map.h"

#include "notation/dialogs/owner_draw_button.h"

#include <QPainter>

#include <utility>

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

// A five-line stave from x0 to x1 with its top line at y (lines 3 apart).
void DrawStave(QPainter& p, int x0, int x1, int y)
{
    for (int line = 0; line < 5; ++line)
        p.drawLine(x0, y + 3 * line, x1, y + 3 * line);
}

// A measure between two marks: a line with a head at each end, across
// (horizontal) or down.
void DrawMeasure(QPainter& p, QPoint from, QPoint to)
{
    p.drawLine(from, to);
    const bool across = from.y() == to.y();
    for (const auto& [end, sign] : { std::pair { from, 1 }, std::pair { to, -1 } }) {
        const QPoint side = across ? QPoint(3 * sign, 2) : QPoint(2, 3 * sign);
        const QPoint other = across ? QPoint(3 * sign, -2) : QPoint(-2, 3 * sign);
        p.drawLine(end, end + side);
        p.drawLine(end, end + other);
    }
}

// A page picture's ground: light grey with the white page outlined in black.
QImage PageGround(QSize size, const QRect& page)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(ToRgb(0xC0C0C0));
    QPainter p(&image);
    p.setPen(QColor(0, 0, 0));
    p.setBrush(QColor(0xFF, 0xFF, 0xFF));
    p.drawRect(page);
    return image;
}

// A painter on a page picture: plain lines, a black pen, no brush, the
// measures' font.
void PreparePagePainter(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    QFont font;
    font.setPixelSize(10);
    p.setFont(font);
    p.setPen(QColor(0, 0, 0));
    p.setBrush(Qt::NoBrush);
}

// The vertical-spacing picture (resource 165): a page with its header, the
// title, two scores of two staves each and the footer; measures on the left
// mark the header, title, stave gap, score gap and footer, named on the right.
QImage PageSpacingPicture()
{
    const QRect page(22, 4, 96, 224);
    QImage image = PageGround(QSize(186, 232), page);
    QPainter p(&image);
    PreparePagePainter(p);
    // The header and footer texts, the title's two lines.
    p.fillRect(QRect(88, 10, 24, 3), QColor(0x80, 0x80, 0x80));
    p.fillRect(QRect(48, 27, 44, 5), QColor(0x80, 0x80, 0x80));
    p.fillRect(QRect(56, 36, 28, 3), QColor(0x80, 0x80, 0x80));
    p.fillRect(QRect(60, 219, 20, 3), QColor(0x80, 0x80, 0x80));
    const int headerEnd = 20;
    const int titleEnd = 46;
    const int staves[] = { 50, 72, 112, 134 }; // top lines; a stave is 12 deep
    for (int top : staves)
        DrawStave(p, 30, 110, top);
    for (int system : { 0, 2 }) {
        p.drawLine(30, staves[system], 30, staves[system + 1] + 12);
        p.drawLine(110, staves[system], 110, staves[system + 1] + 12);
    }
    const int footerTop = 212;
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1, Qt::DotLine));
    p.drawLine(page.left(), headerEnd, page.right(), headerEnd);
    p.drawLine(page.left(), titleEnd, page.right(), titleEnd);
    p.drawLine(page.left(), footerTop, page.right(), footerTop);
    p.setPen(QColor(0, 0, 0));
    const struct {
        int from;
        int to;
        const char* name;
    } measures[] = {
        { page.top(), headerEnd, "Header" },
        { headerEnd, titleEnd, "Title" },
        { staves[0] + 12, staves[1], "Stave gap" },
        { staves[1] + 12, staves[2], "Score gap" },
        { footerTop, page.bottom(), "Footer" },
    };
    for (const auto& m : measures) {
        DrawMeasure(p, QPoint(12, m.from + 1), QPoint(12, m.to - 1));
        p.drawLine(8, m.from, page.left() - 1, m.from);
        p.drawLine(8, m.to, page.left() - 1, m.to);
        p.drawText(QRect(page.right() + 4, (m.from + m.to) / 2 - 6, image.width() - page.right() - 4, 12),
            Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(m.name));
    }
    return image;
}

// The horizontal-spacing picture (resource 164): a page with two staves;
// measures under it mark the left margin, the stave width and the right
// margin.
QImage PageMarginsPicture()
{
    const QRect page(8, 4, 248, 76);
    QImage image = PageGround(QSize(264, 122), page);
    QPainter p(&image);
    PreparePagePainter(p);
    const int left = 48;
    const int right = 224;
    DrawStave(p, left, right, 20);
    DrawStave(p, left, right, 48);
    p.drawLine(left, 20, left, 60);
    p.drawLine(right, 20, right, 60);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1, Qt::DotLine));
    p.drawLine(left, page.bottom(), left, 98);
    p.drawLine(right, page.bottom(), right, 98);
    p.setPen(QColor(0, 0, 0));
    p.drawLine(page.left(), page.bottom(), page.left(), 98);
    p.drawLine(page.right(), page.bottom(), page.right(), 98);
    const struct {
        int from;
        int to;
        const char* name;
    } measures[] = {
        { page.left(), left, "Left" },
        { left, right, "Stave width" },
        { right, page.right(), "Right" },
    };
    for (const auto& m : measures) {
        DrawMeasure(p, QPoint(m.from + 1, 92), QPoint(m.to - 1, 92));
        p.drawText(
            QRect(m.from - 8, 100, m.to - m.from + 16, 14), Qt::AlignCenter, QString::fromLatin1(m.name));
    }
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
        t[164] = [] { return PageMarginsPicture(); };
        t[165] = [] { return PageSpacingPicture(); };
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

QImage ButtonColourBitmap(int id)
{
    const SysColourMap map(SysColourMap::kButtonColours);
    QImage bitmap;
    LoadMappedBitmap(bitmap, id, 0, map.Entries(), map.Count());
    return bitmap;
}
