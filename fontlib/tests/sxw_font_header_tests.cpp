#include "fontlib/music_font_table.h"
#include "fontlib/sxw_font_header.h"

#include <gtest/gtest.h>

namespace {

struct HeaderCase {
    int cw, ch;
    int depth, line, beam, gap, tick, narrowBeam, narrowGap, shortTick, stem, thickBar, barGap, chordGap;
};

// Values worked out by hand from the cell formulas (divisions truncate).
const HeaderCase kHeaderCases[] = {
    { 6, 2, 7, 1, 2, 2, 3, 1, 1, 2, 1, 3, 1, 1 },
    { 10, 5, 17, 1, 5, 5, 5, 2, 2, 3, 1, 5, 3, 2 },
    { 24, 10, 34, 2, 10, 10, 12, 5, 5, 8, 2, 12, 8, 6 },
    { 1, 1, 3, 1, 1, 1, 0, 0, 0, 0, 1, 0, -1, 1 },
};

class FontHeaderTests : public ::testing::TestWithParam<HeaderCase> { };

TEST_P(FontHeaderTests, CellFormulasGiveEveryField)
{
    // given a cell
    const HeaderCase c = GetParam();
    // do
    const SXWFONTHEADER h = SxwFontHeaderFromCell(1, c.cw, c.ch, MusicFontTable::kCharMap.data());
    // check
    EXPECT_EQ(h.fontId, 1);
    EXPECT_EQ(h.faceFlag, 0);
    EXPECT_EQ(h.cellWidth, c.cw);
    EXPECT_EQ(h.cellHeight, c.ch);
    EXPECT_EQ(h.vclStaveDepth, c.depth);
    EXPECT_EQ(h.chdStaveDepth, c.depth);
    EXPECT_EQ(h.lineThickness, c.line);
    EXPECT_EQ(h.beamThickness, c.beam);
    EXPECT_EQ(h.beamGap, c.gap);
    EXPECT_EQ(h.tickLength, c.tick);
    EXPECT_EQ(h.narrowBeamThickness, c.narrowBeam);
    EXPECT_EQ(h.narrowBeamGap, c.narrowGap);
    EXPECT_EQ(h.shortTickLength, c.shortTick);
    EXPECT_EQ(h.stemThickness, c.stem);
    EXPECT_EQ(h.thickBarThickness, c.thickBar);
    EXPECT_EQ(h.barGap, c.barGap);
    EXPECT_EQ(h.chdCharGap, c.chordGap);
    EXPECT_EQ(h.stdTailLength, 7);
    EXPECT_EQ(h.reserved5, 5);
    EXPECT_EQ(h.cueNum, 3);
    EXPECT_EQ(h.cueDen, 4);
    EXPECT_EQ(h.symbolFirst, 0);
    EXPECT_EQ(h.symbolLast, 157);
    EXPECT_EQ(h.charMap, MusicFontTable::kCharMap.data());
}

INSTANTIATE_TEST_SUITE_P(Cells, FontHeaderTests, ::testing::ValuesIn(kHeaderCases));

TEST(CellScalingTests, OddValuesStayOddAndEqualCellsPassThrough)
{
    struct Case {
        bool odd;
        int v, target, font, expected;
    };
    const Case cases[] = {
        { true, 5, 4, 2, 9 }, // 4 * 4 / 2 + 1
        { true, 4, 4, 2, 8 },
        { true, 7, 2, 2, 7 }, // same cell: unchanged
        { true, -3, 4, 2, -7 }, // 4 * -4 / 2 + 1
        { true, 5, 4, 0, 5 }, // no font cell: unchanged
        { false, 5, 9, 6, 7 },
        { false, 5, 6, 6, 5 },
        { false, 5, 9, 0, 5 },
    };
    for (const Case& c : cases) {
        const int got = c.odd ? ScaleCellOdd(c.v, c.target, c.font) : ScaleCellPlain(c.v, c.target, c.font);
        EXPECT_EQ(got, c.expected) << (c.odd ? "odd " : "plain ") << c.v << " " << c.target << "/" << c.font;
    }
}

} // namespace
