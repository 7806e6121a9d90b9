// PrinterPageLayout: what a score keeps of its printer: the printer's
// capabilities, the score's page plan in layout units (PageMetrics) and the
// score's own layout drawer, scaled to the printer, which prints the pages.
// Every score gets one from the application's score services.
//
// The page values a score file carries are taken as read and, while the
// plan is not changed here, written back unchanged; the plan is rebuilt from
// them on the application's printer. User-interface thread.
#pragma once

#include "notation/score/score_page_layout.h"
#include "notation/render/device_caps.h"
#include "notation/render/page_metrics.h"

#include <cstdint>
#include <memory>
#include <utility>

class CScoreDrawer;
struct PageSettings;

class PrinterPageLayout final : public ScorePageLayout {
public:
    // The music size (points) a score is laid out with on its printer.
    static constexpr int kMusicSize = 20;
    // The music sizes a score file's cell pair may carry (both halves the
    // size in points); other pairs keep the default size.
    static constexpr int kSmallestFileMusicSize = 2;
    static constexpr int kLargestFileMusicSize = 96;
    // The smallest size (points) fitting a score to its page goes down to:
    // a stave of 15 points has spaces of about 1.25 mm on the page (the
    // device rounds its cell down), about the smallest a musician reads
    // comfortably.
    static constexpr int kSmallestReadableMusicSize = 15;

    // The default plan of the application's printer for `score`.
    explicit PrinterPageLayout(ScoreLayout& score);
    // A copy of another score's layout bound to `score`.
    PrinterPageLayout(const PrinterPageLayout& other, ScoreLayout& score);
    ~PrinterPageLayout() override;

    std::unique_ptr<ScorePageLayout> CloneFor(ScoreLayout& score) const override;
    void DeleteMusicFont() override;
    void ApplyFileSettings(const PageSettings& settings) override;
    int LineTimeCapacity(int signatureWidth, int line) const override;
    int PageOfLine(int line) const override;
    void SetPageCount(int pages) override;
    void SetLineCount(int lines) override;
    PageFigures Figures() const override;
    void SetStaveWidth(int width) override;
    void SetTitleDepth(int units) override;
    // Reserves the name margins: the first system's for the widest full
    // stave name, the later systems' for the widest short name, each with
    // the gap before the brace and measured with the layout drawer's
    // stave-name font (`width` is the structure's estimate, used when the
    // names cannot be measured). The drawer is derived again when they
    // change.
    void SetLabelColumnSize(int width, int height) override;
    int LargestFittingMusicSize() const override;
    // A cell of a stave kSmallestReadableMusicSize points high.
    int SmallestReadableMusicSize() const override;
    // Lays the score out at the music size whose cell is `size` printer
    // pixels high (the font id follows the printer's).
    void ApplyMusicFont(int fontId, int size) override;
    int MusicSize() const { return musicSize_; }
    // Once the plan was changed here, the file takes the whole plan.
    void StoreFileSettings(PageSettings& settings) const override;
    void RederiveDrawer() override;
    StaveGaps StaveRoom() const override;
    int SystemsPerPage(int margin = 0) const override;
    bool SetStaveRoom(int margin, int halfScoreGap = 0) override;
    // Takes a whole page plan (layout units, from the page format sheet):
    // the file keeps it from now on.
    void ApplyPlan(const PageMetrics& plan);
    // ApplyPlan for a plan made at another music size (points) and, when
    // given, on another printer: the layout drawer takes both with it.
    void ApplyPlanAtSize(const PageMetrics& plan, int musicSize, const CDeviceCaps* printer = nullptr);

    const CDeviceCaps& Printer() const { return printer_; }
    // Lays the score out for the device about to print it: its record
    // replaces the printer's, the plan is rebuilt on it (the file's page
    // values kept) and the drawer scaled to it. False when it is the same.
    bool UseDevice(const CDeviceCaps& device);
    // The plan in layout units (the source every drawer scales).
    const PageMetrics& Metrics() const { return metrics_; }
    // The layout drawer (device units of the printer).
    CScoreDrawer& Drawer() { return *drawer_; }
    // The number of pages: the page of the last line + 1 (at least 1).
    int PageCount() const;
    // The printed pages show music: the score has a line, and the plan puts
    // at least one system on the first page and on each following page it
    // needs (a system deeper than the page leaves its pages blank).
    bool PrintsMusic() const;

private:
    // Gives the layout drawer the justification and empty-stave bits of a
    // mode word.
    void KeepDrawerModes(std::uint32_t modeWord);
    // The name margins (layout units) of the first and of the later
    // systems for the score's present stave names; {-1, -1} when they
    // cannot be measured.
    std::pair<int, int> MeasureNameMargins() const;
    // Takes the measured name margins into the plan; true when they changed.
    bool FitNameMargins();

    ScoreLayout* score_;
    CDeviceCaps printer_;
    PageMetrics metrics_;
    std::unique_ptr<CScoreDrawer> drawer_;
    int musicSize_ = kMusicSize; // points
    std::unique_ptr<PageSettings> fileSettings_;
    bool planChanged_ = false;
    int labelEstimate_ = 0; // the structure's label column width
};

// The record of the PDF device a print goes to when there is no printer
// (an A4 page at the PDF resolution, no margins).
CDeviceCaps PdfDeviceCaps();

// The layout of a score when it is a PrinterPageLayout; null otherwise.
PrinterPageLayout* PrinterLayoutOf(const ScoreLayout* score);
