// Drawing on the raster back end: every symbol of both fonts lands on its
// measured box, composite drawings land where the recording back end says,
// and a contact sheet of all symbols is written for people to look at
// (<build>/fontlib/musicfont-contact-sheet.png, a build artifact).
#include "fontlib/tests/fontlib_test_support.h"

#include "platform/gdi/cdc.h"
#include "platform/gdi/raster/raster_dc.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

namespace {

// Codes without any ink. For these the tests expect an empty ink box and skip the comparison with
// the measured box.
const std::set<unsigned> kBlankCodes = { 0, 61, 62, 77, 78, 82, 88, 89 };

// Only pure black counts, so grey, blue and red guide pixels are not ink. The mask drops the top
// byte, which carries no colour in RGB32.
bool IsInk(const QImage& image, int x, int y)
{
    return (image.pixel(x, y) & 0xFFFFFFu) == 0;
}

// The box of the black pixels of `image` (empty when there are none).
CRect InkBox(const QImage& image)
{
    // The edges start inverted, so the first ink pixel sets all four. Right and bottom are
    // exclusive: a single pixel at (5, 7) gives (5, 7, 6, 8).
    int left = image.width(), top = image.height(), right = 0, bottom = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((line[x] & 0xFFFFFFu) != 0)
                continue;
            left = std::min(left, x), right = std::max(right, x + 1);
            top = std::min(top, y), bottom = std::max(bottom, y + 1);
        }
    }
    // Without ink, right is still 0 and left is still the image width, so the inverted box becomes
    // an empty one.
    return right > left ? CRect(left, top, right, bottom) : CRect();
}

// A white image with a raster DC that draws symbols in black.
class Canvas {
public:
    Canvas(int width, int height)
        : image(width, height, QImage::Format_RGB32)
        , dc(CreateRasterDC(&image))
    {
        // A new QImage has undefined pixels, so it must be filled before ink can be looked for.
        image.fill(Qt::white);
        dc->SelectStockObject(BLACK_BRUSH);
        dc->SetTextColor(RGB(0, 0, 0));
    }
    // Declared before the DC, which is created on its address. Members are built in this order and
    // destroyed in reverse, so the image outlives the DC.
    QImage image;
    std::unique_ptr<CDC> dc;
};

// Draws one symbol alone with its reference point in the middle of a square
// and returns its ink box relative to that point.
CRect DrawAlone(Canvas& pad, MSFONT& font, UINT code, UINT set)
{
    // The pad is reused between symbols. Without this fill the ink of the previous symbol would
    // widen the box.
    pad.image.fill(Qt::white);
    const int c = pad.image.width() / 2;
    font.mfBlitSymbol(pad.dc.get(), code, set, { c, c }, nullptr, kSymbolBlitRop);
    CRect box = InkBox(pad.image);
    if (!box.IsRectEmpty())
        box.OffsetRect(-c, -c);
    return box;
}

// The tolerance holds for each edge by itself, so with 1 the widths of the two boxes may differ by
// 2.
bool Near(const CRect& a, const CRect& b, int tolerance)
{
    return std::abs(a.left - b.left) <= tolerance && std::abs(a.top - b.top) <= tolerance
        && std::abs(a.right - b.right) <= tolerance && std::abs(a.bottom - b.bottom) <= tolerance;
}

// Edges may coincide. An empty box at (0, 0) can still fail here, so callers test for emptiness
// first.
bool Inside(const CRect& inner, const CRect& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
        && inner.bottom <= outer.bottom;
}

// ---- the contact sheet -------------------------------------------------------

// One font at one size: 158 cells, each with the normal, bold and cue form,
// drawn at `zoom` times its size (the pixels enlarged).
struct Panel {
    std::string title;
    MSFONT* font;
    // The slot, above and below are in pixels before enlargement; a cell is three slots wide.
    int slot; // width of one form
    int above; // room above the reference point
    int below; // room below it
    int zoom;
};

constexpr int kColumns = 8;
// Rounded up: (158 + 7) / 8 gives 20 rows, the last one holding 6 codes.
constexpr int kRows = (158 + kColumns - 1) / kColumns;
constexpr int kTitleHeight = 24;
constexpr int kLabelHeight = 14;

// Codes are written after enlargement, so their 14 pixels are converted back to unenlarged ones
// and rounded up: zoom 1 needs 14, zoom 2 needs 7, zoom 4 needs 4.
int LabelRoom(const Panel& p)
{
    return (kLabelHeight + p.zoom - 1) / p.zoom;
}
int CellWidth(const Panel& p)
{
    return 3 * p.slot;
}
int CellHeight(const Panel& p)
{
    return p.above + p.below + LabelRoom(p);
}

void Label(CDC& dc, int x, int y, const std::string& text, int height)
{
    CFont font;
    // A negative height asks for the character height rather than the line cell height.
    font.CreateFont(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    CFont* old = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.SetTextColor(RGB(0, 0, 160));
    dc.TextOut(x, y, text);
    // Black is set again because symbols may be drawn on the same DC afterwards.
    dc.SetTextColor(RGB(0, 0, 0));
    // The local font must leave the DC before it is destroyed at the end of the function.
    dc.SelectObject(old);
}

// Stave lines around the reference point and a red mark on it, under the symbol.
void Guides(CDC& dc, int x0, int width, POINT ref, int step)
{
    CPen stave(PS_SOLID, 1, RGB(190, 200, 255));
    CPen mark(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* old = dc.SelectObject(&stave);
    // Five lines, two steps apart and centred on the reference point: step 2 puts them at -8, -4,
    // 0, 4 and 8. A width of 0 draws the red mark alone.
    for (int k = -2; k <= 2 && width > 0; ++k) {
        dc.MoveTo(x0 + 2, ref.y + 2 * step * k);
        dc.LineTo(x0 + width - 2, ref.y + 2 * step * k);
    }
    const int arm = std::clamp(step, 2, 6);
    dc.SelectObject(&mark);
    dc.MoveTo(ref.x - arm, ref.y);
    // LineTo leaves out its end point, so the extra 1 makes both arms equally long.
    dc.LineTo(ref.x + arm + 1, ref.y);
    dc.MoveTo(ref.x, ref.y - arm);
    dc.LineTo(ref.x, ref.y + arm + 1);
    dc.SelectObject(old);
}

// The panel's image: the symbols at their size, enlarged by the zoom, then
// the title and the codes written at a readable size.
QImage RenderPanel(const Panel& p)
{
    Canvas canvas(kColumns * CellWidth(p), kRows * CellHeight(p));
    const int step = p.font->mfFontCellHeight();
    for (UINT code = 0; code < 158; ++code) {
        const int x0 = static_cast<int>(code % kColumns) * CellWidth(p);
        const int y0 = static_cast<int>(code / kColumns) * CellHeight(p);
        for (UINT set = 0; set < 3; ++set) {
            // The reference point sits a quarter into the slot, leaving more room on its right: a
            // slot of 22 puts it at 5.
            const POINT ref { x0 + static_cast<int>(set) * p.slot + p.slot / 4, y0 + p.above };
            // Only the first form draws the stave, across the whole cell. Drawing it again for the
            // bold or cue form would run over symbols already there.
            Guides(*canvas.dc, set == 0 ? x0 : 0, set == 0 ? CellWidth(p) : 0, ref, step);
            p.font->mfBlitSymbol(canvas.dc.get(), code, set, ref, nullptr, kSymbolBlitRop);
        }
    }
    QImage big(
        canvas.image.width() * p.zoom, canvas.image.height() * p.zoom + kTitleHeight, QImage::Format_RGB32);
    big.fill(Qt::white);
    {
        // The default scaling does no smoothing, so each pixel becomes a plain block of zoom by
        // zoom pixels.
        QImage scaled = canvas.image.scaled(canvas.image.size() * p.zoom);
        for (int y = 0; y < scaled.height(); ++y)
            std::memcpy(big.scanLine(y + kTitleHeight), scaled.constScanLine(y),
                static_cast<std::size_t>(scaled.bytesPerLine()));
    }
    auto dc = CreateRasterDC(&big);
    Label(*dc, 6, 4, p.title, 14);
    for (UINT code = 0; code < 158; ++code) {
        const int x0 = static_cast<int>(code % kColumns) * CellWidth(p);
        const int y0 = static_cast<int>(code / kColumns) * CellHeight(p);
        Label(
            *dc, x0 * p.zoom + 3, kTitleHeight + (y0 + p.above + p.below) * p.zoom, std::to_string(code), 11);
    }
    return big;
}

// A note, a key signature, a tempo mark, a chord name and an ornament.
void DrawComposites(CDC& dc, MSFONT& font, int top, int unit)
{
    // Positions are multiples of the unit, so both rows keep their proportions: the ornament
    // stands at x 720 for unit 8 and 360 for unit 4, within the sheet's minimum width of 1200.
    const MUSICFONTNOTESPEC quaver { 7 * unit, 1, 4, 9, 25, 0 };
    font.mfBlitEntireNote(&dc, quaver, { unit * 2, top + unit * 4 }, kSymbolBlitRop, 0);
    const MUSICFONTKEYSPEC sharps { 27, { 8, 5, 9, 6, 3, 7, 4 } };
    font.mfBlitKeySet(&dc, sharps, 0, 7, { unit * 8, top + unit * 12 }, kSymbolBlitRop);
    const MUSICFONTTEMPOSPEC tempo { { 6 * unit, 1, 4, 0, 0, 0 }, 96 };
    font.mfBlitTempo(&dc, tempo, { unit * 30, top + unit * 8 }, kSymbolBlitRop);
    // The casts are needed where char is signed: 135 and 140 do not fit, and braces refuse such a
    // narrowing. The 0 ends the string.
    const char chord[] = { char(122), char(135), char(117), char(140), char(113), 0 };
    font.mfBlitSymbolArrayExplicitly(
        &dc, chord, 0, 117, { unit * 45, top + unit * 10 }, nullptr, kSymbolBlitRop);
    font.mfBlitOrnament(&dc, 91, 97, 95, 0, { unit * 90, top + unit * 10 });
}

class ContactSheetTests : public ::testing::Test {
protected:
    // Loads the fonts before each test body and unloads them after its local font objects are
    // gone.
    fonttest::SystemFontScope scope_;
};

TEST_F(ContactSheetTests, EverySymbolLandsOnItsMeasuredBox)
{
    // given both fonts at two sizes
    MSFONTSTD small(fonttest::TrueTypeSpec(4));
    MSFONTSTD large(fonttest::TrueTypeSpec(8));
    MSFONTSYSTEM bitmap;
    MSFONTSYSTEM doubled(MUSICFONTSPEC { 0, 4 });
    ASSERT_EQ(bitmap.mfFontCellArea(), CSize(6, 2));
    std::vector<Panel> panels;
    for (MSFONTSTD* font : { &small, &large }) {
        // The em height follows from the cell height: size 4 gives 33 and size 8 gives 65. The
        // latter makes slots of 110 pixels with 97 above and below the reference point.
        const int em = 8 * font->mfFontCellHeight() + 1;
        panels.push_back({ "TrueType \"Scorix6\", size " + std::to_string(font->mfFontCellHeight())
                + ": normal, bold, cue",
            font, em * 17 / 10, em * 3 / 2, em * 3 / 2, 1 });
    }
    panels.push_back(
        { "Bitmap system font, cell 6 x 2 (pixels enlarged 4 times): normal, bold (the same), cue", &bitmap,
            22, 22, 24, 4 });
    panels.push_back(
        { "Bitmap system font, cell 12 x 4 (pixels enlarged twice): normal, bold (the same), cue", &doubled,
            44, 44, 48, 2 });

    // check each TrueType symbol against its measured box, each bitmap against its placed box
    Canvas pad(300, 300);
    for (MSFONTSTD* font : { &small, &large }) {
        for (UINT set = 0; set < 3; ++set) {
            for (UINT code = 0; code < 158; ++code) {
                const CRect ink = DrawAlone(pad, *font, code, set);
                const CRect measured = font->mfSymbolRect(code, set);
                if (kBlankCodes.count(code) != 0) {
                    EXPECT_TRUE(ink.IsRectEmpty()) << "blank code " << code;
                    continue;
                }
                EXPECT_FALSE(ink.IsRectEmpty()) << "code " << code << " set " << set;
                EXPECT_TRUE(Near(ink, measured, 1))
                    << "code " << code << " set " << set << " size " << font->mfFontCellHeight() << ": ink "
                    << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom << " measured "
                    << measured.left << "," << measured.top << "," << measured.right << ","
                    << measured.bottom;
            }
        }
    }
    for (MSFONTSYSTEM* font : { &bitmap, &doubled }) {
        // Setting a target cell returns the one before it. The cell is read by setting an empty
        // one and must be put back at once, or the drawing below would use the empty size.
        const CSize cell(font->mfTargetCellSet(CSize()));
        font->mfTargetCellSet(cell);
        for (UINT set : { 0u, 2u }) {
            // The cue form is three quarters of the cell in whole pixels: 6 x 2 becomes 4 x 1, and
            // 12 x 4 becomes 9 x 3.
            const CSize target = set == 2 ? CSize(cell.cx * 3 / 4, cell.cy * 3 / 4) : cell;
            for (UINT code = 0; code < 158; ++code) {
                const CRect ink = DrawAlone(pad, *font, code, set);
                const CRect placed = font->mfSymbolRect(code, set, { 0, 0 }, target.cx, target.cy);
                if (kBlankCodes.count(code) != 0) {
                    EXPECT_TRUE(ink.IsRectEmpty()) << "blank code " << code;
                    continue;
                }
                // Only the normal form must show ink. A shrunken cue bitmap may lose all of its
                // ink, which the check below accepts.
                if (set == 0) {
                    EXPECT_FALSE(ink.IsRectEmpty()) << "code " << code;
                }
                EXPECT_TRUE(ink.IsRectEmpty() || Inside(ink, placed)) << "code " << code << " set " << set;
            }
        }
    }

    // do: the sheet
    std::vector<QImage> images;
    int height = 0, width = 1200;
    for (const Panel& p : panels) {
        images.push_back(RenderPanel(p));
        height += images.back().height();
        width = std::max(width, images.back().width());
    }
    const int compositeHeight = 200;
    Canvas sheet(width, height + 2 * compositeHeight);
    int top = 0;
    for (const QImage& image : images) {
        for (int y = 0; y < image.height(); ++y) {
            // Panels differ in width, so only the bytes that fit both rows are copied; the rest of
            // a sheet row stays white.
            const auto bytes = std::min<std::size_t>(static_cast<std::size_t>(image.bytesPerLine()),
                static_cast<std::size_t>(sheet.image.bytesPerLine()));
            std::memcpy(sheet.image.scanLine(top + y), image.constScanLine(y), bytes);
        }
        top += image.height();
    }
    Label(*sheet.dc, 6, top + 4, "Drawings made of symbols, TrueType size 8 and bitmap 12 x 4", 14);
    DrawComposites(*sheet.dc, large, top + 20, 8);
    DrawComposites(*sheet.dc, doubled, top + compositeHeight, 4);
    const std::filesystem::path dir = std::filesystem::path(SX_BINARY_DIR) / "fontlib";
    std::filesystem::create_directories(dir);
    const std::filesystem::path path = dir / "musicfont-contact-sheet.png";
    // The sheet is saved under a temporary name and then renamed, so a failed save leaves no
    // partial picture under the final name. The format is given explicitly because the suffix .tmp
    // does not tell it.
    const std::filesystem::path tmp = dir / "musicfont-contact-sheet.png.tmp";
    // check
    ASSERT_TRUE(sheet.image.save(QString::fromStdString(tmp.string()), "PNG"));
    std::filesystem::rename(tmp, path);
    EXPECT_GT(std::filesystem::file_size(path), 10000u);
}

TEST_F(ContactSheetTests, CompositesLandWhereTheRecordingPutsThem)
{
    // given the bitmap font at a doubled cell, drawn once on raster and once recorded
    MSFONTSYSTEM font(MUSICFONTSPEC { 0, 4 });
    Canvas canvas(400, 200);
    RecordingDC rec = CreateRecordingDC();
    // The same calls go to both DCs, so any difference comes from the back end.
    auto draw = [&](CDC* dc) {
        font.mfBlitEntireNote(dc, MUSICFONTNOTESPEC { 24, 1, 4, 10, 25, 0 }, { 20, 40 }, kSymbolBlitRop, 0);
        const MUSICFONTKEYSPEC flats { 28, { 4, 7, 3, 6, 2, 5, 1 } };
        font.mfBlitKeySet(dc, flats, 0, 4, { 80, 100 }, kSymbolBlitRop);
        const char chord[] = { char(121), char(140), char(127), char(117), 0 };
        font.mfBlitSymbolArrayExplicitly(dc, chord, 0, 0, { 200, 100 }, nullptr, kSymbolBlitRop);
    };
    // do
    draw(canvas.dc.get());
    draw(rec.dc.get());
    // check: every ink pixel lies in a recorded blit or on the recorded stem, and every blit drew ink
    std::vector<CRect> places;
    for (const std::string& call : rec.log->CallsStartingWith("StretchBlt(")) {
        // The first four numbers are the target's corner and size: 10,20,6,4 becomes the box (10,
        // 20, 16, 24).
        int x = 0, y = 0, w = 0, h = 0;
        ASSERT_EQ(std::sscanf(call.c_str(), "StretchBlt(%d,%d,%d,%d", &x, &y, &w, &h), 4);
        places.emplace_back(x, y, x + w, y + h);
    }
    // Three blits for the note, four for the flats and four for the chord's characters. The note's
    // stem is a line and is counted separately.
    ASSERT_EQ(places.size(), 3u + 4u + 4u);
    int stemX = 0, stemFrom = 0, stemTo = 0;
    const auto moves = rec.log->CallsStartingWith("MoveTo(");
    const auto lines = rec.log->CallsStartingWith("LineTo(");
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(std::sscanf(moves[0].c_str(), "MoveTo(%d,%d", &stemX, &stemFrom), 2);
    // The stem is vertical, so the x of its end is skipped.
    ASSERT_EQ(std::sscanf(lines[0].c_str(), "LineTo(%*d,%d", &stemTo), 1);
    for (int y = 0; y < canvas.image.height(); ++y) {
        for (int x = 0; x < canvas.image.width(); ++x) {
            if (!IsInk(canvas.image, x, y))
                continue;
            const bool inBlit = std::any_of(places.begin(), places.end(), [&](const CRect& r) {
                return r.PtInRect({ x, y });
            });
            // The stem may run up or down, hence the min and max. Both ends are accepted, although
            // LineTo does not draw the last point.
            const bool onStem
                = x == stemX && y >= std::min(stemFrom, stemTo) && y <= std::max(stemFrom, stemTo);
            EXPECT_TRUE(inBlit || onStem) << "stray ink at " << x << "," << y;
        }
    }
    // The reverse check: the loop above finds ink outside the recorded places, this one finds
    // recorded blits that drew nothing.
    for (const CRect& r : places) {
        bool any = false;
        for (int y = r.top; y < r.bottom && !any; ++y)
            for (int x = r.left; x < r.right && !any; ++x)
                any = IsInk(canvas.image, x, y);
        EXPECT_TRUE(any) << "no ink in blit at " << r.left << "," << r.top;
    }
}

} // namespace
