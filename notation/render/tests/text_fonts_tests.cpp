/*
 * Checks the default font records field by field against literal values, then the font dialog
 * wrapper with fake services, once without a dialog handler and once with one that accepts. The
 * services object must exist before the wrapper is called, since the wrapper looks for installed
 * services.
 */
#include "notation/render/text_fonts.h"
#include "render_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
using namespace rendertest;

TEST(TextFontsTests, DefaultRecords)
{
    const LOGFONT serif = DefaultLogFont(true);
    const LOGFONT sans = DefaultLogFont(false);
    EXPECT_STREQ(serif.lfFaceName, "Times New Roman");
    EXPECT_STREQ(sans.lfFaceName, "Arial");
    EXPECT_EQ(serif.lfOutPrecision, OUT_TT_PRECIS);
    EXPECT_EQ(sans.lfOutPrecision, OUT_STROKE_PRECIS);
    EXPECT_EQ(serif.lfClipPrecision, CLIP_DEFAULT_PRECIS);
    EXPECT_EQ(sans.lfClipPrecision, CLIP_STROKE_PRECIS);
    EXPECT_EQ(serif.lfPitchAndFamily, 0x12);
    EXPECT_EQ(sans.lfPitchAndFamily, 0x22);
    EXPECT_EQ(sans.lfFaceName[31], '\0');
    // "Arial" and its terminator take 6 of the 32 bytes, so the other 26 must match an empty
    // record. Leftover characters there would make equal fonts differ in a bytewise comparison.
    EXPECT_EQ(std::memcmp(sans.lfFaceName + 6, LOGFONT {}.lfFaceName + 6, 26), 0)
        << "the face field is cleared";

    const struct {
        int kind;
        LONG height;
    } kinds[] = { { 0, -10 }, { 1, 17 }, { 2, 13 }, { 3, 13 }, { 4, -10 }, { 9, -10 } };
    // Kind 9 gets the same height as kinds 0 and 4, which shows the fallback for a kind without
    // its own size.
    for (const auto& k : kinds) {
        const LOGFONT f = DefaultTextLogFont(k.kind);
        EXPECT_EQ(f.lfHeight, k.height) << k.kind;
        EXPECT_EQ(f.lfWeight, FW_BOLD) << k.kind;
        EXPECT_STREQ(f.lfFaceName, "Arial");
    }

    EXPECT_EQ(DefaultStaveNameLogFont().lfHeight, -9);
    EXPECT_EQ(DefaultScoreTextLogFont().lfHeight, 10);
    EXPECT_STREQ(DefaultScoreTextLogFont().lfFaceName, "Times New Roman");
    const LOGFONT label = DefaultLabelLogFont();
    EXPECT_EQ(label.lfHeight, 8);
    EXPECT_EQ(label.lfWeight, FW_BOLD);
    EXPECT_EQ(label.lfPitchAndFamily, 0);
    EXPECT_STREQ(label.lfFaceName, "Helv");
    const LOGFONT chord = DefaultChordLogFont();
    EXPECT_EQ(chord.lfHeight, -4);
    EXPECT_EQ(chord.lfItalic, 1);
    EXPECT_EQ(chord.lfWeight, FW_BOLD);
    EXPECT_EQ(DefaultNumberLogFont().lfHeight, -16);
}

TEST(TextFontsTests, ChoosingAFontChangesNothingOnCancel)
{
    FakeRenderServices services;
    LOGFONT font = DefaultLogFont(true);
    int size = 120;
    // No dialog handler is set yet, so the fake services act like Cancel.
    EXPECT_EQ(ChooseTextFont(nullptr, font, false, size), 0);
    EXPECT_STREQ(font.lfFaceName, "Times New Roman");
    EXPECT_EQ(size, 120);

    // Both values are changed before returning true, and the wrapper must hand both back.
    services.fontDialog = [](LOGFONT& f, int& points) {
        std::strcpy(f.lfFaceName, "DejaVu Sans");
        points = 140;
        return true;
    };
    EXPECT_NE(ChooseTextFont(nullptr, font, true, size), 0);
    EXPECT_STREQ(font.lfFaceName, "DejaVu Sans");
    EXPECT_EQ(size, 140);
}
} // namespace
