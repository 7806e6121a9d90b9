// The formatting pipeline and the progress protocol of the passes.
#include "notation/formatting/chord_formatting.h"
#include "notation/formatting/format_pipeline.h"
#include "notation/formatting/format_progress.h"
#include "notation/formatting/formatting_services.h"
#include "passes_fixtures.h"

#include <gtest/gtest.h>

using namespace passes;

namespace {

const NOTE quaver = NoteWord(1, kQuaver);

// Records the steps the pipeline hands to the editing commands.
class RecordingServices : public FormattingServices {
public:
    // The services stay installed for the lifetime of this object, so it must exist before
    // FormatScore runs; the destructor takes the pointer out again so that no later test calls a
    // dead object.
    RecordingServices() { InstallFormattingServices(this); }
    ~RecordingServices() override { InstallFormattingServices(nullptr); }
    bool FormatKeyAndTimeSignatures(BLOC&) override { return Record("key and time"); }
    // A step called with unexpected arguments is recorded with a question mark, so comparing the
    // step lists checks the arguments too.
    bool OptimiseEnharmonics(BLOC&, std::string& message, int flags) override
    {
        message = "report";
        return Record(flags == 1 ? "enharmonics" : "enharmonics?");
    }
    bool FormatAccidentals(BLOC&, int degree, int octave, int flags, bool apply) override
    {
        const bool everyNote = degree == kAccidentalsEveryDegree && octave == kAccidentalsEveryOctave;
        return Record(everyNote && flags == kAccidentalsDropOptional && apply ? "accidentals" : "accidentals?");
    }
    bool CompleteLastBar(BLOC& range, int flags) override
    {
        // The position of the end cursor is taken during the call, since the test itself never
        // holds the range the pipeline passes.
        endAtEnd = range.End().AtEndOfPart();
        return Record(flags == 1 ? "last bar" : "last bar?");
    }
    bool MakeFinalBarline(BLOC&) override { return Record("final bar line"); }
    bool LayoutScoreLines(Score&, int flag) override { return Record(flag == 1 ? "layout" : "layout?"); }

    // Every recorded step answers false, yet the tests expect the steps after it, so the pipeline
    // must not take false as a reason to stop.
    bool Record(const char* step)
    {
        steps.push_back(step);
        return false;
    }
    std::vector<std::string> steps;
    bool endAtEnd = false;
};

// Two strands of two bars of quavers; strand 1 may end half a bar early.
std::unique_ptr<Score> TwoStrands(bool shortEnd)
{
    Strand a = Bars({ { quaver, quaver, quaver, quaver, quaver, quaver, quaver, quaver }, { quaver, quaver, quaver, quaver, quaver, quaver, quaver, quaver } });
    StrandBuilder early(kTreble, 0, Time(4, 4));
    early.Clef(kClefTreble);
    // Eight quavers fill the 4/4 bar, which gets its bar line after k = 7; the other four fill
    // half of the second bar, and the strand ends without a bar line.
    for (int k = 0; k < 12; ++k) {
        early.Cell({ StrandBuilder::Item(quaver) });
        if (k == 7)
            early.Bar(kTreble, 0, Time(4, 4));
    }
    early.End(kTreble, 0, Time(4, 4));
    Strand b = shortEnd ? early.Build() : a;
    return MakeScore({ a, b }, { 0, 1 });
}

} // namespace

TEST(FormatPipelineTests, AllPassesRunInOrderAndTheLastBarIsLeftWhenComplete)
{
    RecordingServices services;
    RecordingProgress progress;
    auto score = TwoStrands(false);
    // With the music complete, the last-bar step is absent from the list below. Asserting this
    // first tells a broken fixture from a broken pipeline.
    ASSERT_TRUE(AllStrandsEndOnBarBoundary(*score));
    ASSERT_TRUE(AllStrandsEndWithBarline(*score));

    EXPECT_EQ(FormatScore(*score), FormatOutcome::Formatted);

    EXPECT_EQ(services.steps,
        (std::vector<std::string> {
            "key and time", "enharmonics", "accidentals", "final bar line", "layout" }));
    const std::vector<std::pair<int, int>> marks { { 1370, 2 }, { 1370, 1 }, { 1372, 2 }, { 1372, 1 },
        { 1373, 2 }, { 1373, 1 }, { 1375, 2 }, { 1375, 1 }, { 1376, 2 }, { 1376, 1 }, { 1376, 2 },
        { 1376, 1 } };
    std::vector<std::pair<int, int>> sent = progress.Marks();
    EXPECT_EQ(sent, marks);
    EXPECT_TRUE(progress.Sent("Spacing notes (pass 1 of 2)..."));
    EXPECT_TRUE(progress.Sent("Spacing notes (pass 2 of 2)..."));
    EXPECT_TRUE(progress.Sent("Formatting the score layout"));
    // Cells 2 to 9 are the eight quavers of the first bar, after the start cell and the clef. A 1
    // joins a quaver to the next and a 0 ends the group, which gives two beams of four.
    EXPECT_EQ(TailJoins(*score, 1, 2, 9), (std::vector<int> { 1, 1, 1, 0, 1, 1, 1, 0 })) << "beamed";
}

TEST(FormatPipelineTests, AStrandEndingInsideABarGetsItsLastBarCompleted)
{
    RecordingServices services;
    auto score = TwoStrands(true);
    ASSERT_FALSE(AllStrandsEndOnBarBoundary(*score));

    FormatScore(*score);

    // The music is closed before the spacing and the layout, which give the
    // padding rests and the final bar line their room.
    ASSERT_GE(services.steps.size(), 3u);
    // Counting from the back leaves the earlier steps to the test above; without the size
    // assertion the unsigned subtraction could wrap.
    EXPECT_EQ(services.steps[services.steps.size() - 3], "last bar");
    EXPECT_TRUE(services.endAtEnd) << "the end cursor stands at the end of the strands";
    EXPECT_EQ(services.steps[services.steps.size() - 2], "final bar line");
    EXPECT_EQ(services.steps.back(), "layout");
}

TEST(FormatPipelineTests, CancellingWhileBeamingSkipsTheLaterPassesButClosesTheMusic)
{
    RecordingServices services;
    RecordingProgress progress;
    progress.answer
        = [](const RecordingProgress::Report& r) { return r.text == "Beaming notes..." ? 1L : 0L; };
    auto score = TwoStrands(false);

    EXPECT_EQ(FormatScore(*score), FormatOutcome::Cancelled);

    // The key and time step comes before the beaming, so it is already done when the cancel
    // arrives; enharmonics, accidentals and layout come later and are dropped.
    EXPECT_EQ(services.steps, (std::vector<std::string> { "key and time", "final bar line" }));
    const std::vector<std::pair<int, int>> marks { { 1370, 2 }, { 1370, 1 }, { 1372, 2 }, { 1372, 1 } };
    EXPECT_EQ(progress.Marks(), marks) << "no stems, ties or spacing after the cancel";
    EXPECT_EQ(TailJoins(*score, 0, 2, 9), std::vector<int>(8, 0))
        << "the cancel came before the first strand";
    EXPECT_FALSE(progress.Sent("Formatting the score layout"));
}

TEST(FormatProgressTests, CellReportsAreThrottledToFivePercentSteps)
{
    RecordingProgress progress;
    // Seventeen notes with the start cell, the clef, the bar line and the end make 21 cells, 0 to
    // 20, so each cell is exactly 5 percent of the range and every step of the loop is just large
    // enough to be sent.
    auto score = MakeScore({ Bars({ std::vector<NOTE>(17, NoteWord(1, 6)) }) }, { 0 });
    BLOC range = Cells(*score, 0, 0, 20);
    SetCellProgressLine(range, 2);

    std::vector<int> percents;
    for (int k = 0; k <= 20; ++k) {
        range.Working().MoveToCell(k, 0);
        ReportCellProgress(range, nullptr);
    }
    for (const auto& r : progress.reports)
        percents.push_back(r.percent);

    EXPECT_EQ(percents,
        (std::vector<int> {
            0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100 }));
    progress.reports.clear();
    // Going back to cell 10 gives 50 percent, below the 100 sent last.
    range.Working().MoveToCell(10, 0);
    EXPECT_EQ(ReportCellProgress(range, nullptr), 0);
    EXPECT_TRUE(progress.reports.empty()) << "not above the last percentage sent";
    // Start and end on the same cell leave no distance to take a percentage of.
    BLOC same = Cells(*score, 0, 3, 3);
    SetCellProgressLine(same, 2);
    ReportCellProgress(same, "x");
    EXPECT_TRUE(progress.reports.empty()) << "a range on one cell sends no cell progress";
    BLOC silent = Cells(*score, 0, 0, 20);
    ReportCellProgress(silent, "x");
    EXPECT_TRUE(progress.reports.empty()) << "no progress lines, nothing sent";
}

TEST(FormatProgressTests, StrandProgressNamesTheStrandAndShowsThePercentageOfStrands)
{
    for (const int strands : { 1, 3 }) {
        // A fresh recorder for each strand count keeps index 0 the first report of that run.
        RecordingProgress progress;
        std::vector<Strand> music(static_cast<std::size_t>(strands), Bars({ { quaver, quaver, quaver, quaver, quaver, quaver, quaver, quaver } }));
        auto score = MakeScore(music, std::vector<int>(static_cast<std::size_t>(strands), 0));
        BLOC range = WholeScore(*score);
        SetCellProgressLine(range, 2);
        SetStrandProgressLine(range, 1);
        range.SelectStrand(strands - 1);
        range.RewindWorking();

        ShowStrandProgress(range, "Title...");

        ASSERT_GE(progress.reports.size(), 1u);
        EXPECT_EQ(progress.reports[0].level, 2);
        EXPECT_EQ(progress.reports[0].text, strands == 1 ? "Strand 1 of 1" : "Strand 3 of 3");
        if (strands == 1) {
            EXPECT_EQ(progress.reports.size(), 1u) << "one strand: no strand percentage";
        } else {
            ASSERT_EQ(progress.reports.size(), 2u);
            EXPECT_EQ(progress.reports[1].level, 1);
            EXPECT_EQ(progress.reports[1].percent, 100);
            EXPECT_EQ(progress.reports[1].text, "Title...");
        }
    }
}

TEST(FormatProgressTests, ACancelledPassSetsTheAbortBitAndStops)
{
    RecordingProgress progress;
    progress.answer = [](const RecordingProgress::Report& r) { return r.text == "Strand 1 of 2" ? 1L : 0L; };
    StrandBuilder b(kTreble, 0, Time(4, 4));
    // One cell holds the same note twice. Its item count, still 2 at the end, shows that the pass
    // left the cell alone in both strands.
    b.Clef(kClefTreble)
        .Cell({ StrandBuilder::Item(NoteWord(3, kCrotchet)), StrandBuilder::Item(NoteWord(3, kCrotchet)) });
    b.Bar(kTreble, 0, Time(4, 4)).End();
    auto score = MakeScore({ b.Build(), b.Build() }, { 0, 1 });
    BLOC range = WholeScore(*score);
    SetCellProgressLine(range, 2);
    SetStrandProgressLine(range, 1);

    EXPECT_FALSE(FormatChords(range));

    EXPECT_TRUE(range.IsAborted());
    EXPECT_EQ(CellItemCount(&score->StrandAt(0).CellAt(2)), 2) << "stopped before the first strand's cells";
    EXPECT_EQ(CellItemCount(&score->StrandAt(1).CellAt(2)), 2);
    // Cancelling at the first strand does not hold back the marks of the pass: both are still
    // sent.
    EXPECT_EQ(progress.Marks(), (std::vector<std::pair<int, int>> { { 1370, 2 }, { 1370, 1 } }));
}
