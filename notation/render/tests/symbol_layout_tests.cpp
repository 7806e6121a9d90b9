#include "notation/render/symbol_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SymbolLayoutTests, HyphenCountsByGap)
{
    const std::vector<std::pair<int, int>> cases = { { 0, 1 }, { 65, 1 }, { 66, 2 }, { 125, 2 }, { 126, 3 },
        { 180, 3 }, { 181, 4 }, { 239, 4 }, { 240, 4 }, { 300, 5 } };
    for (const auto& [gap, n] : cases)
        EXPECT_EQ(HyphenCount(gap), n) << gap;
}

std::vector<POINT> Marker(std::uint32_t code)
{
    POINT out[4];
    // u 12, half depth 20, room 6 above and 4 below
    SpanMarkerPoints(code, POINT { 100, 200 }, 12, 20, 6, 4, out);
    return { out[0], out[1], out[2], out[3] };
}

bool Same(const std::vector<POINT>& a, const std::vector<POINT>& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y)
            return false;
    return a.size() == b.size();
}

TEST(SymbolLayoutTests, SpanMarkerHooksPointTowardsTheMusic)
{
    // start of part: a bracket opening right, hooks U/3 long
    EXPECT_TRUE(Same(Marker(0xF0000004u), { { 103, 174 }, { 99, 174 }, { 99, 224 }, { 103, 224 } }));
    // end of part: one unit further right, opening left
    EXPECT_TRUE(Same(Marker(0xF0000005u), { { 109, 174 }, { 113, 174 }, { 113, 224 }, { 109, 224 } }));
    // multiplet start: the upright 2 pixels left, the hooks above and below it
    EXPECT_TRUE(Same(Marker(0xF0000101u), { { 100, 174 }, { 98, 180 }, { 98, 220 }, { 100, 224 } }));
    // multiplet end: shifted by a unit, the upright 2 pixels beyond the hooks
    EXPECT_TRUE(Same(Marker(0xF0000102u), { { 112, 174 }, { 114, 180 }, { 114, 220 }, { 112, 224 } }));
    // bars-rest end: a unit right, upright 2 pixels right
    EXPECT_TRUE(Same(Marker(0xF0000104u), { { 112, 174 }, { 114, 180 }, { 114, 220 }, { 112, 224 } }));
}

} // namespace
