// Stave names in the name margin: the first system indented for the full
// names, the later ones for the short names (or none), never over the clef;
// and lines broken again whenever their room shrinks below what their
// stored cells need (a file laid out under other margins, a stave renamed),
// so that nothing runs past the stave end. Checked on the real main window
// with the layout self-check and the drawn marks of the printed layout.
#include "data/demo/demo_strand.h"
#include "data/demo/sample_scores.h"
#include "notation/commands/score_layout_command.h"
#include "notation/document/line_formatting.h"
#include "notation/score/score.h"
#include "notation/score/stave_entry.h"
#include "notation/midi/import_worker.h"
#include "notation/render/layout_check.h"
#include "notation/render/page_metrics.h"
#include "notation/render/score_drawer.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/score_page_painting.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A duet of `bars` bars, one semibreve a bar in each stave (narrow bars, so
// a line is filled to within a few note widths), laid out by the import's
// score builder with the given stave names.
std::unique_ptr<Score> Duet(int bars, const std::vector<std::string>& names)
{
    ImportedMusic music;
    music.tune = TuneSettings(0, 4, 4, demo::kCrotchetValue, 96);
    music.title = "Duet";
    TIMESIG time;
    TimeSigInit(time, 4, 4);
    demo::DemoStrand upper(ClefFromCode(kClefTreble), 0, time);
    demo::DemoStrand lower(ClefFromCode(kClefBass), 0, time);
    const int steps[] = { 0, 2, 4, 5, 7, 5, 4, 2 };
    for (int b = 0; b < bars; ++b) {
        upper.Note({ 12 + steps[b % 8] }, 1).Bar();
        lower.Note({ -12 - steps[b % 8] }, 1).Bar();
    }
    music.strands.push_back(upper.End());
    music.strands.push_back(lower.End());
    music.staveFlags = { kStaveJoinsNext | kStaveBracket | kStaveGroupContinues, kStaveBracket };
    music.staveNames = names;
    return demo::BuildMusic(music, {});
}

// The first bar (0-based) of each line.
std::vector<int> LineStarts(const Score& score)
{
    std::vector<int> bars;
    for (int n = 0; n < score.Lines().LineCount(); ++n)
        bars.push_back(score.Lines().FirstBar(n));
    return bars;
}

void Rename(Score& score, const std::vector<std::string>& names)
{
    for (int i = 0; i < static_cast<int>(names.size()); ++i)
        score.Structure().SetStaveName(i, names[static_cast<std::size_t>(i)].c_str());
}

// Where the printed layout puts the stave names and staves of each system.
struct SystemMarks {
    std::vector<CRect> names;
    std::vector<CRect> staves;
};
std::map<std::pair<int, int>, SystemMarks> PrintedSystems(Score& score)
{
    std::map<std::pair<int, int>, SystemMarks> systems;
    PrinterPageLayout* layout = PrinterLayoutOf(&score);
    if (layout == nullptr)
        return systems;
    const int dpi = static_cast<int>(layout->Printer().PixelsPerInch().x);
    const LayoutProbe probe = ProbeLayout(layout->Drawer(), layout->PageCount(), dpi > 0 ? dpi : 300);
    for (const DrawnMark& m : probe.Marks()) {
        if (m.kind == DrawnKind::kStaveName)
            systems[{ m.page, m.line }].names.push_back(m.box);
        else if (m.kind == DrawnKind::kStave)
            systems[{ m.page, m.line }].staves.push_back(m.box);
    }
    return systems;
}

// The faults this test owns: the staves' alignment and ends, anything past
// a stave's end, and a stave name over a note, rest or signature.
std::vector<LayoutFault> NameAndEndFaults(Score& score)
{
    std::vector<LayoutFault> kept;
    for (const LayoutFault& f : CheckScoreLayout(score))
        if (f.kind != LayoutFault::Kind::kOverlap || f.what == DrawnKind::kStaveName)
            kept.push_back(f);
    return kept;
}

// The names and staves of every system as a musician expects them: the
// first system's staves start together, right of the full names; every
// later system is indented less (short names, or none) and its names are
// narrower than the first system's.
void ExpectNamesInTheIndent(Score& score, std::size_t stavesNamed)
{
    const auto systems = PrintedSystems(score);
    ASSERT_GE(systems.size(), 2u) << "a first system and later ones";
    const SystemMarks& first = systems.begin()->second;
    ASSERT_EQ(first.staves.size(), 2u);
    EXPECT_EQ(first.staves[0].left, first.staves[1].left) << "the first system's staves start together";
    ASSERT_EQ(first.names.size(), stavesNamed) << "every stave named in full";
    int widest = 0;
    for (const CRect& name : first.names) {
        EXPECT_LT(name.right, first.staves[0].left) << "the full name stands in the indent";
        widest = std::max(widest, static_cast<int>(name.Width()));
    }
    for (auto it = std::next(systems.begin()); it != systems.end(); ++it) {
        const SystemMarks& later = it->second;
        ASSERT_EQ(later.staves.size(), 2u);
        EXPECT_EQ(later.staves[0].left, later.staves[1].left);
        EXPECT_LT(later.staves[0].left, first.staves[0].left) << "a later system is indented less";
        for (const CRect& name : later.names) {
            EXPECT_LT(name.Width(), widest) << "a short name";
            EXPECT_LT(name.right, later.staves[0].left);
        }
    }
}

class StaveNameIndentStoryTests : public StoryFixture {
protected:
    StaveNameIndentStoryTests()
        : StoryFixture("stave-name-indent")
    {
    }
};

} // namespace

// A file whose stored line breaks were made for a wider stave and no names:
// its first line, indented now for the full names, cannot hold them. On
// open the lines are broken again, nothing runs past a stave's end, and the
// document is not marked changed by the reader's own layout.
TEST_F(StaveNameIndentStoryTests, AFileWhoseLinesOverfillTheIndentIsBrokenAgainOnOpen)
{
    const std::vector<std::string> names = { "Flauto traverso", "Violoncello" };
    std::unique_ptr<Score> score = Duet(40, { "", "" });
    ASSERT_NE(score, nullptr);
    PrinterPageLayout* layout = PrinterLayoutOf(score.get());
    ASSERT_NE(layout, nullptr);
    // given: the lines laid out on a stave as wide as the page, then the
    // stave set back and the names given, as another program's page left them
    const int width = layout->Metrics().StaveWidth();
    layout->SetStaveWidth(layout->Metrics().PageWidth());
    ASSERT_GT(layout->Metrics().StaveWidth(), width);
    FormatLines(*score, nullptr, false, nullptr, false);
    layout->SetStaveWidth(width);
    Rename(*score, names);
    score->FitStaveLabels();
    const std::vector<int> stored = LineStarts(*score);
    ASSERT_EQ(FirstOverfullLine(*score), 0) << "the stored first line overfills its room";
    const std::string path = (root / "wide.sx").string();
    ASSERT_TRUE(score->SaveToFile(path));

    // do: open it
    OpenScoreFile(path, 1000, 600, false);
    ASSERT_NE(view, nullptr);
    Score& opened = *view->GetScore();

    // check: broken again, every line within its room, drawn within the staves
    EXPECT_EQ(FirstOverfullLine(opened), -1);
    EXPECT_GT(opened.Lines().LineCount(), static_cast<int>(stored.size())) << "more lines than stored";
    EXPECT_NE(LineStarts(opened), stored);
    const auto faults = NameAndEndFaults(opened);
    EXPECT_TRUE(faults.empty()) << DescribeFaults(faults);
    ExpectNamesInTheIndent(opened, 2);
    EXPECT_FALSE(view->Document().IsModified()) << "the reader's layout is no change of the user's";
}

// Renaming the staves to long names (Score layout) narrows the first line:
// it is broken again so that it keeps within the stave, and the names stand
// in the indent, clear of the clef.
TEST_F(StaveNameIndentStoryTests, RenamingAStaveToALongNameBreaksTheLinesAgain)
{
    const std::vector<std::string> names = { "Flauto traverso", "Violoncello" };
    std::unique_ptr<Score> score = Duet(64, { "", "" });
    ASSERT_NE(score, nullptr);
    const std::string path = (root / "plain.sx").string();
    ASSERT_TRUE(score->SaveToFile(path));
    OpenScoreFile(path, 1000, 600, true);
    ASSERT_NE(view, nullptr);
    Score& open = *view->GetScore();
    const std::vector<int> before = LineStarts(open);
    ASSERT_GE(before.size(), 5u) << "a full first line ahead of the balanced last lines";
    {
        // given: the long names leave the present first line too little room
        Score scratch(open);
        Rename(scratch, names);
        scratch.FitStaveLabels();
        ASSERT_EQ(FirstOverfullLine(scratch), 0);
    }

    // do: the staves renamed as the Score layout sheet does it
    ScoreStructure structure = open.Structure();
    for (int i = 0; i < 2; ++i)
        structure.SetStaveName(i, names[static_cast<std::size_t>(i)].c_str());
    ASSERT_TRUE(ApplyScoreStructure(*view, structure, false).IsOk());

    // check: broken again within the room; the names in the indent
    EXPECT_EQ(open.Structure().StaveName(0), names[0]);
    EXPECT_EQ(FirstOverfullLine(open), -1);
    EXPECT_NE(LineStarts(open), before);
    EXPECT_LT(open.Lines().FirstBar(1), before[1]) << "the first line holds fewer bars";
    const auto faults = NameAndEndFaults(open);
    EXPECT_TRUE(faults.empty()) << DescribeFaults(faults);
    ExpectNamesInTheIndent(open, 2);
}

// Names with no usual short form are abbreviated on the later systems,
// which name every stave and are indented less than the first.
TEST_F(StaveNameIndentStoryTests, LaterSystemsAbbreviateNamesWithoutAUsualShortForm)
{
    std::unique_ptr<Score> score = Duet(40, { "", "" });
    ASSERT_NE(score, nullptr);
    Rename(*score, { "Melodic line", "Foundation line" });
    score->FitStaveLabels();
    ASSERT_TRUE(score->Structure().ShowsStaveLabels());
    const std::string path = (root / "unnamed.sx").string();
    ASSERT_TRUE(score->SaveToFile(path));
    OpenScoreFile(path, 1000, 600, false);
    ASSERT_NE(view, nullptr);
    Score& open = *view->GetScore();
    const PageMetrics& m = PrinterLayoutOf(&open)->Drawer().Metrics();
    EXPECT_GT(m.LineIndent(1), 0);
    EXPECT_LT(m.LineIndent(1), m.LineIndent(0));
    ExpectNamesInTheIndent(open, 2);
    const auto systems = PrintedSystems(open);
    for (auto it = std::next(systems.begin()); it != systems.end(); ++it)
        EXPECT_EQ(it->second.names.size(), 2u) << "every stave named on line " << it->first.second;
    EXPECT_EQ(FirstOverfullLine(open), -1);
    const auto faults = NameAndEndFaults(open);
    EXPECT_TRUE(faults.empty()) << DescribeFaults(faults);
}
