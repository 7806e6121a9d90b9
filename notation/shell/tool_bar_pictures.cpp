#include "notation/shell/tool_bar_pictures.h"

#include "fontlib/msfont_system.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/raster/raster_dc.h"
#include "platform/ui/control_id.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QToolBar>

#include <memory>

namespace {

// Symbol codes of the system font's set 0.
constexpr UINT kToolSharp = 27;
constexpr UINT kToolFlat = 28;
// The dynamics fff (32828) to ppp (32835), then fz (32827).
constexpr UINT kToolDynamicSymbol[8] = { 73, 72, 71, 70, 69, 68, 67, 66 };
constexpr UINT kToolFz = 74;
constexpr int kToolCrotchet = 3;
constexpr int kToolQuaver = 4;

// Black ink on a white ground, through the raster back end; the font is
// active while the canvas lives.
class ToolCanvas {
public:
    ToolCanvas()
        : image_(kToolPictureWidth, kToolPictureHeight, QImage::Format_RGB32)
    {
        image_.fill(Qt::white);
        dc_ = CreateRasterDC(&image_);
        oldPen_ = dc_->SelectObject(&pen_);
        oldBrush_ = dc_->SelectObject(&brush_);
        font_.mfFontActivate(dc_.get());
    }
    ~ToolCanvas() { Finish(); }
    ToolCanvas(const ToolCanvas&) = delete;
    ToolCanvas& operator=(const ToolCanvas&) = delete;

    // The symbol with its own rectangle centred on (cx, cy).
    void SymbolCentred(UINT code, int cx, int cy)
    {
        const CRect box = font_.mfSymbolRect(code, 0);
        const int x = cx - (box.left + box.right) / 2;
        const int y = cy - (box.top + box.bottom) / 2;
        font_.mfBlitSymbol(dc_.get(), code, 0, { x, y }, nullptr, kSymbolBlitRop);
    }
    // A whole note of value 0 (breve) .. 7 (hemidemisemiquaver), its head at
    // (x, y) and its stem up.
    void Note(int value, int x, int y)
    {
        MUSICFONTNOTESPEC spec;
        spec.headCode = value <= 0 ? 1 : value == 1 ? 2 : value == 2 ? 3 : 4;
        if (value >= 2) {
            spec.stemFlag = 1;
            spec.stemLength = 11;
            spec.flagCode = value >= 4 ? 9 + (value - 4) : 0;
        }
        font_.mfBlitEntireNote(dc_.get(), spec, { x, y }, kSymbolBlitRop, 5);
    }
    void Line(int x1, int y1, int x2, int y2)
    {
        dc_->MoveTo(x1, y1);
        dc_->LineTo(x2, y2);
    }
    // Five stave lines two pixels apart from x1 to x2 round y = 12.
    void Stave(int x1, int x2)
    {
        for (int i = 0; i < 5; ++i)
            Line(x1, 8 + 2 * i, x2, 8 + 2 * i);
    }
    // A frame round the picture's edge.
    void Frame()
    {
        Line(1, 1, kToolPictureWidth - 2, 1);
        Line(kToolPictureWidth - 2, 1, kToolPictureWidth - 2, kToolPictureHeight - 2);
        Line(kToolPictureWidth - 2, kToolPictureHeight - 2, 1, kToolPictureHeight - 2);
        Line(1, kToolPictureHeight - 2, 1, 1);
    }
    // Text drawn by Qt; it ends the music-font drawing (draw it last).
    void Text(const QString& text, bool bold, bool italic, int pixelSize, const QRect& box)
    {
        Finish();
        QPainter painter(&image_);
        QFont font(QStringLiteral("Serif"));
        font.setPixelSize(pixelSize);
        font.setBold(bold);
        font.setItalic(italic);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, text);
    }

    // The ink in the button-text colour on a transparent ground.
    QImage Picture()
    {
        Finish();
        const QColor ink = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
            ? QGuiApplication::palette().color(QPalette::Active, QPalette::ButtonText)
            : QColor(Qt::black);
        QImage out(image_.size(), QImage::Format_ARGB32);
        for (int y = 0; y < image_.height(); ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(image_.constScanLine(y));
            auto* px = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < image_.width(); ++x)
                px[x] = qRgba(ink.red(), ink.green(), ink.blue(), 255 - qGray(in[x]));
        }
        return out;
    }

private:
    void Finish()
    {
        if (!dc_)
            return;
        font_.mfFontDeactivate();
        dc_->SelectObject(oldBrush_);
        dc_->SelectObject(oldPen_);
        dc_.reset();
    }

    QImage image_;
    std::unique_ptr<CDC> dc_;
    CPen pen_ { PS_SOLID, 0, RGB(0, 0, 0) };
    CBrush brush_ { RGB(0, 0, 0) };
    CPen* oldPen_ = nullptr;
    CBrush* oldBrush_ = nullptr;
    MSFONTSYSTEM font_;
};

constexpr int kToolCx = kToolPictureWidth / 2;
constexpr int kToolCy = kToolPictureHeight / 2;

} // namespace

QImage ToolBarPicture(unsigned commandId, int valueCode, int accidentalSign)
{
    ToolCanvas c;
    switch (commandId) {
    case 33700: case 33701: case 33702: case 33703: // note values, breve ..
    case 33704: case 33705: case 33706: case 33707: // .. hemidemisemiquaver
        c.Note(static_cast<int>(commandId - 33700), kToolCx - 3, kToolCy + 5);
        break;
    case 32828: case 32829: case 32830: case 32831: // dynamics fff ..
    case 32832: case 32833: case 32834: case 32835: // .. ppp
        c.SymbolCentred(kToolDynamicSymbol[commandId - 32828], kToolCx, kToolCy);
        break;
    case 32827:
        c.SymbolCentred(kToolFz, kToolCx, kToolCy);
        break;
    case 33708: // the entry note's accidental before a note
        c.Note(kToolCrotchet, kToolCx + 1, kToolCy + 5);
        if (accidentalSign > 0)
            c.SymbolCentred(kToolSharp, 5, kToolCy + 5);
        else if (accidentalSign < 0)
            c.SymbolCentred(kToolFlat, 4, kToolCy + 3);
        break;
    case 33709: // the entry note's value
        c.Note(valueCode >= 0 && valueCode < 8 ? valueCode : 3, kToolCx - 3, kToolCy + 5);
        break;
    case 32955: // caret on groups: two notes in one frame
        c.Frame();
        c.Note(kToolQuaver, 6, kToolCy + 5);
        c.Note(kToolQuaver, 13, kToolCy + 5);
        break;
    case 32957: // caret on items: one note in the frame
        c.Frame();
        c.Note(kToolCrotchet, kToolCx - 2, kToolCy + 5);
        break;
    case 33108: // one strand: one note on the stave
        c.Stave(2, 22);
        c.Note(kToolCrotchet, kToolCx - 2, kToolCy + 3);
        break;
    case 33109: // all strands: a note in each of two strands
        c.Stave(2, 22);
        c.Note(kToolCrotchet, 6, kToolCy + 1);
        c.Note(kToolCrotchet, 14, kToolCy + 5);
        break;
    case 33055: // left-justified line: a short stave from the left
        c.Stave(2, 14);
        c.Line(2, 8, 2, 17);
        c.Line(14, 8, 14, 17);
        break;
    case 33054: // fully justified line: a stave across the width
        c.Stave(2, 22);
        c.Line(2, 8, 2, 17);
        c.Line(12, 8, 12, 17);
        c.Line(21, 8, 21, 17);
        break;
    case 33129: // bold lyric text
        c.Text(QStringLiteral("B"), true, false, 16, QRect(0, 0, kToolPictureWidth, kToolPictureHeight));
        break;
    case 33130: // italic lyric text
        c.Text(QStringLiteral("I"), false, true, 16, QRect(0, 0, kToolPictureWidth, kToolPictureHeight));
        break;
    case 33137: // bold chord name
        c.Text(QStringLiteral("C7"), true, false, 13, QRect(0, 0, kToolPictureWidth, kToolPictureHeight));
        break;
    case 33132: // chord from the list: a chord name over list lines
        c.Line(3, 15, 21, 15);
        c.Line(3, 18, 21, 18);
        c.Line(3, 21, 21, 21);
        c.Text(QStringLiteral("Am"), false, false, 11, QRect(0, 0, kToolPictureWidth, 13));
        break;
    default:
        return {};
    }
    return c.Picture();
}

QIcon ToolBarIcon(unsigned commandId, int valueCode, int accidentalSign)
{
    const QImage picture = ToolBarPicture(commandId, valueCode, accidentalSign);
    return picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
}

int ApplyToolBarPictures(QToolBar& bar, int valueCode, int accidentalSign)
{
    static const char kStateProperty[] = "sxToolPictureState";
    int count = 0;
    int buttons = 0;
    for (QAction* action : bar.actions()) {
        const unsigned id = CommandIdOf(action);
        if (id == 0 || action->isSeparator())
            continue;
        ++buttons;
        // The "Note" bar's pictures follow the entry note; the others are fixed.
        const bool follows = id == 33708 || id == 33709;
        const int state = follows ? (id == 33708 ? accidentalSign : valueCode) : 0;
        const QVariant drawn = action->property(kStateProperty);
        if (drawn.isValid() && drawn.toInt() == state) {
            ++count;
            continue;
        }
        const QIcon icon = ToolBarIcon(id, valueCode, accidentalSign);
        if (icon.isNull())
            continue;
        action->setIcon(icon);
        action->setProperty(kStateProperty, state);
        ++count;
    }
    // A bar drawn wholly in pictures shows no captions; a bar with buttons
    // still lacking one keeps its captions (an icon-only button would clip them).
    if (count > 0 && count == buttons && bar.toolButtonStyle() != Qt::ToolButtonIconOnly) {
        bar.setToolButtonStyle(Qt::ToolButtonIconOnly);
        bar.setIconSize(QSize(kToolPictureWidth, kToolPictureHeight));
    }
    return count;
}
