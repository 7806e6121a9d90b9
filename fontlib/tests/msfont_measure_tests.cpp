#include "fontlib/bitmap_music_font.h"
#include "fontlib/internal/face_engine.h"
#include "fontlib/tests/fontlib_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

class MsFontMeasureTests : public ::testing::Test {
protected:
    fonttest::SystemFontScope scope_;
};

TEST_F(MsFontMeasureTests, TrueTypeHeaderComesFromTheNormalFace)
{
    // given a TrueType font at size 10 with the cue ratio 2/3
    MUSICFONTFAMILYSPEC spec = fonttest::TrueTypeSpec(10);
    spec.cueNum = 2;
    spec.cueDen = 3;
    // do
    MSFONTSTD font(spec);
    // check
    const SXWFONTHEADER& h = font.mfHeader();
    const SXWFONTHEADER formula = SxwFontHeaderFromCell(1, h.cellWidth, 10);
    EXPECT_EQ(font.mfFontId(), 1);
    EXPECT_EQ(h.faceFlag, 1);
    EXPECT_EQ(h.cellWidth, font.mfSymbolWidth(4, 0));
    EXPECT_EQ(h.barGap, formula.barGap > 1 ? formula.barGap - 1 : formula.barGap);
    EXPECT_EQ(h.beamThickness, 10);
    EXPECT_EQ(font.mfCueNum(), 2);
    EXPECT_EQ(font.mfCueDen(), 3);
    EXPECT_EQ(font.mfTargetCellSet(CSize(1, 1)), CSize(h.cellWidth, h.cellHeight)); // the target cell
    EXPECT_EQ(font.mfIsScalable(), 1);
    EXPECT_EQ(font.mfIsSysFont(), 0);
    EXPECT_TRUE(font.mfIsStd());
    EXPECT_FALSE(font.mfIsSystem() || font.mfIsGlyph() || font.mfIsOriginal());
    EXPECT_EQ(font.mfBowThickness(), 5);
    EXPECT_EQ(font.mfThinBarThickness(), font.mfStemThickness());
}

TEST_F(MsFontMeasureTests, CopiesMeasureAlike)
{
    // given one object of each class
    const MSFONTSTD std(fonttest::TrueTypeSpec(9));
    const MSFONTSYSTEM system;
    for (const MSFONT* font : { static_cast<const MSFONT*>(&std), static_cast<const MSFONT*>(&system) }) {
        // do
        const std::unique_ptr<MSFONT> copy(font->mfCopy());
        // check: the same class, header and every metric
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->mfIsStd(), font->mfIsStd());
        EXPECT_EQ(std::memcmp(&copy->mfHeader(), &font->mfHeader(), sizeof(SXWFONTHEADER)), 0);
        EXPECT_EQ(copy->mfFontCellArea(), font->mfFontCellArea());
        EXPECT_EQ(copy->mfCueNum(), font->mfCueNum());
        for (UINT set : { 0u, 1u, 2u }) {
            for (UINT code = 0; code < 158; ++code) {
                EXPECT_EQ(copy->mfSymbolRect(code, set), font->mfSymbolRect(code, set)) << code;
                EXPECT_EQ(copy->mfSymbolOrigin(code, set), font->mfSymbolOrigin(code, set)) << code;
            }
        }
    }
}

TEST_F(MsFontMeasureTests, SystemFontCellFollowsTheSpecSize)
{
    // given specs for the bitmap font at size 4 and, wrongly, for the TrueType id
    const MSFONTSYSTEM own;
    const MSFONTSYSTEM big(MUSICFONTSPEC { 0, 4 });
    MSFONTSYSTEM other(MUSICFONTSPEC { 1, 4 });
    // check
    EXPECT_EQ(own.mfFontCellArea(), CSize(6, 2));
    EXPECT_EQ(own.mfIsSysFont(), 1);
    EXPECT_EQ(own.mfFontId(), 0);
    const CPoint at(100, 50);
    // the rectangle of a symbol at a doubled cell: widths plain, heights by the odd-value rule
    const CPoint o = own.mfSymbolOrigin(33, 0);
    const CSize s = own.mfSymbolSize(33, 0);
    const CRect r = big.mfSymbolRect(33, 0, at, 12, 4);
    EXPECT_EQ(r.Width(), s.cx * 2);
    EXPECT_EQ(r.Height(), s.cy % 2 != 0 ? 2 * (s.cy - 1) + 1 : 2 * s.cy);
    EXPECT_EQ(r.left, at.x - o.x * 2);
    EXPECT_EQ(r.top, at.y - (o.y % 2 != 0 ? 2 * (o.y - 1) + 1 : 2 * o.y));
    // with the font's own cell the rectangle is the symbol rectangle moved to the point
    CRect moved = own.mfSymbolRect(33, 0);
    moved.OffsetRect(at.x, at.y);
    EXPECT_EQ(own.mfSymbolRect(33, 0, at, 6, 2), moved);
    // a spec of another id has no bitmap font: everything is zero
    EXPECT_EQ(other.mfFontCellWidth(), 0);
    EXPECT_EQ(other.mfSymbolSize(4, 0), CSize(0, 0));
    EXPECT_EQ(other.mfBlitSymbol(nullptr, 4, 0, at, nullptr, kSymbolBlitRop), 0);
}

TEST_F(MsFontMeasureTests, SystemCueSetScalesMeasuresButNotInfo)
{
    const MSFONTSYSTEM font;
    const CSize s = font.mfSymbolSize(20, 0);
    EXPECT_EQ(font.mfSymbolSize(20, 2), CSize(s.cx * 3 / 4, s.cy * 3 / 4));
    EXPECT_EQ(font.mfSymbolSize(20, 1), s); // no bold form
    CPoint origin;
    CSize size;
    font.mfSymbolGetInfo(20, 2, origin, size);
    EXPECT_EQ(size, s);
    EXPECT_EQ(origin, font.mfSymbolOrigin(20, 0));
}

TEST_F(MsFontMeasureTests, CodesPastTheTableMeasureZero)
{
    const MSFONTSTD std(fonttest::TrueTypeSpec(8));
    const MSFONTSYSTEM system;
    for (const MSFONT* font : { static_cast<const MSFONT*>(&std), static_cast<const MSFONT*>(&system) }) {
        for (const UINT code : { 158u, 255u, 70000u }) {
            CPoint origin(1, 1);
            CSize size(1, 1);
            font->mfSymbolGetInfo(code, 0, origin, size);
            EXPECT_EQ(size, CSize(0, 0));
            EXPECT_EQ(origin, CPoint(0, 0));
            EXPECT_EQ(font->mfSymbolRect(code, 0), CRect(0, 0, 0, 0));
            EXPECT_EQ(font->mfSymbolWidth(code, 0), 0);
        }
    }
}

TEST_F(MsFontMeasureTests, StringRectCoversTheRow)
{
    const MSFONTSYSTEM font;
    // an empty string
    EXPECT_EQ(font.mfSymbolStringRect("", 0), CRect(0, 0, 0, 0));
    EXPECT_EQ(font.mfSymbolStringRect(nullptr, 0), CRect(0, 0, 0, 0));
    // "C" then the triangle, then 7: widths plus a gap between, tallest top and bottom
    const char codes[] = { char(122), char(130), char(117), 0 };
    const CRect a = font.mfSymbolRect(122, 0), b = font.mfSymbolRect(130, 0), c = font.mfSymbolRect(117, 0);
    const int gap = font.mfChdCharGap();
    const CRect r = font.mfSymbolStringRect(codes, 0);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, a.Width() + b.Width() + c.Width() + 2 * gap);
    EXPECT_EQ(r.top, std::min({ a.top, b.top, c.top, LONG { 0 } }));
    EXPECT_EQ(r.bottom, std::max({ a.bottom, b.bottom, c.bottom, LONG { 0 } }));
}

TEST(MsFontStaticTests, AccidentalSymbols)
{
    const unsigned plain[] = { 0, 27, 28, 29, 30, 31, 32, 0 };
    const unsigned small[] = { 0, 97, 95, 96, 98, 94, 94, 0 };
    for (int type = 0; type <= 7; ++type) {
        EXPECT_EQ(MSFONT::mfAccidentalSymbol(type, 0), plain[type]) << type;
        EXPECT_EQ(MSFONT::mfAccidentalSymbol(type, 1), small[type]) << type;
    }
    EXPECT_EQ(MSFONT::mfAccidentalSymbol(-1, 0), 0u);
}

} // namespace

namespace {

std::vector<std::array<int, 4>> GlyphBoxes(int weight, int pixelSize)
{
    const sxw32f::FaceMeasurer measurer(weight, pixelSize);
    std::vector<std::array<int, 4>> boxes;
    for (unsigned ch = 0; ch < 256; ++ch) {
        const sxw32f::GlyphBox b = measurer.Box(ch);
        boxes.push_back({ b.left, b.top, b.width, b.height });
    }
    return boxes;
}

TEST_F(MsFontMeasureTests, AFaceMeasuredOnceServesEveryThreadAndKeepsItsWeight)
{
    // do: four threads ask at once for a size nothing has measured yet
    std::vector<std::vector<std::array<int, 4>>> seen(4);
    std::vector<std::thread> threads;
    for (auto& boxes : seen)
        threads.emplace_back([&boxes] { boxes = GlyphBoxes(400, 53); });
    for (std::thread& t : threads)
        t.join();

    // check: each got the boxes a measurer made here gets, and they are
    // glyphs' boxes; the bold face at that size is measured on its own
    const auto here = GlyphBoxes(400, 53);
    EXPECT_GT(std::count_if(here.begin(), here.end(), [](const auto& b) { return b[2] > 0; }), 100);
    for (const auto& boxes : seen)
        EXPECT_EQ(boxes, here);
    EXPECT_NE(GlyphBoxes(700, 53), here);
}

} // namespace
