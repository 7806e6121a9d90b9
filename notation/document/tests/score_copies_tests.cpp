// Scores built from other scores: the selection score with its framed and
// tidied strands, the scope of the range, the duplicate of chosen parts, a
// template's layout, and the tidying for the clipboard and templates.
#include "document_test_support.h"
#include "notation/cursor/bloc.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/document/score_copies.h"
#include "notation/document/score_services.h"
#include "notation/document/tests/music_builder.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_tests.h"
#include "notation/model/item_words.h"

#include <gtest/gtest.h>

#include <array>

using namespace music;

namespace {

// Four parts of four bars: bar lines in cells 5, 10, 15, 20, end in 21.
std::unique_ptr<Score> FourParts()
{
    // Each bar takes five cells, four of music and then its bar line, after the opening cell 0.
    // Bar n, counted from 0, so begins in cell 5n + 1: the third begins in 11 and closes in 15.
    // The cell numbers in the tests below rest on this.
    auto score = std::make_unique<Score>();
    score->Structure() = ScoreStructure(4, 0, 0);
    for (int p = 0; p < 4; ++p)
        StrandBuilder(score->StrandAt(p)).Bars(4).End();
    return score;
}

// A range over cells first..last of part p.
BLOC RangeOver(Score& score, int p, int first, int last)
{
    // Both ends start from one cursor on part p and are then moved apart. The last cell belongs to
    // the range: 11 to 19 covers nine cells. The rewinding comes after both ends have been set.
    STATE cursor(&score, p);
    cursor.SelectStrand(p);
    BLOC range(cursor);
    range.Start().MoveToCell(first, 0);
    range.End().MoveToCell(last, 0);
    range.RewindWorking();
    return range;
}

// Stands in for the score services for as long as it lives, then puts back those it found. Such
// objects must go in the reverse order of their making, as locals of one block do; otherwise one
// that has already ended could be installed again.
class GatherRecorder : public ScoreServices {
public:
    GatherRecorder() { previous_ = InstallScoreServices(this); }
    ~GatherRecorder() override { InstallScoreServices(previous_); }
    // Notes how many parts the score had and returns a default result without touching the score,
    // so a test can still compare the strand of a duplicate with its source cell by cell.
    EditResult GatherMultiBarRests(Score& score) const override
    {
        gathered.push_back(score.PartCount());
        return EditResult();
    }
    // Mutable because the overridden method is const. Each call adds one entry, so the length
    // gives the number of calls.
    mutable std::vector<int> gathered;

private:
    ScoreServices* previous_ = nullptr;
};

} // namespace

// Cells 11 to 19 are the third bar, its bar line and the music of the fourth. The copy puts an
// opening cell before them, so source cell n lands in cell n - 10: 11 in 1, 19 in 9, with the
// closing cell in 10. The checks on ties, tail joins and phrase marks all use this shift.
TEST(ScoreCopiesTests, ASelectionIsFramedWithTheContextAtItsEnds)
{
    auto source = FourParts();
    Strand& part0 = source->StrandAt(0);
    part0.CellAt(11).item.word.w |= 1u << 13; // the first note is tied from before
    // Cells 17 to 19 form one chain of joins whose last link points beyond the range. The join has
    // to go from all three, not just from cell 19, which is why cells 7 to 9 of the copy are
    // checked.
    part0.CellAt(19).item.word.w |= 1u << 14; // a tail join running past the end
    part0.CellAt(18).item.word.w |= 1u << 14;
    part0.CellAt(17).item.word.w |= 1u << 14;
    // Role 1 starts a phrase mark and role 2 ends one. Cells 13 and 14 make a pair inside the
    // range; the end in 12 and the start in 19 have no partner there, so their roles must become 0
    // in the copy.
    CellSetPhraseRole(&part0.CellAt(12), 2); // a phrase mark ends inside
    CellSetPhraseRole(&part0.CellAt(13), 1); // a whole one inside
    CellSetPhraseRole(&part0.CellAt(14), 2);
    CellSetPhraseRole(&part0.CellAt(19), 1); // one starts at the end
    source->SetTextBlock("Title", nullptr, kTextBlockTitle, 0);
    source->SetTextBlockInUse(kTextBlockTitle, 0);
    BLOC range = RangeOver(*source, 0, 11, 19);
    // Without this the range would take in all four parts, as the scope test below shows.
    range.ScopeCurrentStrandOnly();

    const auto selection = MakeSelectionScore(*source, range);
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->PartCount(), 1) << "the current strand alone";
    EXPECT_EQ(selection->Structure().StaveCount(), 1);
    const Strand& strand = selection->StrandAt(0);
    ASSERT_EQ(strand.Count(), 11) << "opening cell, nine cells, closing cell";
    const LNK& opening = strand.CellAt(0);
    EXPECT_TRUE(ItemIsStartOfPart(&opening.item.word));
    EXPECT_TRUE(CellFindFirst(&opening, ItemIsClef));
    const ITM* time = CellFindItem(&opening, ItemIsTimeSignature);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(infofield::nOffset.Get(time->info.w1), 14u);
    EXPECT_EQ(CellStoredDuration(&strand.CellAt(1)), 4);
    EXPECT_TRUE(ItemHasCode(&strand.CellAt(10).item.word, kEndOfPart));
    EXPECT_EQ(CellStoredDuration(&strand.CellAt(10)), 1);

    EXPECT_FALSE(NoteIsTied(&strand.CellAt(1).item.word)) << "no tie from outside";
    for (int c = 7; c <= 9; ++c)
        EXPECT_EQ(strand.CellAt(c).item.word.w & (1u << 14), 0u) << "tail join past the end, cell " << c;
    EXPECT_EQ(CellPhraseRole(&strand.CellAt(2)), 0) << "an end cut off at the start";
    EXPECT_EQ(CellPhraseRole(&strand.CellAt(3)), 1) << "a whole phrase mark stays";
    EXPECT_EQ(CellPhraseRole(&strand.CellAt(4)), 2);
    EXPECT_EQ(CellPhraseRole(&strand.CellAt(9)), 0) << "a start cut off at the end";
    EXPECT_EQ(selection->TextBlockText(kTextBlockTitle, 0), "Title");
    EXPECT_EQ(range.Start().CurrentStrand(), 0);
    EXPECT_EQ(source->StrandAt(0).CellAt(11).item.word.w & (1u << 13), 1u << 13) << "the source is only read";
}

TEST(ScoreCopiesTests, TheScopeDecidesWhichPartsAreCopied)
{
    auto source = FourParts();
    // Part 2 joins part 1 on stave 1. Both ranges start on part 1, so the stave scope gives two
    // parts on one stave, while the range with no scope set gives all four parts.
    source->Structure().MovePartToStave(2, 1);
    BLOC all = RangeOver(*source, 1, 6, 9);
    EXPECT_EQ(MakeSelectionScore(*source, all)->PartCount(), 4);
    BLOC stave = RangeOver(*source, 1, 6, 9);
    stave.ScopeCurrentStave();
    const auto onStave = MakeSelectionScore(*source, stave);
    EXPECT_EQ(onStave->PartCount(), 2);
    EXPECT_EQ(onStave->Structure().StaveCount(), 1);
    // Both parts are cut at the same cells, so their strands must come out equally long.
    EXPECT_EQ(onStave->StrandAt(1).Count(), onStave->StrandAt(0).Count());
}

TEST(ScoreCopiesTests, ABracketStartOpeningTheSelectionBecomesAnExtraBarLine)
{
    auto source = FourParts();
    ITM* barline = CellFindItem(&source->StrandAt(0).CellAt(10), ItemIsBarline);
    BarInfoSetBracketEnd(&barline->info, 1, 1, 2, 3, 1);
    BarInfoSetBracketStart(&barline->info, 1, 1);
    // Proves the set-up: without a bracket start in the source, the checks on the copy would say
    // nothing about how one is turned into an extra bar line.
    ASSERT_TRUE(CellFindFirst(&source->StrandAt(0).CellAt(10), ItemIsBracketStartBarline));
    BLOC range = RangeOver(*source, 0, 10, 14);
    range.ScopeCurrentStrandOnly();
    const auto selection = MakeSelectionScore(*source, range);
    const ITM* copied = CellFindItem(&selection->StrandAt(0).CellAt(1), ItemIsBarline);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(field::xtr.Get(copied->word.w), 1u);
    EXPECT_FALSE(CellFindFirst(&selection->StrandAt(0).CellAt(1), ItemIsBracketEndBarline))
        << "no bracket end";
}

TEST(ScoreCopiesTests, ADuplicateOfOnePartGathersItsEmptyBars)
{
    GatherRecorder services;
    auto source = FourParts();
    // FourParts gives all parts the same music, so one changed cell marks part 2 and lets the test
    // tell which source part became part 0 of the duplicate.
    source->StrandAt(2).CellAt(2).item.word.w |= 0x4u << 5; // part 2 differs
    DuplicateSettings settings;
    settings.structure = source->Structure();
    // The structure in the settings decides which parts are copied. Detaching 0, 1 and 3 leaves
    // part 2 alone.
    for (const int p : { 0, 1, 3 })
        settings.structure.DetachPart(p);
    const auto duplicate = MakeDuplicateScore(*source, settings);
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(duplicate->PartCount(), 1);
    EXPECT_EQ(duplicate->StrandAt(0).CellAt(2).item.word.w, source->StrandAt(2).CellAt(2).item.word.w);
    EXPECT_EQ(duplicate->StrandAt(0).Count(), source->StrandAt(2).Count());
    // A single entry of 1: the gathering is asked for once, and on a score that already holds just
    // the one part.
    EXPECT_EQ(services.gathered, (std::vector<int> { 1 }));

    // Copied afresh, because the three parts were detached from the settings' own structure; the
    // source still has all four.
    settings.structure = source->Structure();
    services.gathered.clear();
    EXPECT_EQ(MakeDuplicateScore(*source, settings)->PartCount(), 4);
    EXPECT_TRUE(services.gathered.empty()) << "only one-part duplicates";
}

TEST(ScoreCopiesTests, AnUnreadableTemplateChangesNothing)
{
    RecordingDocumentServices messages;
    TestFolder folder;
    Score score;
    score.SetTextBlock("Index", nullptr, kTextBlockIndex, 0);
    const PageSettings before = score.PageSettings();
    EXPECT_FALSE(score.ApplyLayoutFrom(""));
    EXPECT_FALSE(score.ApplyLayoutFrom(folder.File("missing.sxt")));
    EXPECT_FALSE(score.ApplyLayoutFrom(folder.Write("bad.sxt", "not a score")));
    EXPECT_EQ(score.PageSettings(), before);
    EXPECT_EQ(score.TextBlockText(kTextBlockIndex, 0), "Index");

    // A template takes over its page settings and index, and its title font.
    Score layout;
    layout.PageSettings().staveWidth = 1234;
    LOGFONT titleFont = CurrentScoreServices().DefaultTextLogFont(1);
    titleFont.lfHeight = 31;
    layout.SetTextBlock("Template title", &titleFont, kTextBlockTitle, 0);
    layout.SetTextBlockInUse(kTextBlockTitle, 0);
    layout.SetTextBlockInUse(kTextBlockIndex, 0);
    const std::string path = folder.File("layout.sxt");
    ASSERT_TRUE(layout.SaveToFile(path));
    // The title ends up divided between the two scores: its text stays the score's own, and its
    // font comes from the template, so the height becomes 31.
    score.SetTextBlock("My title", nullptr, kTextBlockTitle, 0);
    EXPECT_TRUE(score.ApplyLayoutFrom(path));
    EXPECT_EQ(score.PageSettings().staveWidth, 1234);
    EXPECT_EQ(score.TextBlockText(kTextBlockIndex, 0), "") << "the template's empty index removes ours";
    EXPECT_EQ(score.TextBlockText(kTextBlockTitle, 0), "My title");
    LOGFONT font;
    ASSERT_TRUE(score.TextBlockFont(font, kTextBlockTitle, 0));
    EXPECT_EQ(font.lfHeight, 31);
}

TEST(ScoreCopiesTests, TidyingForTheClipboardAndForTemplates)
{
    auto score = FourParts();
    score->Structure().SetStaveCount(4);
    // Bit 13 ties the first note of each part to music that is not there. The tidying must clear
    // it in all four parts, not just in the first.
    for (int p = 0; p < 4; ++p)
        score->StrandAt(p).CellAt(1).item.word.w |= 1u << 13;
    TidyForClipboard(*score);
    for (int p = 0; p < 4; ++p) {
        EXPECT_FALSE(NoteIsTied(&score->StrandAt(p).CellAt(1).item.word)) << p;
        EXPECT_EQ(score->Structure().StaveId(p), p);
    }

    // One part: its multi-bar rest markers go, their steps to the next cell.
    Score single;
    // The opening is cell 0, the bars fill cells 1 to 5, 7 to 11 and 13 to 17, the markers stand
    // in 6 and 12, and the end in 18. With both markers gone, old cell 13 becomes cell 11, and the
    // second marker's step of 8 must be found there, or its time would be lost.
    StrandBuilder(single.StrandAt(0))
        .Bars(1)
        .Cell(ITM { NOTE(kBarsRestStart), ItemInfo {} }, 0)
        .Bars(1)
        .Cell(ITM { NOTE(kBarsRestEnd), ItemInfo {} }, 8)
        .Bars(1)
        .End();
    const int before = single.StrandAt(0).Count();
    TidyForClipboard(single);
    EXPECT_EQ(single.StrandAt(0).Count(), before - 2);
    EXPECT_EQ(CellStoredDuration(&single.StrandAt(0).CellAt(11)), 8);

    Score copy(*score);
    TidyForTemplate(copy);
    EXPECT_EQ(copy.Bars().Count(), 6);
    EXPECT_GE(copy.Lines().Count(), 2);
}
