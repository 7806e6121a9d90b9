#include "notation/dialogs/chord_painter.h"

#include "notation/dialogs/owner_draw_button.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/raster/raster_dc.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <memory>

DcChordPainter::DcChordPainter(CDC& dc)
    : dc_(dc)
{
    font_.mfFontActivate(&dc_);
}

DcChordPainter::~DcChordPainter()
{
    font_.mfFontDeactivate();
}

RECT DcChordPainter::SymbolStringRect(const std::uint8_t* glyphs, int)
{
    return font_.mfSymbolStringRect(reinterpret_cast<const char*>(glyphs), 0);
}

void DcChordPainter::FillRect(const RECT& target, COLORREF colour)
{
    dc_.FillSolidRect(&target, colour);
}

void DcChordPainter::BlitSymbols(
    const std::uint8_t* glyphs, int, int underline, POINT origin, const RECT& clip, COLORREF text)
{
    const COLORREF oldText = dc_.SetTextColor(text);
    // The symbols' masks turn into colour with the background colour for
    // their empty pixels, which the raster operation must read as white (a
    // fill before has left the fill's colour there: on a highlighted row the
    // whole cell would take the text colour).
    const COLORREF oldBack = dc_.SetBkColor(RGB(255, 255, 255));
    CBrush brush(text);
    CBrush* oldBrush = dc_.SelectObject(&brush);
    POINT at = origin;
    bool underlined = false;
    for (const std::uint8_t* g = glyphs; *g != 0; ++g) {
        font_.mfBlitSymbol(&dc_, *g, 0, at, &clip, 0x00B8074A);
        const int width = font_.mfSymbolWidth(*g, 0);
        if (!underlined && underline != 0 && *g == underline) {
            dc_.FillSolidRect(at.x, at.y + 2, width, 1, text);
            // The fill leaves its colour as the background colour; the
            // symbols after it need white there again.
            dc_.SetBkColor(RGB(255, 255, 255));
            underlined = true;
        }
        at.x += width;
    }
    dc_.SelectObject(oldBrush);
    dc_.SetBkColor(oldBack);
    dc_.SetTextColor(oldText);
}

namespace {

// The symbol that the code character at `position` makes alone.
int UnderlineGlyph(const std::string& code, int position)
{
    if (position < 0 || static_cast<std::size_t>(position) >= code.size())
        return 0;
    std::string alone(code.size(), ' ');
    alone[static_cast<std::size_t>(position)] = code[static_cast<std::size_t>(position)];
    const std::string glyphs = CodeToGlyphs(alone);
    return glyphs.empty() ? 0 : static_cast<std::uint8_t>(glyphs[0]);
}

} // namespace

QImage ChordCodePicture(QSize size, const std::string& code, int underlinePos)
{
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    const COLORREF face = DialogSystemColour(kColourButtonFace);
    const COLORREF text = DialogSystemColour(kColourButtonText);
    std::unique_ptr<CDC> dc = CreateRasterDC(&image);
    if (!dc)
        return QImage();
    {
        DcChordPainter painter(*dc);
        const RECT target { 0, 0, size.width(), size.height() };
        ChordGlyphsDraw(
            painter, target, CodeToGlyphs(code), text, face, 0, UnderlineGlyph(code, underlinePos));
    }
    dc.reset();
    return image;
}

ChordLabelButton::ChordLabelButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent)
{
}

void ChordLabelButton::SetLabelCode(const std::string& code, int underlinePos)
{
    code_ = code;
    underlinePos_ = underlinePos;
    update();
}

QSize ChordLabelButton::sizeHint() const
{
    const QSize text = QPushButton::sizeHint();
    return { std::max(text.width(), 40), std::max(text.height(), 26) };
}

void ChordLabelButton::paintEvent(QPaintEvent* event)
{
    if (code_.empty()) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    const QRect area = rect().adjusted(3, 3, -3, -3);
    if (area.isEmpty())
        return;
    QImage picture = ChordCodePicture(area.size(), code_, underlinePos_);
    if (picture.isNull())
        return;
    // The face around the symbols lets the button's own face show (checked
    // and pressed buttons are shaded).
    const COLORREF face = DialogSystemColour(kColourButtonFace);
    const QRgb faceRgb = qRgb(GetRValue(face), GetGValue(face), GetBValue(face));
    picture = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            if ((line[x] & 0xFFFFFFu) == (faceRgb & 0xFFFFFFu))
                line[x] = 0;
        }
    }
    painter.drawImage(area.topLeft(), picture);
}
