// The raster back end: draws into a QImage or, for memory DCs, into the
// pixels of the selected bitmap. Every pixel is written by this engine
// (lines, fills, raster operations); Qt only renders coverage masks for text
// and curved or filled shapes, with antialiasing off.
#pragma once

#include "platform/gdi/dc_backend.h"
#include "platform/gdi/rect_region.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class QImage;
class QPainter;

namespace gdi {
class QtFontCache;

class RasterBackend final : public DcBackend {
public:
    // A DC on `image` (converted to 32-bit RGB when needed); null: nothing to draw on.
    RasterBackend(QImage* image, int dpi);
    // A memory DC (nothing to draw on until a bitmap is selected).
    explicit RasterBackend(int dpi);
    ~RasterBackend() override;

    DcKind Kind() const override { return memory_ ? DcKind::Memory : DcKind::Raster; }
    bool HasSurface() const override { return surface_.IsValid(); }
    int DeviceCaps(int index) const override;
    CRect DeviceBounds() const override { return { 0, 0, surface_.width, surface_.height }; }
    const RasterSurface* Surface() const override { return HasSurface() ? &surface_ : nullptr; }
    std::unique_ptr<DcBackend> CreateCompatible() const override;
    bool SelectBitmap(const std::shared_ptr<GdiBitmapData>& bitmap) override;

    bool Line(const DcState& s, POINT from, POINT to) override;
    bool Polyline(const DcState& s, std::span<const POINT> points) override;
    bool PolyBezier(const DcState& s, std::span<const POINT> points) override;
    bool Polygon(const DcState& s, std::span<const POINT> points) override;
    bool Rectangle(const DcState& s, const RECT& r) override;
    bool Ellipse(const DcState& s, const RECT& r) override;
    bool FillRect(const DcState& s, const RECT& r, const DcBrush& brush) override;
    bool FrameRect(const DcState& s, const RECT& r, const DcBrush& brush) override;
    bool InvertRect(const DcState& s, const RECT& r) override;
    bool PatBlt(const DcState& s, const RECT& r, DWORD rop) override;
    bool StretchBlt(const DcState& s, const RECT& dst, const BlitSource& src, DWORD rop) override;
    bool SetPixel(const DcState& s, POINT p, COLORREF colour) override;
    COLORREF GetPixel(const DcState& s, POINT p) const override;
    bool TextOut(const DcState& s, POINT at, std::string_view text, UINT options, const RECT* rect) override;
    bool MeasureText(const DcState& s, std::string_view text, SIZE* size) const override;
    bool TextMetrics(const DcState& s, TEXTMETRIC* metrics) const override;

    // ---- Engine pieces shared by the topic files ------------------------------------
    // What may be drawn for state s, in device units.
    RectRegion Clip(const DcState& s) const;
    // Pixel value of a brush at device (x, y), reduced to the surface.
    struct BrushPixels {
        bool null = true;
        std::uint32_t solid = 0;
        const GdiBitmapData* pattern = nullptr;
        std::uint32_t fg = 0, bg = 0; // monochrome pattern colours
        std::uint32_t At(int x, int y) const;
    };
    BrushPixels Brush(const DcState& s, const DcBrush& brush) const;
    // Combines a brush into a device rectangle by the binary operation.
    void FillDevice(const RectRegion& clip, const CRect& r, const BrushPixels& b, int rop2);
    // Thin (one-pixel) pen line from a to b (device), end excluded; `dash` carries the
    // dash position along a polyline.
    void ThinLine(const DcState& s, const RectRegion& clip, CPoint a, CPoint b, int& dash);
    // A coverage mask rendered by Qt over device rectangle `bounds`.
    using MaskPainter = std::function<void(QPainter&)>;
    std::vector<std::uint8_t> RenderMask(const CRect& bounds, const MaskPainter& paint) const;
    // Writes pixels where the mask is set, with colours from `colour` and rop2.
    void ApplyMask(const RectRegion& clip, const CRect& bounds, const std::vector<std::uint8_t>& mask,
        const std::function<std::uint32_t(int, int)>& colour, int rop2);
    // Fills a shape path given by `paint` with the brush and outlines it with the pen.
    bool WidePenMask(const DcState& s, const RectRegion& clip, const CRect& bounds, const MaskPainter& paint);

private:
    void SetSurfaceFromImage();
    QImage* image_ = nullptr;
    std::shared_ptr<GdiBitmapData> bitmap_;
    RasterSurface surface_;
    int dpi_;
    bool memory_;
    std::unique_ptr<QtFontCache> fonts_;
};

} // namespace gdi
