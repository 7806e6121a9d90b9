#include "notation/shell/printer_page_layout.h"

#include "notation/document/page_settings.h"
#include "notation/document/score.h"
#include "notation/render/score_drawer.h"

#include <algorithm>

namespace {
CDeviceCaps ApplicationPrinter()
{
    CDeviceCaps printer = CDeviceCaps::ForScore(false);
    if (printer.horzRes <= 0 || printer.vertRes <= 0)
        printer = CDeviceCaps::ForScore(true);
    return printer;
}
} // namespace

PrinterPageLayout::PrinterPageLayout(ScoreLayout& score)
    : score_(&score)
    , printer_(ApplicationPrinter())
    , metrics_(&score, printer_, kMusicSize)
{
    RederiveDrawer();
}

PrinterPageLayout::PrinterPageLayout(const PrinterPageLayout& other, ScoreLayout& score)
    : score_(&score)
    , printer_(other.printer_)
{
    metrics_.CopyFor(other.metrics_, &score);
    RederiveDrawer();
}

PrinterPageLayout::~PrinterPageLayout() = default;

std::unique_ptr<ScorePageLayout> PrinterPageLayout::CloneFor(ScoreLayout& score) const
{
    return std::make_unique<PrinterPageLayout>(*this, score);
}

void PrinterPageLayout::DeleteMusicFont()
{
    if (drawer_)
        drawer_->DeleteMusicFont();
}

void PrinterPageLayout::RederiveDrawer()
{
    metrics_.SetLineCount(score_->LineCount());
    drawer_ = std::make_unique<CScoreDrawer>(nullptr, metrics_, printer_, kMusicSize);
    const int pages = PageCount();
    metrics_.SetPageCount(pages);
    drawer_->Metrics().SetPageCount(pages);
    drawer_->Metrics().SetLineCount(score_->LineCount());
}

void PrinterPageLayout::ApplyFileSettings(const PageSettings& s)
{
    // A plan the file does not describe keeps the printer's default plan.
    if (s.pageWidth <= 0 || s.pageDepth <= 0) {
        RederiveDrawer();
        return;
    }
    PageMetrics plan(score_, s.pageWidth, s.pageDepth, 1, 1);
    plan.SetStaveGap(s.spacing[1]);
    plan.SetScoreGap(s.spacing[2]);
    plan.SetChordStaveDepth(s.spacing[3]);
    plan.SetLyricLineDepth(s.spacing[4]);
    plan.SetHeaderDepth(0, s.plan[PageSettings::kHeaderFirst]);
    plan.SetHeaderDepth(1, s.plan[PageSettings::kHeaderFollowing]);
    plan.SetPlanDepth(0, s.plan[PageSettings::kTitleFirst]);
    plan.SetPlanDepth(1, s.plan[PageSettings::kTitleFollowing]);
    plan.SetFooterDepth(0, s.plan[PageSettings::kFooterFirst]);
    plan.SetFooterDepth(1, s.plan[PageSettings::kFooterFollowing]);
    if (s.staveWidth > 0)
        plan.SetMargins(s.leftMargin, std::max(0, s.pageWidth - s.leftMargin - s.staveWidth));
    plan.SetNameColumn(s.nameColumnWidth, s.nameColumnHeight);
    plan.ComputePagePlan();
    // A plan without room for one system on a page is not drawable: keep the default.
    if (plan.SystemsOnPage(0) > 0 && plan.SystemsOnPage(1) > 0)
        metrics_ = plan;
    RederiveDrawer();
}

int PrinterPageLayout::LineTimeCapacity(int signatureWidth) const
{
    const int room = metrics_.StaveWidth() - metrics_.NameWidth() - signatureWidth;
    return std::clamp(room, 1, kUnboundedLine);
}

int PrinterPageLayout::PageOfLine(int line) const
{
    return std::max(0, metrics_.PageOfLine(line));
}

int PrinterPageLayout::PageCount() const
{
    const int lines = score_->LineCount();
    return lines <= 0 ? 1 : PageOfLine(lines - 1) + 1;
}

void PrinterPageLayout::SetPageCount(int pages)
{
    metrics_.SetPageCount(pages);
    if (drawer_)
        drawer_->Metrics().SetPageCount(pages);
}

void PrinterPageLayout::SetLineCount(int lines)
{
    metrics_.SetLineCount(lines);
    if (drawer_)
        drawer_->Metrics().SetLineCount(lines);
}

PageFigures PrinterPageLayout::Figures() const
{
    PageFigures f;
    f.pageWidth = metrics_.PageWidth();
    f.pageDepth = metrics_.PageDepth();
    f.leftMargin = metrics_.LeftMargin();
    f.labelWidth = metrics_.NameWidth();
    f.staveWidth = metrics_.StaveWidth();
    f.scoreDepth = metrics_.ScoreDepth();
    f.spacingGap = metrics_.Spacing().HalfScoreGap();
    f.textWidth = metrics_.StaveWidth();
    if (drawer_) {
        f.drawerSize = drawer_->Metrics().UnitY();
        f.musicFontId = drawer_->MusicFontId();
    }
    if (const CDeviceCaps* screen = AppDeviceCaps(0))
        f.screenPixelsPerInchY = screen->logPixelsY;
    return f;
}

void PrinterPageLayout::SetStaveWidth(int width)
{
    if (metrics_.SetStaveWidth(width) != 0)
        RederiveDrawer();
}

PrinterPageLayout* PrinterLayoutOf(const ScoreLayout* score)
{
    return score != nullptr ? dynamic_cast<PrinterPageLayout*>(score->PageLayout()) : nullptr;
}
