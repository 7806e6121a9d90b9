// Tidying the end of the music: trailing empty bars and cells go, the bar
// with the last music and the first bar of a part stay.
#include "notation/formatting/music_end_trim.h"

#include "notation/cursor/cursor_cell_tests.h"
#include "notation/cursor/tests/score_builder.h"
#include "notation/score/score.h"
#include "notation/model/cell_tests.h"
#include "notation/model/item_fields.h"
#include "notation/model/item_words.h"
#include "notation/model/tests/test_clefs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

NOTE EndTrimGhost()
{
    NOTE ghost = testmusic::RestWord(testmusic::kMinim);
    ghost.w = field::hid.Set(ghost.w, 7);
    return ghost;
}

// A strand from a pattern: 'n' a minim, 'g' a ghost rest of a minim, 'd' a
// ghost rest carrying a dynamic, '|' a 2/4 bar line; a clef first and the
// end of the part last.
Strand EndTrimStrand(const std::string& pattern)
{
    using testmusic::StrandBuilder;
    StrandBuilder b(kTreble, 0, testmusic::Time(2, 4));
    b.Clef(kClefTreble);
    for (char c : pattern) {
        if (c == 'n')
            b.Note(1, testmusic::kMinim);
        else if (c == 'g')
            b.Cell({ StrandBuilder::Item(EndTrimGhost()) });
        else if (c == 'd')
            b.Cell({ StrandBuilder::Item(EndTrimGhost()), StrandBuilder::Item(NOTE(0xF00015F2u)) });
        else if (c == '|')
            b.Bar(kTreble, 0, testmusic::Time(2, 4));
    }
    b.End(kTreble, 0, testmusic::Time(2, 4));
    return b.Build();
}

// The strand read back in the same letters once the zombies are swept.
std::string EndTrimPattern(Score& score, int strandIndex)
{
    BLOC whole(STATE(&score, strandIndex));
    whole.SpanWholePart(strandIndex);
    whole.ScopeAllStrands();
    whole.RemoveZombies();
    const Strand& strand = score.StrandAt(strandIndex);
    std::string out;
    for (int i = 1; i < strand.Count(); ++i) {
        const LNK* cell = &strand.CellAt(i);
        if (CellHasEndOfPart(cell))
            break;
        if (CellHasClefOrClefChange(cell))
            continue;
        if (CellHasDynamic(cell))
            out += 'd';
        else if (CellHasNote(cell))
            out += 'n';
        else if (CellHasBarline(cell))
            out += '|';
        else if (CellHasGhostRest(cell))
            out += 'g';
        else
            out += '?';
    }
    return out;
}

STATE EndTrimAtEnd(Score& score)
{
    STATE cursor(&score, 0);
    cursor.MoveToEnd(0);
    return cursor;
}

} // namespace

TEST(MusicEndTrimTests, TrailingEmptyBarsAndCellsGoAndTheMusicStays)
{
    struct Case {
        const char* strand0;
        const char* strand1; // empty: a score of one strand
        bool trimmed;
        const char* after0;
    };
    const Case cases[] = {
        { "n|g|", "", true, "n|" },                // the emptied last bar
        { "n|g|g|d|", "", true, "n|" },            // several, one holding a dynamic only
        { "n|g", "", true, "n|" },                 // empty cells after the last bar line
        { "n|n|", "", false, "n|n|" },             // music up to the end
        { "g|", "", false, "g|" },                 // the first bar is kept
        { "n|g|g|", "g|n|g|", true, "n|g|" },      // the other strand's music keeps its bar
        { "n|g|", "n|n|", false, "n|g|" },         // nothing trails in the other strand
    };
    for (const Case& c : cases) {
        std::vector<Strand> strands { EndTrimStrand(c.strand0) };
        std::vector<int> staves { 0 };
        if (*c.strand1 != '\0') {
            strands.push_back(EndTrimStrand(c.strand1));
            staves.push_back(1);
        }
        auto score = testmusic::MakeScore(std::move(strands), staves);
        const int barsBefore = score->Bars().Count();
        STATE end = EndTrimAtEnd(*score);
        EXPECT_EQ(TrimScoreEnd(end), c.trimmed) << c.strand0;
        EXPECT_EQ(EndTrimPattern(*score, 0), c.after0) << c.strand0;
        const int removedBars = static_cast<int>(std::string(c.strand0).size() - std::string(c.after0).size()) / 2;
        if (c.trimmed)
            EXPECT_EQ(score->Bars().Count(), barsBefore - removedBars) << c.strand0;
        else
            EXPECT_EQ(score->Bars().Count(), barsBefore) << c.strand0;
    }
}

TEST(MusicEndTrimTests, OnlyAnEndInTheLastBarOfTheMusicTidies)
{
    auto score = testmusic::MakeScore({ EndTrimStrand("n|g|n|g|") }, { 0 });
    // The range ends on the first bar's note: music follows it.
    STATE early(score.get(), 0);
    early.MoveToCell(2, 0);
    BLOC notLast(early);
    EXPECT_FALSE(TidyMusicEnd(notLast));
    EXPECT_EQ(EndTrimPattern(*score, 0), "n|g|n|g|");
    STATE second(score.get(), 0);
    second.MoveToCell(4, 0); // the empty second bar
    EXPECT_FALSE(TrimScoreEnd(second)) << "not at the score's last bar";

    STATE late(score.get(), 0);
    late.MoveToCell(8, 0); // the emptied last bar
    BLOC last(late);
    EXPECT_TRUE(TidyMusicEnd(last));
    EXPECT_TRUE(last.End().AtEndOfPart());
    EXPECT_TRUE(last.Start().AtMainBarline()) << "the start stands on the bar line before the end";
    EXPECT_EQ(EndTrimPattern(*score, 0), "n|g|n|");
    EXPECT_FALSE(TidyMusicEnd(last)) << "nothing is left to tidy";
}
