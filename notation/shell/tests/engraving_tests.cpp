// The drawn page measured from its pixels: the demo score drawn by its
// layout drawer through the raster back end at printer resolution, and by
// the view on screen. Thresholds come from engraving practice: a notehead is
// one stave space high, stems about three and a half spaces long, the
// music fills the stave column.
#include "data/demo/demo_score.h"
#include "fontlib/sxw_font_api.h"
#include "notation/cursor/move_flags.h"
#include "notation/cursor/state.h"
#include "notation/score/score.h"
#include "notation/render/device_caps.h"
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
#include <QTest>

#include "platform/profile/profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace {

bool Ink(const QImage& image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

using StaveLine = InkLine;

// Vertical dark runs (length, x) inside [top, bottom) of the columns.
std::vector<int> VerticalRuns(const QImage& image, int top, int bottom, int minLength)
{
    std::vector<int> runs;
    for (int x = 0; x < image.width(); ++x) {
        int run = 0;
        for (int y = top; y <= bottom; ++y) {
            if (y < bottom && Ink(image, x, y)) {
                ++run;
                continue;
            }
            if (run >= minLength)
                runs.push_back(run);
            run = 0;
        }
    }
    return runs;
}

// Widths of the groups of inked columns of a stave band from x0 on (stave
// line rows left out), up to `count` groups: glyphs that touch make one group.
std::vector<std::pair<int, int>> InkGroups(const QImage& image, const StaveLine* five, int space, int x0, int count)
{
    std::vector<std::pair<int, int>> groups;
    const int top = five[0].y - 3 * space;
    const int bottom = five[4].y + 3 * space;
    const auto onLine = [&](int y) {
        for (int i = 0; i < 5; ++i)
            if (std::abs(y - five[i].y) <= space / 8 + 1) // a stave line's thickness
                return true;
        return false;
    };
    // The system's opening line (a stroke through the whole stave) is left out.
    const auto fullHeight = [&](int x) {
        for (int y = five[0].y; y <= five[4].y; ++y)
            if (!Ink(image, x, y))
                return false;
        return true;
    };
    while (x0 < image.width() && fullHeight(x0))
        ++x0;
    int start = -1;
    for (int x = x0; x < image.width() && static_cast<int>(groups.size()) < count; ++x) {
        bool ink = false;
        for (int y = std::max(0, top); y < std::min(image.height(), bottom) && !ink; ++y)
            ink = !onLine(y) && Ink(image, x, y);
        if (ink && start < 0)
            start = x;
        else if (!ink && start >= 0) {
            groups.emplace_back(start, x - start);
            start = -1;
        }
    }
    return groups;
}

class EngravingTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellTestApp();
        ResetProfile();
        root = FreshFolder("engraving");
        demo = (root / "Demo.sx").string();
        app = std::make_unique<TestApplication>(root);
        ASSERT_TRUE(app->InitInstance({}));
        ASSERT_TRUE(WriteDemoScore(demo));
        frame = app->MainFrame();
        PumpPosted();
        ASSERT_TRUE(app->OpenDocumentFile(demo));
        PumpPosted();
        view = dynamic_cast<CSxwView*>(frame->ActiveScoreView());
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        if (app)
            app->ExitInstance();
        app.reset();
    }

    // Page `page` of the score drawn by its layout drawer on an A4 raster
    // page at `dpi`.
    QImage PrintedPage(int dpi, int page = 0) { return PrintScorePage(view, dpi, page); }

    std::filesystem::path root;
    std::string demo;
    DialogRecorder dialogs;
    std::unique_ptr<TestApplication> app;
    CMainFrame* frame = nullptr;
    CSxwView* view = nullptr;
};

TEST_F(EngravingTests, ThePrintedDemoIsSetAtItsSizeAndFillsTheStaveColumn)
{
    for (const int dpi : { 300, 600 }) {
        SCOPED_TRACE(dpi);
        const QImage page = PrintedPage(dpi);
        PrinterPageLayout* layout = PrinterLayoutOf(view->GetScore());
        const PageMetrics& m = layout->Drawer().Metrics();
        const int space = m.StaveLineGap();
        // A 20-point stave: four spaces of about 1.76 mm.
        EXPECT_NEAR(space, 20.0 / 72 * dpi / 4, 0.1 * space);

        const std::vector<StaveLine> lines = LongHorizontalLines(page, page.width() / 3);
        ASSERT_GE(lines.size(), 10u) << "two five-line staves at least";
        // Stave lines come in fives, one space apart.
        for (std::size_t i = 0; i + 4 < lines.size(); i += 5)
            for (std::size_t j = i + 1; j < i + 5; ++j)
                EXPECT_NEAR(lines[j].y - lines[j - 1].y, space, 1) << "line " << j;
        // Every stave but the last system's runs through the whole stave
        // column, within its margins.
        const int columnLeft = m.LeftMargin();
        const int columnRight = m.RightEdge();
        EXPECT_GT(columnRight - columnLeft, page.width() * 7 / 10) << "the column is most of the page";
        ASSERT_GE(lines.size(), 20u) << "the demo sets on two systems";
        for (std::size_t i = 0; i + 10 < lines.size(); ++i) {
            EXPECT_NEAR(lines[i].left, columnLeft, 2) << "line " << i;
            EXPECT_NEAR(lines[i].right, columnRight - 1, 2) << "line " << i;
        }
        // Nothing of a system (bar lines included) stands right of its staves.
        for (std::size_t s = 0; s + 4 < lines.size(); s += 5) {
            const StaveLine& last = lines[s];
            for (int x = last.right + 2; x < std::min(page.width(), last.right + 3 * space); ++x) {
                int ink = 0;
                for (int y = lines[s].y; y <= lines[s + 4].y; ++y)
                    ink += Ink(page, x, y) ? 1 : 0;
                EXPECT_LT(ink, space) << "a stroke right of stave " << s / 5 << " at x " << x << " (edge "
                                      << last.right << ")";
            }
        }
        for (const StaveLine& line : lines) {
            EXPECT_GE(line.left, columnLeft - space) << "nothing left of the column";
            EXPECT_LE(line.right, columnRight + space) << "nothing right of the column";
        }

        // Clef, time signature and first note stand apart: at the start of
        // each system the clef is one group no wider than three spaces, then
        // (system 1) the time signature.
        const int unitX = m.UnitX();
        const auto first = InkGroups(page, &lines[0], space, columnLeft, 2);
        ASSERT_EQ(first.size(), 2u);
        EXPECT_LE(first[0].second, 3 * space) << "the clef alone";
        EXPECT_LE(first[1].second, 2 * space) << "the time signature alone";
        if (lines.size() >= 15) {
            // System 2 opens with its clef alone, then its first chord (the
            // key and time changes come inside system 3).
            const auto second = InkGroups(page, &lines[10], space, columnLeft, 2);
            ASSERT_EQ(second.size(), 2u);
            EXPECT_LE(second[0].second, 3 * space) << "the clef alone";
            EXPECT_LE(second[1].second, 2 * space) << "the first chord alone";
        }
        // Middle C in the treble stave's first bar stands on a ledger line: a
        // short stroke one space below the bottom line, a little wider than a head.
        {
            const int y = lines[4].y + space;
            int longest = 0;
            int run = 0;
            for (int x = first[1].first + first[1].second; x < columnLeft + 20 * unitX; ++x) {
                run = (Ink(page, x, y) || Ink(page, x, y - 1) || Ink(page, x, y + 1)) ? run + 1 : 0;
                longest = std::max(longest, run);
            }
            EXPECT_GE(longest, unitX) << "a ledger line under middle C";
            EXPECT_LE(longest, 2 * unitX);
        }

        // The noteheads are one space high (within 10 %).
        const CRect head = layout->Drawer().SymbolRectAt(4, 0, POINT { 0, 0 });
        EXPECT_NEAR(head.Height(), space, 0.1 * space + 1);

        // Stems: vertical strokes between 3 and 4.2 spaces, one per stemmed
        // note or chord (the demo has more than 40).
        const int top = lines.front().y - 6 * space;
        const int bottom = lines.back().y + 6 * space;
        std::vector<int> runs = VerticalRuns(page, std::max(0, top), std::min(page.height(), bottom), space * 5 / 2);
        const auto stems = std::count_if(runs.begin(), runs.end(),
            [space](int r) { return r >= 3 * space - 2 && r <= 21 * space / 5; });
        EXPECT_GE(stems, 40) << "stem strokes (counted per pixel column)";
    }
}

// Stems as published music sets them: a single note or chord points down
// when its notes lie above the middle line on balance (a note on the line
// too) and up when below; a beamed group takes one direction for all its
// notes by the balance of the whole group. Checked on the formatted items
// of both staves of the demo, which must show both directions on each.
TEST_F(EngravingTests, StemsPointAwayFromTheMiddleLine)
{
    Score* score = view->GetScore();
    ASSERT_NE(score, nullptr);
    for (int strand = 0; strand < 2; ++strand) {
        SCOPED_TRACE(strand);
        STATE w(score, strand);
        ASSERT_TRUE(w.MoveToStart(strand));
        int up = 0;
        int down = 0;
        int groups = 0;
        for (int guard = 0; guard < 1000 && !w.AtEndOfPart(); ++guard) {
            if (w.HasPitchedNote()) {
                const int join = w.TailJoinState();
                if (join == 1) {
                    // The group's cells up to its last (state 2).
                    std::vector<STATE> cells { w };
                    int sum = w.CellStaveStepSum();
                    STATE g = w;
                    while (g.TailJoinState() != 2 && !g.AtEndOfPart()) {
                        const int index = g.CellIndex();
                        g.StepForward(MoveCurrentStrandOnly);
                        if (g.CellIndex() == index)
                            break;
                        if (g.HasPitchedNote()) {
                            cells.push_back(g);
                            sum += g.CellStaveStepSum();
                        }
                    }
                    const int expected = sum < 0 ? 1 : 0;
                    for (const STATE& c : cells)
                        EXPECT_EQ(c.StemUp(), expected) << "group at cell " << w.CellIndex() << " (balance " << sum
                                                        << "), note at cell " << c.CellIndex();
                    ++groups;
                    (expected == 1 ? up : down) += 1;
                } else if (join == 0) {
                    const int sum = w.CellStaveStepSum();
                    const int expected = sum < 0 ? 1 : 0;
                    EXPECT_EQ(w.StemUp(), expected) << "cell " << w.CellIndex() << " (balance " << sum << ")";
                    (expected == 1 ? up : down) += 1;
                }
            }
            const int index = w.CellIndex();
            w.StepForward(MoveCurrentStrandOnly);
            if (w.CellIndex() == index)
                break;
        }
        EXPECT_GE(groups, 1) << "the demo has beamed groups on both staves";
        EXPECT_GE(up, 3);
        EXPECT_GE(down, 3);
    }
}

TEST_F(EngravingTests, TheScreenShowsTheMusicFontAndZoomChangesIt)
{
    const CScoreDrawer& drawer = view->Drawer();
    EXPECT_EQ(drawer.MusicFontId(), 1) << "the application's scalable music font, not the bitmap one";
    const int before = drawer.Metrics().UnitY();
    EXPECT_EQ(before, CSxwView::kDefaultScreenMusicSize);
    const CRect head = drawer.SymbolRectAt(4, 0, POINT { 0, 0 });
    EXPECT_NEAR(head.Height(), drawer.Metrics().StaveLineGap(), 1) << "a notehead is one space high";

    view->resize(900, 600);
    view->PaintNow();
    const QImage& surface = view->Surface();
    // SX_ENGRAVING_PNG_DIR keeps what the view drew, for looking at.
    if (const char* dir = std::getenv("SX_ENGRAVING_PNG_DIR"))
        surface.save(QString::fromUtf8(dir) + QStringLiteral("/screen-100.png"));
    const std::vector<StaveLine> lines = LongHorizontalLines(surface, surface.width() / 3);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_NEAR(lines[1].y - lines[0].y, 2 * before, 1) << "stave lines one space apart on screen";

    ASSERT_TRUE(view->ZoomStep(1));
    ASSERT_TRUE(view->ZoomStep(1));
    ASSERT_TRUE(view->ZoomStep(1));
    const int after = view->Drawer().Metrics().UnitY();
    EXPECT_GT(after, before);
    EXPECT_EQ(view->Drawer().MusicFontId(), 1);
    const CRect bigger = view->Drawer().SymbolRectAt(4, 0, POINT { 0, 0 });
    if (const char* dir = std::getenv("SX_ENGRAVING_PNG_DIR")) {
        view->PaintNow();
        view->Surface().save(QString::fromUtf8(dir) + QStringLiteral("/screen-zoomed.png"));
    }
    EXPECT_NEAR(bigger.Height(), view->Drawer().Metrics().StaveLineGap(), 0.1 * after * 2 + 1);
    EXPECT_GT(bigger.Height(), head.Height()) << "zoom changes the font";

}

// Zoom in (Shift+F7) and Zoom out (F7) step the screen size by 3/2 and 3/4,
// drawing with the bitmap music font below size 3 and the scalable one from
// 3 on, and stop at their ends (in from 10 or more, out from 2).
TEST_F(EngravingTests, ZoomKeysStepTheSizeAndSwitchTheFontAtThree)
{
    ASSERT_TRUE(view->SetScreenMusicFont(SxwFontIdDefault(0), 2));
    using Shown = std::pair<int, int>; // size, font id
    const auto zoom = [this](Qt::KeyboardModifiers mods) {
        QTest::keyClick(view, Qt::Key_F7, mods);
        PumpPosted();
        return Shown { view->Drawer().Metrics().UnitY(), view->Drawer().MusicFontId() };
    };
    const int bitmap = SxwFontIdDefault(0);
    const int scalable = SxwFontIdDefault(1);
    ASSERT_NE(bitmap, scalable);
    std::vector<Shown> in;
    for (int i = 0; i < 6; ++i)
        in.push_back(zoom(Qt::ShiftModifier));
    EXPECT_EQ(in, (std::vector<Shown> { { 3, scalable }, { 4, scalable }, { 6, scalable }, { 9, scalable },
                      { 13, scalable }, { 13, scalable } }));
    std::vector<Shown> out;
    for (int i = 0; i < 6; ++i)
        out.push_back(zoom(Qt::NoModifier));
    EXPECT_EQ(out, (std::vector<Shown> { { 9, scalable }, { 6, scalable }, { 4, scalable }, { 3, scalable },
                       { 2, bitmap }, { 2, bitmap } }));
}

TEST_F(EngravingTests, PrintingLaysTheScoreOutForTheDevicePrintedOn)
{
    PrinterPageLayout* layout = PrinterLayoutOf(view->GetScore());
    const CDeviceCaps pdf = PdfDeviceCaps();
    ASSERT_GT(pdf.horzRes, 0);
    EXPECT_EQ(layout->Printer().horzRes, pdf.horzRes) << "without a printer the PDF device is the printer";
    EXPECT_EQ(layout->Printer().logPixelsY, pdf.logPixelsY);
    const QImage page = PrintedPage(150);
    EXPECT_EQ(layout->Printer().logPixelsY, 150);
    EXPECT_EQ(layout->Drawer().Metrics().PageWidth(), page.width());
}

// The print switch on a file that is no score, and on a score whose bar
// count asks for more values than its line holds (it once printed, without
// its title and clefs, and ended with success): an error naming the file,
// a failure status, no PDF.
TEST_F(EngravingTests, PrintingAFileThatIsNoScoreEndsWithAnError)
{
    const std::filesystem::path junk = root / "junk.sx";
    std::ofstream(junk) << "this is no score";
    std::ifstream in(demo, std::ios::binary);
    std::string score((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t bars = score.find("\nBARS:");
    ASSERT_NE(bars, std::string::npos);
    score.replace(bars + 1, score.find('\r', bars) - bars - 1, "BARS:      2000000000 ");
    const std::filesystem::path damaged = root / "bars.sx";
    std::ofstream(damaged, std::ios::binary) << score;
    for (const std::filesystem::path& file : { junk, damaged }) {
        dialogs.messages.clear();
        app->ExitInstance();
        app.reset();
        app = std::make_unique<TestApplication>(root);
        app->InitInstance({ "/p", file.string() });
        if (app->MainFrame() != nullptr)
            PumpUntil([&] { return !app->MainFrame()->isVisible(); }, 5000);
        EXPECT_EQ(app->ExitStatus(), 1) << file;
        ASSERT_FALSE(dialogs.messages.empty()) << file << ": the reason was given";
        EXPECT_NE(dialogs.messages.front().find(file.filename().string()), std::string::npos)
            << dialogs.messages.front();
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(file).replace_extension(".pdf"))) << file;
    }
}

// A print from the command line edits nothing: it keeps no backup copy of
// the score it prints (nor of any untitled one), and writes the settings
// once, when it ends.
TEST_F(EngravingTests, PrintingKeepsNoBackupAndWritesTheSettingsOnce)
{
    app->ExitInstance();
    app.reset();
    // A first run: every setting is new.
    ASSERT_NE(DefaultProfile(), nullptr);
    std::filesystem::remove(DefaultProfile()->FilePath());
    app = std::make_unique<TestApplication>(root);
    app->InitInstance({ "/p", demo });
    ASSERT_NE(app->MainFrame(), nullptr);
    PumpUntil([&] { return !app->MainFrame()->isVisible(); }, 5000);
    const std::string backups = app->FolderPath(7);
    app->ExitInstance();

    EXPECT_EQ(app->ExitStatus(), 0);
    ASSERT_NE(DefaultProfile(), nullptr);
    EXPECT_EQ(DefaultProfile()->StoreCount(), 1u) << "the settings are written once";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(backups, error))
        EXPECT_NE(entry.path().filename().string().front(), '~') << "a backup was written: " << entry.path();
    app.reset();
}

} // namespace
