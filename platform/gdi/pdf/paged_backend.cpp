// The paged back end: the CDC calls as vector drawing on a Qt paged device
// (a PDF file of our own, or a printer device given by the caller).
#include "platform/gdi/internal/qt_points.h"
#include "platform/gdi/internal/backends.h"
#include "platform/gdi/internal/bitmap_data.h"
#include "platform/gdi/internal/pixel_ops.h"
#include "platform/gdi/paged_dc.h"
#include "platform/gdi/pdf/pdf_compression.h"
#include "platform/gdi/pdf/qt_paged_dc.h"
#include "platform/gdi/qtfont/qt_fonts.h"
#include "platform/core/qt/safe_file_device.h"

#include <QImage>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace gdi {
namespace {

// Turns device-context calls into QPainter drawing on one target, either a QPdfWriter over a file
// opened in StartDoc or a paged device lent by the caller. StartDoc begins the painter, StartPage
// and EndPage open and close the gate that drawing must pass, and EndDoc or AbortDoc ends the
// painter and settles the file. A drawing call goes through Prepare, which checks that gate and
// brings the painter's clip up to date. UsePen or UseBrush then loads the painter and reports
// whether there is anything to paint. Coordinates are mapped to device dots by DcState::ToDevice
// before they reach Qt.
QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

class PagedBackend final : public DcBackend {
public:
    PagedBackend(std::string path, const PageSetup& setup)
        : path_(std::move(path))
        , setup_(setup)
    {
        // With zero margins the paint rectangle equals the full page, so the physical offsets come
        // out as 0 and HORZRES spans the whole sheet.
        layout_ = QPageLayout(QPageSize(QSizeF(setup.widthMm, setup.heightMm), QPageSize::Millimeter),
            QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    }
    // The device is borrowed. file_ and writer_ stay null in this mode, which is how EndDoc knows
    // there is nothing to commit, and setup_ keeps defaults that DeviceCaps ignores in favour of
    // the device's own values.
    explicit PagedBackend(QPagedPaintDevice* device)
        : external_(device)
        , fonts_(device)
    {
    }

    ~PagedBackend() override
    {
        // The painter draws into writer_ or the borrowed device, so it has to end while that
        // target still exists. After EndDoc or AbortDoc the painter is inactive and file_ is null,
        // and the destructor has nothing left to do.
        if (painter_.isActive())
            painter_.end();
        if (file_)
            file_->Discard(); // never leave a half-written document
    }

    DcKind Kind() const override { return DcKind::Paged; }
    // An active painter is not enough: between EndPage and the next StartPage the document is
    // still running, but Prepare must refuse to draw.
    bool HasSurface() const override { return painter_.isActive() && pageOpen_; }

    int DeviceCaps(int index) const override
    {
        // For a file of our own this is null before StartDoc and after EndDoc. The sizes below
        // then come from the layout, so a caller can lay out pages before the document is started.
        const QPagedPaintDevice* dev = Device();
        const int dpi = external_ != nullptr ? external_->logicalDpiX() : setup_.dpi;
        const QPageLayout layout = external_ != nullptr ? external_->pageLayout() : layout_;
        const QRect full = layout.fullRectPixels(dpi);
        const QRect paint = layout.paintRectPixels(dpi);
        switch (index) {
        case TECHNOLOGY:
            return DT_RASPRINTER;
        case HORZRES:
            return dev != nullptr ? dev->width() : paint.width();
        case VERTRES:
            return dev != nullptr ? dev->height() : paint.height();
        case HORZSIZE:
            return static_cast<int>(std::lround(layout.paintRect(QPageLayout::Millimeter).width()));
        case VERTSIZE:
            return static_cast<int>(std::lround(layout.paintRect(QPageLayout::Millimeter).height()));
        case LOGPIXELSX:
        case LOGPIXELSY:
        case ASPECTX:
        case ASPECTY:
            return dpi;
        case ASPECTXY:
            // Integer approximation of the diagonal resolution, dpi times the square root of 2:
            // 600 gives 846.
            return dpi * 141 / 100;
        case BITSPIXEL:
            return 24;
        case PLANES:
            return 1;
        case NUMCOLORS:
            // GDI reports -1 for devices with more than 8 bits per pixel.
            return -1;
        case RASTERCAPS:
            return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
        case PHYSICALWIDTH:
            return full.width();
        case PHYSICALHEIGHT:
            return full.height();
        case PHYSICALOFFSETX:
            return paint.left() - full.left();
        case PHYSICALOFFSETY:
            return paint.top() - full.top();
        default:
            return 0;
        }
    }
    CRect DeviceBounds() const override { return { 0, 0, DeviceCaps(HORZRES), DeviceCaps(VERTRES) }; }
    std::unique_ptr<DcBackend> CreateCompatible() const override
    {
        // The memory DC takes the page's resolution, so it starts from the same dots per inch as
        // the page.
        return CreateMemoryBackend(DeviceCaps(LOGPIXELSY));
    }

    // ---- Document and pages --------------------------------------------------------------
    int StartDoc(std::string_view name) override
    {
        // A second StartDoc during a running document fails here, before anything of that document
        // is touched.
        if (painter_.isActive() || !FontsAvailable())
            return -1;
        QPaintDevice* target = external_;
        if (external_ == nullptr) {
            file_ = std::make_unique<SafeFileDevice>(path_);
            if (!file_->Open()) {
                // Dropping the unopened file keeps AbortDoc, which tests file_, from reporting a
                // document that was never started.
                file_.reset();
                return -1;
            }
            writer_ = std::make_unique<QPdfWriter>(file_.get());
            // Resolution and layout must be set before painter_.begin, because beginning opens the
            // first page with them.
            writer_->setResolution(setup_.dpi);
            writer_->setPageLayout(layout_);
            writer_->setTitle(QString::fromStdString(std::string(name)));
            writer_->setCreator(QStringLiteral("Scorix32"));
            target = writer_.get();
        }
        // Text is measured against the device being painted, so the font cache has to know it
        // before the first text call.
        fonts_.SetDevice(target);
        if (!painter_.begin(target)) {
            Discard();
            return -1;
        }
        pages_ = 0;
        return 1;
    }
    // Beginning the painter has already opened the first page, so newPage is called from the
    // second page on. If it fails, pageOpen_ stays false and the page count is unchanged, and
    // drawing calls keep being refused.
    int StartPage() override
    {
        if (!painter_.isActive() || pageOpen_)
            return -1;
        if (pages_ > 0) {
            // Qt writes the page before out here.
            const FastPdfCompression fast;
            if (!Device()->newPage())
                return -1;
        }
        ++pages_;
        pageOpen_ = true;
        // Forces the first Prepare on this page to set the clip again, even when the DC's clip
        // equals the one last used on the page before.
        clipKnown_ = false;
        return 1;
    }
    // This closes the gate for drawing and nothing more. Qt finishes the page at the next
    // StartPage or in EndDoc.
    int EndPage() override
    {
        if (!pageOpen_)
            return -1;
        pageOpen_ = false;
        return 1;
    }
    int EndDoc() override
    {
        if (!painter_.isActive())
            return -1;
        // EndDoc also accepts a page that was left open, without a prior EndPage.
        pageOpen_ = false;
        bool ended = false;
        {
            // Qt writes the last page and the fonts here.
            const FastPdfCompression fast;
            ended = painter_.end();
        }
        // The writer holds a pointer to file_, so it must be gone before the file is committed and
        // released.
        writer_.reset();
        if (!file_)
            return ended ? 1 : -1;
        // Commit is skipped when the painter failed to end, so an incomplete document does not
        // replace an earlier file at the path.
        const bool committed = ended && file_->Commit();
        file_.reset();
        return committed ? 1 : -1;
    }
    int AbortDoc() override
    {
        if (!painter_.isActive() && !file_)
            return -1;
        // With a borrowed device there is no file or writer, and this amounts to ending the
        // painter.
        Discard();
        return 1;
    }

    // ---- Drawing --------------------------------------------------------------------------
    bool Line(const DcState& s, POINT from, POINT to) override
    {
        const POINT pts[2] = { from, to };
        return Polyline(s, pts);
    }
    bool Polyline(const DcState& s, std::span<const POINT> points) override
    {
        // A null pen counts as success because there is nothing to draw. A closed page or a raster
        // mode the page cannot express returns false. The points must not be empty, since the
        // first is read unchecked below.
        if (!Prepare(s) || !UsePen(s))
            return s.pen.lopnStyle == PS_NULL;
        QPainterPath path(Centre(s.ToDevice(points[0])));
        for (std::size_t i = 1; i < points.size(); ++i)
            path.lineTo(Centre(s.ToDevice(points[i])));
        // strokePath draws the outline alone; drawPath would also fill the shape with whatever
        // brush the painter still holds.
        painter_.strokePath(path, painter_.pen());
        return true;
    }
    bool PolyBezier(const DcState& s, std::span<const POINT> points) override
    {
        if (!Prepare(s) || !UsePen(s))
            return s.pen.lopnStyle == PS_NULL;
        QPainterPath path(Centre(s.ToDevice(points[0])));
        // The first point is the start, and each further three are two control points and an end.
        // Seven points give curves at i = 0 and 3; with six, the incomplete second group is
        // ignored.
        for (std::size_t i = 0; i + 3 < points.size(); i += 3)
            path.cubicTo(Centre(s.ToDevice(points[i + 1])), Centre(s.ToDevice(points[i + 2])),
                Centre(s.ToDevice(points[i + 3])));
        painter_.strokePath(path, painter_.pen());
        return true;
    }
    bool Polygon(const DcState& s, std::span<const POINT> points) override
    {
        if (!Prepare(s))
            return false;
        QPolygonF poly;
        for (const POINT& p : points) {
            const CPoint d = s.ToDevice(p);
            // The fill uses pixel corners, unlike the outline, which is shifted to pixel centres
            // below.
            poly << QPointF(d.x, d.y);
        }
        QPainterPath path;
        path.addPolygon(poly);
        // Closing the path makes the edge from the last point back to the first part of the
        // outline, with a proper join.
        path.closeSubpath();
        path.setFillRule(s.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        if (UseBrush(s, s.brush))
            painter_.fillPath(path, painter_.brush());
        // The half-dot shift puts the outline on pixel centres, matching Centre. A pen or brush
        // that paints nothing does not make the call fail.
        if (UsePen(s))
            painter_.strokePath(path.translated(0.5, 0.5), painter_.pen());
        return true;
    }
    bool Rectangle(const DcState& s, const RECT& rect) override
    {
        if (!Prepare(s))
            return false;
        const CRect r = s.ToDevice(rect);
        if (UseBrush(s, s.brush))
            painter_.fillRect(QRectF(r.left, r.top, r.Width(), r.Height()), painter_.brush());
        if (UsePen(s)) {
            // The stroke is centred on its path, so the path is inset by half the pen width to
            // keep the frame inside the rectangle. For a box from 0 to 10 and a pen of 1, the path
            // runs from 0.5 to 9.5 and the ink covers 0 to 10.
            const double w = std::max<double>(1, s.pen.lopnWidth.x);
            // drawRect fills as well as strokes, so the brush is cleared to keep it from painting
            // again. UseBrush sets it anew for the next fill.
            painter_.setBrush(Qt::NoBrush);
            painter_.drawRect(QRectF(r.left + w / 2, r.top + w / 2, r.Width() - w, r.Height() - w));
        }
        return true;
    }
    bool Ellipse(const DcState& s, const RECT& rect) override
    {
        if (!Prepare(s))
            return false;
        const CRect r = s.ToDevice(rect);
        const QRectF box(r.left, r.top, r.Width(), r.Height());
        if (UseBrush(s, s.brush)) {
            QPainterPath path;
            path.addEllipse(box);
            painter_.fillPath(path, painter_.brush());
        }
        if (UsePen(s)) {
            const double w = std::max<double>(1, s.pen.lopnWidth.x);
            painter_.setBrush(Qt::NoBrush);
            // Same inset as in Rectangle: a box from 0 to 20 with a pen of 4 gives a path from 2
            // to 18, whose stroke reaches the box edges.
            painter_.drawEllipse(box.adjusted(w / 2, w / 2, -w / 2, -w / 2));
        }
        return true;
    }
    bool FillRect(const DcState& s, const RECT& rect, const DcBrush& brush) override
    {
        if (!Prepare(s))
            return false;
        // Fills ignore the DC's drawing mode. Without the override, UseBrush would turn the brush
        // black or white, or refuse it, according to rop2.
        DcState copy = s;
        copy.rop2 = R2_COPYPEN;
        // A null brush is a successful fill that paints nothing.
        if (!UseBrush(copy, brush))
            return true;
        CRect r = s.ToDevice(rect);
        painter_.fillRect(QRectF(r.left, r.top, r.Width(), r.Height()), painter_.brush());
        return true;
    }
    bool FrameRect(const DcState& s, const RECT& rect, const DcBrush& brush) override
    {
        // The one-unit strips are built in logical units and mapped afterwards by FillRect, so
        // their thickness on paper follows the DC's mapping.
        const CRect r(rect);
        return FillRect(s, CRect(r.left, r.top, r.right, r.top + 1), brush)
            && FillRect(s, CRect(r.left, r.bottom - 1, r.right, r.bottom), brush)
            && FillRect(s, CRect(r.left, r.top, r.left + 1, r.bottom), brush)
            && FillRect(s, CRect(r.right - 1, r.top, r.right, r.bottom), brush);
    }
    bool InvertRect(const DcState&, const RECT&) override { return false; } // no inversion on paper
    bool PatBlt(const DcState& s, const RECT& rect, DWORD rop) override
    {
        switch (rop) {
        case PATCOPY:
            return FillRect(s, rect, s.brush);
        case WHITENESS:
            return FillRect(s, rect, DcBrush { { BS_SOLID, 0xFFFFFF }, {} });
        case BLACKNESS:
            return FillRect(s, rect, DcBrush { { BS_SOLID, 0 }, {} });
        default:
            return false; // operations that read the page cannot be expressed
        }
    }
    // Copies the source into an ARGB image pixel by pixel, resolving the raster operation into a
    // colour or a transparent pixel, and lets Qt scale that image onto the page. The page itself
    // cannot be read, so AND and OR are expressed by leaving pixels out.
    bool StretchBlt(const DcState& s, const RECT& dstRect, const BlitSource& src, DWORD rop) override
    {
        if (src.surface == nullptr || !Prepare(s))
            return false;
        enum class Mode { Copy, Invert, Stencil, And, Or } mode;
        switch (rop) {
        case SRCCOPY:
            mode = Mode::Copy;
            break;
        case NOTSRCCOPY:
            mode = Mode::Invert;
            break;
        case ROP_STENCIL:
            mode = Mode::Stencil;
            break;
        case SRCAND:
            mode = Mode::And;
            break;
        case SRCPAINT:
            mode = Mode::Or;
            break;
        default:
            return false;
        }
        const RasterSurface& ss = *src.surface;
        // Normalised for the pixel loop only; the signs of the original src.rect are needed later
        // to decide on mirroring.
        CRect sr = src.rect;
        sr.NormalizeRect();
        CRect inside;
        if (!inside.IntersectRect(sr, CRect(0, 0, ss.width, ss.height)))
            return true;
        const std::uint32_t fg = ToPixel(s.textColour), bg = ToPixel(s.bkColour);
        const std::uint32_t brush = ToPixel(s.brush.value.lbColor);
        // The image has the size of the whole requested source, not just the part inside the
        // surface, so the scale stays right. A source from -2 to 6 gives 8 columns, the first two
        // transparent.
        QImage image(sr.Width(), sr.Height(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        for (int y = inside.top; y < inside.bottom; ++y)
            for (int x = inside.left; x < inside.right; ++x) {
                std::uint32_t v = GetPx(ss, x, y);
                // Monochrome sources take the DC's colours: a set bit becomes the background
                // colour and a clear bit the text colour.
                if (ss.bitsPerPixel == 1)
                    v = v != 0 ? bg : fg;
                bool opaque = true;
                switch (mode) {
                case Mode::Copy:
                    break;
                case Mode::Invert:
                    // The mask removes the high byte that the inversion sets: 0x112233 becomes
                    // 0xEEDDCC.
                    v = ~v & kWhite;
                    break;
                case Mode::Stencil: // brush where the source is black (ink)
                    // On a monochrome source v already holds a DC colour, so the stored bit is
                    // read again to find the ink. A null brush leaves every pixel transparent.
                    opaque = (ss.bitsPerPixel == 1 ? GetPx(ss, x, y) == 0 : v == 0) && !s.brush.IsNull();
                    v = brush;
                    break;
                case Mode::And:
                    // White AND page leaves the page unchanged, so white pixels are left out. The
                    // others are painted as they are, which is exact on white paper.
                    opaque = v != kWhite;
                    break;
                case Mode::Or:
                    // Black OR page leaves the page unchanged, so black pixels are left out.
                    opaque = v != 0;
                    break;
                }
                if (opaque)
                    image.setPixel(x - sr.left, y - sr.top, 0xFF000000u | v);
            }
        const CRect d = s.ToDevice(dstRect);
        // A negative extent means a flipped rectangle, and two flips cancel. Widths of -100 and 50
        // mirror the image; -100 and -50 do not.
        const bool mirrorX = (d.Width() < 0) != (src.rect.Width() < 0);
        const bool mirrorY = (d.Height() < 0) != (src.rect.Height() < 0);
        CRect nd = d;
        nd.NormalizeRect();
        painter_.drawImage(QRectF(nd.left, nd.top, nd.Width(), nd.Height()),
            (mirrorX || mirrorY) ? image.mirrored(mirrorX, mirrorY) : image);
        return true;
    }
    bool SetPixel(const DcState& s, POINT p, COLORREF colour) override
    {
        if (!Prepare(s))
            return false;
        const CPoint d = s.ToDevice(p);
        painter_.fillRect(QRectF(d.x, d.y, 1, 1), ToQColor(colour));
        return true;
    }
    COLORREF GetPixel(const DcState&, POINT) const override { return CLR_INVALID; }

    bool TextOut(const DcState& s, POINT at, std::string_view text, UINT options, const RECT* rect) override
    {
        // The font is looked up before Prepare, so a missing font fails without touching the
        // painter.
        const QtFontEntry* f = fonts_.Get(s.font);
        if (f == nullptr || !Prepare(s))
            return false;
        CRect box;
        if (rect != nullptr) {
            box = s.ToDevice(*rect);
            box.NormalizeRect();
        }
        if ((options & ETO_OPAQUE) && rect != nullptr)
            painter_.fillRect(QRectF(box.left, box.top, box.Width(), box.Height()), ToQColor(s.bkColour));
        if ((options & ETO_CLIPPED) && rect != nullptr) {
            // Intersecting keeps the DC's own clip in force as well as the text box.
            painter_.setClipRect(QRectF(box.left, box.top, box.Width(), box.Height()), Qt::IntersectClip);
            clipKnown_ = false; // the next call sets the DC's clip again
        }
        const QString str = TextToQt(text, s.font.lfCharSet);
        const int width = fonts_.Width(*f, str);
        // dx and dy lead from the reference point to the left end of the baseline, where drawText
        // starts. With ascent 20, descent 5 and width 101, top-left alignment gives (0, 20), right
        // gives dx -101, centre dx -50 and bottom dy -5. The masks are needed because TA_CENTER
        // contains the bit of TA_RIGHT.
        double dx = 0, dy = f->ascent;
        if ((s.textAlign & TA_HORZ_MASK) == TA_RIGHT)
            dx = -width;
        else if ((s.textAlign & TA_HORZ_MASK) == TA_CENTER)
            dx = -(width / 2);
        if ((s.textAlign & TA_VERT_MASK) == TA_BASELINE)
            dy = 0;
        else if ((s.textAlign & TA_VERT_MASK) == TA_BOTTOM)
            dy = -f->descent;
        const CPoint ref = s.ToDevice(at);
        QFont font = f->font;
        font.setStyleStrategy(QFont::PreferMatch); // vector output: let the viewer smooth it
        const QColor colour = ToQColor(s.textColour);
        if (s.font.lfEscapement != 0) {
            painter_.save();
            painter_.translate(ref.x, ref.y);
            // Escapement counts tenths of a degree anticlockwise, while Qt turns clockwise for
            // positive angles: 900 becomes -90 and the text runs upwards. Since the origin is now
            // the reference point, dx and dy apply along the turned baseline.
            painter_.rotate(-s.font.lfEscapement / 10.0);
            if (s.bkMode == OPAQUE && !(options & ETO_OPAQUE))
                painter_.fillRect(
                    QRectF(dx, dy - f->ascent, width, f->ascent + f->descent), ToQColor(s.bkColour));
            painter_.setFont(font);
            painter_.setPen(colour);
            painter_.drawText(QPointF(dx, dy), str);
            painter_.restore();
            return true;
        }
        // Upright text is drawn where it stands, with no transform to set
        // and take back (each is written into the page's stream), and with
        // the painter's pen kept when it has the text's colour already: text
        // takes only its colour from the pen.
        dx += ref.x;
        dy += ref.y;
        // The text's own background is painted only when ETO_OPAQUE was not asked for, as that
        // option fills the caller's box instead.
        if (s.bkMode == OPAQUE && !(options & ETO_OPAQUE))
            painter_.fillRect(
                QRectF(dx, dy - f->ascent, width, f->ascent + f->descent), ToQColor(s.bkColour));
        painter_.setFont(font);
        // The style is tested too, because Qt draws no text with a NoPen pen, whatever its colour.
        if (painter_.pen().style() == Qt::NoPen || painter_.pen().color() != colour)
            painter_.setPen(colour);
        painter_.drawText(QPointF(dx, dy), str);
        return true;
    }
    bool MeasureText(const DcState& s, std::string_view text, SIZE* size) const override
    {
        const QtFontEntry* f = fonts_.Get(s.font);
        if (f == nullptr)
            return false;
        // Uses the same conversion and width function as TextOut, so measured and drawn extents
        // agree. No open page is needed, since Prepare is not called.
        size->cx = fonts_.Width(*f, TextToQt(text, s.font.lfCharSet));
        size->cy = f->ascent + f->descent;
        return true;
    }
    bool TextMetrics(const DcState& s, TEXTMETRIC* metrics) const override
    {
        const QtFontEntry* f = fonts_.Get(s.font);
        if (f == nullptr)
            return false;
        fonts_.FillMetrics(*f, s.font, metrics);
        return true;
    }

private:
    QPagedPaintDevice* Device() const
    {
        return external_ != nullptr ? external_ : static_cast<QPagedPaintDevice*>(writer_.get());
    }
    // Ends and releases in order of dependence: the painter uses the writer, and the writer uses
    // the file. Each step copes with its object being absent, so this serves both a failed
    // StartDoc and AbortDoc.
    void Discard()
    {
        if (painter_.isActive())
            painter_.end();
        pageOpen_ = false;
        writer_.reset();
        if (file_) {
            file_->Discard();
            file_.reset();
        }
    }
    // Clip and defaults for one call; false when nothing can be drawn. The
    // painter keeps its clip from call to call, and is given it again only
    // when the DC's clip changed: each clip set is written into the page's
    // stream with the pen and brush after it, so setting an unchanged clip
    // for every call made most of a page's bytes.
    bool Prepare(const DcState& s)
    {
        if (!HasSurface())
            return false;
        if (!painter_.testRenderHint(QPainter::Antialiasing))
            painter_.setRenderHint(QPainter::Antialiasing, true);
        if (s.clipped) {
            // The clip is sent again when the painter's state is unknown, when clipping was off,
            // or when the region differs. Code that changes the painter's clip elsewhere must
            // reset clipKnown_, as TextOut does.
            if (!clipKnown_ || !clipOn_ || !(clip_ == s.clip)) {
                QRegion region;
                for (const CRect& r : s.clip.Rects())
                    region += QRect(r.left, r.top, r.Width(), r.Height());
                painter_.setClipRegion(region);
                clip_ = s.clip;
            }
            clipOn_ = true;
        } else if (!clipKnown_ || clipOn_) {
            painter_.setClipping(false);
            // clip_ keeps its old region here; clipOn_ being false stops it from being compared
            // with a later clip.
            clipOn_ = false;
        }
        clipKnown_ = true;
        return true;
    }
    // Sets the painter's pen; false when the pen draws nothing.
    bool UsePen(const DcState& s)
    {
        if (s.pen.lopnStyle == PS_NULL || s.rop2 == R2_NOP)
            return false;
        COLORREF c = s.pen.lopnColor;
        if (s.rop2 == R2_BLACK)
            c = 0;
        else if (s.rop2 == R2_WHITE)
            c = 0xFFFFFF;
        else if (s.rop2 != R2_COPYPEN)
            return false; // operations that read the page cannot be expressed
        QPen pen(ToQColor(c));
        // Qt takes width 0 as a hairline of its own, so pens of width 0 are raised to one dot. The
        // width is used in device dots, without the DC's mapping.
        pen.setWidthF(std::max<double>(1, s.pen.lopnWidth.x));
        // Indexed by the PS_ style values, from PS_SOLID at 0 to PS_INSIDEFRAME at 6. The NoPen
        // slot belongs to PS_NULL, which has already returned above.
        static const Qt::PenStyle kStyles[] = { Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
            Qt::DashDotDotLine, Qt::NoPen, Qt::SolidLine };
        // As in GDI, dash patterns apply only to pens up to one unit wide; wider pens, and styles
        // beyond the table, are drawn solid.
        pen.setStyle(s.pen.lopnWidth.x <= 1 && s.pen.lopnStyle <= PS_INSIDEFRAME ? kStyles[s.pen.lopnStyle]
                                                                                 : Qt::SolidLine);
        pen.setCapStyle(s.pen.lopnWidth.x <= 1 ? Qt::FlatCap : Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter_.setPen(pen);
        return true;
    }
    // Sets the painter's brush; false when the brush paints nothing.
    bool UseBrush(const DcState& s, const DcBrush& b)
    {
        // Accepts the same drawing modes as UsePen: copy, black and white. Modes that depend on
        // the page paint nothing.
        if (b.IsNull() || s.rop2 == R2_NOP
            || (s.rop2 != R2_COPYPEN && s.rop2 != R2_BLACK && s.rop2 != R2_WHITE))
            return false;
        if (s.rop2 != R2_COPYPEN) {
            painter_.setBrush(s.rop2 == R2_BLACK ? Qt::black : Qt::white);
            return true;
        }
        // A pattern brush without bitmap data falls through to the plain colour at the end.
        if (b.value.lbStyle == BS_PATTERN && b.pattern) {
            const GdiBitmapData& p = *b.pattern;
            // At most the first 8 by 8 pixels form the tile: a 16x16 bitmap is cut to 8x8, while a
            // 4x4 one repeats every 4 dots.
            const int w = std::min(p.width, 8), h = std::min(p.height, 8);
            QImage tile(w, h, QImage::Format_RGB32);
            // RasterSurface wants a writable pointer, hence the cast; the loop below only reads
            // through it with GetPx.
            RasterSurface ps { const_cast<std::uint8_t*>(p.bits.data()), p.width, p.height, p.stride,
                p.bitsPerPixel, p.bottomUp };
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    std::uint32_t v = GetPx(ps, x, y);
                    // Same colour rule as in StretchBlt. The DC's colours are baked into the tile,
                    // so it is built anew on each call.
                    if (p.bitsPerPixel == 1)
                        v = v != 0 ? ToPixel(s.bkColour) : ToPixel(s.textColour);
                    tile.setPixel(x, y, 0xFF000000u | v);
                }
            painter_.setBrush(QBrush(tile));
            return true;
        }
        painter_.setBrush(ToQColor(b.value.lbColor));
        return true;
    }

    std::string path_;
    PageSetup setup_;
    QPageLayout layout_;
    // Not owned; when set, it takes the place of writer_ and file_.
    QPagedPaintDevice* external_ = nullptr;
    // The order of these three members matters: destruction runs backwards, so the painter goes
    // before the writer and the writer before the file it writes to.
    std::unique_ptr<SafeFileDevice> file_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
    // Mutable so that the const measuring calls can use the cache.
    mutable QtFontCache fonts_;
    bool pageOpen_ = false;
    int pages_ = 0;
    // The clip the painter holds (clipOn_ with clip_, or none) when
    // clipKnown_.
    bool clipKnown_ = false;
    bool clipOn_ = false;
    RectRegion clip_;
};

} // namespace
} // namespace gdi

std::unique_ptr<CDC> CreatePdfDC(const std::string& path, const PageSetup& setup)
{
    // Written as a negated comparison so that a NaN size is rejected along with zero and negative
    // ones. No file is opened here; that waits for StartDoc.
    if (path.empty() || !(setup.widthMm > 0) || !(setup.heightMm > 0) || setup.dpi <= 0)
        return nullptr;
    return std::make_unique<CDC>(std::make_unique<gdi::PagedBackend>(path, setup));
}

// The caller keeps ownership of the device, which must outlive the returned DC, because the back
// end holds a plain pointer to it.
std::unique_ptr<CDC> CreatePagedDC(QPagedPaintDevice* device)
{
    if (device == nullptr)
        return nullptr;
    return std::make_unique<CDC>(std::make_unique<gdi::PagedBackend>(device));
}
