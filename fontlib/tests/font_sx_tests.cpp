#include "fontlib/font_sx.h"
#include "fontlib/music_font_family.h"
#include "fontlib/tests/fontlib_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace {

// Codes no part of the system gives a meaning: blank glyphs.
const std::set<unsigned> kBlankSymbolCodes = { 0, 61, 62, 77, 78, 82, 88, 89 };

TEST(FontSxTests, FaceOfFontIdZeroIsEmpty)
{
    // given a face built for the bitmap font's id
    const CFontSx face(0, 10, 400);
    // check: no font, no metrics, codes used as characters
    EXPECT_EQ(face.GetSafeHandle(), nullptr);
    EXPECT_FALSE(face.Measured());
    EXPECT_EQ(face.Size(4), CSize(0, 0));
    EXPECT_EQ(face.Rect(33), CRect(0, 0, 0, 0));
    EXPECT_EQ(face.CharOf(65), 65u);
    EXPECT_EQ(face.Cell(), CSize(0, 0));
}

TEST(FontSxTests, LogicalFontIsTheMusicFace)
{
    const CFontSx face(1, 10, 800);
    const LOGFONT& lf = face.Value();
    EXPECT_STREQ(lf.lfFaceName, "Scorix6");
    EXPECT_EQ(lf.lfHeight, -81);
    EXPECT_EQ(lf.lfWeight, 800);
    EXPECT_EQ(lf.lfCharSet, SYMBOL_CHARSET);
    EXPECT_EQ(lf.lfQuality, DRAFT_QUALITY);
}

TEST(FontSxTests, EverySymbolStartsAtItsPenOrigin)
{
    for (const int weight : { 400, 800 }) {
        // given a measured face
        const CFontSx face(1, 12, weight);
        ASSERT_TRUE(face.Measured());
        for (unsigned code = 0; code < 158; ++code) {
            const SXWSYMBOLMETRIC m = face.Metric(code);
            if (kBlankSymbolCodes.count(code) != 0) {
                EXPECT_EQ(m.width, 0) << code;
                EXPECT_EQ(m.height, 0) << code;
                continue;
            }
            // check: ink, left side bearing 0
            EXPECT_GT(m.width, 0) << code;
            EXPECT_GT(m.height, 0) << code;
            EXPECT_EQ(m.glyphOriginX, 0) << code;
        }
    }
}

TEST(FontSxTests, ReferencePointsMoveByTheLibraryRules)
{
    // given a face at cell height 10
    const CFontSx face(1, 10, 400);
    const CSize cell = face.Cell();
    ASSERT_GT(cell.cx, 0);
    ASSERT_EQ(cell.cy, 10); // the black head is two pitch steps high
    auto m = [&](unsigned code) { return face.Metric(code); };
    // check each rule on one of its codes
    EXPECT_EQ(m(4).originX, m(4).glyphOriginX); // kept
    EXPECT_EQ(m(4).originY, m(4).glyphOriginY);
    EXPECT_EQ(m(2).originX, (m(2).width - cell.cx) / 2); // wide heads centred on the head's place
    EXPECT_EQ(m(27).originX, (m(27).width - cell.cx) / 2); // accidentals centred on the cell
    EXPECT_EQ(m(9).originX, 0); // flags on the stem
    EXPECT_EQ(m(12).originY, m(12).glyphOriginY + cell.cy); // four hooks: half a space
    EXPECT_EQ(m(16).originY, m(16).glyphOriginY - cell.cy);
    EXPECT_EQ(m(25).originX, 0); // dots: left middle
    EXPECT_EQ(m(25).originY, m(25).height / 2);
    EXPECT_EQ(m(31).originX, m(31).width - cell.cx * 5 / 6);
    EXPECT_EQ(m(35).originY, m(36).originY + 2 * cell.cy); // tenor clef one space above the alto clef
    EXPECT_EQ(m(57).originX, m(57).width / 2);
    // the rectangle is the box around the reference point
    EXPECT_EQ(face.Rect(2),
        CRect(-m(2).originX, -m(2).originY, m(2).width - m(2).originX, m(2).height - m(2).originY));
}

TEST(FontSxTests, CodesPastTheTableMeasureNothing)
{
    const CFontSx face(1, 10, 400);
    for (const unsigned code : { 158u, 200u, 255u, 100000u }) {
        EXPECT_EQ(face.CharOf(code), 0u) << code;
        EXPECT_EQ(face.Size(code), CSize(0, 0)) << code;
        EXPECT_EQ(face.Rect(code), CRect(0, 0, 0, 0)) << code;
    }
}

TEST(FontSxTests, CopyKeepsFontAndMetrics)
{
    // given a measured face
    const CFontSx face(1, 7, 400);
    // do
    const CFontSx copy(face);
    // check
    EXPECT_NE(copy.GetSafeHandle(), nullptr);
    EXPECT_EQ(std::memcmp(&copy.Value(), &face.Value(), sizeof(LOGFONT)), 0);
    EXPECT_EQ(copy.Cell(), face.Cell());
    for (unsigned code = 0; code < 158; ++code) {
        const SXWSYMBOLMETRIC a = copy.Metric(code), b = face.Metric(code);
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << code;
    }
}

TEST(MusicFontFamilyTests, SetsSelectTheirFaces)
{
    // given a family at size 12 with the cue ratio 3/4
    MusicFontFamily family(fonttest::TrueTypeSpec(12));
    // check: cue face at 9, bold face heavier, bit 2 wins over bit 1
    EXPECT_EQ(family.Face(0).Value().lfHeight, -97);
    EXPECT_EQ(family.Face(2).Value().lfHeight, -73);
    EXPECT_EQ(family.Face(3).Value().lfHeight, -73);
    EXPECT_EQ(family.Face(1).Value().lfWeight, 800);
    EXPECT_GT(family.Face(1).Width(4), family.Face(0).Width(4));
    EXPECT_LT(family.Face(2).Width(4), family.Face(0).Width(4));
    EXPECT_EQ(family.Cell(), family.Face(0).Cell());
}

} // namespace
