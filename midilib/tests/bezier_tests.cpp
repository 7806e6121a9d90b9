// Curves drawn through the recording device context: the point lists of bows,
// phrase marks, braces and group brackets.
#include "midilib/bezier.h"
#include "platform/gdi/recording_dc.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// One drawing call: its name and the numbers in its argument list.
struct Call {
    std::string name;
    std::vector<int> numbers;
    bool operator==(const Call&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Call& c)
{
    os << c.name << "(";
    for (int n : c.numbers)
        os << n << " ";
    return os << ")";
}

std::vector<Call> Calls(const CallLog& log)
{
    std::vector<Call> calls;
    for (const std::string& line : log.Calls()) {
        const std::size_t open = line.find('(');
        std::size_t close = open;
        for (int depth = 0; close < line.size(); ++close) {
            depth += line[close] == '(' ? 1 : line[close] == ')' ? -1 : 0;
            if (depth == 0)
                break;
        }
        Call call { line.substr(0, open), {} };
        for (std::size_t i = open + 1; i < close;) {
            if (std::isdigit(static_cast<unsigned char>(line[i])) || line[i] == '-') {
                std::size_t used = 0;
                call.numbers.push_back(std::stoi(line.substr(i), &used));
                i += used;
            } else {
                ++i;
            }
        }
        calls.push_back(call);
    }
    return calls;
}

class BezierTests : public ::testing::Test {
protected:
    std::vector<Call> Drawn() { return Calls(*rec_.log); }
    RecordingDC rec_ = CreateRecordingDC();
    CDC* dc_ = rec_.dc.get();
};

TEST_F(BezierTests, BowBulgesUpForPositiveAndDownForNegativeHeights)
{
    BezierBowDraw(dc_, { 0, 100 }, { 120, 100 }, 0, 1, 100, 0); // height 0 counts as 3, upwards
    BezierBowDraw(dc_, { 0, 100 }, { 120, 100 }, -10, 1, 100, 0);

    // Control points at a third of the chord, raised by 4/3 of the bulge: the curve's middle lies
    // (y0 + 3 y1 + 3 y2 + y3) / 8 = 97 resp. 110.
    const std::vector<Call> expected = {
        { "PolyBezier", { 120, 100, 80, 96, 40, 96, 0, 100 } },
        { "PolyBezier", { 120, 100, 80, 113, 40, 113, 0, 100 } },
    };
    EXPECT_EQ(Drawn(), expected);
}

TEST_F(BezierTests, ThicknessDrawsTheCurveSeveralTimesWithRaisedControlPoints)
{
    const struct {
        int thickness;
        std::size_t curves;
    } cases[] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 4 }, { -2, 0 } };
    for (const auto& c : cases) {
        rec_.log->Clear();
        BezierBowDraw(dc_, { 0, 100 }, { 120, 100 }, 3, c.thickness, 100, 0);
        const std::vector<Call> calls = Drawn();
        ASSERT_EQ(calls.size(), c.curves) << c.thickness;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const int y = 96 - static_cast<int>(i); // the control points rise one unit per pass
            EXPECT_EQ(calls[i].numbers, (std::vector<int> { 120, 100, 80, y, 40, y, 0, 100 })) << c.thickness;
        }
    }
}

TEST_F(BezierTests, SlopeAdjustmentFlattensASteepPhrase)
{
    // A sloping chord: k = |2 (b x h) / (h . h) x h.y / h.x| = 0.4 > ratio 0.3, so the ratio becomes 0.4.
    BezierPhraseDraw(dc_, { 0, 0 }, { 100, 100 }, C2Vector(10.0, -10.0), 1, 0.3, 1);
    BezierPhraseDraw(dc_, { 0, 0 }, { 100, 100 }, C2Vector(10.0, -10.0), 1, 0.3, 0);

    const std::vector<Call> expected = {
        { "PolyBezier", { 100, 100, 100, 73, 26, 0 } },
        { "PolyBezier", { 100, 100, 103, 76, 23, -3 } },
    };
    std::vector<Call> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    for (Call& call : drawn)
        call.numbers.resize(6); // the end point is the start point
    EXPECT_EQ(drawn, expected);
}

TEST_F(BezierTests, CoincidentEndsDrawNothing)
{
    BezierBowDraw(dc_, { 50, 50 }, { 50, 50 }, 5, 3, 100, 1);
    BezierPhraseDraw(dc_, { 50, 50 }, { 50, 50 }, C2Vector(0.0, 5.0), 3, 1.0, 1);
    BezierPhraseDraw(dc_, { 0, 50 }, { 90, 50 }, C2Vector(0.0, 0.0), 2, 1.0, 0); // a straight "curve"
    const std::vector<Call> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], drawn[1]);
    EXPECT_EQ(drawn[0].numbers, (std::vector<int> { 90, 50, 60, 50, 30, 50, 0, 50 }));
}

TEST_F(BezierTests, BraceHalvesAreOddNumbersOfCurves)
{
    BezierBraceDraw(dc_, { 0, 0, 30, 100 }, 1);
    const std::vector<Call> thin = {
        { "PolyBezier", { 0, 50, 40, 10, -10, 40, 30, 0 } },
        { "PolyBezier", { 0, 50, 40, 90, -10, 60, 30, 100 } },
    };
    EXPECT_EQ(Drawn(), thin);

    const struct {
        int thickness;
        std::size_t curves;
    } cases[] = { { 2, 2 }, { 5, 10 }, { 0, 2 } };
    for (const auto& c : cases) {
        rec_.log->Clear();
        BezierBraceDraw(dc_, { 0, 0, 30, 100 }, c.thickness);
        EXPECT_EQ(Drawn().size(), c.curves) << c.thickness;
    }
    // With thickness 3 (two curves' worth each side of the middle one) the control points step
    // one unit diagonally: e from (39,-39) to (41,-41), f the other way.
    rec_.log->Clear();
    BezierBraceDraw(dc_, { 0, 0, 30, 100 }, 3);
    const std::vector<Call> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 6u);
    EXPECT_EQ(drawn[0].numbers, (std::vector<int> { 0, 50, 39, 11, -11, 41, 30, 0 }));
    EXPECT_EQ(drawn[2].numbers, (std::vector<int> { 0, 50, 41, 9, -9, 39, 30, 0 }));
}

TEST_F(BezierTests, GroupBracketIsHookLineHookPerStroke)
{
    BezierGroupBracketDraw(dc_, { 10, 20, 16, 80 }, 0);
    const std::vector<Call> once = {
        { "PolyBezier", { 16, 14, 16, 17, 16, 17, 10, 20 } },
        { "MoveTo", { 10, 20 } },
        { "LineTo", { 10, 80 } },
        { "PolyBezier", { 10, 80, 16, 83, 16, 83, 16, 86 } },
    };
    EXPECT_EQ(Drawn(), once);

    rec_.log->Clear();
    BezierGroupBracketDraw(dc_, { 10, 20, 16, 80 }, 2);
    const std::vector<Call> twice = Drawn();
    ASSERT_EQ(twice.size(), 8u);
    EXPECT_EQ(twice[5], (Call { "MoveTo", { 11, 20 } }));
}

TEST(BezierCubicSolutionTests, SmallSecondArgumentDividesAndOtherwiseTheTrigonometricRoot)
{
    EXPECT_DOUBLE_EQ(BezierCubicSolution(2, 0), 2.0);
    // Otherwise the result is a root of b r^3 - (b + 1) r + a = 0.
    for (const double b : { 0.5, 2.0, 10.0 }) {
        const double a = 0.3;
        const double r = BezierCubicSolution(a, b);
        EXPECT_NEAR(b * r * r * r - (b + 1) * r + a, 0.0, 1e-9) << b;
    }
}

} // namespace
