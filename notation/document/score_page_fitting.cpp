// Pages and page fitting: the page and line counts, the stave-label column
// and the fitting of an imported score's layout to the page, through the
// score's page layout.
#include "notation/score/score.h"
#include "notation/model/lnk.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

int ScoreLayout::CountPages() const
{
    const ::Strand& first = StrandAt(0);
    int breaks = 0;
    for (const LNK& cell : first)
        breaks += LNK::FindBarlineWithBreak(&cell) != 0 ? 1 : 0;
    const int page = PageLayout() != nullptr ? PageLayout()->PageOfLine(breaks) : 0;
    return std::max(page + 1, 0);
}

int ScoreLayout::UpdatePageCount()
{
    const int pages = CountPages();
    if (PageLayout() != nullptr)
        PageLayout()->SetPageCount(pages);
    return pages;
}

int ScoreLayout::UpdateLineCount()
{
    const int lines = LineCount();
    if (PageLayout() != nullptr)
        PageLayout()->SetLineCount(lines);
    return lines;
}

bool ScoreLayout::FitStaveLabels()
{
    const CSize size = Structure().StaveLabelSize();
    return SetStaveLabelSize(size.cx, size.cy);
}

// The size goes into the page settings as well as the layout, so it is kept even when the score
// has no layout.
bool ScoreLayout::SetStaveLabelSize(int width, int height)
{
    PageSettings().nameColumnWidth = width;
    PageSettings().nameColumnHeight = height;
    if (PageLayout() != nullptr)
        PageLayout()->SetLabelColumnSize(width, height);
    return true;
}

// Only ever shrinks the music: true means a smaller size was applied, false that there is no
// layout, no usable size, or the present size already fits.
bool ScoreLayout::FitMusicSizeToPage()
{
    ScorePageLayout* layout = PageLayout();
    if (layout == nullptr)
        return false;
    const PageFigures before = layout->Figures();
    // Never smaller than a musician reads: a system deeper than the page at
    // that size is printed in parts.
    const int size = std::max(layout->LargestFittingMusicSize(), layout->SmallestReadableMusicSize());
    if (size < 1 || size >= before.drawerSize)
        return false;
    // Sizes 1 and 2 switch to the layout's default music font; larger ones keep the font in use.
    layout->ApplyMusicFont(size <= 2 ? layout->DefaultMusicFontId() : before.musicFontId, size);
    return true;
}

// The order matters: the music size is fitted first, the label column and extra space are worked
// out from the figures it leaves, and the drawer is derived again last.
void ScoreLayout::FitLayoutToPage()
{
    ScorePageLayout* layout = PageLayout();
    if (layout == nullptr)
        return;
    FitMusicSizeToPage();

    // Read again, because a new music size can change the depth and widths used below.
    const PageFigures page = layout->Figures();
    const int label = Structure().ShowsStaveLabels() ? page.labelWidth : 0;
    const int d = page.leftMargin - label;
    // The space is 15 percent of the page width, but at least 2 more than d so that both parts
    // stay positive. With width 2000, left margin 150 and label 50: d is 100, m is 300, c is 200,
    // and the parts are 200 and 100.
    const int m = std::max(page.pageWidth * 15 / 100, d + 2);
    const int c = (m - d) / 2 + d;
    layout->SetLabelColumnParts(c, m - c);

    const int gap = page.spacingGap;
    const int system = page.scoreDepth + gap;
    // A system of 0 would divide by zero below.
    if (system > 0 && gap > 0) {
        int lines = page.pageDepth / system;
        int rest = page.pageDepth % system;
        // Gives up whole systems until at least three gaps are left over. Page depth 1000, score
        // depth 180 and gap 20 make a system of 200: 5 lines leave 0, so one is dropped and 200
        // remain. The line count only bounds this loop.
        while (rest < 3 * gap && lines > 1) {
            rest += system;
            --lines;
        }
        int extra = 3 * gap;
        // Matters when a single system still leaves too little: with a rest of 30 and a gap of 20,
        // the extra space goes from 60 to 40 to 20.
        while (rest < extra && extra > 0)
            extra = std::max(extra - gap, 0);
        layout->SetExtraSpace(extra);
    }
    layout->RederiveDrawer();
}

// Multiplies in 64 bits so that large sizes do not overflow. Drawer size 20, screen 96 and printer
// 600 turn 30 into 20 * 30 * 96 / 1200 = 48. A zero divisor leaves the value as it was.
void ScoreLayout::ScreenToPrinterHeight(int& value) const
{
    const PageFigures page = PageLayout() != nullptr ? PageLayout()->Figures() : PageFigures {};
    const long long divisor = 2LL * PageSettings().printer.logPixelsY;
    if (divisor != 0)
        value = static_cast<int>(
            static_cast<long long>(page.drawerSize) * value * page.screenPixelsPerInchY / divisor);
}

// The inverse of ScreenToPrinterHeight: with the same figures 48 becomes 48 * 600 * 2 / 1920 = 30.
// Both divisions cut off the fraction, so a round trip can lose one: 31 gives 49, which comes back
// as 30.
void ScoreLayout::PrinterToScreenHeight(int& value) const
{
    const PageFigures page = PageLayout() != nullptr ? PageLayout()->Figures() : PageFigures {};
    const long long divisor = static_cast<long long>(page.drawerSize) * page.screenPixelsPerInchY;
    if (divisor != 0)
        value = static_cast<int>(
            static_cast<long long>(value) * PageSettings().printer.logPixelsY * 2 / divisor);
}

// 576 is 72 points times 8. At 600 pixels per inch a size of 26 gives (14976 + 72) / 600 = 25,
// where the plain division would cut 24.96 to 24.
int ScoreLayout::DrawerSizeInEighthPoints() const
{
    const int ppi = PageSettings().printer.logPixelsY;
    const int size = PageLayout() != nullptr ? PageLayout()->Figures().drawerSize : 0;
    return ppi != 0 ? (size * 576 + 72) / ppi : 0;
}

// The file is read into a temporary score and judged by its status, so an unusable or empty file
// returns false before anything here has changed.
bool ScoreLayout::ApplyLayoutFrom(const std::string& path)
{
    if (path.empty())
        return false;
    auto file = std::make_unique<ScoreLayout>();
    file->ReadScoreFile(path);
    if ((file->Status() & (kStatusUnusable | kStatusEmptyFile)) != 0)
        return false;

    // The page metrics and the drawer's font and scale; this score's printer
    // record stays.
    const PrinterRecord printer = PageSettings().printer;
    // The assignment replaces the whole record, printer included, which is why the printer was
    // saved beforehand and is put back next.
    PageSettings() = file->PageSettings();
    PageSettings().printer = printer;
    if (PageLayout() != nullptr && file->PageLayout() != nullptr)
        PageLayout()->AdoptLayout(*file->PageLayout());

    LOGFONT font;
    // Title, credit, headers and footers: only a font of the file's block's own.
    static constexpr std::pair<int, int> kFontOnly[] = { { kTextBlockTitle, 0 }, { kTextBlockCredit, 0 },
        { kTextBlockHeader, 0 }, { kTextBlockHeader, 1 }, { kTextBlockFooter, 0 }, { kTextBlockFooter, 1 } };
    for (const auto& [kind, page] : kFontOnly) {
        // A block without its own font in the file leaves this score's block untouched.
        if (file->TextBlockFont(font, kind, page))
            SetTextBlock(nullptr, &font, kind, page);
    }
    // The index: text and font (the index's default font when the file's
    // block has none of its own).
    const std::string index = file->TextBlockText(kTextBlockIndex, 0);
    // A file without index text removes this score's index too.
    if (index.empty()) {
        RemoveTextBlock(kTextBlockIndex, 0);
    } else {
        file->TextBlockFont(font, kTextBlockIndex, 0);
        SetTextBlock(index.c_str(), &font, kTextBlockIndex, 0);
        SetTextBlockInUse(kTextBlockIndex, 0);
    }
    return true;
}
