// The score object: construction with its start music, copies, destruction
// of all 64 strands, the edit-mode word, the page layout and work list it
// owns, and the rebuilds through the score services.
#include "notation/score/score.h"
#include "notation/document/score_services.h"
#include "notation/model/item_words.h"

#include <gtest/gtest.h>

namespace {
// Score services with the application's defaults changed and a strand-start
// builder that can be made to fail.
class TestServices : public ScoreServices {
public:
    // Installing hands back the services that were active before, and the destructor puts them
    // back, so instances must end in the reverse order of their creation. Scores built while this
    // object lives take their defaults from it.
    TestServices() { previous_ = InstallScoreServices(this); }
    ~TestServices() override { InstallScoreServices(previous_); }

    int DefaultMidiChannel() const override { return 3; }
    int DefaultMidiVolume() const override { return 100; }
    std::uint32_t DefaultChordStyle() const override { return 7; }
    bool BuildStrandStart(Strand& strand, CLEF clef, KEY key, const TIMESIG& time, bool tempo) const override
    {
        // The counter goes up before the comparison, so the first build is number 1 and a
        // failOnBuild of 0 matches none. Just the one build with that number fails; later ones go
        // through to the base class again.
        if (++builds_ == failOnBuild)
            return false;
        return ScoreServices::BuildStrandStart(strand, clef, key, time, tempo);
    }
    std::unique_ptr<ScorePageLayout> CreatePageLayout(ScoreLayout& score) const override;

    int failOnBuild = 0;
    // Both counters are mutable because the overrides that change them are const.
    mutable int builds_ = 0;
    mutable int layoutsAlive = 0;

private:
    ScoreServices* previous_ = nullptr;
};

// Page layout that does nothing but count itself in layoutsAlive and remember its score. It keeps
// a reference to the services, so the TestServices object has to outlive each score that owns such
// a layout.
class TestPageLayout : public ScorePageLayout {
public:
    TestPageLayout(const TestServices& services, ScoreLayout& score)
        : services_(services)
        , score_(&score)
    {
        ++services_.layoutsAlive;
    }
    ~TestPageLayout() override { --services_.layoutsAlive; }
    std::unique_ptr<ScorePageLayout> CloneFor(ScoreLayout& score) const override
    {
        // The clone gets the score passed in, not score_, which is what lets a copied score own a
        // layout that points at itself.
        return std::make_unique<TestPageLayout>(services_, score);
    }
    ScoreLayout* Score() const { return score_; }

private:
    const TestServices& services_;
    ScoreLayout* score_;
};

// Defined outside the class because make_unique needs the complete TestPageLayout, whose own
// members in turn use TestServices.
std::unique_ptr<ScorePageLayout> TestServices::CreatePageLayout(ScoreLayout& score) const
{
    return std::make_unique<TestPageLayout>(*this, score);
}

class CountedWorkList : public FormatWorkList {
public:
    explicit CountedWorkList(int& alive)
        : alive_(alive)
    {
        ++alive_;
    }
    ~CountedWorkList() override { --alive_; }

private:
    int& alive_;
};

// A cell with a chain of further items (so copies and destruction have work).
LNK ChainedCell(int items)
{
    // ChainedCell(3) gives a cell whose own word is 0x63, followed by chained items 0x64, 0x65 and
    // 0x66. With 0 the cell has no chain at all.
    LNK cell(NOTE(0x00000063u));
    for (int i = 0; i < items; ++i)
        cell.AppendItem(ITM { NOTE(0x00000064u + static_cast<std::uint32_t>(i)), ItemInfo {} });
    return cell;
}

// A score with `parts` staves, each part holding its start music.
void SetParts(Score& score, int parts)
{
    // The structure goes in first because BuildStartMusic fills one strand for each part it finds
    // there. A failing ASSERT_TRUE leaves only this helper, so the calling test would still run
    // on.
    score.Structure() = ScoreStructure(parts, 0, 0);
    ASSERT_TRUE(score.BuildStartMusic());
}

LNK BreakBarline(int step)
{
    NOTE word = ItemMakeBarline(true);
    BarlineSetBreakKind(&word, 1);
    LNK cell(word);
    // The step is the time from the preceding cell to this one, so BreakBarline(64) lands 64 units
    // after the music before it.
    cell.SetDuration(step);
    return cell;
}
} // namespace

TEST(ScoreTests, NewScoreHoldsTheDefaults)
{
    const Score score;

    EXPECT_EQ(score.Structure().StaveCount(), 1);
    EXPECT_EQ(score.PartCount(), 1);
    EXPECT_EQ(score.StartKey(), 0);
    EXPECT_EQ(score.TuneSettings().TimeSig(), (TIMESIG { 4, 4, 64 }));
    EXPECT_EQ(score.TuneSettings().Tempo().perMinute, 120u);
    EXPECT_EQ(TempoBeatLength(score.TuneSettings().Tempo()), 16);
    EXPECT_EQ(score.EditMode(), 1);
    EXPECT_TRUE(score.ShowsWrittenPitch());
    EXPECT_EQ(score.LyricFontId(), -1);
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(score.NumberingValue(n), (n == 1 || n == 3) ? 1 : 0);
    EXPECT_EQ(score.FileVersion(), 25);
    EXPECT_EQ(score.Status(), 0u);
    EXPECT_GT(score.StrandAt(0).Count(), 0);
    for (int i = 1; i < 64; ++i)
        EXPECT_EQ(score.StrandAt(i).Count(), 0) << i;
    // Strands beyond the part count are linked to the text store as well, so one that is filled
    // later needs no extra set-up.
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(score.StrandAt(i).TextStoreLink(), &score.Texts()) << i;
    LOGFONT font;
    EXPECT_TRUE(score.FontTableLookup(0, font));
    EXPECT_EQ(font.lfHeight, -10);
    EXPECT_TRUE(score.FontTableLookup(1, font));
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(score.Bars().Times(), (std::vector<std::int32_t> { 0, 64, 64 }))
        << "the bar line, then the end";
    EXPECT_EQ(score.Lines().LineCount(), 1);
    EXPECT_EQ(score.LineCount(), 1);
    std::uint16_t version[4];
    score.SavedByVersion(version);
    EXPECT_EQ(version[0], 1);
    EXPECT_TRUE(score.Structure().IsValid());
}

TEST(ScoreTests, ApplicationDefaultsReachTheNewScore)
{
    // Must stand before the score, whose constructor reads the defaults. Being declared first it
    // is also destroyed last, after the score's layout has counted itself out.
    TestServices services;
    const Score score;

    EXPECT_EQ(score.Parts().MidiChannel(0), 3);
    EXPECT_EQ(score.TuneSettings().Channels().Volume(15), 100);
    EXPECT_EQ(score.Texts().ChordStyle(), 7u);
    ASSERT_NE(score.PageLayout(), nullptr);
    EXPECT_EQ(static_cast<TestPageLayout*>(score.PageLayout())->Score(), &score);
}

TEST(ScoreTests, FailedStartMusicMarksTheScoreUnusable)
{
    TestServices services;
    Score score;
    SetParts(score, 4);
    EXPECT_EQ(score.StrandAt(3).Count(), 4);

    // Set relative to builds_ because the constructor and SetParts have already used up some
    // builds. The third build from here fails, after parts 0 and 1 have succeeded, and those two
    // strands must be emptied again as well.
    services.failOnBuild = services.builds_ + 3; // part 2 of 4 fails
    EXPECT_FALSE(score.BuildStartMusic());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(score.StrandAt(i).Count(), 0) << "every part's strand is emptied";

    // The very next build is the one in the constructor below. It does not throw: the object
    // exists, but carries bit 0x8000 in its edit mode and the unusable status.
    services.failOnBuild = services.builds_ + 1;
    const Score broken;
    EXPECT_TRUE(broken.IsBroken());
    EXPECT_EQ(broken.EditMode() & 0x8000, 0x8000);
    EXPECT_EQ(broken.Status(), ScoreLayout::kStatusUnusable);
    EXPECT_EQ(broken.StrandAt(0).Count(), 0);

    // The failing build number has already passed, so a build made now would succeed. The copy is
    // unusable because of its source's state, not because of a second failure.
    const Score copy(broken);
    EXPECT_EQ(copy.Status(), ScoreLayout::kStatusUnusable) << "a copy of a broken score is unusable too";
}

TEST(ScoreTests, CopyTakesThePartsStrandsOnly)
{
    TestServices services;
    Score source;
    SetParts(source, 3);
    source.StrandAt(1).AppendCell(ChainedCell(3));
    // Strand 5 holds music while the structure has three parts. The copy goes by the part count
    // and not by which strands are filled, so this cell is left behind.
    source.StrandAt(5).AppendCell(ChainedCell(2)); // beyond the part count
    source.SwingArray(0).Allocate(8);
    // Values unlike the defaults are needed here, since the checks below tell what the copy
    // carries over (file name, swing bit, version, texts) from what it resets (caret, view scale,
    // swing array).
    source.SetSavedCaret(CaretPosition { 2, 7, 1, -3 });
    source.SetViewScale(6, 2);
    source.SetViewFontId(1);
    source.SetMidiFileName("/tmp/a.mid");
    source.EditModeSet(ScoreMusic::kEditSwing);
    source.SetSavedByVersion(3, 1, 4, 1);
    source.Texts().Pool().AddString("Title");

    const Score copy(source);

    EXPECT_EQ(copy.StrandAt(1).Count(), source.StrandAt(1).Count());
    EXPECT_EQ(copy.StrandAt(5).Count(), 0);
    // The chained cell was appended last, so it sits at Count() - 1. Its next pointer must differ
    // in the copy, or two cells would hold the same chain.
    const int chained = source.StrandAt(1).Count() - 1;
    ASSERT_NE(source.StrandAt(1).CellAt(chained).next, nullptr);
    EXPECT_NE(copy.StrandAt(1).CellAt(chained).next, source.StrandAt(1).CellAt(chained).next)
        << "chains are cloned";
    // A link still aimed at source.Texts() would dangle once the source is destroyed before its
    // copy.
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(copy.StrandAt(i).TextStoreLink(), &copy.Texts()) << i;
    EXPECT_EQ(copy.SwingArray(0).Count(), 0u);
    EXPECT_EQ(copy.SavedCaret(), CaretPosition {});
    EXPECT_EQ(copy.ViewScaleX(), 0);
    EXPECT_EQ(copy.ViewScaleY(), 0);
    EXPECT_EQ(copy.MidiFileName(), "/tmp/a.mid");
    EXPECT_TRUE(copy.SwingIsOn());
    std::uint16_t version[4];
    copy.SavedByVersion(version);
    EXPECT_EQ(version[2], 4);
    EXPECT_NE(copy.Texts().Pool().FindSorted("Title"), 0u);
    EXPECT_EQ(copy.Bars().Times(), source.Bars().Times());
    ASSERT_NE(copy.PageLayout(), nullptr);
    EXPECT_EQ(static_cast<TestPageLayout*>(copy.PageLayout())->Score(), &copy) << "rebound to the copy";
}

TEST(ScoreTests, AllSixtyFourStrandsAreCopiedAndFreed)
{
    TestServices services;
    // Declared outside the block because the work list holds a reference to it and counts down
    // while the score is being destroyed.
    int workLists = 0;
    {
        Score score;
        score.Structure() = ScoreStructure(64, 0, 0);
        for (int i = 0; i < 64; ++i) {
            // c % 4 gives chain lengths 0, 1, 2, 3 in turn, so the 20 cells hold five of each,
            // with and without further items.
            for (int c = 0; c < 20; ++c)
                score.StrandAt(i).AppendCell(ChainedCell(c % 4));
            score.SwingArray(i).Allocate(20);
        }
        score.SetWorkList(std::make_unique<CountedWorkList>(workLists));
        {
            // The inner block destroys the copy alone. The layout count then falls from 2 to 1
            // while the work list stays at 1, so the original keeps what it owns.
            const Score copy(score);
            for (int i = 0; i < 64; ++i)
                EXPECT_EQ(copy.StrandAt(i).Count(), score.StrandAt(i).Count()) << i;
            EXPECT_EQ(copy.WorkList(), nullptr) << "the work list is never copied";
            EXPECT_EQ(services.layoutsAlive, 2);
        }
        EXPECT_EQ(workLists, 1);
        EXPECT_EQ(services.layoutsAlive, 1);
    }
    EXPECT_EQ(workLists, 0) << "the score deletes its work list";
    EXPECT_EQ(services.layoutsAlive, 0);
}

TEST(ScoreTests, EditModeBits)
{
    Score score;
    const std::uint16_t before = score.EditMode();
    score.EditModeToggle(ScoreMusic::kEditWrittenPitch);
    EXPECT_FALSE(score.ShowsWrittenPitch());
    score.EditModeToggle(ScoreMusic::kEditWrittenPitch);
    EXPECT_EQ(score.EditMode(), before);
    score.EditModeSet(ScoreMusic::kEditPlaying);
    EXPECT_TRUE(score.IsPlaying());
    // The playing bit is set at this point, yet masking with the stored bits leaves 1, the same
    // value a new score has.
    EXPECT_EQ(score.EditMode() & ScoreMusic::kEditStoredBits, 1) << "the file keeps bits 0-1 only";
    score.EditModeClear(ScoreMusic::kEditPlaying);
    EXPECT_FALSE(score.IsPlaying());
    score.SetTuneFlags(0x0004);
    EXPECT_TRUE(score.ShowsClefOctaveMark());
}

TEST(ScoreTests, LineTableAndLineCountFollowLineBreaks)
{
    Score score;
    Strand& strand = score.StrandAt(0);
    strand.AppendCell(BreakBarline(64)); // end of line 0 after bar 2
    strand.AppendCell(LNK(ItemMakeWholeBarRest(TIMESIG {}, true)));
    strand.AppendCell(BreakBarline(64));

    ASSERT_TRUE(score.RebuildLineTable());
    const LineTable& lines = score.Lines();
    ASSERT_EQ(lines.LineCount(), 2);
    EXPECT_EQ(lines.StartTime(1), 128);
    EXPECT_EQ(lines.FirstBar(1), 2);
    EXPECT_EQ(lines.LastBar(1), 2);
    EXPECT_EQ(lines.StartTime(2), 192);
    EXPECT_EQ(score.LastLineIndex(), 1) << "the part ends on a line break";

    // A break at the very end opens no line until music follows it. This rest is that music, so
    // the last index goes from 1 to 2, and both queries give the new value without another
    // RebuildLineTable call.
    strand.AppendCell(LNK(ItemMakeWholeBarRest(TIMESIG {}, true)));
    EXPECT_EQ(score.LastLineIndex(), 2);
    EXPECT_EQ(score.LineCount(), 3);
}
