// The strands' line starts that the drawer keeps for a pass: each stands
// where a fresh cursor moved to the line stands, whatever lines were asked
// for before it.
#include "notation/render/line_start_walks.h"

#include "notation/cursor/move_flags.h"
#include "multi_line_music.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using namespace testmusic;
using rendertest::FourLines;

// What a cursor's walk stands on and carries.
std::string Where(const STATE& c)
{
    const TIMESIG& t = c.TimeSignature();
    std::string others;
    for (int i = 0; i < c.StrandCount(); ++i)
        others += " " + std::to_string(c.StrandCellIndex(i));
    return "strand " + std::to_string(c.CurrentStrand()) + " stave " + std::to_string(c.StaveIndex()) + " cell "
        + std::to_string(c.CellIndex()) + "+" + std::to_string(c.CellOffset()) + " line "
        + std::to_string(c.LineCounter()) + " bar " + std::to_string(c.BarCounter()) + " time "
        + std::to_string(c.TimePosition()) + " in bar " + std::to_string(c.TimeInBar()) + " context "
        + std::to_string(c.CurrentTimeCursor().ContextWord()) + " key " + std::to_string(c.StoredKey()) + " sig "
        + std::to_string(t.numerator) + "/" + std::to_string(t.denominator) + " cells" + others;
}

std::string FreshWalk(Score* score, int strand, int line)
{
    STATE c(score, strand);
    if (line > 0)
        c.MoveToLine(line, MoveCurrentStrandOnly);
    return Where(c);
}

TEST(LineStartWalks, EachStartStandsWhereAFreshWalkToTheLineStandsWhateverWasAskedBefore)
{
    std::unique_ptr<Score> score = FourLines();
    const int lines = score->Lines().Count();
    ASSERT_GE(score->LineCount(), 4);
    std::vector<int> forward;
    for (int n = 0; n <= lines; ++n) // the last: past the line table
        forward.push_back(n);
    const std::vector<int> backward(forward.rbegin(), forward.rend());
    const std::vector<int> scattered { 2, 0, 3, 3, 1, lines, 2, 0 };
    for (const auto& order : { forward, backward, scattered }) {
        LineStartWalks walks;
        for (const int n : order)
            for (int strand = 0; strand < 3; ++strand)
                EXPECT_EQ(Where(walks.At(score.get(), strand, n)), FreshWalk(score.get(), strand, n))
                    << "line " << n << " strand " << strand;
    }
    // The sharp from bar 4 on is carried into the later lines.
    LineStartWalks walks;
    EXPECT_EQ(walks.At(score.get(), 0, 1).StoredKey(), 0);
    EXPECT_EQ(walks.At(score.get(), 0, 2).StoredKey(), 1);
}

TEST(LineStartWalks, AnotherScoreIsWalkedAfresh)
{
    std::unique_ptr<Score> first = FourLines();
    std::unique_ptr<Score> second = FourLines();
    LineStartWalks walks;
    const STATE onFirst = walks.At(first.get(), 1, 3);
    const STATE onSecond = walks.At(second.get(), 1, 3);
    EXPECT_EQ(onFirst.GetScore(), first.get());
    EXPECT_EQ(onSecond.GetScore(), second.get());
    EXPECT_EQ(Where(onSecond), FreshWalk(second.get(), 1, 3));
    // A strand outside the parts: a fresh cursor, as STATE makes it.
    EXPECT_EQ(Where(walks.At(first.get(), 5, 2)), Where(STATE(first.get(), 5)));
}

} // namespace
