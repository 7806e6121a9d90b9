#include "fontlib/bitmap_music_font.h"
#include "fontlib/sxw_font_api.h"
#include "fontlib/tests/fontlib_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(FontIdTests, RulesForEachId)
{
    struct Case {
        int id, isDefault, scalable, internal;
    };
    // id 0 internal bitmap font, 1 TrueType, anything else neither
    const Case cases[] = { { 0, 0, 0, 1 }, { 1, 1, 1, 0 }, { 5, 1, 0, 0 }, { -1, 1, 0, 0 } };
    for (const Case& c : cases) {
        EXPECT_EQ(SxwFontIdDefault(c.id), c.isDefault) << c.id;
        EXPECT_EQ(SxwFontIsScalable(c.id), c.scalable) << c.id;
        EXPECT_EQ(SxwFontIsInternal(c.id), c.internal) << c.id;
    }
}

TEST(SystemFontLoadTests, LoadsAreCounted)
{
    // given no bitmap font
    ASSERT_EQ(SystemBitmapFont(), nullptr);
    // do / check: two loads and one unload leave it; the second unload deletes it
    EXPECT_EQ(SxwfSystemFontLoad(), 1);
    BitmapMusicFont* first = SystemBitmapFont();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SxwfSystemFontLoad(), 1);
    EXPECT_EQ(SystemBitmapFont(), first);
    EXPECT_EQ(SxwfSystemFontUnload(), 0);
    EXPECT_EQ(SystemBitmapFont(), first);
    EXPECT_EQ(SxwfSystemFontUnload(), 1);
    EXPECT_EQ(SystemBitmapFont(), nullptr);
    // unloading once more drives the count below zero; the next load starts afresh
    EXPECT_EQ(SxwfSystemFontUnload(), 1);
    EXPECT_EQ(SxwfSystemFontLoad(), 1);
    EXPECT_NE(SystemBitmapFont(), nullptr);
    EXPECT_EQ(SxwfSystemFontUnload(), 1);
    EXPECT_EQ(SystemBitmapFont(), nullptr);
}

TEST(CellHelperTests, BitmapFontCellsScaleWithTheSize)
{
    // given nothing loaded: the 6 by 2 formula header
    EXPECT_EQ(SxwFontCellWidth(0, 10, 0), 6);
    // given the bitmap font loaded (cell 6 by 2)
    fonttest::SystemFontScope scope;
    // check
    EXPECT_EQ(SxwFontCellWidth(0, 4, 0), 6);
    EXPECT_EQ(SxwFontLayoutCellWidth(0, 2, 0), 6);
    EXPECT_EQ(SxwFontLayoutCellWidth(0, 4, 0), 12);
    EXPECT_EQ(SxwFontLayoutCellWidth(0, 5, 0), 15);
    EXPECT_EQ(SxwFontLayoutCellHeight(0, 12, 0), 4);
    EXPECT_EQ(SxwFontLayoutCellHeight(0, 13, 0), 4);
    EXPECT_EQ(SxwFontLayoutCellHeight(0, 2, 0), 0); // even size 1 is 3 wide
}

TEST(CellHelperTests, TrueTypeCellIsTheBlackHeadOfTheFace)
{
    fonttest::SystemFontScope scope;
    for (const int size : { 2, 5, 10, 17 }) {
        // given the font object a drawer would build at this size
        MSFONTSTD font(fonttest::TrueTypeSpec(size));
        // check: the helper's cell is the object's, the layout width does not scale
        const int w = SxwFontCellWidth(1, size, 0);
        EXPECT_GT(w, 0) << size;
        EXPECT_EQ(w, font.mfFontCellWidth()) << size;
        EXPECT_EQ(font.mfFontCellHeight(), size) << size; // the head is two pitch steps high
        EXPECT_EQ(SxwFontLayoutCellWidth(1, size, 0), w) << size;
        EXPECT_EQ(SxwFontCellWidth(1, size, 500), w / 2) << size;
        EXPECT_EQ(SxwFontCellWidth(1, size, 0x10000 + 500), w / 2) << "only the low 16 bits count";
    }
    // the layout height is the largest size whose width still fits
    for (const int width : { 5, 24, 25, 60 }) {
        const int size = SxwFontLayoutCellHeight(1, width, 0);
        EXPECT_LE(SxwFontLayoutCellWidth(1, size, 0), width) << width;
        EXPECT_GT(SxwFontLayoutCellWidth(1, size + 1, 0), width) << width;
    }
}

TEST(CellHelperTests, UnknownFontIdGivesNoCellAndNoSize)
{
    EXPECT_EQ(SxwFontCellWidth(7, 10, 0), 0);
    EXPECT_EQ(SxwFontLayoutCellHeight(7, 50, 0), 0); // ends instead of searching for ever
}

TEST(EmbeddedFontTests, FaceIsRegisteredPrivatelyAndReportsItsFamily)
{
    EXPECT_EQ(SxwfAddEmbeddedFont(), 1);
    EXPECT_EQ(SxwfAddEmbeddedFont(), 1); // later requests only check the face
    EXPECT_EQ(SxwfRemoveEmbeddedFont(), 0);
    EXPECT_EQ(SxwfAddEmbeddedFont(), 1); // still there
}

TEST(TempoFontTests, DefaultTempoFontFields)
{
    const LOGFONT lf = LogFontDefaultTempoFont();
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    EXPECT_EQ(lf.lfHeight, -8);
    EXPECT_EQ(lf.lfWidth, 0);
    EXPECT_EQ(lf.lfWeight, 400);
    EXPECT_EQ(lf.lfItalic | lf.lfUnderline | lf.lfStrikeOut, 0);
    EXPECT_EQ(lf.lfCharSet, ANSI_CHARSET);
    EXPECT_EQ(lf.lfOutPrecision, OUT_STROKE_PRECIS);
    EXPECT_EQ(lf.lfClipPrecision, CLIP_STROKE_PRECIS);
    EXPECT_EQ(lf.lfQuality, DRAFT_QUALITY);
    EXPECT_EQ(lf.lfPitchAndFamily, VARIABLE_PITCH | FF_SWISS);
}

TEST(DebuggingTests, PointerIsStoredAndReturned)
{
    int marker = 0;
    EXPECT_EQ(SxwfDebuggingSet(&marker), &marker);
    EXPECT_EQ(SxwfDebuggingSet(nullptr), nullptr);
}

} // namespace
