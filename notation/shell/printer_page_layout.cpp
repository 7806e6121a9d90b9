#include "notation/shell/printer_page_layout.h"

#include "notation/score/page_settings.h"
#include "notation/score/score.h"
#include "notation/model/item_fields.h"
#include "notation/render/score_drawer.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/paged_dc.h"
#include "platform/gdi/raster/raster_dc.h"
#include "platform/ui/print_setup.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include <QImage>

namespace {
// The application's printer when one was measured; otherwise the PDF
// device that printing then writes to.
CDeviceCaps ApplicationPrinter()
{
    const CDeviceCaps* app = AppDeviceCaps(1);
    if (app != nullptr && app->valid != 0 && app->horzRes > 0 && app->vertRes > 0)
        return *app;
    CDeviceCaps pdf = PdfDeviceCaps();
    if (pdf.horzRes > 0 && pdf.vertRes > 0)
        return pdf;
    return CDeviceCaps::ForScore(true);
}
} // namespace

CDeviceCaps PdfDeviceCaps()
{
    // Measured from a PDF device context as print jobs make it (nothing is
    // written before a document starts).
    const std::string unused = (std::filesystem::temp_directory_path() / "scorix32-page.pdf").string();
    const std::unique_ptr<CDC> dc = CreatePdfDC(unused, PrintPageSetup());
    CDeviceCaps caps;
    if (dc == nullptr)
        return caps;
    DeviceMetrics m;
    m.rasterCaps = dc->GetDeviceCaps(RASTERCAPS);
    m.horzRes = dc->GetDeviceCaps(HORZRES);
    m.vertRes = dc->GetDeviceCaps(VERTRES);
    m.horzSize = dc->GetDeviceCaps(HORZSIZE);
    m.vertSize = dc->GetDeviceCaps(VERTSIZE);
    m.logPixelsX = dc->GetDeviceCaps(LOGPIXELSX);
    m.logPixelsY = dc->GetDeviceCaps(LOGPIXELSY);
    m.aspectX = dc->GetDeviceCaps(ASPECTX);
    m.aspectY = dc->GetDeviceCaps(ASPECTY);
    caps.Measure(&m, true);
    return caps;
}

PrinterPageLayout::PrinterPageLayout(ScoreLayout& score)
    : score_(&score)
    , printer_(ApplicationPrinter())
    , metrics_(&score, printer_, kMusicSize)
    , musicSize_(kMusicSize)
{
    RederiveDrawer();
}

PrinterPageLayout::PrinterPageLayout(const PrinterPageLayout& other, ScoreLayout& score)
    : score_(&score)
    , printer_(other.printer_)
    , musicSize_(other.musicSize_)
    , planChanged_(other.planChanged_)
    , labelEstimate_(other.labelEstimate_)
{
    metrics_.CopyFor(other.metrics_, &score);
    if (other.fileSettings_)
        fileSettings_ = std::make_unique<PageSettings>(*other.fileSettings_);
    RederiveDrawer();
    if (other.drawer_)
        KeepDrawerModes(other.drawer_->ModeWord());
}

bool PrinterPageLayout::UseDevice(const CDeviceCaps& device)
{
    if (device.horzRes <= 0 || device.vertRes <= 0 || device.logPixelsY <= 0)
        return false;
    CDeviceCaps wanted = device;
    wanted.valid = printer_.valid;
    if (wanted == printer_)
        return false;
    printer_ = device;
    const PageMetrics old = metrics_;
    metrics_ = PageMetrics(score_, printer_, musicSize_);
    metrics_.SetStaveGap(old.Spacing().StaveMargin());
    metrics_.SetScoreGap(old.Spacing().HalfScoreGap());
    metrics_.SetNameColumn(old.NameWidth(), old.NameColumn().cy);
    metrics_.ComputePagePlan();
    if (fileSettings_) {
        const PageSettings settings = *fileSettings_;
        ApplyFileSettings(settings);
    } else {
        RederiveDrawer();
    }
    return true;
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

void PrinterPageLayout::KeepDrawerModes(std::uint32_t modeWord)
{
    drawer_->SetJustified((modeWord & 1u) != 0);
    drawer_->SetPrintsEmptyStaves((modeWord & 2u) == 0);
}

void PrinterPageLayout::RederiveDrawer()
{
    // The score's structure may have changed since the plan was made (a new
    // score's staves, staves added or removed): its depth decides how many
    // systems a page holds.
    metrics_.ComputePagePlan();
    metrics_.SetLineCount(score_->LineCount());
    // The drawer is rebuilt for the plan or the device, but whether lines are
    // justified and empty staves printed are the score's settings.
    const std::uint32_t modes = drawer_ ? drawer_->ModeWord() : 0u;
    const bool hadDrawer = drawer_ != nullptr;
    drawer_ = std::make_unique<CScoreDrawer>(nullptr, metrics_, printer_, musicSize_);
    // The name margins follow the names and the drawer's font: measured
    // with the new drawer, and the drawer made again when they moved.
    if (FitNameMargins())
        drawer_ = std::make_unique<CScoreDrawer>(nullptr, metrics_, printer_, musicSize_);
    if (hadDrawer)
        KeepDrawerModes(modes);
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
    fileSettings_ = std::make_unique<PageSettings>(s);
    // The music size the plan was made at (a score fitted to its page keeps
    // its smaller music); other cell values leave the default size.
    if (s.drawerScaleX == s.drawerScaleY && s.drawerScaleY >= kSmallestFileMusicSize
        && s.drawerScaleY <= kLargestFileMusicSize)
        musicSize_ = s.drawerScaleY;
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

int PrinterPageLayout::LineTimeCapacity(int signatureWidth, int line) const
{
    // Page widths and signature widths count in note widths, positions in
    // tenths of a note width. The line's stave names stand in its indent.
    // The drawer sets the closing bar line one note width right of the
    // line's last position: the last position that fits lies a note width
    // short of the stave end, so that bar line ends the stave.
    const long long room
        = static_cast<long long>(metrics_.StaveWidth() - metrics_.LineIndent(line) - signatureWidth - 1)
            * NoteWidthTenths
        + 1;
    return static_cast<int>(std::clamp<long long>(room, 1, kUnboundedLine));
}

int PrinterPageLayout::PageOfLine(int line) const
{
    return std::max(0, metrics_.LastPageOfLine(line));
}

int PrinterPageLayout::PageCount() const
{
    const int lines = score_->LineCount();
    return lines <= 0 ? 1 : PageOfLine(lines - 1) + 1;
}

bool PrinterPageLayout::PrintsMusic() const
{
    const int lines = score_->LineCount();
    if (lines <= 0 || metrics_.SystemsOnPage(0) < 1)
        return false;
    return lines <= metrics_.SystemsOnPage(0) || metrics_.SystemsOnPage(1) >= 1;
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
    // The label column as the structure estimates it (the import's and the
    // fitting's rules are made for that measure); the name margins the plan
    // reserves are measured from the drawn names.
    f.labelWidth = labelEstimate_;
    f.labelDepth = metrics_.NameColumn().cy;
    f.staveWidth = metrics_.StaveWidth();
    f.scoreDepth = metrics_.ScoreDepth();
    f.spacingGap = metrics_.Spacing().HalfScoreGap();
    f.textWidth = metrics_.StaveWidth();
    f.musicSizePoints = musicSize_;
    if (drawer_) {
        f.drawerSize = drawer_->Metrics().UnitY();
        f.musicFontId = drawer_->MusicFontId();
    }
    if (const CDeviceCaps* screen = AppDeviceCaps(0))
        f.screenPixelsPerInchY = screen->logPixelsY;
    return f;
}

int PrinterPageLayout::LargestFittingMusicSize() const
{
    // The largest cell height at which one system with its gap, the top
    // area and the footer fits the printer's page depth.
    // (The plan is recomputed: the structure may have changed since.)
    PageMetrics plan;
    plan.CopyFor(metrics_, score_);
    const int units = plan.ScoreDepth() + plan.ScoreGap() + plan.TopArea(0) + plan.FooterDepth(0);
    return units > 0 ? printer_.vertRes / units : -1;
}

int PrinterPageLayout::SmallestReadableMusicSize() const
{
    // The inverse of ApplyMusicFont's conversion, rounded up.
    const int ppi = printer_.logPixelsY;
    return ppi > 0 ? (kSmallestReadableMusicSize * ppi + 8 * 72 - 1) / (8 * 72) : 0;
}

void PrinterPageLayout::ApplyMusicFont(int /*fontId*/, int size)
{
    // A cell height on the printer becomes the music size in points (the
    // cell is an eighth of the stave's size), never larger than asked.
    if (size <= 0 || printer_.logPixelsY <= 0)
        return;
    const int points = std::max(1, size * 8 * 72 / printer_.logPixelsY);
    if (points == musicSize_)
        return;
    musicSize_ = points;
    const PageMetrics old = metrics_;
    metrics_ = PageMetrics(score_, printer_, musicSize_);
    metrics_.SetStaveGap(old.Spacing().StaveMargin());
    metrics_.SetScoreGap(old.Spacing().HalfScoreGap());
    metrics_.SetPlanDepth(0, old.TitleDepth(0));
    metrics_.SetPlanDepth(1, old.TitleDepth(1));
    metrics_.SetNameColumn(old.NameWidth(), old.NameColumn().cy);
    metrics_.ComputePagePlan();
    planChanged_ = true;
    RederiveDrawer();
}

std::pair<int, int> PrinterPageLayout::MeasureNameMargins() const
{
    if (!drawer_)
        return { -1, -1 };
    const ScoreStructure& structure = score_->Structure();
    const PageMetrics& device = drawer_->Metrics();
    const int x = device.UnitX();
    if (x <= 0)
        return { -1, -1 };
    LOGFONT lf = device.StaveNameLogFont();
    if (drawer_->FontIsSystem())
        lf.lfHeight = lf.lfHeight * 6 / 5;
    QImage image(8, 8, QImage::Format_RGB32);
    const std::unique_ptr<CDC> dc = CreateRasterDC(&image, std::max(printer_.logPixelsY, 1));
    CFont font;
    if (dc == nullptr || !font.CreateFontIndirect(&lf))
        return { -1, -1 };
    CFont* oldFont = dc->SelectObject(&font);
    int full = 0;
    int brief = 0;
    for (int i = 0; i < structure.StaveCount(); ++i) {
        const std::string name = structure.PrintedStaveName(i);
        if (name.find_first_not_of(" \t\r\n") == std::string::npos)
            continue;
        full = std::max(full, static_cast<int>(dc->GetTextExtent(name).cx));
        const std::string shortName = ShortStaveName(name);
        if (!shortName.empty())
            brief = std::max(brief, static_cast<int>(dc->GetTextExtent(shortName).cx));
    }
    dc->SelectObject(oldFont);
    // A name's margin: its width, half a note width before it and the gap
    // the drawer leaves before the brace or bracket, in note widths. A name
    // wider than a fifth of the stave is wrapped or shrunk by the drawer.
    const int gap = x / 2 + device.NameGap();
    const int widest = std::max(metrics_.StaveWidth() / 5, 0);
    const auto margin = [&](int width) { return width > 0 ? std::min((width + gap + x - 1) / x, widest) : 0; };
    return { margin(full), margin(brief) };
}

void PrinterPageLayout::SetLabelColumnSize(int width, int height)
{
    labelEstimate_ = std::max(width, 0);
    auto [full, brief] = MeasureNameMargins();
    if (full < 0) {
        full = std::max(width, 0);
        brief = 0;
    }
    if (full == metrics_.NameWidth() && brief == metrics_.ShortNameWidth() && height == metrics_.NameColumn().cy)
        return;
    metrics_.SetNameColumn(full, height);
    metrics_.SetShortNameWidth(brief);
    RederiveDrawer();
}

bool PrinterPageLayout::FitNameMargins()
{
    const auto [full, brief] = MeasureNameMargins();
    if (full < 0 || (full == metrics_.NameWidth() && brief == metrics_.ShortNameWidth()))
        return false;
    metrics_.SetNameColumn(full, metrics_.NameColumn().cy);
    metrics_.SetShortNameWidth(brief);
    return true;
}

void PrinterPageLayout::SetTitleDepth(int units)
{
    metrics_.SetPlanDepth(0, std::max(0, units));
    metrics_.SetPlanDepth(1, std::max(0, units));
    metrics_.ComputePagePlan();
    planChanged_ = true;
    if (fileSettings_) {
        fileSettings_->plan[PageSettings::kTitleFirst] = std::max(0, units);
        fileSettings_->plan[PageSettings::kTitleFollowing] = std::max(0, units);
    }
    RederiveDrawer();
}

void PrinterPageLayout::StoreFileSettings(PageSettings& s) const
{
    // The printer the score is laid out for, whether or not its plan changed.
    s.printer.first = static_cast<std::uint16_t>(printer_.rasterCaps);
    s.printer.horzRes = printer_.horzRes;
    s.printer.vertRes = printer_.vertRes;
    s.printer.horzSize = printer_.horzSize;
    s.printer.vertSize = printer_.vertSize;
    s.printer.logPixelsX = printer_.logPixelsX;
    s.printer.logPixelsY = printer_.logPixelsY;
    s.printer.aspectX = printer_.aspectX;
    s.printer.aspectY = printer_.aspectY;
    // The plan goes with the music size it was made at (the cell pair
    // carries it), so a fitted size is read back with its plan.
    if (!planChanged_)
        return;
    s.drawerScaleX = musicSize_;
    s.drawerScaleY = musicSize_;
    const StaveSpacing& spacing = metrics_.Spacing();
    // The file has no place for a stave's own room: it carries the widest
    // room of any stave as the margin, so that the score read back keeps
    // every note clear of the neighbouring staves.
    int margin = spacing.StaveMargin();
    if (score_ != nullptr) {
        const ScoreStructure& structure = score_->Structure();
        for (int i = 0; i < structure.StaveCount(); ++i)
            margin = std::max({ margin, structure.StaveEntryAt(i)->Room(0), structure.StaveEntryAt(i)->Room(1) });
    }
    s.spacing = { 1, margin, std::max(margin, spacing.HalfScoreGap()), spacing.ChordStaveDepth(),
        spacing.LyricLineDepth() };
    s.plan[PageSettings::kHeaderFirst] = metrics_.HeaderDepth(0);
    s.plan[PageSettings::kHeaderFollowing] = metrics_.HeaderDepth(1);
    s.plan[PageSettings::kTitleFirst] = metrics_.TitleDepth(0);
    s.plan[PageSettings::kTitleFollowing] = metrics_.TitleDepth(1);
    s.plan[PageSettings::kFooterFirst] = metrics_.FooterDepth(0);
    s.plan[PageSettings::kFooterFollowing] = metrics_.FooterDepth(1);
    s.xScale = 1;
    s.pageWidth = metrics_.PageWidth();
    s.pageDepth = metrics_.PageDepth();
    s.leftMargin = metrics_.LeftMargin();
    s.staveWidth = metrics_.StaveWidth();
    s.nameColumnWidth = metrics_.NameWidth();
    s.nameColumnHeight = metrics_.NameColumn().cy;
    s.RecomputeMargins();
}

StaveGaps PrinterPageLayout::StaveRoom() const
{
    const StaveSpacing& spacing = metrics_.Spacing();
    return StaveGaps({ 1, spacing.StaveMargin(), spacing.HalfScoreGap(), spacing.ChordStaveDepth(),
        spacing.LyricLineDepth() });
}

int PrinterPageLayout::SystemsPerPage(int margin) const
{
    if (margin <= 0)
        return metrics_.SystemsPerPage(1);
    PageMetrics plan;
    plan.CopyFor(metrics_, score_);
    plan.SetStaveGap(margin);
    return plan.SystemsPerPage(1);
}

bool PrinterPageLayout::SetStaveRoom(int margin, int halfScoreGap)
{
    if (margin <= 0)
        return false;
    if (halfScoreGap > 0)
        metrics_.SetScoreGap(halfScoreGap);
    metrics_.SetStaveGap(margin);
    planChanged_ = true;
    RederiveDrawer();
    return true;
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

void PrinterPageLayout::ApplyPlan(const PageMetrics& plan)
{
    metrics_.CopyFor(plan, score_);
    metrics_.ComputePagePlan();
    planChanged_ = true;
    // The file's values follow the whole plan, so that a later change of
    // device rebuilds this plan and not the one the file was read with.
    if (fileSettings_)
        StoreFileSettings(*fileSettings_);
    RederiveDrawer();
}

void PrinterPageLayout::ApplyPlanAtSize(const PageMetrics& plan, int musicSize, const CDeviceCaps* printer)
{
    if (musicSize >= kSmallestFileMusicSize)
        musicSize_ = musicSize;
    if (printer != nullptr && printer->horzRes > 0 && printer->vertRes > 0 && printer->logPixelsY > 0)
        printer_ = *printer;
    ApplyPlan(plan);
}
