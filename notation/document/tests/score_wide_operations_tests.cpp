// Score-wide operations: applying a new structure and its checks, clean-ups
// over all parts (extra bar lines, end changes, first ties, hairpins), the
// lyric-line map rebuilt from the items and the navigation through lines.
#include "notation/cursor/hairpin_words.h"
#include "notation/score/score.h"
#include "notation/document/score_services.h"
#include "notation/document/score_wide_operations.h"
#include "notation/document/tests/music_builder.h"
#include "notation/model/cell_queries.h"
#include "notation/model/item_conversions.h"
#include "notation/model/item_tests.h"

#include <gtest/gtest.h>

#include <array>

using namespace music;

namespace {

// Two parts on two staves, four bars each; part 1 (optionally) changes to
// the bass clef at the start of bar 3.
std::unique_ptr<Score> TwoParts(bool clefChangeInPart1, bool clefChangeInPart0 = false)
{
    // The strands are filled directly through the builder, without BuildStartMusic. The two flags
    // are independent: one alone gives clashing parts once they share a stave, both together give
    // the same change at the same time.
    auto score = std::make_unique<Score>();
    score->Structure() = ScoreStructure(2, 0, 0);
    for (int p = 0; p < 2; ++p) {
        StrandBuilder b(score->StrandAt(p));
        b.Bars(2);
        if ((p == 1 && clefChangeInPart1) || (p == 0 && clefChangeInPart0)) {
            // Added between the two runs of two bars, so the change belongs to the third bar, the
            // number the conflict test expects back.
            NOTE change;
            ItemMakeClefChange(&change, ClefFromCode(kClefBass));
            b.With(ITM { change, ItemInfo {} });
        }
        b.Bars(2).End();
    }
    return score;
}

// Records the strand starts the structure change asks for.
class StartRecorder : public ScoreServices {
public:
    StartRecorder() { previous_ = InstallScoreServices(this); }
    ~StartRecorder() override { InstallScoreServices(previous_); }
    bool CopyStrandStart(Score& score, int to, int from) const override
    {
        // Stored as target first, then source, and then passed on to the base class so that the
        // strand really receives its start.
        starts.push_back({ to, from });
        return ScoreServices::CopyStrandStart(score, to, from);
    }
    int CheckBarsFromStart(Score&) const override
    {
        // Only counts the call and returns -1 without running the base check, so a test can see
        // that a check was asked for.
        ++checks;
        return -1;
    }
    mutable std::vector<std::pair<int, int>> starts;
    mutable int checks = 0;

private:
    ScoreServices* previous_ = nullptr;
};

} // namespace

TEST(ScoreWideOperationsTests, PartsSharingAStaveNeedMatchingClefChanges)
{
    for (const bool both : { false, true }) {
        auto score = TwoParts(true, both);
        // The move is made on a copy of the structure. The score keeps its two staves, which lets
        // the test show later that a refused structure left it alone.
        ScoreStructure combined = score->Structure();
        combined.MovePartToStave(1, 0);
        // Starting at -1 shows that ClefConflict wrote the results. They are read only in the
        // conflict case: the parts are 1 and 0, and the bar is counted from 1.
        int a = -1, b = -1, bar = -1;
        EXPECT_EQ(ClefConflict(*score, combined, &a, &b, &bar), !both);
        const EditResult result = CheckStructure(*score, combined);
        if (both) {
            EXPECT_TRUE(result.IsOk()) << "the same change at the same time";
            continue;
        }
        EXPECT_EQ(a, 1);
        EXPECT_EQ(b, 0);
        EXPECT_EQ(bar, 3);
        EXPECT_EQ(result.MessageId(), kMsgClefConflict);
        EXPECT_NE(result.Text().find("in bar 3 cannot be combined"), std::string::npos) << result.Text();
        EXPECT_FALSE(ApplyStructure(*score, combined).IsOk());
        EXPECT_EQ(score->Structure().StaveCount(), 2) << "a failed check changes nothing";
    }

    // Without clef changes the clef check has nothing to object to, so the differing transposition
    // alone must bring the other message.
    auto score = TwoParts(false);
    ScoreStructure combined = score->Structure();
    combined.Parts().SetTransposition(1, ValuePair { -2, 0 });
    combined.MovePartToStave(1, 0);
    EXPECT_EQ(CheckStructure(*score, combined).MessageId(), kMsgIncompatibleParts);
}

TEST(ScoreWideOperationsTests, ApplyingAStructureMovesMusicByPartId)
{
    StartRecorder services;
    auto score = TwoParts(true);
    // Read before the change because the strands move: afterwards this music is in strand 0 and
    // strand 1 belongs to the new part.
    const int part1Cells = score->StrandAt(1).Count();

    // Part 0 goes, part 1 stays on its stave, a new part joins it, and an
    // emptied stave is dropped.
    ScoreStructure next = score->Structure();
    const int added = next.AddPartToStave(1);
    next.MovePartToStave(0, -1);
    std::array<int, 64> map {};
    // Parts 0, 1 and 2 exist here, with 0 taken off its stave. Compacting closes the gap, so old
    // part 1 becomes 0 and the added part 2 becomes 1. That is why the recorder later shows a
    // start copied to 1 from 0.
    next.CompactParts(map);
    ASSERT_EQ(next.PartCount(), 2);
    EXPECT_EQ(added, 2);

    const EditResult result = ApplyStructure(*score, next);
    ASSERT_TRUE(result.IsOk());
    EXPECT_EQ(score->Structure().StaveCount(), 1);
    EXPECT_EQ(score->PartCount(), 2);
    EXPECT_EQ(score->StrandAt(0).Count(), part1Cells) << "part id 1 keeps its music";
    EXPECT_EQ(services.starts, (std::vector<std::pair<int, int>> { { 1, 0 } })) << "the new part";
    EXPECT_GT(score->StrandAt(1).Count(), 0);
    EXPECT_EQ(score->StrandAt(2).Count(), 0) << "the removed part's music is gone";
    EXPECT_EQ(services.checks, 1);
    EXPECT_EQ(score->Structure().StaveId(0), 0) << "renumbered";
}

TEST(ScoreWideOperationsTests, ExtraBarlinesAtBarBoundariesAndEndChangesGo)
{
    auto score = TwoParts(false);
    // An extra bar line right after the first main bar line in both parts,
    // and one in the middle of bar 3 of part 0.
    for (int p = 0; p < 2; ++p) {
        Strand& strand = score->StrandAt(p);
        LNK extra(ITM { ItemMakeBarline(false), ItemInfo {} });
        // A step of 0 puts the extra line at the same time as the cell before it, so the notes
        // after it are not delayed.
        extra.SetDuration(0);
        strand.InsertAt(6, extra);
    }
    LNK middle(ITM { ItemMakeBarline(false), ItemInfo {} });
    middle.SetDuration(0);
    // Index 14 already counts the extra line inserted at 6 above.
    score->StrandAt(0).InsertAt(14, middle);
    // Taken after both inserts. With N cells per part originally, part 0 has N + 2 here and part 1
    // has N + 1. One cell goes from each, leaving N + 1 and N, which are before - 1 and before -
    // 2.
    const int before = score->StrandAt(0).Count();

    // The result is 1 although a cell goes from both parts, as the two lie at the same bar
    // boundary. The line in the middle of bar 3 stays.
    EXPECT_EQ(RemoveRedundantExtraBarlines(*score), 1);
    EXPECT_EQ(score->StrandAt(0).Count(), before - 1);
    EXPECT_EQ(score->StrandAt(1).Count(), before - 2);

    // A key change on the last bar line of every part is stripped.
    StartRecorder services;
    for (int p = 0; p < 2; ++p) {
        Strand& strand = score->StrandAt(p);
        // The last cell is the end of the part, so the closing main bar line is the one at Count()
        // - 2. The key change hangs on its chain, and only that item may go, not the bar line
        // itself.
        strand.CellAt(strand.Count() - 2).AppendItem(ITM { ItemMakeKeyChange(2, 0), ItemInfo {} });
    }
    EXPECT_EQ(StripEndChanges(*score), -1);
    for (int p = 0; p < 2; ++p) {
        const Strand& strand = score->StrandAt(p);
        EXPECT_EQ(CellFindFirst(&strand.CellAt(strand.Count() - 2), ItemIsKeyChange), 0) << p;
        EXPECT_NE(LNK::FindMainBarline(&strand.CellAt(strand.Count() - 2)), 0);
    }
    // When one part does not end at a main bar line, nothing is stripped.
    Strand& first = score->StrandAt(0);
    // Part 0 gets its key change back while part 1 loses its closing bar line. Both calls return
    // -1, so only the cell's contents tell whether something was stripped.
    first.CellAt(first.Count() - 2).AppendItem(ITM { ItemMakeKeyChange(2, 0), ItemInfo {} });
    score->StrandAt(1).RemoveAt(score->StrandAt(1).Count() - 2, 1);
    EXPECT_EQ(StripEndChanges(*score), -1);
    EXPECT_NE(CellFindFirst(&first.CellAt(first.Count() - 2), ItemIsKeyChange), 0);
    EXPECT_EQ(services.checks, 2) << "the bars are checked after a strip and without one";
}

TEST(ScoreWideOperationsTests, FirstTiesAndPartQueries)
{
    auto score = TwoParts(false);
    for (int p = 0; p < 2; ++p) {
        // Cell 0 holds the start items, so the first note is cell 1. Cell 2 of part 0 is tied as
        // well, to show that clearing stops after the first note.
        NOTE& first = score->StrandAt(p).CellAt(1).item.word;
        first.w |= 1u << 13; // tied
    }
    score->StrandAt(0).CellAt(2).item.word.w |= 1u << 13;
    score->ClearFirstTies();
    EXPECT_EQ(score->StrandAt(0).CellAt(1).item.word.w & (1u << 13), 0u);
    EXPECT_EQ(score->StrandAt(1).CellAt(1).item.word.w & (1u << 13), 0u);
    EXPECT_NE(score->StrandAt(0).CellAt(2).item.word.w & (1u << 13), 0u) << "only the first note";

    EXPECT_TRUE(score->PartHasNotes(1));
    // A part or stave number that does not exist is answered with false or -1 and is no error,
    // here and in the queries below.
    EXPECT_FALSE(score->PartHasNotes(2));
    EXPECT_TRUE(score->StaveHasNotes(0));
    EXPECT_EQ(score->FirstPartWithMusic(1), 1);
    EXPECT_EQ(score->FirstPartWithMusic(7), -1);
    EXPECT_TRUE(score->AnyPartHasCode(kEndOfPart));
    EXPECT_FALSE(score->AnyPartHasCode(kBarsRestStart));
    EXPECT_TRUE(score->StartCellHasItem(0, ItemIsClef));
    EXPECT_FALSE(score->StartCellHasItem(5, ItemIsClef));
    EXPECT_TRUE(ClefIsCode(StartClef(*score, 0), kClefTreble));

    score->Parts().SetTransposition(1, ValuePair { -2, 0 });
    score->EditModeSet(ScoreMusic::kEditWrittenPitch);
    // The transposition of -2 is worth two fifths down, so key 1 becomes 1 - (-2) = 3. With the
    // written-pitch bit cleared the key comes back unchanged.
    EXPECT_EQ(score->KeyForPart(KeySet(1), 1), 3) << "written pitch: the transposition's fifths taken off";
    score->EditModeClear(ScoreMusic::kEditWrittenPitch);
    EXPECT_EQ(score->KeyForPart(KeySet(1), 1), 1);
    score->Structure().SetStaveKind(1, 'P', false);
    EXPECT_EQ(score->PartStartKey(1), 0) << "percussion staves show no key";

    PercussionMap map;
    score->Structure().SetStavePercussionMap(1, &map);
    // A stave with a map and one without count as different; the same map on both makes them
    // equal.
    EXPECT_TRUE(score->PercussionMapsDiffer(0, 1));
    score->Structure().SetStavePercussionMap(0, &map);
    EXPECT_FALSE(score->PercussionMapsDiffer(0, 1));
}

TEST(ScoreWideOperationsTests, LyricLinesFromTheItemsAndTheirNavigation)
{
    auto score = TwoParts(false);
    // Both parts must share stave 0, because the navigation below walks through all lyric lines of
    // one stave.
    score->Structure().MovePartToStave(1, 0);
    // Lyric items: line 5 under part 0 with notes, line 9 under part 1 on
    // its start cell only (a part without notes after it).
    auto lyric = [](int line) {
        ITM item;
        ItemMakeEmptyLyric(&item);
        LyricSetLine(&item.word, line);
        return item;
    };
    score->StrandAt(0).CellAt(0).AppendItem(lyric(5));
    score->StrandAt(0).CellAt(1).AppendItem(lyric(5));
    score->StrandAt(1).RemoveAt(1, score->StrandAt(1).Count() - 2);
    score->StrandAt(1).CellAt(0).AppendItem(lyric(9));
    score->Structure().LyricMap().Add(1, 1); // a stale line (id 0)

    score->RebuildLyricLineMap();
    const LyricLineMap& map = score->Structure().LyricMap();
    EXPECT_EQ(map.Find(0), nullptr) << "a line without items is dropped";
    ASSERT_NE(map.Find(5), nullptr);
    ASSERT_NE(map.Find(9), nullptr);
    EXPECT_EQ(map.Find(5)->partId, 0);
    EXPECT_EQ(map.Find(9)->partId, 1);
    // Line numbers are ids and leave gaps, while positions run 1, 2 down the stave across both
    // parts.
    EXPECT_EQ(map.Find(5)->position, 1);
    EXPECT_EQ(map.Find(9)->position, 2);
    EXPECT_EQ(score->Structure().StaveLyricCount(0, 0), 2);

    EXPECT_EQ(score->PartOfLyricLine(9), 1);
    EXPECT_TRUE(score->LyricLineHasNotes(5));
    EXPECT_FALSE(score->LyricLineHasNotes(9));
    EXPECT_EQ(score->LyricLineBelow(0, -1, true), 5);
    EXPECT_EQ(score->LyricLineBelow(0, 1, true), 9);
    EXPECT_EQ(score->LyricLineBelow(0, 1, false), -1) << "line 9 has no notes";
    EXPECT_EQ(score->LowestLyricLine(0, true), 9);
    EXPECT_EQ(score->LowestLyricLine(0, false), 5) << "going up from the lowest";
    EXPECT_EQ(score->TopLyricLine(0, false), -1) << "no line above";
}

TEST(ScoreWideOperationsTests, UnpairedHairpinHalvesAreRemoved)
{
    auto score = TwoParts(false);
    // A hairpin end without a start.
    score->StrandAt(0).CellAt(3).AppendItem(ITM { ItemMakeHairpin(0, 1), ItemInfo {} });
    // Confirms that the hairpin is the first chained item of the cell, so the later search that
    // finds nothing proves a removal.
    EXPECT_TRUE(ItemIsHairpin(&score->StrandAt(0).CellAt(3).next->item.word));
    EXPECT_TRUE(FixHairpins(*score, true));
    EXPECT_EQ(CellFindFirst(&score->StrandAt(0).CellAt(3), ItemIsHairpin), 0);
    // True means something was changed, so a second run over the repaired music must return false.
    EXPECT_FALSE(FixHairpins(*score, true));
}
