#include "notation/shell/tool_bar_pictures.h"

#include "fontlib/msfont_system.h"
#include "notation/render/symbol_pictures.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/raster/raster_dc.h"
#include "platform/ui/control_id.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QToolBar>

#include <functional>
#include <initializer_list>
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
        if (!dc_)
            return;
        const CRect box = font_.mfSymbolRect(code, 0);
        const int x = cx - (box.left + box.right) / 2;
        const int y = cy - (box.top + box.bottom) / 2;
        font_.mfBlitSymbol(dc_.get(), code, 0, { x, y }, nullptr, kSymbolBlitRop);
    }
    // A whole note of value 0 (breve) .. 7 (hemidemisemiquaver), its head at
    // (x, y) and its stem up, as the note-value pictures draw it.
    void Note(int value, int x, int y)
    {
        if (!dc_)
            return;
        font_.mfBlitEntireNote(dc_.get(), NoteValuePictureSpec(value), { x, y }, kSymbolBlitRop, 5);
    }
    // A note head symbol centred on (cx, cy), with a stem up from its right
    // edge when asked.
    void Head(UINT code, int cx, int cy, bool stem)
    {
        if (!dc_)
            return;
        const CRect box = font_.mfSymbolRect(code, 0);
        SymbolCentred(code, cx, cy);
        if (stem) {
            const int x = cx + (box.right - box.left) / 2 - 1;
            Line(x, cy, x, cy - 11);
        }
    }
    void Line(int x1, int y1, int x2, int y2)
    {
        if (!dc_)
            return;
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
        Paint([&](QPainter& painter) {
            QFont font(QStringLiteral("Serif"));
            font.setPixelSize(pixelSize);
            font.setBold(bold);
            font.setItalic(italic);
            painter.setFont(font);
            painter.drawText(box, Qt::AlignCenter, text);
        });
    }
    // Drawing by Qt in black ink, antialiased; it ends the music-font drawing.
    void Paint(const std::function<void(QPainter&)>& draw)
    {
        Finish();
        QPainter painter(&image_);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 1.2));
        painter.setBrush(Qt::NoBrush);
        draw(painter);
    }
    // The black-on-white drawing so far.
    QImage Raw()
    {
        Finish();
        return image_;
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

// Symbol codes of the system font's set 0: the placed symbols and the heads.
constexpr UINT kToolBreakSymbol = 65;
constexpr UINT kToolBowDown = 83;
constexpr UINT kToolBowUp = 84;
constexpr UINT kToolPedal = 85;
constexpr UINT kToolPedalOff = 86;
constexpr UINT kToolMinimHead = 3;
constexpr UINT kToolBlackHead = 4;
constexpr UINT kToolDiamondMinimHead = 7;
constexpr UINT kToolDiamondBlackHead = 8;
constexpr UINT kToolCrossHead = 107;

QPolygonF ToolPolygon(std::initializer_list<QPointF> points)
{
    return QPolygonF(QList<QPointF>(points));
}

// A filled triangle.
void ToolTriangle(QPainter& p, QPointF a, QPointF b, QPointF c)
{
    p.setBrush(Qt::black);
    p.drawPolygon(ToolPolygon({ a, b, c }));
    p.setBrush(Qt::NoBrush);
}

// A sheet of paper with its top right corner folded, white inside.
void ToolPage(QPainter& p, const QRectF& r)
{
    const qreal fold = 4;
    p.setBrush(Qt::white);
    p.drawPolygon(ToolPolygon({ r.topLeft(), { r.right() - fold, r.top() }, { r.right(), r.top() + fold },
        r.bottomRight(), r.bottomLeft() }));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(ToolPolygon({ { r.right() - fold, r.top() }, { r.right() - fold, r.top() + fold },
        { r.right(), r.top() + fold } }));
}

// A curved arrow over the picture, its head at the left end (undo) or at the
// right end (redo).
void ToolTurnArrow(QPainter& p, bool left)
{
    QPainterPath path;
    path.moveTo(left ? 19 : 5, 17);
    path.cubicTo(left ? 19 : 5, 6, left ? 6 : 18, 5, left ? 6 : 18, 12);
    p.drawPath(path);
    const qreal x = left ? 6 : 18;
    ToolTriangle(p, { x - 4, 11 }, { x + 4, 11 }, { x, 17 });
}

// A small piano keyboard along the bottom of the picture.
void ToolKeyboard(QPainter& p)
{
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2.5, 13.5, 19, 8));
    p.setBrush(Qt::NoBrush);
    for (int x = 5; x < 21; x += 3)
        p.drawLine(QPointF(x + 0.5, 13.5), QPointF(x + 0.5, 21.5));
    for (const int x : { 4, 7, 13, 16 })
        p.fillRect(QRectF(x, 13.5, 2, 5), Qt::black);
}

// A round five-pin connector.
void ToolConnector(QPainter& p, QPointF centre)
{
    p.drawEllipse(centre, 7, 7);
    p.setBrush(Qt::black);
    for (const QPointF pin : { QPointF(-4, 0), QPointF(4, 0), QPointF(-3, -3), QPointF(3, -3), QPointF(0, -4) })
        p.drawEllipse(centre + pin, 0.8, 0.8);
    p.setBrush(Qt::NoBrush);
    p.drawLine(centre + QPointF(-2, 5), centre + QPointF(2, 5));
}

// A tie from the left head to the right one at height y, its bow over or under.
void ToolTieBow(QPainter& p, qreal y, bool over, qreal x1 = 9, qreal x2 = 16)
{
    QPainterPath path;
    const qreal d = over ? -1.0 : 1.0;
    path.moveTo(x1, y + 2 * d);
    path.quadTo((x1 + x2) / 2, y + 6 * d, x2, y + 2 * d);
    p.drawPath(path);
}

// Two three-note chords, each row tied as `bows` says (1 over, -1 under,
// 0 not tied), top row first.
void ToolTiedChords(ToolCanvas& c, const int (&bows)[3])
{
    static constexpr int kRows[3] = { 6, 12, 18 };
    for (const int y : kRows) {
        c.SymbolCentred(kToolBlackHead, 5, y);
        c.SymbolCentred(kToolBlackHead, 19, y);
    }
    c.Paint([&](QPainter& p) {
        for (int i = 0; i < 3; ++i)
            if (bows[i] != 0)
                ToolTieBow(p, kRows[i] + (bows[i] > 0 ? 0.5 : -0.5), bows[i] > 0, 8, 16);
    });
}

// The ties bar: single notes tied over or under, chords tied in the
// arrangements of the tie styles, and two notes untied.
bool ToolTiePicture(ToolCanvas& c, unsigned id)
{
    switch (id) {
    case 33712: // over
    case 33713: // under
    case 33719: // untie
        c.SymbolCentred(kToolBlackHead, 5, kToolCy);
        c.SymbolCentred(kToolBlackHead, 19, kToolCy);
        c.Paint([id](QPainter& p) {
            ToolTieBow(p, id == 33713 ? kToolCy + 1 : kToolCy - 1, id != 33713, 7, 17);
            if (id == 33719) {
                p.drawLine(QPointF(9, 3), QPointF(15, 10));
                p.drawLine(QPointF(15, 3), QPointF(9, 10));
            }
        });
        return true;
    case 33714: ToolTiedChords(c, { 1, 1, -1 }); return true;
    case 33715: ToolTiedChords(c, { 1, -1, -1 }); return true;
    case 33716: ToolTiedChords(c, { 1, 1, 1 }); return true;
    case 33717: ToolTiedChords(c, { -1, -1, -1 }); return true;
    case 33718: ToolTiedChords(c, { 1, 0, -1 }); return true;
    default:
        return false;
    }
}

// The "File and Edit" bar's drawn pictures.
bool ToolFilePicture(ToolCanvas& c, unsigned id)
{
    switch (id) {
    case 57600: // new: a blank page
        c.Paint([](QPainter& p) { ToolPage(p, QRectF(5.5, 2.5, 13, 19)); });
        return true;
    case 57601: // open: an opened folder
        c.Paint([](QPainter& p) {
            p.drawPolygon(ToolPolygon({ { 2.5, 6.5 }, { 8.5, 6.5 }, { 10.5, 8.5 }, { 19.5, 8.5 }, { 19.5, 19.5 },
                { 2.5, 19.5 } }));
            p.setBrush(Qt::black);
            p.drawPolygon(ToolPolygon({ { 2.5, 19.5 }, { 6.5, 11.5 }, { 22.5, 11.5 }, { 19.5, 19.5 } }));
        });
        return true;
    case 57603: // save: a diskette
        c.Paint([](QPainter& p) {
            p.drawRect(QRectF(3.5, 3.5, 17, 17));
            p.fillRect(QRectF(7, 3.5, 10, 6), Qt::black);
            p.fillRect(QRectF(13, 4.5, 2, 4), Qt::white);
            p.drawRect(QRectF(6.5, 13.5, 11, 7));
        });
        return true;
    case 57635: // cut: scissors
        c.Paint([](QPainter& p) {
            p.drawEllipse(QPointF(7, 18), 3, 3);
            p.drawEllipse(QPointF(17, 18), 3, 3);
            p.drawLine(QPointF(9, 15.5), QPointF(16.5, 3));
            p.drawLine(QPointF(15, 15.5), QPointF(7.5, 3));
        });
        return true;
    case 57634: // copy: two pages
        c.Paint([](QPainter& p) {
            ToolPage(p, QRectF(2.5, 2.5, 11, 14));
            ToolPage(p, QRectF(9.5, 7.5, 11, 14));
        });
        return true;
    case 57637: // paste: a page on a clipboard
        c.Paint([](QPainter& p) {
            p.drawRect(QRectF(3.5, 4.5, 12, 16));
            p.fillRect(QRectF(6.5, 2.5, 6, 4), Qt::black);
            ToolPage(p, QRectF(10.5, 9.5, 10, 12));
        });
        return true;
    case 57643: // undo: an arrow turning back
    case 57644: // redo: an arrow turning forward
        c.Paint([id](QPainter& p) { ToolTurnArrow(p, id == 57643); });
        return true;
    case 32861: // play
        c.Paint([](QPainter& p) { ToolTriangle(p, { 7, 4 }, { 7, 20 }, { 19, 12 }); });
        return true;
    case 32862: // play and follow: play beside a page with the playing line
        c.Paint([](QPainter& p) {
            ToolTriangle(p, { 2, 6 }, { 2, 18 }, { 10, 12 });
            p.drawRect(QRectF(12.5, 3.5, 9, 17));
            p.drawLine(QPointF(16.5, 5), QPointF(16.5, 19));
        });
        return true;
    case 57607: // print: a printer with a page
        c.Paint([](QPainter& p) {
            p.drawRect(QRectF(6.5, 2.5, 11, 7));
            p.setBrush(Qt::black);
            p.drawRect(QRectF(2.5, 9.5, 19, 7));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(6.5, 14.5, 11, 7));
        });
        return true;
    case 57664: // about: an "i" in a circle
        c.Paint([](QPainter& p) { p.drawEllipse(QPointF(12, 12), 9.5, 9.5); });
        c.Text(QStringLiteral("i"), true, false, 15, QRect(0, 0, kToolPictureWidth, kToolPictureHeight));
        return true;
    case 57669: // help on a click: an arrow and a question mark
        c.Paint([](QPainter& p) {
            p.setBrush(Qt::black);
            p.drawPolygon(ToolPolygon({ { 2, 2 }, { 2, 15 }, { 5, 12 }, { 8, 18 }, { 10, 17 }, { 7, 11 }, { 11, 11 } }));
        });
        c.Text(QStringLiteral("?"), true, false, 16, QRect(10, 2, 14, 22));
        return true;
    default:
        return false;
    }
}

// The play-back bar: moving the caret, stopping and playing from it.
bool ToolPlaybackPicture(ToolCanvas& c, unsigned id)
{
    switch (id) {
    case 33092: // to the start
        c.Paint([](QPainter& p) {
            p.fillRect(QRectF(3, 6, 2, 12), Qt::black);
            ToolTriangle(p, { 13, 6 }, { 13, 18 }, { 5, 12 });
            ToolTriangle(p, { 21, 6 }, { 21, 18 }, { 13, 12 });
        });
        return true;
    case 33093: // back
        c.Paint([](QPainter& p) { ToolTriangle(p, { 16, 6 }, { 16, 18 }, { 7, 12 }); });
        return true;
    case 33094: // stop
        c.Paint([](QPainter& p) { p.fillRect(QRectF(6, 6, 12, 12), Qt::black); });
        return true;
    case 33085: // play from the caret, following
        c.Paint([](QPainter& p) {
            p.fillRect(QRectF(3, 3, 2, 18), Qt::black);
            ToolTriangle(p, { 8, 6 }, { 8, 18 }, { 17, 12 });
            p.drawLine(QPointF(19.5, 6), QPointF(19.5, 18));
            p.drawLine(QPointF(21.5, 6), QPointF(21.5, 18));
        });
        return true;
    case 33096: // on
        c.Paint([](QPainter& p) { ToolTriangle(p, { 8, 6 }, { 8, 18 }, { 17, 12 }); });
        return true;
    case 33097: // to the end
        c.Paint([](QPainter& p) {
            ToolTriangle(p, { 3, 6 }, { 3, 18 }, { 11, 12 });
            ToolTriangle(p, { 11, 6 }, { 11, 18 }, { 19, 12 });
            p.fillRect(QRectF(19, 6, 2, 12), Qt::black);
        });
        return true;
    default:
        return false;
    }
}

// The MIDI bar: playing in from a keyboard, importing it again, and the
// input and output connections.
bool ToolMidiPicture(ToolCanvas& c, unsigned id)
{
    switch (id) {
    case 33102: // play in: from the keyboard into the score
        c.Paint([](QPainter& p) {
            ToolKeyboard(p);
            p.drawLine(QPointF(12, 2), QPointF(12, 8));
            ToolTriangle(p, { 8, 7 }, { 16, 7 }, { 12, 12 });
        });
        return true;
    case 33103: // play in again
        c.Paint([](QPainter& p) {
            ToolKeyboard(p);
            QPainterPath path;
            path.moveTo(6, 10);
            path.cubicTo(6, 2, 18, 2, 18, 9);
            p.drawPath(path);
            ToolTriangle(p, { 14, 8 }, { 22, 8 }, { 18, 12 });
        });
        return true;
    case 33106: // MIDI in: into the connector
        c.Paint([](QPainter& p) {
            ToolConnector(p, { 15.5, 12 });
            p.drawLine(QPointF(1, 12), QPointF(5, 12));
            ToolTriangle(p, { 4, 9 }, { 4, 15 }, { 8, 12 });
        });
        return true;
    case 33107: // MIDI out: out of the connector
        c.Paint([](QPainter& p) {
            ToolConnector(p, { 8.5, 12 });
            p.drawLine(QPointF(16, 12), QPointF(19, 12));
            ToolTriangle(p, { 19, 9 }, { 19, 15 }, { 23, 12 });
        });
        return true;
    default:
        return false;
    }
}

// The note style bar: a minim and a crotchet with the heads of each style,
// and a note beside its cue-sized copy.
bool ToolNoteStylePicture(ToolCanvas& c, unsigned id)
{
    switch (id) {
    case 33058:
    case 33059:
    case 33060:
    case 33061: {
        const bool diamond = id == 33060 || id == 33061;
        const bool cross = id == 33059 || id == 33061;
        c.Head(diamond ? kToolDiamondMinimHead : kToolMinimHead, 7, 16, true);
        c.Head(cross ? kToolCrossHead : diamond ? kToolDiamondBlackHead : kToolBlackHead, 17, 14, true);
        return true;
    }
    case 33117: { // cue note
        ToolCanvas full;
        full.Note(kToolCrotchet, kToolCx - 3, kToolCy + 5);
        const QImage note = full.Raw();
        c.Note(kToolCrotchet, 3, kToolCy + 6);
        c.Paint([&note](QPainter& p) {
            p.setCompositionMode(QPainter::CompositionMode_Darken);
            p.drawImage(QRectF(10, 8, 15, 15), note);
        });
        return true;
    }
    default:
        return false;
    }
}

// Hairpins, placed symbols and the text command.
bool ToolMarkPicture(ToolCanvas& c, unsigned id)
{
    switch (id) {
    case 32932: // crescendo
        c.Line(2, 12, 21, 6);
        c.Line(2, 12, 21, 18);
        return true;
    case 32945: // diminuendo
        c.Line(2, 6, 21, 12);
        c.Line(2, 18, 21, 12);
        return true;
    case 32946: // swell
        c.Line(1, 12, 11, 6);
        c.Line(1, 12, 11, 18);
        c.Line(12, 6, 22, 12);
        c.Line(12, 18, 22, 12);
        return true;
    case 32947: // fade
        c.Line(1, 6, 11, 12);
        c.Line(1, 18, 11, 12);
        c.Line(12, 12, 22, 6);
        c.Line(12, 12, 22, 18);
        return true;
    case 33019: c.SymbolCentred(kToolPedal, kToolCx, kToolCy); return true;
    case 33020: c.SymbolCentred(kToolPedalOff, kToolCx, kToolCy); return true;
    case 33017: c.SymbolCentred(kToolBowDown, kToolCx, kToolCy); return true;
    case 33018: c.SymbolCentred(kToolBowUp, kToolCx, kToolCy); return true;
    case 33021: c.SymbolCentred(kToolBreakSymbol, kToolCx, kToolCy); return true;
    case 32836: // text: a letter and the text caret
        c.Line(19, 4, 19, 20);
        c.Text(QStringLiteral("A"), false, false, 17, QRect(0, 0, 18, kToolPictureHeight));
        return true;
    default:
        return false;
    }
}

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
        if (!ToolFilePicture(c, commandId) && !ToolTiePicture(c, commandId) && !ToolPlaybackPicture(c, commandId)
            && !ToolMidiPicture(c, commandId) && !ToolNoteStylePicture(c, commandId)
            && !ToolMarkPicture(c, commandId))
            return {};
        break;
    }
    return c.Picture();
}

QIcon ToolBarIcon(unsigned commandId, int valueCode, int accidentalSign)
{
    const QImage picture = ToolBarPicture(commandId, valueCode, accidentalSign);
    return picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
}

QIcon MenuPictureIcon(unsigned commandId)
{
    if (commandId >= 33720 && commandId <= 33726)
        return ToolBarIcon(commandId - 8);
    if (commandId < 33062 || commandId > 33064)
        return {};
    // The multiplet digit 3 over two quavers, its bracket as asked.
    ToolCanvas c;
    c.Note(kToolQuaver, 5, kToolCy + 4);
    c.Note(kToolQuaver, 15, kToolCy + 4);
    c.Paint([commandId](QPainter& p) {
        if (commandId == 33063) {
            p.drawPolyline(ToolPolygon({ { 3.5, 8 }, { 3.5, 5.5 }, { 8, 5.5 } }));
            p.drawPolyline(ToolPolygon({ { 16, 5.5 }, { 20.5, 5.5 }, { 20.5, 8 } }));
        } else if (commandId == 33064) {
            QPainterPath path;
            path.moveTo(3, 8);
            path.quadTo(12, -1, 21, 8);
            p.drawPath(path);
        }
    });
    c.Text(QStringLiteral("3"), true, true, 10, QRect(7, 0, 10, 11));
    const QImage picture = c.Picture();
    return QIcon(QPixmap::fromImage(picture));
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
