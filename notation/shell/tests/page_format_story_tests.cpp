// The page format sheet on the real main window (offscreen): the vertical
// spacing pages opened from the page's context menu and the music font page
// from the Layout menu re-plan the pages, clear the undo history, and
// survive save and reopen.
#include "notation/commands/stave_spacing_offer.h"
#include "notation/dialogs/new_score_dialog.h"
#include "notation/dialogs/property_sheet.h"
#include "notation/dialogs/sheets/horizontal_margins_page.h"
#include "notation/dialogs/sheets/music_font_page.h"
#include "notation/dialogs/sheets/page_format_work.h"
#include "notation/dialogs/sheets/page_size_page.h"
#include "notation/dialogs/sheets/units_combo.h"
#include "notation/dialogs/sheets/vertical_spacing_page.h"
#include "notation/score/score.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/page_format_command.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/structure_sizes_dialog.h"
#include "notation/shell/sxw_view.h"
#include "notation/shell/unit_formatter.h"
#include "platform/ui/command_actions.h"
#include "platform/ui/control_id.h"
#include "platform/ui/message_box.h"
#include "shell_test_support.h"
#include "story_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

class PageFormatStoryTests : public StoryFixture {
protected:
    PageFormatStoryTests()
        : StoryFixture("page_format_story")
    {
    }
    void TearDown() override
    {
        answer = nullptr; // closing asks to save the changed score: No
        boxAnswer = kAnswerNo;
        StoryFixture::TearDown();
    }
    // Three staves in a new score: a few systems to a page.
    int AnswerDialog(QDialog& dialog) override { return AnswerShownDialogs(dialog, QStringLiteral("3"), answer); }

    // A new score of three staves with enough rests for several pages.
    CSxwView* FilledScore()
    {
        Trigger(cmd::FileNew);
        auto* view = dynamic_cast<CSxwView*>(frame->ActiveScoreView());
        if (view == nullptr)
            return nullptr;
        view->parentWidget()->resize(900, 600);
        PumpPosted();
        for (int i = 0; i < 160; ++i)
            QTest::keyClick(view, Qt::Key_Space);
        PumpPosted();
        return view;
    }
    static PrinterPageLayout& Layout(CSxwView* view) { return *PrinterLayoutOf(view->GetScore()); }
    // The score's plan recomputed for its present structure.
    static PageMetrics PlanOf(CSxwView* view)
    {
        PageMetrics plan;
        plan.CopyFor(Layout(view).Metrics(), view->GetScore());
        return plan;
    }
    // Pages as the plan says: the first page's systems, then the later pages'.
    static int PlannedPages(const PageMetrics& m, int lines)
    {
        // A system printed in parts takes a page for each part.
        const int first = m.SystemsOnPage(0);
        const int later = m.SystemsOnPage(1);
        return (lines <= first ? 1 : 1 + (lines - first + later - 1) / later) * m.SystemParts();
    }

    std::function<void(QDialog&)> answer;
};

// A client point of the view in the band below the music of a first
// (later = false) or later page, scrolling down half a screen at a time.
std::optional<QPoint> PointBelowMusic(CSxwView* view, bool later)
{
    view->setFocus();
    PumpPosted();
    view->SetOriginX(0);
    view->SetOriginY(0);
    view->Refresh();
    for (int i = 0; i < 30; ++i) {
        const QSize size = view->viewport()->size();
        for (int y = 2; y < size.height() - 2; y += 3) {
            for (int x = 2; x < size.width() - 2; x += 7) {
                POINT p { x, y };
                view->Drawer().DeviceToLogical(&p, 1);
                if ((view->Drawer().PageZoneAt(p.x, p.y) & 0xF00) == 0x400
                    && (view->Drawer().PageOfY(p.y) > 0) == later)
                    return QPoint(x, y);
            }
        }
        view->SetOriginY(view->Origin().y + view->viewport()->height() / 2);
        view->Refresh();
    }
    return std::nullopt;
}

// Right-clicks below the music of a first or later page and picks the
// context menu's "Adjust spacing..." entry (the last one).
void PickSpacingEntry(CSxwView* view, bool later)
{
    const std::optional<QPoint> below = PointBelowMusic(view, later);
    ASSERT_TRUE(below.has_value());
    QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier, *below);
    PumpPosted();
    QMenu* menu = view->LastContextMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_FALSE(menu->actions().isEmpty());
    QAction* spacing = menu->actions().back();
    ASSERT_EQ(CommandIdOf(spacing), later ? 33008u : 33007u);
    spacing->trigger();
    PumpPosted();
}

// A new score of three staves from File > New pages for three staves: the
// layout's stored plan (made before the staves existed) takes their depth.
TEST_F(PageFormatStoryTests, ANewThreeStaveScorePlansItsPagesForItsStaves)
{
    CSxwView* view = FilledScore();
    ASSERT_NE(view, nullptr);
    const ::Score& score = *view->GetScore();
    ASSERT_EQ(score.Structure().StaveCount(), 3);
    const PageMetrics& plan = Layout(view).Metrics();
    const PageMetrics fresh(&score, Layout(view).Printer(), Layout(view).MusicSize());
    EXPECT_EQ(plan.ScoreDepth(), fresh.ScoreDepth()) << "the depth of three staves";
    for (int page = 0; page < 2; ++page) {
        const int room = plan.PageDepth() - plan.TopArea(page) - plan.FooterDepth(page);
        EXPECT_EQ(plan.SystemsOnPage(page), room / (plan.ScoreDepth() + plan.ScoreGap())) << page;
        EXPECT_EQ(view->Drawer().Metrics().SystemsOnPage(page), plan.SystemsOnPage(page)) << page;
    }
    const int lines = score.LineCount();
    ASSERT_GT(lines, plan.SystemsOnPage(0)) << "more than one page";
    const int pages = PlannedPages(plan, lines);
    EXPECT_EQ(Layout(view).PageCount(), pages);
    EXPECT_EQ(view->Drawer().Metrics().PageCount(), pages) << "the view pages as the plan says";
}

TEST_F(PageFormatStoryTests, VerticalSpacingFromTheContextMenuReplansThePagesAndClearsUndo)
{
    CSxwView* view = FilledScore();
    ASSERT_NE(view, nullptr);
    const int lines = view->GetScore()->LineCount();
    const PageMetrics before = PlanOf(view);
    ASSERT_GE(before.SystemsOnPage(0), 2);
    ASSERT_GT(lines, before.SystemsOnPage(0) + 1) << "more than one page";
    const int widthBefore = before.StaveWidth();
    ASSERT_TRUE(app->Router().IsEnabled(cmd::EditUndo)) << "the typed rests can be undone";

    // Below the music of the first page: "Adjust spacing..." opens the sheet
    // on the first page's vertical spacing; the header takes all the room
    // but one system's.
    int shownPage = -1;
    answer = [&shownPage](QDialog& d) {
        auto* sheet = dynamic_cast<PropertySheet*>(&d);
        ASSERT_NE(sheet, nullptr);
        shownPage = sheet->ActiveIndex();
        auto* header = FindControlAs<QScrollBar>(sheet->Page(sheet->ActiveIndex()), CPpVrtLayout::kHeaderBar);
        ASSERT_NE(header, nullptr);
        header->setValue(header->maximum());
        d.accept();
    };
    PickSpacingEntry(view, false);
    EXPECT_EQ(shownPage, 1) << "Pg 1 vert.";
    const PageMetrics& after = Layout(view).Metrics();
    EXPECT_EQ(after.SystemsOnPage(0), 1);
    EXPECT_EQ(after.SystemsOnPage(1), before.SystemsOnPage(1)) << "the later pages keep their plan";
    EXPECT_GT(after.HeaderDepth(0), 0);
    EXPECT_EQ(after.StaveWidth(), widthBefore);
    EXPECT_EQ(view->GetScore()->LineCount(), lines) << "spacing alone lays no line out again";
    const int pages = PlannedPages(after, lines);
    EXPECT_EQ(Layout(view).PageCount(), pages);
    EXPECT_EQ(view->Drawer().Metrics().PageCount(), pages) << "the view pages as the plan says";
    EXPECT_EQ(view->Drawer().Metrics().SystemsOnPage(0), 1);
    EXPECT_TRUE(messages.empty());

    // Below the music of a later page: the later pages' spacing; a deeper
    // footer, fewer systems on every later page (the score gap is shared
    // with the first page, which has no room left for a wider one).
    answer = [&shownPage](QDialog& d) {
        auto* sheet = dynamic_cast<PropertySheet*>(&d);
        ASSERT_NE(sheet, nullptr);
        shownPage = sheet->ActiveIndex();
        auto* footer = FindControlAs<QScrollBar>(sheet->Page(2), CPpVrtLayout::kFooterBar);
        ASSERT_NE(footer, nullptr);
        footer->setValue(footer->maximum() - 1);
        d.accept();
    };
    PickSpacingEntry(view, true);
    EXPECT_EQ(shownPage, 2) << "Pg 2 vert.";
    const int laterSystems = Layout(view).Metrics().SystemsOnPage(1);
    EXPECT_LT(laterSystems, before.SystemsOnPage(1));
    EXPECT_GE(laterSystems, 1);
    const int pagesNow = PlannedPages(Layout(view).Metrics(), lines);
    EXPECT_GT(pagesNow, pages);
    EXPECT_EQ(view->Drawer().Metrics().PageCount(), pagesNow);

    EXPECT_TRUE(messages.empty());

    // A confirmed format change clears the undo history: the typed rests
    // cannot be taken back any more, nor the change itself.
    EXPECT_FALSE(app->Router().IsEnabled(cmd::EditUndo)) << "the history is cleared";
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    PumpPosted();
    EXPECT_EQ(Layout(view).Metrics().SystemsOnPage(0), 1);
    EXPECT_EQ(Layout(view).Metrics().SystemsOnPage(1), laterSystems);
    EXPECT_EQ(view->GetScore()->LineCount(), lines);
    EXPECT_EQ(view->Drawer().Metrics().PageCount(), pagesNow);

    // Saved and opened again: the same plan.
    const PageMetrics saved = Layout(view).Metrics();
    view = SaveAndReopen(view, "spacing.sx");
    ASSERT_NE(view, nullptr);
    const PageMetrics& reopened = Layout(view).Metrics();
    EXPECT_EQ(reopened.HeaderDepth(0), saved.HeaderDepth(0));
    EXPECT_EQ(reopened.Spacing(), saved.Spacing());
    EXPECT_EQ(reopened.SystemsOnPage(0), 1);
    EXPECT_EQ(reopened.SystemsOnPage(1), laterSystems);
    EXPECT_EQ(Layout(view).PageCount(), pagesNow);
}

// The units list of the page format sheet: "mm" picked on the margins page
// shows its texts in millimetres of the music page, holds on the other
// pages and for the program, and OK stores the plan as it was.
TEST_F(PageFormatStoryTests, UnitsListShowsTheMarginsInMillimetresAndOkKeepsThePlan)
{
    struct UnitRestore {
        int unit = UnitFormatter::CurrentUnit();
        ~UnitRestore() { UnitFormatter::SetCurrentUnit(unit); }
    } restoreUnit;
    UnitFormatter::SetCurrentUnit(UnitFormatter::Standard);
    CSxwView* view = FilledScore();
    ASSERT_NE(view, nullptr);
    const PageMetrics before = Layout(view).Metrics();
    const CDeviceCaps printer = Layout(view).Printer();
    const C2Vect cell = PageFormatWork(before, printer, Layout(view).MusicSize(), false)
                            .CellOf(Layout(view).MusicSize());
    ASSERT_GT(printer.horzRes, 0);

    QString standardLeft, standardStave, mmLeft, mmStave, sizePageUnit, verticalUnit;
    int listCount = 0;
    answer = [&](QDialog& d) {
        auto* sheet = dynamic_cast<PropertySheet*>(&d);
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->SetActivePage(3)) << "Horiz.";
        PropertyPage* page = sheet->Page(3);
        auto* list = FindControlAs<QComboBox>(page, UnitsCombo::kUnitsList);
        auto* left = FindControlAs<QLabel>(page, CPpHrzLayout::kLeftValue);
        auto* stave = FindControlAs<QLabel>(page, CPpHrzLayout::kStaveValue);
        ASSERT_TRUE(list != nullptr && left != nullptr && stave != nullptr);
        listCount = list->count();
        EXPECT_EQ(list->currentText(), QStringLiteral("standard"));
        standardLeft = left->text();
        standardStave = stave->text();
        list->setCurrentIndex(list->findText(QStringLiteral("mm")));
        mmLeft = left->text();
        mmStave = stave->text();
        ASSERT_TRUE(sheet->SetActivePage(1)) << "Pg 1 vert.";
        if (auto* other = FindControlAs<QComboBox>(sheet->Page(1), UnitsCombo::kUnitsList))
            verticalUnit = other->currentText();
        ASSERT_TRUE(sheet->SetActivePage(0)) << "Page format";
        if (auto* other = FindControlAs<QComboBox>(sheet->Page(0), UnitsCombo::kUnitsList))
            sizePageUnit = other->currentText();
        d.accept();
    };
    Trigger(cmd::LayoutPageFormat);
    EXPECT_EQ(listCount, 5);
    // Layout units of cell.x pixels on the music page, in its millimetres.
    const auto mm = [&](const QString& units) {
        return QString::number(static_cast<long long>(units.toInt()) * cell.x * printer.horzSize / printer.horzRes);
    };
    EXPECT_EQ(mmLeft, mm(standardLeft));
    EXPECT_EQ(mmStave, mm(standardStave));
    EXPECT_NE(mmStave, standardStave);
    EXPECT_EQ(verticalUnit, QStringLiteral("mm"));
    EXPECT_EQ(sizePageUnit, QStringLiteral("mm"));
    EXPECT_EQ(UnitFormatter::CurrentUnit(), static_cast<int>(UnitFormatter::Millimetres));

    const PageMetrics& after = Layout(view).Metrics();
    EXPECT_EQ(after.PageWidth(), before.PageWidth());
    EXPECT_EQ(after.PageDepth(), before.PageDepth());
    EXPECT_EQ(after.LeftMargin(), before.LeftMargin());
    EXPECT_EQ(after.StaveWidth(), before.StaveWidth());
    EXPECT_EQ(after.Spacing(), before.Spacing());
    for (int kind = 0; kind < 2; ++kind) {
        EXPECT_EQ(after.HeaderDepth(kind), before.HeaderDepth(kind));
        EXPECT_EQ(after.FooterDepth(kind), before.FooterDepth(kind));
        EXPECT_EQ(after.SystemsOnPage(kind), before.SystemsOnPage(kind));
    }
    EXPECT_TRUE(messages.empty());
}

// The stave-spacing increase other commands request goes through the page
// format's apply step: the pages are planned again for the wider room, and
// a room that leaves no system on a page offers a smaller music size
// (16002; No keeps the score as it was).
TEST_F(PageFormatStoryTests, AStaveSpacingIncreaseGoesThroughTheFormatApplyStep)
{
    CSxwView* view = FilledScore();
    ASSERT_NE(view, nullptr);
    ::Score& score = *view->GetScore();
    const int lines = score.LineCount();
    const PageMetrics before = Layout(view).Metrics();
    const int room = Layout(view).StaveRoom().StaveMargin();
    const int size = Layout(view).MusicSize();

    boxAnswer = kAnswerYes;
    EXPECT_TRUE(ScoreStaveSpacingIncrease(*view, score, 3, true).IsOk());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("increase the stave spacing"), std::string::npos) << messages[0];
    EXPECT_EQ(Layout(view).StaveRoom().StaveMargin(), room + 3);
    const PageMetrics wider = Layout(view).Metrics();
    EXPECT_GT(wider.ScoreDepth(), before.ScoreDepth());
    EXPECT_LT(wider.SystemsOnPage(1), before.SystemsOnPage(1));
    EXPECT_EQ(wider.StaveWidth(), before.StaveWidth());
    EXPECT_EQ(score.LineCount(), lines);
    EXPECT_EQ(view->Drawer().Metrics().SystemsOnPage(1), wider.SystemsOnPage(1));
    EXPECT_EQ(view->Drawer().Metrics().PageCount(), PlannedPages(wider, lines));

    // Far too much room for one system on a page: 16002 follows 16003.
    const int huge = wider.PageDepth() / 4;
    messages.clear();
    SetMessageBoxHook([this](MessageBoxRequest& r) {
        messages.push_back(r.text);
        return r.text.find("smaller font size") != std::string::npos ? kAnswerNo : kAnswerYes;
    });
    EXPECT_FALSE(ScoreStaveSpacingIncrease(*view, score, huge, true).IsOk());
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[1].find("too big to fit on the printer page"), std::string::npos) << messages[1];
    EXPECT_EQ(Layout(view).StaveRoom().StaveMargin(), room + 3) << "No keeps the score";
    EXPECT_EQ(Layout(view).MusicSize(), size);
    EXPECT_EQ(Layout(view).Metrics().SystemsOnPage(1), wider.SystemsOnPage(1));

    // Yes: the music takes the largest size at which a system fits the page,
    // but none smaller than a musician reads: still deeper, it is printed
    // in parts.
    messages.clear();
    SetMessageBoxHook([this](MessageBoxRequest& r) {
        messages.push_back(r.text);
        return kAnswerYes;
    });
    EXPECT_TRUE(ScoreStaveSpacingIncrease(*view, score, huge, true).IsOk());
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_LT(Layout(view).MusicSize(), size);
    EXPECT_GE(Layout(view).MusicSize(), PrinterPageLayout::kSmallestReadableMusicSize);
    const PageMetrics& smaller = Layout(view).Metrics();
    EXPECT_EQ(Layout(view).StaveRoom().StaveMargin(), room + 3 + huge);
    EXPECT_GE(smaller.SystemsOnPage(0), 1);
    EXPECT_GE(smaller.SystemsOnPage(1), 1);
    EXPECT_EQ(view->Drawer().Metrics().PageCount(), PlannedPages(smaller, score.LineCount()));
}

TEST_F(PageFormatStoryTests, MusicFontSizeFromTheLayoutMenuRescalesThePagesAndIsSaved)
{
    CSxwView* view = FilledScore();
    ASSERT_NE(view, nullptr);
    const PageMetrics before = PlanOf(view);
    const int sizeBefore = Layout(view).MusicSize();
    const int lines = view->GetScore()->LineCount();

    // Cancel changes nothing.
    answer = [](QDialog& d) {
        auto* bar = FindControlAs<QScrollBar>(&d, CPpPrnFont::kSizeBar);
        ASSERT_NE(bar, nullptr);
        bar->setValue(12);
        d.reject();
    };
    ASSERT_TRUE(app->Router().IsEnabled(cmd::LayoutMusicFont));
    ASSERT_TRUE(app->Router().IsEnabled(cmd::EditUndo));
    Trigger(cmd::LayoutMusicFont);
    EXPECT_EQ(Layout(view).MusicSize(), sizeBefore);
    EXPECT_EQ(view->GetScore()->LineCount(), lines);
    EXPECT_TRUE(app->Router().IsEnabled(cmd::EditUndo)) << "a cancelled sheet keeps the history";
    EXPECT_TRUE(messages.empty());

    // A smaller music size keeps the stave's cells; the page holds more.
    int shownPage = -1;
    answer = [&shownPage](QDialog& d) {
        auto* sheet = dynamic_cast<PropertySheet*>(&d);
        ASSERT_NE(sheet, nullptr);
        shownPage = sheet->ActiveIndex();
        auto* bar = FindControlAs<QScrollBar>(sheet->Page(shownPage), CPpPrnFont::kSizeBar);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->value(), PrinterPageLayout::kMusicSize);
        bar->setValue(12);
        d.accept();
    };
    Trigger(cmd::LayoutMusicFont);
    EXPECT_EQ(shownPage, 4) << "the Font page";
    EXPECT_EQ(Layout(view).MusicSize(), 12);
    const PageMetrics& after = Layout(view).Metrics();
    const C2Vect cell = Layout(view).Printer().DefaultMusicFontCell(12);
    EXPECT_EQ(after.PageWidth(), Layout(view).Printer().horzRes / cell.x);
    EXPECT_EQ(after.PageDepth(), Layout(view).Printer().vertRes / cell.y);
    EXPECT_EQ(after.StaveWidth(), before.StaveWidth()) << "the stave keeps its cells";
    EXPECT_GT(after.SystemsOnPage(1), before.SystemsOnPage(1));
    EXPECT_EQ(view->GetScore()->LineCount(), lines);
    EXPECT_EQ(view->Drawer().Metrics().PageCount(), PlannedPages(after, lines));
    EXPECT_EQ(Layout(view).Drawer().Metrics().UnitY(), cell.y) << "the layout drawer takes the new size";
    EXPECT_FALSE(app->Router().IsEnabled(cmd::EditUndo)) << "a confirmed change clears the history";

    const PageMetrics saved = after;
    view = SaveAndReopen(view, "font.sx");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Layout(view).MusicSize(), 12);
    EXPECT_EQ(Layout(view).Metrics().PageDepth(), saved.PageDepth());
    EXPECT_EQ(Layout(view).Metrics().StaveWidth(), saved.StaveWidth());
    EXPECT_EQ(Layout(view).Metrics().SystemsOnPage(1), saved.SystemsOnPage(1));
}

TEST_F(PageFormatStoryTests, ASizeTooDeepForThePageAsksAndNoKeepsTheScore)
{
    CSxwView* view = FilledScore();
    ASSERT_NE(view, nullptr);
    // Every page holds exactly one system: a larger size (the next whose
    // cell is taller on the printer) no longer fits.
    const CDeviceCaps& printer = Layout(view).Printer();
    int larger = PrinterPageLayout::kMusicSize + 1;
    while (printer.DefaultMusicFontCell(larger).y
        == printer.DefaultMusicFontCell(PrinterPageLayout::kMusicSize).y)
        ++larger;
    answer = [larger](QDialog& d) {
        auto* sheet = dynamic_cast<PropertySheet*>(&d);
        ASSERT_NE(sheet, nullptr) << d.metaObject()->className() << " " << d.windowTitle().toStdString();
        for (int kind = 0; kind < 2; ++kind) {
            auto* header = FindControlAs<QScrollBar>(sheet->Page(1 + kind), CPpVrtLayout::kHeaderBar);
            ASSERT_NE(header, nullptr);
            sheet->SetActivePage(1 + kind);
            header->setValue(header->maximum());
        }
        sheet->SetActivePage(4);
        auto* bar = FindControlAs<QScrollBar>(sheet->Page(4), CPpPrnFont::kSizeBar);
        ASSERT_NE(bar, nullptr);
        bar->setValue(larger);
        ASSERT_EQ(bar->value(), larger) << "the stave still fits across";
        d.accept();
    };
    const PageMetrics before = PlanOf(view);
    PickSpacingEntry(view, false);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(
        messages[0].rfind("This operation will make the score too big to fit on the printer page", 0), 0u)
        << messages[0];
    EXPECT_EQ(Layout(view).MusicSize(), PrinterPageLayout::kMusicSize) << "No keeps the score";
    EXPECT_EQ(Layout(view).Metrics().HeaderDepth(0), before.HeaderDepth(0));
    EXPECT_EQ(Layout(view).Metrics().HeaderDepth(1), before.HeaderDepth(1));

    // Yes: the largest size that fits, with the headers asked for.
    boxAnswer = kAnswerYes;
    PickSpacingEntry(view, false);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(Layout(view).MusicSize(), PrinterPageLayout::kMusicSize);
    EXPECT_GT(Layout(view).Metrics().HeaderDepth(0), 0);
    EXPECT_EQ(Layout(view).Metrics().SystemsOnPage(0), 1);
    EXPECT_EQ(Layout(view).Metrics().SystemsOnPage(1), 1);
}

TEST_F(PageFormatStoryTests, AChosenLyricFontGoesToTheScoreWithItsLineDepthAndIsSaved)
{
    CSxwView* view = FilledScore();
    ASSERT_NE(view, nullptr);
    ::Score* score = view->GetScore();
    PageFormatWork work(Layout(view).Metrics(), Layout(view).Printer(), Layout(view).MusicSize(), true);
    work.metrics.CopyFor(Layout(view).Metrics(), score);
    score->LyricLogFont(work.lyricFont, false, false);
    LOGFONT chosen = work.lyricFont;
    std::strcpy(chosen.lfFaceName, "Lyric Test Face");
    work.SetLyricFont(chosen, 150); // 15 points at music size 20: 12 sixteenths
    EXPECT_TRUE(ApplyPageFormat(*view, work).IsOk());
    LOGFONT lyric {};
    score->LyricLogFont(lyric, false, false);
    EXPECT_STREQ(lyric.lfFaceName, "Lyric Test Face");
    EXPECT_EQ(lyric.lfHeight, 12);
    EXPECT_EQ(Layout(view).Metrics().Spacing().LyricLineDepth(), 8) << "12 x 3 / 5, made even";

    view = SaveAndReopen(view, "lyric.sx");
    ASSERT_NE(view, nullptr);
    view->GetScore()->LyricLogFont(lyric, false, false);
    EXPECT_STREQ(lyric.lfFaceName, "Lyric Test Face");
    EXPECT_EQ(lyric.lfHeight, 12);
    EXPECT_EQ(Layout(view).Metrics().Spacing().LyricLineDepth(), 8);
}

TEST_F(PageFormatStoryTests, StructureSizesWindowListsTheTypesFromItsShortcut)
{
    int opened = 0;
    QStringList lines;
    answer = [&](QDialog& d) {
        auto* sizes = dynamic_cast<CStructureSizesDlg*>(&d);
        ASSERT_NE(sizes, nullptr);
        ++opened;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("SCORIX structure sizes"));
        auto* list = FindControlAs<QListWidget>(&d, CStructureSizesDlg::kList);
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        d.accept();
    };
    frame->activateWindow();
    QTest::keyClick(frame, Qt::Key_U, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    PumpPosted();
    ASSERT_EQ(opened, 1);
    const char* names[] = { "CPT", "LNK", "ITM", "NOTE", "NOTEINFO", "BARINFO", "MPLTINFO", "SMBLINFO",
        "TEXTINFO", "KEY", "CLEF", "STATE", "CR", "BLOC", "CSxwView" };
    ASSERT_EQ(lines.size(), 15);
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(lines[i].startsWith(QString::fromLatin1(names[i]) + QLatin1Char('\t')))
            << lines[i].toStdString();
    EXPECT_EQ(lines[3], QStringLiteral("NOTE\t     4")) << "the item word of the score file";
    EXPECT_EQ(lines[4], QStringLiteral("NOTEINFO\t     8"));
    EXPECT_EQ(lines[2], QStringLiteral("ITM\t    12"));
}

// Layout > Page format: the vertical spacing pages and the horizontal page
// show their pictures, and the page sketch shows the first page's systems
// whole inside the music page, clear of its top edge as on paper. With SX_KEEP_PIECES set, each page is also
// written there as page_format_<n>.png to be looked at.
TEST_F(PageFormatStoryTests, PageFormatPagesShowTheirPicturesAndTheWholeSketch)
{
    CSxwView* view = FilledScore();
    ASSERT_NE(view, nullptr);
    std::vector<QImage> pictures;
    std::vector<QImage> shots;
    QImage sketch;
    answer = [&](QDialog& d) {
        auto* sheet = dynamic_cast<PropertySheet*>(&d);
        ASSERT_NE(sheet, nullptr);
        d.resize(d.sizeHint());
        for (int i = 0; i < sheet->PageCount(); ++i) {
            ASSERT_TRUE(sheet->SetActivePage(i));
            PumpPosted();
            shots.push_back(d.grab().toImage());
            if (const char* keep = std::getenv("SX_KEEP_PIECES"))
                shots.back().save(QString::fromStdString(
                    (std::filesystem::path(keep) / ("page_format_" + std::to_string(i) + ".png")).string()));
            for (int id : { CPpVrtLayout::kPicture, CPpHrzLayout::kPicture })
                if (auto* picture = FindControlAs<QLabel>(sheet->Page(i), id))
                    pictures.push_back(picture->pixmap().toImage());
            if (QWidget* drawn = FindControl(sheet->Page(i), CPpPgLayout::kSketch))
                sketch = drawn->grab().toImage();
        }
        d.reject();
    };
    Trigger(cmd::LayoutPageFormat);
    ASSERT_EQ(pictures.size(), 3u) << "Pg 1 vert., Pg 2 vert. and Horiz.";
    for (const QImage& picture : pictures) {
        ASSERT_FALSE(picture.isNull());
        EXPECT_GT(picture.width(), 100);
        // Drawn: dark strokes on the light page.
        int dark = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                dark += qGray(picture.pixel(x, y)) < 64 ? 1 : 0;
        EXPECT_GT(dark, 200);
    }
    if (const char* keep = std::getenv("SX_KEEP_PIECES"))
        sketch.scaled(sketch.size() * 3)
            .save(QString::fromStdString((std::filesystem::path(keep) / "page_sketch.png").string()));
    // The sketch of the first page of a score without header or title:
    // down its middle, the page's top edge (the white printer outline over
    // the black music one), then paper, then the first system (dark) with
    // its black top edge: the system stands clear of the page's edge.
    ASSERT_FALSE(sketch.isNull());
    const int x = sketch.width() / 2;
    int edge = -1;
    for (int y = 0; y < sketch.height() && edge < 0; ++y)
        if (QColor(sketch.pixel(x, y)) == QColor(Qt::white))
            edge = y;
    ASSERT_GE(edge, 0) << "no page edge";
    int system = -1;
    for (int y = edge + 1; y < sketch.height() && system < 0; ++y)
        if (qGray(sketch.pixel(x, y)) < 200)
            system = y;
    ASSERT_GT(system, 0) << "no system";
    EXPECT_GE(system - edge, 3) << "the first system starts at the page's top edge";
    EXPECT_LT(qGray(sketch.pixel(x, system)), 32) << "the system's top edge is drawn";
}

} // namespace
