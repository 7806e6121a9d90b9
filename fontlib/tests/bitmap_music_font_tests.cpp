#include "fontlib/bitmap_music_font.h"
#include "fontlib/internal/sys_resource.h"
#include "fontlib/internal/system_bitmaps.h"
#include "fontlib/tests/fontlib_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

int Read16(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8));
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SysResourceTests, BytesFollowTheTable)
{
    // given the library's "SYS" resource
    const auto bytes = ResourceModule::Library().FindResource("Sys", "SxwFontResource");
    // check: header fields, then one record per symbol with its bitmap id and origin
    ASSERT_EQ(bytes.size(), 2572u);
    const std::pair<std::size_t, int> header[] = { { 0, 0 }, { 2, 0 }, { 4, 0 }, { 6, 0 }, { 8, 6 },
        { 10, 2 }, { 12, 7 }, { 14, 7 }, { 16, 1 }, { 18, 2 }, { 20, 2 }, { 22, 3 }, { 24, 1 }, { 26, 1 },
        { 28, 2 }, { 30, 1 }, { 32, 2 }, { 34, 1 }, { 36, 7 }, { 38, 5 }, { 40, 0 }, { 42, 157 } };
    for (const auto& [offset, value] : header)
        EXPECT_EQ(Read16(bytes, offset), value) << "header offset " << offset;
    for (int i = 0; i < 158; ++i) {
        const std::size_t r = 44 + 16 * static_cast<std::size_t>(i);
        EXPECT_EQ(Read16(bytes, r), i);
        EXPECT_EQ(Read16(bytes, r + 2), 100 + i);
        EXPECT_EQ(
            Read16(bytes, r + 4) | Read16(bytes, r + 6) | Read16(bytes, r + 12) | Read16(bytes, r + 14), 0);
        EXPECT_EQ(Read16(bytes, r + 8), sxw32f::kSysOrigins[i].x);
        EXPECT_EQ(Read16(bytes, r + 10), sxw32f::kSysOrigins[i].y);
    }
    // a few origins as the table gives them
    EXPECT_EQ(Read16(bytes, 44 + 16 * 33 + 8), -2);
    EXPECT_EQ(Read16(bytes, 44 + 16 * 33 + 10), 13);
    EXPECT_EQ(Read16(bytes, 44 + 16 * 157 + 8), -1);
    EXPECT_EQ(Read16(bytes, 44 + 16 * 105 + 10), 10);
}

TEST(BitmapMusicFontTests, LoadedFontHasTheResourceMetricsAndEveryBitmap)
{
    // given the library's resources
    // do
    ASSERT_EQ(SxwfSystemFontLoad(), 1);
    ASSERT_NE(SystemBitmapFont(), nullptr);
    const BitmapMusicFont& font = *SystemBitmapFont();
    // check: header values that differ from the 6 by 2 formula come from "SYS"
    const SXWFONTHEADER& h = font.Header();
    EXPECT_EQ(h.cellWidth, 6);
    EXPECT_EQ(h.cellHeight, 2);
    EXPECT_EQ(h.thickBarThickness, 2);
    EXPECT_EQ(h.tickLength, 3);
    EXPECT_EQ(h.symbolLast, 157);
    EXPECT_EQ(h.chdCharGap, 1);
    EXPECT_EQ(h.cueNum, 3);
    EXPECT_EQ(h.cueDen, 4);
    EXPECT_EQ(font.LoadCount(), 1);
    for (unsigned code = 0; code < 158; ++code) {
        const BitmapSymbol& s = font.Symbol(code);
        EXPECT_EQ(s.resourceId, 100 + code);
        EXPECT_EQ(s.originX, sxw32f::kSysOrigins[code].x);
        EXPECT_EQ(s.originY, sxw32f::kSysOrigins[code].y);
        EXPECT_NE(s.bitmap, nullptr) << "code " << code;
        EXPECT_GT(s.width, 0);
        EXPECT_GT(s.height, 0);
    }
    EXPECT_EQ(SxwfSystemFontUnload(), 1);
}

TEST(BitmapMusicFontTests, MissingOrShortResourceLeavesTheFormulaHeader)
{
    for (const std::size_t size : { std::size_t { 0 }, std::size_t { 2571 } }) {
        // given a module whose "SYS" is missing or one byte short, with every bitmap
        fonttest::FakeModule module;
        if (size != 0) {
            const auto real = sxw32f::SysResource();
            module.resources["SYS/SXWFONTRESOURCE"].assign(real.begin(), real.begin() + size);
        }
        for (unsigned id = 100; id < 258; ++id)
            module.bitmaps[id] = { 4, 4 };
        // do
        BitmapMusicFont font(0, module);
        // check: 6 by 2 formula header (thick bar 3, not the resource's 2), no bitmap ids, nothing loaded
        EXPECT_EQ(font.Header().cellWidth, 6) << size;
        EXPECT_EQ(font.Header().thickBarThickness, 3) << size;
        EXPECT_EQ(font.LoadCount(), 0) << size;
        EXPECT_EQ(font.Symbol(4).bitmap, nullptr) << size;
        EXPECT_EQ(font.Size(4, 0).cx, 0) << size;
    }
}

TEST(BitmapMusicFontTests, LoadCountFollowsCodeZeroAndCountsLoads)
{
    // given a module with "SYS" but without the bitmap of code 0
    fonttest::FakeModule module;
    const auto real = sxw32f::SysResource();
    module.resources["SYS/SXWFONTRESOURCE"].assign(real.begin(), real.end());
    for (unsigned id = 101; id < 258; ++id)
        module.bitmaps[id] = { 3, 5 };
    // do / check: the other bitmaps load, but the count stays 0
    BitmapMusicFont without(0, module);
    EXPECT_EQ(without.LoadCount(), 0);
    EXPECT_EQ(without.Size(1, 0), CSize(3, 5));

    // given code 0 too
    module.bitmaps[100] = { 1, 1 };
    BitmapMusicFont font(0, module);
    ASSERT_EQ(font.LoadCount(), 1);
    // do: a second load only counts; an unload takes any count down to 0 and frees the bitmaps
    font.LoadBitmaps();
    EXPECT_EQ(font.LoadCount(), 2);
    font.UnloadBitmaps();
    // check
    EXPECT_EQ(font.LoadCount(), 0);
    EXPECT_EQ(font.Symbol(0).bitmap, nullptr);
    EXPECT_EQ(font.Size(1, 0), CSize(0, 0));
}

TEST(SystemBitmapsTests, CommittedBitmapsSitOnTheTableOrigins)
{
    // given the committed bitmaps file
    std::string error;
    const auto bitmaps = sxw32f::ParseSystemBitmaps(
        ReadFile(std::string(SX_SOURCE_DIR) + "/data/fonts/scorix6-system.bitmaps"), &error);
    // check: one bitmap per code with the origin of the "SYS" table
    EXPECT_EQ(error, "");
    ASSERT_EQ(bitmaps.size(), 158u);
    for (const auto& [id, b] : bitmaps) {
        ASSERT_GE(id, 100u);
        ASSERT_LT(id, 258u);
        EXPECT_EQ(b.code, static_cast<int>(id) - 100);
        EXPECT_EQ(b.originX, sxw32f::kSysOrigins[id - 100].x) << "code " << b.code;
        EXPECT_EQ(b.originY, sxw32f::kSysOrigins[id - 100].y) << "code " << b.code;
    }
}

TEST(SystemBitmapsTests, ParserKeepsGoodEntriesAndStopsAtABadOne)
{
    const std::string good = "# comment\nbitmap 100 0 3 2 1 1\n#.#\n.#.\n";
    // check the good entry: ink is 0 bits, rows padded to 16 bits
    std::string error;
    const auto one = sxw32f::ParseSystemBitmaps(good, &error);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(error, "");
    EXPECT_EQ(one.at(100).rows, (std::vector<std::uint8_t> { 0x5F, 0xFF, 0xBF, 0xFF }));

    const std::string bad[] = {
        "bitmap 101 1 3 2 0 0\n###\n##\n", // short row
        "bitmap 101 1 3 1 0 0\n#x#\n", // stray character
        "bitmap 100 1 1 1 0 0\n#\n", // id repeated
        "bitmap 101 1 257 1 0 0\n#\n", // too wide
        "bitmap 101 1 0 1 0 0\n\n", // empty
        "bitmap 101 1 2 3 0 0\n##\n", // rows missing
        "bitmap 101 one 1 1 0 0\n#\n", // not a number
        "picture 101 1 1 1 0 0\n#\n", // not an entry
    };
    for (const std::string& text : bad) {
        error.clear();
        const auto parsed = sxw32f::ParseSystemBitmaps(good + text, &error);
        EXPECT_EQ(parsed.size(), 1u) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

} // namespace
