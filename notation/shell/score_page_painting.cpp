/*
 * Page drawing is handed to the score drawer for three uses: the view's paint, a PDF print job and
 * the layout check. The last two work on a PrinterPageLayout, through its own drawer and page
 * count.
 */
#include "notation/shell/score_page_painting.h"

#include "notation/score/score.h"
#include "notation/render/score_drawer.h"
#include "notation/shell/printer_page_layout.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/paged_dc.h"
#include "platform/gdi/qtfont/qt_fonts.h"

#include <memory>

void InstallScorePagePainting(CScoreDrawer& drawer)
{
    drawer.InstallPageDrawing();
}

int DrawScorePage(CScoreDrawer& drawer, int page)
{
    drawer.SetPage(page);
    return drawer.DrawPage(page);
}

int PrintLayoutToPdf(PrinterPageLayout& layout, const std::string& path, const char* title)
{
    // Both a missing device and a refused StartDoc end here, before BeginPrint, so there is no
    // drawer state to undo.
    std::unique_ptr<CDC> dc = CreatePdfDC(path, PageSetup {});
    if (dc == nullptr || dc->StartDoc(title) <= 0)
        return -1;
    layout.Drawer().BeginPrint(nullptr, dc.get());
    const int pages = layout.PageCount();
    for (int page = 0; page < pages; ++page) {
        dc->StartPage();
        DrawScorePage(layout.Drawer(), page);
        dc->EndPage();
    }
    layout.Drawer().EndPrint();
    dc->EndDoc();
    return pages;
}

std::vector<LayoutFault> CheckScoreLayout(Score& score, LayoutCheckOptions options)
{
    auto* layout = dynamic_cast<PrinterPageLayout*>(score.PageLayout());
    if (layout == nullptr)
        return {};
    // The printer's horizontal resolution replaces the caller's dpi; a printer reporting 0 leaves
    // the caller's value.
    const int dpi = static_cast<int>(layout->Printer().PixelsPerInch().x);
    if (dpi > 0)
        options.dpi = dpi;
    if (!options.measureText && gdi::FontsAvailable()) {
        // Texts measured in the faces they are printed in, as the printer's
        // back end measures them (sizes are in device pixels).
        auto fonts = std::make_shared<gdi::QtFontCache>();
        // The callback shares ownership of the font cache, so the cache lives as long as any copy
        // of the options. A caller's own measureText is kept instead. Height is ascent plus
        // descent, whatever the text.
        options.measureText = [fonts](const LOGFONT& font, std::string_view text, SIZE* size) {
            const gdi::QtFontEntry* f = fonts->Get(font);
            if (f == nullptr)
                return false;
            size->cx = fonts->Width(*f, gdi::TextToQt(text, font.lfCharSet));
            size->cy = f->ascent + f->descent;
            return true;
        };
    }
    return CheckLayout(layout->Drawer(), layout->PageCount(), options);
}
