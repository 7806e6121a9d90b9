/*
 * Checks rectangle arithmetic, hit testing and the byte order of a colour value, with the right
 * and bottom edges of a rectangle lying outside it.
 */
#include "platform/core/geometry.h"

#include <gtest/gtest.h>

TEST(GeometryTests, RectIntersectAndUnion)
{
    CRect r;
    EXPECT_TRUE(r.IntersectRect(CRect(0, 0, 10, 10), CRect(5, 5, 20, 20)));
    EXPECT_EQ(r, CRect(5, 5, 10, 10));
    // The two share only the edge x = 10, which belongs to the second alone, so the result is
    // reset to the null rectangle.
    EXPECT_FALSE(r.IntersectRect(CRect(0, 0, 10, 10), CRect(10, 0, 20, 10)));
    EXPECT_TRUE(r.IsRectNull());
    // An empty rectangle adds nothing; counting its corner would give (0, 0, 3, 4).
    EXPECT_TRUE(r.UnionRect(CRect(), CRect(1, 2, 3, 4)));
    EXPECT_EQ(r, CRect(1, 2, 3, 4));
    EXPECT_TRUE(r.UnionRect(CRect(0, 0, 2, 2), CRect(5, 5, 6, 7)));
    EXPECT_EQ(r, CRect(0, 0, 6, 7));
}

TEST(GeometryTests, PointInRectExcludesRightAndBottom)
{
    const CRect r(0, 0, 4, 3);
    EXPECT_TRUE(r.PtInRect({0, 0}));
    EXPECT_TRUE(r.PtInRect({3, 2}));
    EXPECT_FALSE(r.PtInRect({4, 2}));
    EXPECT_FALSE(r.PtInRect({3, 3}));
}

TEST(GeometryTests, ColourComponents)
{
    constexpr COLORREF c = RGB(0x12, 0x34, 0x56);
    EXPECT_EQ(c, 0x563412u);
    EXPECT_EQ(GetRValue(c), 0x12);
    EXPECT_EQ(GetGValue(c), 0x34);
    EXPECT_EQ(GetBValue(c), 0x56);
}
