#include "notation/render/phrase_point_list.h"

#include "midilib/bezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

PhrasePointList Points(const std::vector<std::pair<int, int>>& xy, int side = 1, bool active = true)
{
    PhrasePointList list(static_cast<int>(xy.size()), side);
    for (std::size_t i = 0; i < xy.size(); ++i)
        list.SetPoint(static_cast<int>(i), xy[i].first, xy[i].second, active);
    return list;
}

std::vector<int> ActiveIndexes(const PhrasePointList& list)
{
    std::vector<int> out;
    for (int i = list.FirstActive(); i >= 0; i = list.NextActive(i))
        out.push_back(i);
    return out;
}

TEST(PhrasePointListTests, KeepConvexLeavesTheOutlineOnThePhrasesSide)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> points;
        int side;
        std::vector<int> kept;
    };
    const std::vector<Case> cases = {
        { "peak above", { { 0, 0 }, { 1, 2 }, { 2, 5 }, { 3, 1 }, { 4, 0 } }, 1, { 0, 2, 4 } },
        { "the same notes below", { { 0, 0 }, { 1, 2 }, { 2, 5 }, { 3, 1 }, { 4, 0 } }, 0, { 0, 4 } },
        // (2,4) falls under the chain; then (1,3) lies on the line to (3,9) and goes too.
        { "stepping back", { { 0, 0 }, { 1, 3 }, { 2, 4 }, { 3, 9 }, { 4, 0 } }, 1, { 0, 3, 4 } },
        { "collinear inner points", { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 } }, 1, { 0, 3 } },
        { "two points stay", { { 0, 0 }, { 4, 0 } }, 1, { 0, 1 } },
    };
    for (const Case& c : cases) {
        PhrasePointList list = Points(c.points, c.side);
        list.KeepConvex(c.side);
        EXPECT_EQ(ActiveIndexes(list), c.kept) << c.name;
    }
}

TEST(PhrasePointListTests, KeepConvexIgnoresInactivePoints)
{
    // given: a high inactive point between two low active ones
    PhrasePointList list = Points({ { 0, 0 }, { 1, 1 }, { 2, 9 }, { 3, 1 }, { 4, 0 } });
    list.SetActive(2, false);
    // do
    list.KeepConvex(1);
    // check: (1,1) and (3,1) stand out of the active chain
    EXPECT_EQ(ActiveIndexes(list), (std::vector<int> { 0, 1, 3, 4 }));
    EXPECT_EQ(list.HighestActive(), 1) << "the first of equal heights";
}

TEST(PhrasePointListTests, InitialHeightOfTwoPointsComesFromTheChordAlone)
{
    int index = -1;
    struct Case {
        int length;
        int h;
        int expected;
    };
    // half chord m: min(3|h|, max(m / 10, |h|)), signed like h.
    for (const Case& c : std::vector<Case> { { 100, 4, 5 }, { 100, -4, -5 }, { 40, 4, 4 }, { 400, 4, 12 } }) {
        const PhrasePointList list = Points({ { 0, 50 }, { c.length, 50 } });
        EXPECT_EQ(list.InitialHeight(&index, c.h), c.expected) << c.length << " " << c.h;
    }
    EXPECT_EQ(Points({ { 7, 7 }, { 7, 7 } }).InitialHeight(&index, 4), 0) << "coincident ends";
    EXPECT_EQ(Points({ { 7, 7 } }).InitialHeight(&index, 4), 0) << "one point";
}

TEST(PhrasePointListTests, InitialHeightClearsAnInnerPointOnlyOnItsOwnSide)
{
    int index = -1;
    // given: a chord of 100 device units (y down) with one inner point 30 above it
    const PhrasePointList above = Points({ { 0, 100 }, { 50, 70 }, { 100, 100 } });
    EXPECT_EQ(above.InitialHeight(&index, 4), 30);
    EXPECT_EQ(index, 1);
    // the same point does not raise a curve below the notes
    EXPECT_EQ(above.InitialHeight(&index, -4), -5);
    // a point below the chord is what a curve below must clear
    const PhrasePointList below = Points({ { 0, 100 }, { 50, 140 }, { 100, 100 } });
    EXPECT_EQ(below.InitialHeight(&index, -4), -40);
    EXPECT_EQ(below.InitialHeight(&index, 4), 5) << "a note on the far side leaves H0";
}

TEST(PhrasePointListTests, CurveShapeBulgesToThePhrasesSideAndClearsInnerPoints)
{
    C2Vector bulge;
    double tension = 0;
    // two points: symmetrical, height from the chord
    ASSERT_TRUE(Points({ { 0, 100 }, { 100, 100 } }).CurveShape(&bulge, &tension, 4));
    EXPECT_DOUBLE_EQ(bulge.x, 0.0);
    EXPECT_DOUBLE_EQ(bulge.y, -5.0) << "up in device space";
    EXPECT_DOUBLE_EQ(tension, 0.25);
    ASSERT_TRUE(Points({ { 0, 100 }, { 100, 100 } }).CurveShape(&bulge, &tension, -4));
    EXPECT_DOUBLE_EQ(bulge.y, 5.0);

    // an inner point off the middle: the bulge grows past its distance so
    // that the curve (which is lower away from its middle) still clears it
    ASSERT_TRUE(Points({ { 0, 100 }, { 20, 60 }, { 100, 100 } }).CurveShape(&bulge, &tension, 4));
    const double s = BezierCubicSolution(-0.6, 0.375);
    EXPECT_NEAR(bulge.y, -40.0 / (1.0 - s * s), 1e-9);
    EXPECT_LT(bulge.y, -40.0);

    EXPECT_FALSE(Points({ { 0, 0 } }).CurveShape(&bulge, &tension, 4));
}

TEST(PhrasePointListTests, PlaceMapsTimesAndHeightsIntoDeviceSpace)
{
    PhrasePointList list = Points({ { 4, 0 }, { 20, 3 } });
    list.Place(100, 200, 5, 4);
    EXPECT_EQ(list.First(), (OutlinePoint { 100, 200 }));
    EXPECT_EQ(list.Last(), (OutlinePoint { 180, 188 }));
    list.Shift(1, -1);
    EXPECT_EQ(list.Last(), (OutlinePoint { 181, 187 }));
}

} // namespace
