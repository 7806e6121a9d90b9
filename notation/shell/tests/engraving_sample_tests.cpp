// The small sample scores (triplets, grace notes, lyrics, ties across a line
// break, four staves, key and time changes at line ends) and the demo's
// lyrics and dynamics, printed through the raster back end and measured from
// the pixels and the laid-out positions.
#include "data/demo/demo_score.h"
#include "data/demo/demo_strand.h"
#include "data/demo/sample_scores.h"
#include "notation/commands/bars_rest_commands.h"
#include "notation/commands/note_style_commands.h"
#include "notation/cursor/cell_spacing.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/document/line_formatting.h"
#include "notation/score/score.h"
#include "notation/score/stave_entry.h"
#include "notation/midi/import_worker.h"
#include "notation/model/cell_queries.h"
#include "notation/model/cell_tests.h"
#include "notation/model/cell_walks.h"
#include "notation/model/item_edits.h"
#include "notation/model/item_info.h"
#include "notation/model/item_tests.h"
#include "notation/model/lnk.h"
#include "notation/model/note.h"
#include "notation/model/item_fields.h"
#include "notation/model/pitch.h"
#include "notation/model/value_pair.h"
#include "notation/render/device_caps.h"
#include "notation/render/layout_probe.h"
#include "notation/render/score_drawer.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/score_page_painting.h"
#include "notation/shell/sxw_view.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/raster/raster_dc.h"
#include "ink_lines.h"
#include "shell_test_support.h"

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kSampleDpi = 300;

// The stave lines of a page: rows with a dark run of at least a sixth of
// the page's width (their middle rows; a short last system counts too),
// with the run's ends.
using SampleLine = InkLine;
std::vector<SampleLine> SampleStaveLines(const QImage& image)
{
    return LongHorizontalLines(image, image.width() / 6);
}

// Runs of inked columns (start, width) in the rows [top, bottom) between x0
// and x1 (x1 itself left out), stave-line rows left out; glyphs that touch
// make one run.
std::vector<std::pair<int, int>> SampleColumnRuns(
    const QImage& image, int top, int bottom, int x0, int x1, const std::vector<int>& skipRows, int gapAllowed = 0)
{
    std::vector<std::pair<int, int>> runs;
    const auto skipped = [&](int y) {
        for (int r : skipRows)
            if (std::abs(y - r) <= 2)
                return true;
        return false;
    };
    int start = -1;
    int blank = 0;
    for (int x = x0; x <= x1; ++x) {
        bool ink = false;
        for (int y = std::max(0, top); x < x1 && y < std::min(image.height(), bottom) && !ink; ++y)
            ink = !skipped(y) && IsInk(image, x, y);
        if (ink) {
            if (start < 0)
                start = x;
            blank = 0;
        } else if (start >= 0 && ++blank > gapAllowed) {
            runs.emplace_back(start, x - blank + 1 - start);
            start = -1;
            blank = 0;
        }
    }
    // A run that reaches the band's right end (a closing bar line at the
    // stave's end) counts too.
    if (start >= 0)
        runs.emplace_back(start, x1 - blank + 1 - start);
    return runs;
}

class EngravingSampleTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellTestApp();
        ResetProfile();
        root = FreshFolder("engraving-samples");
        app = std::make_unique<TestApplication>(root);
        ASSERT_TRUE(app->InitInstance({}));
        PumpPosted();
    }
    void TearDown() override
    {
        if (app)
            app->ExitInstance();
        app.reset();
    }

    // Writes the sample (or the demo for "Demo") and opens it in a view;
    // pages printed from now on are kept under its name (see Printed).
    CSxwView* Open(const std::string& name)
    {
        current = name;
        const std::string path = (root / (name + ".sx")).string();
        if (name == "Demo") {
            if (!WriteDemoScore(path))
                return nullptr;
        } else {
            std::unique_ptr<Score> score = BuildSampleScore(name);
            if (score == nullptr || !score->SaveToFile(path))
                return nullptr;
        }
        if (!app->OpenDocumentFile(path))
            return nullptr;
        PumpPosted();
        return dynamic_cast<CSxwView*>(app->MainFrame()->ActiveScoreView());
    }

    // A page (the first by default) drawn by the score's layout drawer on an
    // A4 raster page.
    QImage Printed(CSxwView* view, int pageIndex = 0)
    {
        QImage image = PrintScorePage(view, kSampleDpi, pageIndex);
        // SX_ENGRAVING_PNG_DIR keeps the pages, for looking at.
        if (const char* dir = std::getenv("SX_ENGRAVING_PNG_DIR"))
            image.save(QString::fromUtf8(dir) + "/" + QString::fromStdString(current) + ".png");
        return image;
    }

    const PageMetrics& Metrics(CSxwView* view) { return PrinterLayoutOf(view->GetScore())->Drawer().Metrics(); }

    // Every printed page of the sample as the layout probe records it, and
    // the printer's stave space (false when the sample did not open).
    bool ProbePrinted(const std::string& name, LayoutProbe* probe, int* space)
    {
        CSxwView* view = Open(name);
        PrinterPageLayout* layout = view != nullptr ? PrinterLayoutOf(view->GetScore()) : nullptr;
        if (layout == nullptr)
            return false;
        *space = layout->Drawer().Metrics().StaveLineGap();
        *probe = ProbeLayout(layout->Drawer(), layout->PageCount(), kSampleDpi);
        return *space > 0;
    }

    std::filesystem::path root;
    std::string current;
    DialogRecorder dialogs;
    std::unique_ptr<TestApplication> app;
};

// Every sample prints as engraved music: five-line staves one space apart
// that run through the stave column, nothing right of a system's staves,
// and more than one system where the music is long.
TEST_F(EngravingSampleTests, EverySamplePrintsStavesThatFillTheColumn)
{
    struct Expect {
        const char* name;
        int stavesPerSystem;
        int minSystems;
    };
    for (const Expect e : { Expect { "Triplets", 1, 2 }, Expect { "GraceNotes", 1, 1 }, Expect { "Lyrics", 1, 2 },
             Expect { "TiesAcrossLines", 1, 2 }, Expect { "FourStaves", 4, 1 }, Expect { "SignatureChanges", 2, 2 },
             Expect { "PianoPiece", 2, 2 }, Expect { "LeadSheet", 1, 2 }, Expect { "Choir", 4, 2 },
             Expect { "StringQuartet", 4, 2 } }) {
        SCOPED_TRACE(e.name);
        CSxwView* view = Open(e.name);
        ASSERT_NE(view, nullptr);
        const QImage page = Printed(view);
        const PageMetrics& m = Metrics(view);
        const int space = m.StaveLineGap();
        const std::vector<SampleLine> lines = SampleStaveLines(page);
        ASSERT_EQ(lines.size() % 5, 0u);
        const int staves = static_cast<int>(lines.size() / 5);
        EXPECT_GE(staves, e.stavesPerSystem * e.minSystems);
        EXPECT_EQ(staves % e.stavesPerSystem, 0);
        for (std::size_t i = 0; i + 4 < lines.size(); i += 5) {
            for (std::size_t j = i + 1; j < i + 5; ++j) {
                EXPECT_NEAR(lines[j].y - lines[j - 1].y, space, 1) << "line " << j;
            }
        }
        for (const SampleLine& line : lines) {
            EXPECT_GE(line.left, m.LeftMargin() - space);
            EXPECT_LE(line.right, m.RightEdge() + space);
        }
        // Every system but the last runs through the whole column.
        if (staves > e.stavesPerSystem) {
            EXPECT_NEAR(lines[0].right, m.RightEdge() - 1, 2);
        }
    }
}

// A key change and a time change that fall at a line's end are shown there
// in advance, the accidentals and the digits apart by a visible gap.
TEST_F(EngravingSampleTests, SignaturesAtALineEndStandApart)
{
    CSxwView* view = Open("SignatureChanges");
    ASSERT_NE(view, nullptr);
    const QImage page = Printed(view);
    const PageMetrics& m = Metrics(view);
    const int space = m.StaveLineGap();
    const std::vector<SampleLine> lines = SampleStaveLines(page);
    ASSERT_GE(lines.size(), 10u);
    const int top = lines[0].y - 2 * space;
    const int bottom = lines[4].y + 2 * space;
    // The last bar line of the first system: the rightmost full-height
    // stroke left of the stave end.
    int bar = -1;
    for (int x = lines[0].right - 1; x > lines[0].left && bar < 0; --x) {
        bool full = true;
        for (int y = lines[0].y; y <= lines[4].y && full; ++y)
            full = IsInk(page, x, y);
        if (full)
            bar = x;
    }
    ASSERT_GT(bar, 0);
    std::vector<int> staveRows;
    for (int i = 0; i < 5; ++i)
        staveRows.push_back(lines[static_cast<std::size_t>(i)].y);
    // Accidentals of one signature stand a little apart: they make one run.
    const auto runs = SampleColumnRuns(page, top, bottom, bar + 2, lines[0].right, staveRows, space / 3);
    ASSERT_GE(runs.size(), 2u) << "the key signature and the time signature after the last bar line";
    const int gap = runs[1].first - (runs[0].first + runs[0].second);
    EXPECT_GE(gap, space / 2) << "a clear gap between the accidentals and the digits";
    EXPECT_LE(runs[0].second, 3 * space) << "the accidentals alone";
}

// Syllables stand centred under their notes on their own line, never
// touching each other, and the hyphens of a word stand between its syllables.
TEST_F(EngravingSampleTests, LyricsStandUnderTheirNotesWithoutTouching)
{
    CSxwView* view = Open("Lyrics");
    ASSERT_NE(view, nullptr);
    const QImage page = Printed(view);
    const PageMetrics& m = Metrics(view);
    const int space = m.StaveLineGap();
    const std::vector<SampleLine> lines = SampleStaveLines(page);
    ASSERT_GE(lines.size(), 10u);
    // The lyric band: below the stems of the first stave, above the next stave.
    const int top = lines[4].y + 4 * space;
    const int bottom = lines[5].y - 3 * space;
    ASSERT_GT(bottom, top);
    EXPECT_GE(lines[5].y - lines[4].y, 8 * space) << "the next system stands clear of the lyric line";
    // Letters of a syllable stand closer than half a space: one run each.
    const auto words = SampleColumnRuns(page, top, bottom, lines[0].left, lines[0].right, {}, space / 2);
    // "Now the green blade ris - eth from the bur - ied": 10 syllables, 2 hyphens.
    EXPECT_EQ(words.size(), 12u) << "every syllable and hyphen on its own";
    // Each syllable's centre lies under a notehead: near the centre of an
    // inked column run of the stave band (heads and stems).
    int centred = 0;
    for (const auto& [x, width] : words) {
        if (width < space)
            continue; // a hyphen
        const int centre = x + width / 2;
        bool head = false;
        for (int dx = -space; dx <= space && !head; ++dx)
            for (int y = lines[0].y - 2 * space; y <= lines[4].y + 2 * space && !head; ++y)
                head = IsInk(page, centre + dx, y) && IsInk(page, centre + dx + space / 3, y)
                    && IsInk(page, centre + dx - space / 3, y) && std::abs(y - lines[0].y) > 2
                    && std::abs(y - lines[1].y) > 2 && std::abs(y - lines[2].y) > 2 && std::abs(y - lines[3].y) > 2
                    && std::abs(y - lines[4].y) > 2;
        centred += head ? 1 : 0;
    }
    EXPECT_GE(centred, 9) << "syllables centred under noteheads";
}

// The demo's dynamics stand under the bass stave, clear of it and of the
// next system; its syllables stand between the staves.
TEST_F(EngravingSampleTests, TheDemoShowsDynamicsUnderTheStaveAndLyricsBetween)
{
    CSxwView* view = Open("Demo");
    ASSERT_NE(view, nullptr);
    const QImage page = Printed(view);
    const PageMetrics& m = Metrics(view);
    const int space = m.StaveLineGap();
    const std::vector<SampleLine> lines = SampleStaveLines(page);
    ASSERT_GE(lines.size(), 20u);
    // A line of lyrics between the staves moves them apart: the stems of
    // both staves (two spaces beyond them) and a line of text between.
    EXPECT_GE(lines[5].y - lines[4].y, 8 * space) << "room for the lyric line";
    // Lyrics: ink between the treble's stems and the bass stave.
    const auto syllables
        = SampleColumnRuns(page, lines[4].y + 4 * space, lines[5].y - space, lines[0].left, lines[0].right, {}, space / 2);
    EXPECT_GE(syllables.size(), 7u) << "the first system's syllables";
    // Dynamics: glyphs below the bass stave's stems, above the next system.
    const auto dynamics
        = SampleColumnRuns(page, lines[9].y + 2 * space, lines[10].y - 4 * space, lines[0].left, lines[0].right, {});
    ASSERT_GE(dynamics.size(), 1u);
    for (const auto& [x, width] : dynamics)
        EXPECT_LE(width, 4 * space) << "a dynamic at " << x;
    // Nothing of a dynamic touches the stave: the rows from the bottom line
    // to a space below it hold only stems and ledger lines (narrow runs).
    for (const auto& [x, width] : dynamics) {
        for (int y = lines[9].y + 2; y < lines[9].y + space; ++y) {
            int run = 0;
            for (int dx = 0; dx < width; ++dx)
                run = IsInk(page, x + dx, y) ? run + 1 : 0;
            EXPECT_LT(run, space) << "a dynamic touching the stave at " << x;
        }
    }
}

// Longer notes get more room: in the laid-out demo a bar of crotchets
// spaces its notes further apart than a bar of quavers.
TEST_F(EngravingSampleTests, LongerNotesStandFurtherApart)
{
    CSxwView* view = Open("Demo");
    ASSERT_NE(view, nullptr);
    Score* score = view->GetScore();
    STATE w(score, 0);
    ASSERT_TRUE(w.MoveToStart(0));
    std::vector<std::pair<int, int>> notes; // (value, position)
    for (int guard = 0; guard < 200 && !w.AtEndOfPart() && w.BarCounter() < 2; ++guard) {
        if (w.HasPitchedNote()) {
            const ITM* head = w.FindItemInCell(ItemIsNote);
            notes.emplace_back(head ? static_cast<int>(head->word.w & 7u) : 0, w.TimePosition());
        }
        const int index = w.CellIndex();
        w.StepForward(MoveCurrentStrandOnly);
        if (w.CellIndex() == index)
            break;
    }
    int crotchetRoom = 0;
    int quaverRoom = 0;
    for (std::size_t i = 0; i + 1 < notes.size(); ++i) {
        const int room = notes[i + 1].second - notes[i].second;
        if (notes[i].first == 3 && notes[i + 1].first == 3)
            crotchetRoom = std::max(crotchetRoom, room);
        if (notes[i].first == 4 && notes[i + 1].first == 4)
            quaverRoom = quaverRoom == 0 ? room : std::min(quaverRoom, room);
    }
    ASSERT_GT(crotchetRoom, 0);
    ASSERT_GT(quaverRoom, 0);
    EXPECT_GE(crotchetRoom * 100, quaverRoom * 125) << "crotchets " << crotchetRoom << ", quavers " << quaverRoom;
}

// A score that starts with an upbeat tells its drawers so (bar numbers and
// "Bar %d" count the upbeat as bar 0).
TEST_F(EngravingSampleTests, AnUpbeatIsMeasured)
{
    CSxwView* demo = Open("Demo");
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(demo->Drawer().LeadInTime(), 0) << "the demo starts with a full bar";
    EXPECT_EQ(ScoreUpbeatLength(*demo->GetScore()), 0);

    CSxwView* view = Open("Upbeat");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(ScoreUpbeatLength(*view->GetScore()), 16) << "a crotchet before the first bar line";
    EXPECT_EQ(view->Drawer().LeadInTime(), 16);
    EXPECT_EQ(PrinterLayoutOf(view->GetScore())->Drawer().LeadInTime(), 16);
    view->Caret().MoveToStart(view->Caret().CurrentStrand());
    EXPECT_EQ(view->PaneText(59142), "Bar 0") << "the caret on the upbeat";
}

// A music size fitted to the page is saved with the score and read back
// with its plan; a score at the default size reads back at the default.
TEST_F(EngravingSampleTests, AFittedMusicSizeIsSavedWithTheScore)
{
    CSxwView* view = Open("FourStaves");
    ASSERT_NE(view, nullptr);
    Score* score = view->GetScore();
    PrinterPageLayout* layout = PrinterLayoutOf(score);
    ASSERT_NE(layout, nullptr);
    const int before = layout->MusicSize();
    EXPECT_EQ(before, PrinterPageLayout::kMusicSize);
    layout->ApplyMusicFont(layout->Drawer().MusicFontId(), layout->Drawer().Metrics().UnitY() * 3 / 4);
    const int fitted = layout->MusicSize();
    ASSERT_LT(fitted, before);
    const int staveWidth = layout->Metrics().StaveWidth();
    const std::string path = (root / "fitted.sx").string();
    ASSERT_TRUE(score->SaveToFile(path));

    ASSERT_TRUE(app->OpenDocumentFile(path));
    PumpPosted();
    auto* reopened = dynamic_cast<CSxwView*>(app->MainFrame()->ActiveScoreView());
    ASSERT_NE(reopened, nullptr);
    ASSERT_NE(reopened->GetScore(), score);
    PrinterPageLayout* read = PrinterLayoutOf(reopened->GetScore());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->MusicSize(), fitted);
    EXPECT_EQ(read->Metrics().StaveWidth(), staveWidth) << "the plan made at that size";

    CSxwView* plain = Open("Triplets");
    ASSERT_NE(plain, nullptr);
    const std::string again = (root / "plain.sx").string();
    ASSERT_TRUE(plain->GetScore()->SaveToFile(again));
    ASSERT_TRUE(app->OpenDocumentFile(again));
    PumpPosted();
    auto* third = dynamic_cast<CSxwView*>(app->MainFrame()->ActiveScoreView());
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(PrinterLayoutOf(third->GetScore())->MusicSize(), PrinterPageLayout::kMusicSize);
}

} // namespace

namespace {

// Grace notes as laid out: cell by cell of strand 0, for each cell holding a
// grace note or a note, its kind, the tail join, the stem side and length.
struct LaidOutNote {
    bool grace = false;
    bool joined = false;
    bool up = false;
    int stem = 0;
    int value = 0;
};
std::vector<LaidOutNote> LaidOutNotes(Score& score, int bars)
{
    std::vector<LaidOutNote> notes;
    for (const LNK& cell : score.StrandAt(0)) {
        const ITM* item = CellFindItem(&cell, ItemIsNoteOrGrace);
        if (LNK::FindMainBarline(&cell) != 0 && --bars == 0)
            break;
        if (item == nullptr)
            continue;
        LaidOutNote n;
        n.grace = ItemIsGrace(&item->word) != 0;
        n.joined = field::tjn.Get(item->word.w) != 0;
        n.up = infofield::tDrn.Get(item->info.w1) == 0;
        n.stem = static_cast<int>(infofield::tLen.Get(item->info.w1));
        n.value = static_cast<int>(field::typ.Get(item->word.w));
        notes.push_back(n);
    }
    return notes;
}

} // namespace

// Grace notes stand in cells of their own before their note, stems up, a
// group of grace quavers beamed; the note after them keeps its own stem.
TEST_F(EngravingSampleTests, GraceNotesStandBeforeAStemmedNote)
{
    CSxwView* view = Open("GraceNotes");
    ASSERT_NE(view, nullptr);
    const std::vector<LaidOutNote> notes = LaidOutNotes(*view->GetScore(), 1);
    // An acciaccatura, C5, A4, two grace quavers, D5.
    ASSERT_EQ(notes.size(), 6u);
    for (const std::size_t i : { 0u, 3u, 4u }) {
        EXPECT_TRUE(notes[i].grace) << i;
        EXPECT_TRUE(notes[i].up) << "grace notes go up: " << i;
        EXPECT_GT(notes[i].stem, 0) << i;
    }
    EXPECT_TRUE(notes[3].joined) << "the grace quavers are beamed";
    EXPECT_FALSE(notes[4].joined);
    for (const std::size_t i : { 1u, 2u, 5u }) {
        EXPECT_FALSE(notes[i].grace) << i;
        EXPECT_GE(notes[i].stem, 6) << "a stem about 3.5 spaces long: " << i;
    }

    // Printed, a beam joins the two grace quavers above the stave: every
    // column between their heads holds ink there, and no flag stands out.
    const QImage page = Printed(view);
    const PageMetrics& m = Metrics(view);
    const int space = m.StaveLineGap();
    const std::vector<SampleLine> lines = SampleStaveLines(page);
    ASSERT_GE(lines.size(), 5u);
    std::vector<int> graceX;
    STATE w(view->GetScore(), 0);
    ASSERT_TRUE(w.MoveToStart(0));
    CScoreDrawer& drawer = PrinterLayoutOf(view->GetScore())->Drawer();
    for (int guard = 0; guard < 40 && graceX.size() < 3; ++guard) {
        if (w.HasGrace()) {
            const CPoint natural = drawer.PositionToPoint(0, w.TimePosition(), 0);
            graceX.push_back(drawer.JustifyPoint(natural.x, natural.y).x);
        }
        const int index = w.CellIndex();
        w.StepForward(MoveCurrentStrandOnly);
        if (w.CellIndex() == index)
            break;
    }
    ASSERT_EQ(graceX.size(), 3u) << "the acciaccatura and the two grace quavers";
    // From the first grace quaver's stem to the second's: the stems stand at
    // the right of the small heads.
    const int left = graceX[1] + m.UnitX() * 3 / 4;
    const int right = graceX[2] + m.UnitX() / 2;
    ASSERT_GT(right, left);
    int beamed = 0;
    for (int x = left; x < right; ++x) {
        bool ink = false;
        for (int y = lines[0].y - 2 * space; y < lines[0].y - 2 && !ink; ++y)
            ink = IsInk(page, x, y);
        beamed += ink ? 1 : 0;
    }
    EXPECT_GE(beamed, (right - left) * 9 / 10) << "a beam from " << left << " to " << right;
}

// A phrase mark and a hairpin that run on to the next line are drawn to the
// end of the line they start on (and on from the next line's start).
TEST_F(EngravingSampleTests, PhraseMarksAndHairpinsRunOnToTheNextLine)
{
    CSxwView* view = Open("PhrasesAcrossLines");
    ASSERT_NE(view, nullptr);
    const QImage page = Printed(view);
    const int space = Metrics(view).StaveLineGap();
    // Stave lines start at the column's left edge (the long flat tops of
    // phrase marks and hairpins do not).
    std::vector<SampleLine> lines = SampleStaveLines(page);
    std::erase_if(lines, [&](const SampleLine& l) { return l.left > Metrics(view).LeftMargin() + space; });
    ASSERT_GE(lines.size(), 15u) << "three systems";
    // Ink in a box, the rows of stave lines left out.
    const auto inkIn = [&](int x0, int x1, int y0, int y1) {
        int ink = 0;
        for (int y = y0; y < y1; ++y) {
            if (std::any_of(lines.begin(), lines.end(), [y](const SampleLine& l) { return std::abs(y - l.y) <= 2; }))
                continue;
            for (int x = x0; x < x1; ++x)
                ink += IsInk(page, x, y) ? 1 : 0;
        }
        return ink;
    };
    // The phrase mark that opens in the first line's last bar runs over its
    // last note (in the top space) to the line's end.
    const SampleLine& top = lines[0];
    EXPECT_GT(inkIn(top.right - 5 * space, top.right - 2 * space, top.y - 2 * space, top.y - 4), space / 2)
        << "the phrase mark at the first line's end";
    // The crescendo that opens in the second line's last bar reaches that
    // line's end under the stave, clear of the stems.
    const SampleLine& second = lines[9];
    EXPECT_GT(inkIn(lines[5].right - 2 * space, lines[5].right - space / 2, second.y + 3 * space,
                  second.y + 6 * space),
        space / 2)
        << "the hairpin at the second line's end";
}

namespace {

// The box of the pixels inked in `after` but not in `before` (empty when
// none), with their count, in the rows of `before`: a mark over the top
// stave may move its system down, so the pages are compared with their
// first stave lines over each other (and as they stand, for the page's
// texts, which stay).
struct SampleInkBox {
    QRect box;
    int count = 0;
};
SampleInkBox SampleNewInk(const QImage& before, const QImage& after)
{
    const std::vector<SampleLine> was = SampleStaveLines(before);
    const std::vector<SampleLine> is = SampleStaveLines(after);
    const int dy = was.empty() || is.empty() ? 0 : is[0].y - was[0].y;
    SampleInkBox r;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            const int y0 = y - dy;
            const bool was0 = y0 >= 0 && y0 < before.height() && IsInk(before, x, y0);
            if (IsInk(after, x, y) && !was0 && !(y < before.height() && IsInk(before, x, y))) {
                r.box |= QRect(x, y0, 1, 1);
                ++r.count;
            }
        }
    return r;
}

} // namespace

// A trill (and the trill that starts on the upper note) is drawn as the
// music font's trill sign above its note, about as large as a mordent.
TEST_F(EngravingSampleTests, TrillsAreDrawnAboveTheirNote)
{
    CSxwView* view = Open("Upbeat");
    ASSERT_NE(view, nullptr);
    Score* score = view->GetScore();
    STATE note(score, 0);
    ASSERT_TRUE(note.MoveToStart(0));
    note.Seek(CellHasNote, MoveCurrentStrandOnly | MoveForward | MoveInclusive);
    ASSERT_TRUE(note.HasPitchedNote());
    const QImage plain = Printed(view);
    const PageMetrics& m = Metrics(view);
    const int space = m.StaveLineGap();
    const std::vector<SampleLine> lines = SampleStaveLines(plain);
    ASSERT_GE(lines.size(), 5u);
    CScoreDrawer& drawer = PrinterLayoutOf(score)->Drawer();
    const CPoint natural = drawer.PositionToPoint(0, note.TimePosition(), 0);
    const int noteX = drawer.JustifyPoint(natural.x, natural.y).x;

    SampleInkBox sizes[3];
    const int kinds[3] = { kOrnamentTrill, 1, kOrnamentMordent };
    for (int i = 0; i < 3; ++i) {
        LNK* cell = note.Cell();
        ASSERT_NE(cell, nullptr);
        if (ITM* old = CellFindItem(cell, ItemIsOrnament))
            old->word = OrnamentWordMake(kinds[i]);
        else
            ASSERT_TRUE(PutOrnament(note, kinds[i], true));
        current = "Ornament" + std::to_string(kinds[i]);
        sizes[i] = SampleNewInk(plain, Printed(view));
        SCOPED_TRACE(i);
        ASSERT_GT(sizes[i].count, 0) << "the ornament is drawn";
        EXPECT_LT(sizes[i].box.bottom(), lines[1].y) << "above the stave";
        EXPECT_GT(sizes[i].box.bottom(), lines[0].y - 8 * space) << "near its note";
        EXPECT_GT(sizes[i].box.right(), noteX - space);
        EXPECT_LT(sizes[i].box.left(), noteX + 3 * space);
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_GE(sizes[i].box.width(), sizes[2].box.width() / 2) << "a trill sign, not a speck: " << i;
        EXPECT_GE(sizes[i].box.height(), space / 2) << i;
    }
}

// A piano piece in `beats`/4 titled `title`: the right hand on a treble
// stave braced over the left hand on a bass stave, `hand(strand, h)`
// writing hand h (0: the right, 1: the left) before its strand is closed.
// Null when the music does not build.
std::unique_ptr<Score> BuildPianoPiece(
    const std::string& title, const std::function<void(demo::DemoStrand&, int)>& hand, int beats = 4)
{
    using namespace demo;
    ImportedMusic music;
    music.tune = TuneSettings(0, beats, 4, kCrotchetValue, 96);
    music.title = title;
    TIMESIG time;
    TimeSigInit(time, beats, 4);
    for (int h = 0; h < 2; ++h) {
        DemoStrand s(ClefFromCode(h == 0 ? kClefTreble : kClefBass), 0, time);
        hand(s, h);
        music.strands.push_back(s.End());
    }
    music.staveFlags = { kStaveJoinsNext | kStaveBrace | kStaveGroupContinues, kStaveBrace };
    return BuildMusic(music, {});
}

// A multi-bar rest that a line break cuts (a two-stave score keeps it) is
// drawn on each line as that line's piece: inside the stave column, clear of
// the next line's clef, with the bars of the piece as its number; and the
// walk does not run on past the break into the next line's music.
TEST_F(EngravingSampleTests, ABarsRestCutByALineBreakIsDrawnOnEachLine)
{
    using namespace demo;
    std::unique_ptr<Score> score = BuildPianoPiece("Bars rest", [](DemoStrand& s, int v) {
        for (int bar = 0; bar < 10; ++bar) {
            if (v == 0 && bar >= 1 && bar < 6) {
                s.Rest(1);
            } else {
                for (int beat = 0; beat < 4; ++beat)
                    s.Note({ v == 0 ? C5 : C3 }, kCrotchetValue);
            }
            s.Bar();
        }
    });
    ASSERT_NE(score, nullptr);
    // The command joins rest bars in one-part scores only; a file may hold
    // the markers in any part: put them round the rests of bars 3 to 8 as
    // the command puts them.
    Strand& strand = score->StrandAt(0);
    std::vector<int> rests;
    for (int i = 0; i < strand.Count(); ++i)
        if (CellHasRest(&strand.CellAt(i)) != 0)
            rests.push_back(i);
    ASSERT_EQ(rests.size(), 5u);
    const auto marker = [](std::uint32_t code) {
        NOTE word;
        ItemMakeHidden(&word, code);
        LNK cell(ITM { word, ItemInfo {} });
        cell.SetDuration(0);
        return cell;
    };
    strand.InsertAt(rests.back() + 1, marker(kBarsRestEnd));
    LNK start = marker(kBarsRestStart);
    start.SetDuration(CellStoredDuration(&strand.CellAt(rests.front())));
    strand.CellAt(rests.front()).SetDuration(0);
    strand.InsertAt(rests.front(), start);
    FormatLines(*score, nullptr, false, nullptr, false);
    score->UpdatePageCount();
    score->UpdateLineCount();
    // The rest runs over a line break.
    STATE w(score.get(), 0);
    ASSERT_TRUE(w.MoveToStart(0));
    w.SeekCode(kBarsRestStart, MoveCurrentStrandOnly | MoveForward | MoveInclusive);
    ASSERT_TRUE(w.AtBarsRestStart());
    const int restLine = w.LineCounter();
    w.SeekCode(kBarsRestEnd, MoveCurrentStrandOnly | MoveForward | MoveStepFirst);
    ASSERT_TRUE(w.AtBarsRestEnd());
    ASSERT_GT(w.LineCounter(), restLine) << "a line break inside the rest";

    const std::string path = (root / "BarsRest.sx").string();
    ASSERT_TRUE(score->SaveToFile(path));
    ASSERT_TRUE(app->OpenDocumentFile(path));
    PumpPosted();
    auto* view = dynamic_cast<CSxwView*>(app->MainFrame()->ActiveScoreView());
    ASSERT_NE(view, nullptr);
    current = "BarsRestAcrossLines";
    const QImage page = Printed(view);
    const PageMetrics& m = Metrics(view);
    const int space = m.StaveLineGap();
    std::vector<SampleLine> lines = SampleStaveLines(page);
    ASSERT_GE(lines.size(), 20u) << "two systems of two staves";
    // The rest's bar: a solid run on the top stave's middle line, one space
    // thick (rows a quarter space above and below the line).
    for (const int system : { restLine, restLine + 1 }) {
        SCOPED_TRACE(system);
        const SampleLine& top = lines[static_cast<std::size_t>(system * 10)];
        const int middle = top.y + 2 * space;
        const int above = middle - space / 4;
        const int below = middle + space / 4;
        // The longest such run of columns.
        int left = -1;
        int right = -1;
        for (int x = 0, run = 0; x < page.width(); ++x) {
            const bool solid = IsInk(page, x, above) && IsInk(page, x, below) && IsInk(page, x, middle - 1);
            run = solid ? run + 1 : 0;
            if (run > right - left + 1 || (run > 0 && left < 0)) {
                left = x - run + 1;
                right = x;
            }
        }
        ASSERT_GE(left, 0) << "a piece of the rest on this line";
        EXPECT_GE(right - left, 4 * space) << "a bar, not a stroke";
        EXPECT_LE(right, top.right) << "inside the stave column";
        EXPECT_GE(left, top.left + 4 * space) << "right of the clef and signatures";
        // Nothing is drawn right of the system's staves.
        int beyond = 0;
        for (int y = top.y - 2 * space; y < top.y + 6 * space; ++y)
            for (int x = top.right + space; x < page.width(); ++x)
                beyond += IsInk(page, x, y) ? 1 : 0;
        EXPECT_EQ(beyond, 0);
    }
}

// A tie from a line's last note to the next line's first is drawn open to
// the earlier line's end, also when the next line is on the next page (the
// later line draws only its own part of the bow).
TEST_F(EngravingSampleTests, TiesAcrossALineBreakShowOnBothLinesAndPages)
{
    using namespace demo;
    ImportedMusic music;
    music.tune = TuneSettings(0, 4, 4, kCrotchetValue, 96);
    music.title = "Long ties";
    TIMESIG time;
    TimeSigInit(time, 4, 4);
    DemoStrand s(ClefFromCode(kClefTreble), 0, time);
    // Every bar's second minim is tied to the next bar's first.
    for (int bar = 0; bar < 120; ++bar)
        s.Note({ B4 }, kMinimValue, 0, bar > 0).Note({ B4 }, kMinimValue).Bar();
    music.strands.push_back(s.End());
    std::unique_ptr<Score> score = BuildMusic(music, {});
    ASSERT_NE(score, nullptr);
    ASSERT_GE(score->UpdatePageCount(), 2);
    const std::string path = (root / "LongTies.sx").string();
    ASSERT_TRUE(score->SaveToFile(path));
    ASSERT_TRUE(app->OpenDocumentFile(path));
    PumpPosted();
    auto* view = dynamic_cast<CSxwView*>(app->MainFrame()->ActiveScoreView());
    ASSERT_NE(view, nullptr);
    current = "LongTies";
    const QImage page = Printed(view);
    const int space = Metrics(view).StaveLineGap();
    const std::vector<SampleLine> lines = SampleStaveLines(page);
    ASSERT_GE(lines.size(), 10u);
    ASSERT_EQ(lines.size() % 5, 0u);
    // Ink in a box, the rows of stave lines left out.
    const auto inkIn = [&](int x0, int x1, int y0, int y1) {
        int ink = 0;
        for (int y = y0; y < y1; ++y) {
            if (std::any_of(lines.begin(), lines.end(), [y](const SampleLine& l) { return std::abs(y - l.y) <= 2; }))
                continue;
            for (int x = x0; x < x1; ++x)
                ink += IsInk(page, x, y) ? 1 : 0;
        }
        return ink;
    };
    for (std::size_t system = 0; system < lines.size() / 5; ++system) {
        SCOPED_TRACE(system);
        const SampleLine& top = lines[system * 5];
        // The B4 minims have their stems down and their ties above, near
        // the top line: the bow between the last note and the line's end.
        const int x0 = top.right - 2 * space;
        const int x1 = top.right - space / 2;
        EXPECT_GT(inkIn(x0, x1, top.y - 3 * space, top.y + space / 2), space / 2) << "the tie open to the line's end";
    }
}

// A part far above its stave moves the staves apart: the stave gets room
// above it for its notes' reach, the stave of middle notes above it keeps
// the least room, and on the page a blank band of rows separates the stave
// above from the high notes and their ledger lines.
TEST_F(EngravingSampleTests, HighNotesMoveTheStaveBelowClearOfTheStaveAbove)
{
    CSxwView* view = Open("HighNotes");
    ASSERT_NE(view, nullptr);
    // E7 stands 17 steps above the middle line, 13 beyond the top line:
    // with a space of air, 15 above the lower stave; nothing widens the
    // upper one, which keeps the score's margin.
    const std::unique_ptr<Score> built = BuildSampleScore("HighNotes");
    ASSERT_NE(built, nullptr);
    const ScoreStructure& structure = built->Structure();
    EXPECT_EQ(structure.StaveEntryAt(0)->Room(0), 0);
    EXPECT_EQ(structure.StaveEntryAt(0)->Room(1), 0);
    EXPECT_EQ(structure.StaveEntryAt(1)->Room(0), 0);
    EXPECT_EQ(structure.StaveEntryAt(1)->Room(1), 15);
    // The file has no place for a stave's own room: it carries the widest
    // as the margin, and the score read back keeps it around every stave.
    EXPECT_EQ(PrinterLayoutOf(view->GetScore())->StaveRoom().StaveMargin(), 15);
    const QImage page = Printed(view);
    const PageMetrics& m = Metrics(view);
    const int space = m.StaveLineGap();
    const std::vector<SampleLine> lines = SampleStaveLines(page);
    ASSERT_GE(lines.size(), 10u);
    // The high E stands 5.5 spaces above the lower stave's top line.
    ASSERT_GE(lines[5].y - lines[4].y, 6 * space);
    int blankRows = 0;
    int longestBlank = 0;
    for (int y = lines[4].y + 2; y < lines[5].y - 2; ++y) {
        bool ink = false;
        // Right of the system's joining line.
        for (int x = lines[0].left + space; x <= lines[0].right && !ink; ++x)
            ink = IsInk(page, x, y);
        blankRows = ink ? 0 : blankRows + 1;
        longestBlank = std::max(longestBlank, blankRows);
    }
    EXPECT_GE(longestBlank, space / 2) << "the high notes stand clear of the stave above";
}

// A justified line ends at its closing bar line: the stave lines of every
// system but the last stop where the bar line does, neither short of it nor
// beyond it.
TEST_F(EngravingSampleTests, ClosingBarLinesEndTheStaves)
{
    for (const char* name : { "Demo", "ChordNames", "Triplets" }) {
        SCOPED_TRACE(name);
        CSxwView* view = Open(name);
        ASSERT_NE(view, nullptr);
        const QImage page = Printed(view);
        const PageMetrics& m = Metrics(view);
        const std::vector<SampleLine> lines = SampleStaveLines(page);
        ASSERT_EQ(lines.size() % 5, 0u);
        int checked = 0;
        for (std::size_t i = 0; i + 4 < lines.size(); i += 5) {
            const int right = lines[i].right;
            if (right < m.RightEdge() - m.UnitX())
                continue; // the last system, not stretched
            // The bar line: the rightmost column inked from the top line to
            // the bottom line.
            int bar = -1;
            for (int x = right + m.UnitX(); x > right - 2 * m.UnitX() && bar < 0; --x) {
                bool full = true;
                for (int y = lines[i].y; y <= lines[i + 4].y && full; ++y)
                    full = IsInk(page, x, y);
                if (full)
                    bar = x;
            }
            ASSERT_GE(bar, 0) << "a closing bar line on stave " << i / 5;
            EXPECT_LE(right - bar, 1) << "the stave runs on past its closing bar line, stave " << i / 5;
            EXPECT_LE(bar - right, 1) << "the bar line stands past the stave's end, stave " << i / 5;
            ++checked;
        }
        EXPECT_GE(checked, 1) << "a stretched system";
    }
}

// A chord-symbol stave built by the score builder shows no clef, and long
// chord names, four to a bar, each stand clear of the next.
TEST_F(EngravingSampleTests, LongChordNamesStandApart)
{
    CSxwView* view = Open("ChordNames");
    ASSERT_NE(view, nullptr);
    Score* score = view->GetScore();
    ASSERT_EQ(score->Structure().StaveKind(0), 'C');
    STATE chords(score, 0);
    EXPECT_EQ(chords.CurrentClef(MoveForward).code, kClefNone) << "no clef on a chord-symbol stave";
    int names = 0;
    for (const LNK& cell : score->StrandAt(0))
        names += ItemIsChordSymbol(&cell.item.word) ? 1 : 0;
    ASSERT_EQ(names, 12);

    const QImage page = Printed(view);
    const PageMetrics& m = Metrics(view);
    const int space = m.StaveLineGap();
    const std::vector<SampleLine> lines = SampleStaveLines(page);
    ASSERT_GE(lines.size(), 5u);
    ASSERT_EQ(lines.size() % 5, 0u) << "only the melody's staves have lines";
    int runs = 0;
    for (std::size_t i = 0; i < lines.size(); i += 5) {
        // The chord names of a system stand above its melody stave, below
        // the music of the system before (or the title).
        const int top = i == 0 ? lines[i].y - 6 * space : std::max(lines[i].y - 6 * space, lines[i - 1].y + 4 * space);
        const int bottom = lines[i].y - 2 * space;
        // Symbols of one name stand closer than half a space.
        const auto band = SampleColumnRuns(page, top, bottom, m.LeftMargin() - space, m.RightEdge() + space, {}, space / 2);
        ASSERT_FALSE(band.empty()) << "chord names over system " << i / 5;
        EXPECT_GT(band.front().first, lines[i].left + 3 * space) << "nothing where a clef would stand";
        for (std::size_t k = 0; k + 1 < band.size(); ++k)
            EXPECT_GT(band[k + 1].first - (band[k].first + band[k].second), space / 2) << "names " << k << " and " << k + 1;
        runs += static_cast<int>(band.size());
    }
    EXPECT_EQ(runs, names) << "every name on its own, none running into the next";
}

// The piano piece's chords with seconds: the accidentals of a chord stand
// in columns (no two signs of notes less than a seventh apart share one),
// the long notes print without a stroke under them, and the dynamics and
// hairpins stand between the two staves, clear of both.
TEST_F(EngravingSampleTests, APianoPieceKeepsItsSignsApart)
{
    CSxwView* view = Open("PianoPiece");
    ASSERT_NE(view, nullptr);
    Score* score = view->GetScore();
    int chords = 0;
    for (const LNK& cell : score->StrandAt(0)) {
        std::vector<std::pair<int, int>> signs; // stave step, column
        for (const CPT* node = &cell; node != nullptr; node = node->next)
            if (ItemIsNote(&node->item.word) && ItemInfoDrAc(&node->item.info) != 0)
                signs.emplace_back(ItemStaveStep(&node->item.word, ClefFromCode(kClefTreble), ValuePair {}),
                    ItemInfoDrAc(&node->item.info));
        if (signs.size() < 2)
            continue;
        ++chords;
        for (std::size_t i = 0; i < signs.size(); ++i) {
            for (std::size_t j = i + 1; j < signs.size(); ++j) {
                if (std::abs(signs[i].first - signs[j].first) < 6) {
                    EXPECT_NE(signs[i].second, signs[j].second)
                        << "steps " << signs[i].first << " and " << signs[j].first << " share column " << signs[i].second;
                }
            }
        }
    }
    EXPECT_GE(chords, 2) << "two chords with two accidentals each";

    const QImage page = Printed(view);
    const PageMetrics& m = Metrics(view);
    const int space = m.StaveLineGap();
    const std::vector<SampleLine> lines = SampleStaveLines(page);
    ASSERT_GE(lines.size(), 10u);
    // Between the treble's lowest stems and the bass's highest, the
    // dynamics and hairpins of the first system.
    const auto marks = SampleColumnRuns(
        page, lines[4].y + 2 * space, lines[5].y - 2 * space, m.LeftMargin(), m.RightEdge(), {}, space / 2);
    EXPECT_GE(marks.size(), 3u) << "p, its crescendo, f and its diminuendo";
}

// The stories print with nothing drawn over a note, a rest or a signature of
// another item and nothing past a stave's end (the layout self-check; the
// alignment of the staves is checked by the alignment stories).
TEST_F(EngravingSampleTests, TheStoriesDrawNothingOverTheMusic)
{
    for (const char* name : { "PianoPiece", "LeadSheet", "Choir", "StringQuartet" }) {
        SCOPED_TRACE(name);
        CSxwView* view = Open(name);
        ASSERT_NE(view, nullptr);
        LayoutCheckOptions options;
        options.alignment = false;
        const auto faults = CheckScoreLayout(*view->GetScore(), options);
        EXPECT_TRUE(faults.empty()) << DescribeFaults(faults);
    }
}

// The layout self-check over the demo and every sample score as the program
// opens them: the staves of each system with their bar lines at one x,
// ending together, nothing past a stave's end. (Symbols over notes are
// reported by the check too; they are looked at by the drawing's own tests.)
TEST_F(EngravingSampleTests, EverySampleLinesUpInEverySystem)
{
    std::vector<std::string> names = SampleScoreNames();
    names.push_back("Demo");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        CSxwView* view = Open(name);
        ASSERT_NE(view, nullptr);
        LayoutCheckOptions options;
        options.overlaps = false;
        const auto faults = CheckScoreLayout(*view->GetScore(), options);
        EXPECT_TRUE(faults.empty()) << DescribeFaults(faults);
        view->parentWidget()->close();
        PumpPosted();
    }
}

// Chords with accidentals on thirds and seconds, on a grand stave and among
// semiquavers: the layout self-check finds no accidental touching another,
// a bar line or the note before it, and nothing over the music; the sign of
// column 1 stands clear of its heads.
TEST_F(EngravingSampleTests, ChordAccidentalsStandApart)
{
    for (const char* name : { "ChordAccidentals", "PianoPiece", "TimeChanges" }) {
        SCOPED_TRACE(name);
        CSxwView* view = Open(name);
        ASSERT_NE(view, nullptr);
        const auto faults = CheckScoreLayout(*view->GetScore());
        EXPECT_TRUE(faults.empty()) << DescribeFaults(faults);
        view->parentWidget()->close();
        PumpPosted();
    }
}
// A chord of quavers, stem up and stem down, has one flag, at its stem's
// tip: the pieces of the stem its other notes draw carry none.
TEST_F(EngravingSampleTests, AChordOfQuaversHasOneFlag)
{
    CSxwView* view = Open("ChordAccidentals");
    ASSERT_NE(view, nullptr);
    LayoutProbe probe;
    PrintScorePage(view, kSampleDpi, 0, &probe);
    // A stem's mark wider than half a millimetre holds a flag.
    const int stemWidth = kSampleDpi / 50;
    std::map<std::pair<int, int>, int> flags; // strand, cell
    for (const DrawnMark& m : probe.Marks())
        if (m.kind == DrawnKind::kStem && m.box.Width() > stemWidth)
            ++flags[{ m.strand, m.cell }];
    for (const auto& [cell, count] : flags)
        EXPECT_EQ(count, 1) << "strand " << cell.first << ", cell " << cell.second;
    EXPECT_EQ(flags.size(), 2u) << "the quaver chords of both hands, nothing else unbeamed";
}

// An up-stemmed quaver chord with a second at the top sets the upper head
// right of the stem, just where the flag hangs: the stem grows so that the
// flag (about three spaces deep) stands clear above that head.
TEST_F(EngravingSampleTests, AnUpStemsFlagClearsTheHeadSetRightOfIt)
{
    LayoutProbe probe;
    int space = 0;
    ASSERT_TRUE(ProbePrinted("ChordAccidentals", &probe, &space));
    // A stem's mark wider than a fifth of a space holds a flag.
    const int stemWidth = space / 5;
    int sideHeads = 0;
    for (const DrawnMark& flag : probe.Marks()) {
        if (flag.kind != DrawnKind::kStem || flag.box.Width() <= stemWidth)
            continue;
        const auto ofChord = [&flag](const DrawnMark& m) {
            return m.kind == DrawnKind::kNote && m.strand == flag.strand && m.cell == flag.cell;
        };
        // Up stems only: an up stem ends at its lowest head, a down stem
        // reaches below it.
        int lowest = 0;
        for (const DrawnMark& head : probe.Marks())
            if (ofChord(head))
                lowest = std::max(lowest, head.box.bottom);
        if (flag.box.bottom > lowest)
            continue;
        for (const DrawnMark& head : probe.Marks()) {
            // A side head stands right of the stem, where the flag's box
            // starts.
            if (!ofChord(head) || head.box.CenterPoint().x <= flag.box.left)
                continue;
            ++sideHeads;
            EXPECT_GE(head.box.top - flag.box.top, 7 * space / 2)
                << "strand " << flag.strand << ", cell " << flag.cell << ": the flag's top " << flag.box.top
                << ", the side head's top " << head.box.top;
        }
    }
    EXPECT_GE(sideHeads, 1) << "the sample's bass quaver chord has a head right of its up stem";
}

// An upbeat bar on a grand stave: the empty places after its crotchet take
// no room, so the bar is only as wide as its crotchet needs: the crotchet
// stands as far from the first bar line as the crotchet that ends a full
// bar stands from its bar line, in both staves alike (one x for each bar
// line).
TEST_F(EngravingSampleTests, AnUpbeatBarIsNarrowerThanAFullBar)
{
    CSxwView* view = Open("Upbeat");
    ASSERT_NE(view, nullptr);
    Score* score = view->GetScore();
    std::vector<int> barlines[2];
    for (int strand = 0; strand < 2; ++strand) {
        SCOPED_TRACE(strand);
        // The positions of the time signature and of the first three bar
        // lines, and of the note before each bar line.
        std::vector<int> marks;
        std::vector<int> lastNotes;
        int position = 0;
        int note = -1;
        for (const LNK& cell : score->StrandAt(strand)) {
            position += CellStoredDuration(&cell);
            if (CellHasNote(&cell))
                note = position;
            if (CellFindItem(&cell, ItemIsTimeSignature) != nullptr || CellHasMainBarline(&cell)) {
                marks.push_back(position);
                lastNotes.push_back(note);
            }
            if (marks.size() == 4)
                break;
        }
        ASSERT_EQ(marks.size(), 4u);
        const int upbeat = marks[1] - marks[0];
        const int full = marks[2] - marks[1];
        EXPECT_LT(upbeat * 3, full * 2) << "upbeat bar " << upbeat << ", full bar " << full;
        EXPECT_EQ(marks[1] - lastNotes[1], marks[2] - lastNotes[2])
            << "the upbeat's crotchet keeps a crotchet's room before the bar line, no more";
        barlines[strand] = { marks.begin() + 1, marks.end() };
    }
    EXPECT_EQ(barlines[0], barlines[1]);
    LayoutCheckOptions options;
    options.overlaps = false;
    const auto faults = CheckScoreLayout(*score, options);
    EXPECT_TRUE(faults.empty()) << DescribeFaults(faults);
}
// Bars too wide for a line even alone (40 demisemiquavers in 5/4, over a
// semibreve and a crotchet in the bass): each stands
// on a line by itself and is squeezed onto the stave, the last line too, so
// its closing bar line ends the stave and nothing runs past it.
TEST_F(EngravingSampleTests, ABarWiderThanTheLineIsSqueezedOntoIt)
{
    using namespace demo;
    constexpr int kDemisemiquaverValue = 6;
    const int kRun[] = { C4, D4, E4, F4, G4, A4, B4, C5, D5, E5, F5, G5, C5 + 9, C5 + 11 };
    const auto hand = [&](DemoStrand& s, int h) {
        for (int bar = 0; bar < 3; ++bar) {
            if (h == 1) {
                s.Note({ C3 }, 1).Note({ G3 }, kCrotchetValue);
            } else if (bar == 1) {
                for (int q = 0; q < 5; ++q)
                    s.Note({ C5 }, kCrotchetValue);
            } else {
                for (int i = 0; i < 40; ++i)
                    s.Note({ kRun[i % 14] }, kDemisemiquaverValue);
            }
            s.Bar();
        }
    };
    std::unique_ptr<Score> score = BuildPianoPiece("Overfull bars", hand, 5);
    ASSERT_NE(score, nullptr);
    PrinterPageLayout* layout = PrinterLayoutOf(score.get());
    ASSERT_NE(layout, nullptr);
    layout->UseDevice(PdfDeviceCaps());
    score->UpdatePageCount();
    score->UpdateLineCount();
    const PageMetrics& metrics = layout->Metrics();
    const int last = metrics.LineTableCount() - 1;
    EXPECT_EQ(last, 2) << "each overfull bar on a line of its own, and no line of no music after the last";
    for (const int line : { 0, 2 }) {
        SCOPED_TRACE(line);
        EXPECT_GT(metrics.LineNaturalWidth(line), metrics.LineAvailableWidth(line)) << "the bar does not fit";
    }
    const auto faults = CheckScoreLayout(*score);
    for (const LayoutFault& fault : faults)
        EXPECT_NE(fault.kind, LayoutFault::Kind::kPastStaveEnd) << fault.description;
    for (const LayoutFault& fault : faults)
        EXPECT_NE(fault.kind, LayoutFault::Kind::kStaveEndsApart) << fault.description;
    for (const LayoutFault& fault : faults)
        EXPECT_NE(fault.kind, LayoutFault::Kind::kStavePastFinalBar) << fault.description;
    EXPECT_TRUE(faults.empty()) << DescribeFaults(faults);
}

// A piano's two hands whose last bar ends apart, as a file's tracks often
// do: the left hand writes the whole bar, the right hand only its first
// note and no closing bar line. Closing the music fills the right hand's
// bar with rests and ends both staves on one final bar line, with the
// rests and the last notes their room before it: a rest's full note width
// and no more than the notes of a bar elsewhere take.
TEST_F(EngravingSampleTests, StavesThatEndApartCloseOnOneFinalBarline)
{
    using namespace demo;
    std::unique_ptr<Score> score = BuildPianoPiece("Ends apart", [](DemoStrand& s, int v) {
        for (int bar = 0; bar < 2; ++bar) {
            const int pitch = v == 0 ? C5 : C3;
            s.Note({ pitch }, kCrotchetValue).Note({ pitch }, kCrotchetValue).Note({ pitch }, kCrotchetValue);
            if (v == 0 && bar == 1) {
                s.Note({ pitch }, kSemiquaverValue);
                continue;
            }
            for (int q = 0; q < 4; ++q)
                s.Note({ pitch }, kSemiquaverValue);
            if (bar == 0)
                s.Bar();
        }
    });
    ASSERT_NE(score, nullptr);
    // Per strand: the position of each main bar line, and of the last timed
    // cell before the final one.
    std::vector<std::vector<int>> bars(2);
    std::vector<int> lastTimed(2, -1);
    std::vector<int> steps[2];
    for (int s = 0; s < 2; ++s) {
        int position = 0;
        for (const LNK& cell : score->StrandAt(s)) {
            position += CellStoredDuration(&cell);
            if (CellHasMainBarline(&cell))
                bars[static_cast<std::size_t>(s)].push_back(position);
            else if (CellDuration(&cell) > 0) {
                lastTimed[static_cast<std::size_t>(s)] = position;
                steps[s].push_back(CellStoredDuration(&cell));
            }
        }
    }
    ASSERT_EQ(bars[0].size(), 2u) << "the right hand is closed by a bar line of its own";
    EXPECT_EQ(bars[0], bars[1]) << "both hands end on one bar line";
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        const int room = bars[static_cast<std::size_t>(s)].back() - lastTimed[static_cast<std::size_t>(s)];
        EXPECT_GE(room, NoteWidthTenths) << "the last note or rest clear of the final bar line";
        for (const int step : steps[s])
            EXPECT_LE(step, 3 * NoteWidthTenths + DurationRoomTenths(64)) << "no gap wider than a semibreve's";
    }
    // Printed, nothing runs past the system's end and its stave lines stop
    // at the final bar line.
    LayoutCheckOptions options;
    options.overlaps = false;
    const auto faults = CheckScoreLayout(*score, options);
    EXPECT_TRUE(faults.empty()) << DescribeFaults(faults);
}

// Systems keep clear of each other and of the page edges: what is drawn
// with a system (stems, beams, multiplet numbers, phrase marks, dynamics,
// chord names, tempo marks, texts) stands on the page, and between two
// systems of a page a band of at least a space separates the lowest thing
// of the upper one from the highest thing of the lower one.
TEST_F(EngravingSampleTests, SystemsStandApartWithEverythingTheyDraw)
{
    for (const char* name : { "Demo", "Triplets", "PhrasesAcrossLines", "PianoPiece", "LeadSheet",
             "Choir", "StringQuartet", "ChordNames" }) {
        SCOPED_TRACE(name);
        LayoutProbe probe;
        int space = 0;
        ASSERT_TRUE(ProbePrinted(name, &probe, &space));
        // The extent of each system of each page (page texts and stave
        // names left out).
        std::map<std::pair<int, int>, CRect> systems;
        for (const DrawnMark& m : probe.Marks()) {
            if (m.line < 0 || m.kind == DrawnKind::kPageText || m.box.IsRectEmpty())
                continue;
            EXPECT_GE(m.box.top, 0) << DrawnKindName(m.kind) << " above the page, system " << m.line + 1;
            EXPECT_LE(m.box.bottom, probe.PageHeight()) << DrawnKindName(m.kind) << " below the page";
            if (m.kind == DrawnKind::kStaveName)
                continue;
            CRect& r = systems[{ m.page, m.line }];
            r = r.IsRectEmpty() ? m.box : CRect(std::min(r.left, m.box.left), std::min(r.top, m.box.top),
                                                   std::max(r.right, m.box.right), std::max(r.bottom, m.box.bottom));
        }
        int pairs = 0;
        for (auto it = systems.begin(); it != systems.end(); ++it) {
            const auto next = std::next(it);
            if (next == systems.end() || next->first.first != it->first.first)
                continue;
            ++pairs;
            EXPECT_GE(next->second.top - it->second.bottom, space)
                << "page " << it->first.first + 1 << ": system " << it->first.second + 1 << " reaches down to "
                << it->second.bottom << ", the next one up to " << next->second.top;
        }
        EXPECT_GE(pairs, 1) << "two systems on a page";
    }
}

// Accidentals after notes on ledger lines, above the treble stave and below
// the bass stave, among semiquavers and crotchets, and after a quaver whose
// flag hangs beside the sign: each sign stands clear of the ledger lines
// and the flag of the note before it (they reach out beyond its head), and
// nothing else of the layout is at fault.
TEST_F(EngravingSampleTests, AccidentalsStandClearOfTheLedgerLinesAndFlagsBeforeThem)
{
    using namespace demo;
    std::unique_ptr<Score> score = BuildPianoPiece("Ledger lines and flags", [](DemoStrand& s, int v) {
        // The bass three octaves lower: its runs go below the bass stave.
        const int b = v == 0 ? 0 : -36;
        // A quaver with its stem up, alone in its beat, and a sign a step
        // above it on the next beat (G4 and A flat; B2 and C sharp).
        const int flagged = v == 0 ? G4 : B2;
        const int withSign = v == 0 ? G4 + 1 : B2 + 2;
        for (int bar = 0; bar < 2; ++bar) {
            if (bar == 0) {
                s.Note({ b + 24 }, kSemiquaverValue).Note({ b + 22 }, kSemiquaverValue);
                s.Note({ b + 21 }, kSemiquaverValue).Note({ b + 20 }, kSemiquaverValue);
                s.Note({ b + 26 }, kSemiquaverValue).Note({ b + 25 }, kSemiquaverValue);
                s.Note({ b + 24 }, kSemiquaverValue).Note({ b + 23 }, kSemiquaverValue);
            } else {
                s.Note({ b + 24 }, kCrotchetValue).Note({ b + 22 }, kCrotchetValue);
            }
            s.Rest(kQuaverValue).Note({ flagged }, kQuaverValue);
            s.Note({ withSign }, kQuaverValue).Rest(kQuaverValue).Bar();
        }
        s.Note({ b + 12 + 24 * v }, kCrotchetValue).Note({ b + 13 + 24 * v }, kCrotchetValue);
        s.Note({ b + 12 + 24 * v }, kMinimValue).Bar();
    });
    ASSERT_NE(score, nullptr);
    // The signs are there to keep clear of something: every bar of both
    // hands holds some.
    int signs = 0;
    for (int s = 0; s < 2; ++s)
        for (const LNK& cell : score->StrandAt(s))
            for (const CPT* node = &cell; node != nullptr; node = node->next)
                if (ItemIsNote(&node->item.word) && ItemInfoDrAc(&node->item.info) != 0)
                    ++signs;
    EXPECT_GE(signs, 12);
    const auto faults = CheckScoreLayout(*score);
    EXPECT_TRUE(faults.empty()) << DescribeFaults(faults);
}

// Only the lower stave has signs after ledger-line notes and after a
// flagged quaver; the upper stave plays plain semiquavers at the same
// times. The room the signs need moves their cells right on both staves
// together: no sign touches, and the bar lines still meet.
TEST_F(EngravingSampleTests, SignsOfOneStaveMoveTheCellsOfEveryStave)
{
    using namespace demo;
    std::unique_ptr<Score> score = BuildPianoPiece("Signs below", [](DemoStrand& s, int hand) {
        for (int bar = 0; bar < 3; ++bar) {
            if (hand == 0) {
                for (int i = 0; i < 12; ++i)
                    s.Note({ E5 }, kSemiquaverValue);
                s.Note({ D5 }, kQuaverValue).Note({ C5 }, kQuaverValue).Bar();
                continue;
            }
            for (const int pitch : { -36, -34, -35, -33, -36, -37, -36, -35, -24, -22, -23, -21 })
                s.Note({ pitch }, kSemiquaverValue);
            s.Note({ B2 }, kQuaverValue).Note({ B2 + 2 }, kQuaverValue).Bar(); // B and C sharp
        }
    });
    ASSERT_NE(score, nullptr);
    const auto faults = CheckScoreLayout(*score);
    EXPECT_TRUE(faults.empty()) << DescribeFaults(faults);
}

// A line that starts with a time change: the closing bar line of the line
// before draws the new signature at the next line's start. What it draws
// there belongs to that line, so no bar line of the layout reaches across
// two lines (the self-check took such a mark for a bar line through the
// music of the whole line and found every accidental in it touching).
TEST_F(EngravingSampleTests, ABarLineAtALineBreakDrawsTheNextLinesStartAsThatLines)
{
    CSxwView* view = Open("TimeChanges");
    ASSERT_NE(view, nullptr);
    Score& score = *view->GetScore();
    auto* layout = dynamic_cast<PrinterPageLayout*>(score.PageLayout());
    ASSERT_NE(layout, nullptr);
    ASSERT_GE(layout->Metrics().LineTableCount(), 2) << "the changes need more than one line";
    const int unit = layout->Drawer().Metrics().UnitX();
    const LayoutProbe probe = ProbeLayout(layout->Drawer(), layout->PageCount(), kSampleDpi);
    int barlines = 0;
    int lineStartSignatures = 0;
    for (const DrawnMark& m : probe.Marks()) {
        if (m.kind == DrawnKind::kBarline) {
            ++barlines;
            EXPECT_LT(m.box.Width(), 3 * unit) << "bar line of line " << m.line << " stave " << m.stave << ": "
                                                << m.box.left << ".." << m.box.right;
        }
        if (m.kind == DrawnKind::kSignature && m.cell >= 0 && m.line > 0)
            ++lineStartSignatures;
    }
    EXPECT_GT(barlines, 8);
    EXPECT_GT(lineStartSignatures, 0);
    const auto faults = CheckScoreLayout(score);
    EXPECT_TRUE(faults.empty()) << DescribeFaults(faults);
}
