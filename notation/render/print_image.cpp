/*
 * Renders one score page into a monochrome bitmap and puts it on the clipboard. CopyPrintImage
 * leads the host through the page choice, the rendering and the copy, and restores the editor
 * state and the caret on both ways out. RenderPageImage does the drawing in a memory DC of its
 * own.
 */
#include "notation/render/print_image.h"

#include "notation/render/device_caps.h"
#include "notation/render/page_metrics.h"
#include "notation/render/score_drawer.h"
#include "platform/gdi/cdc.h"

namespace {
constexpr int kBitmapFailed = 15028;
constexpr int kPrintImageFontSize = 16;
} // namespace

std::unique_ptr<MonoDibSection> RenderPageImage(DrawerView* view, const PageMetrics& scoreMetrics,
    const CDeviceCaps& printer, const CDC& reference, int page, int fontSize)
{
    const CDeviceCaps device(printer);
    CScoreDrawer drawer(view, scoreMetrics, device, fontSize);
    const CSize size = drawer.Metrics().PageSize();
    CDC memory;
    if (!memory.CreateCompatibleDC(&reference))
        return nullptr;
    auto image = std::make_unique<MonoDibSection>(memory, size.cx, size.cy);
    if (!image->HasBitmap())
        return nullptr;
    // The old bitmap is kept so that it can go back before the DC is destroyed; GDI cannot delete
    // a bitmap that is still selected.
    CBitmap* old = memory.SelectObject(&image->Bitmap());
    // The rows are padded to whole 32-bit words: the padding is paper too,
    // not a black strip along the page's right edge.
    memory.PatBlt(0, 0, (size.cx + 31) / 32 * 32, size.cy, WHITENESS);
    drawer.BeginPrint(view, &memory);
    drawer.SetPage(page);
    drawer.DrawPage(page);
    drawer.EndPrint();
    memory.SelectObject(old);
    return image;
}

EditResult CopyPrintImage(PrintImageHost& host)
{
    EditResult result(false);
    host.HideCaret();
    host.SaveEditorState();
    const int chosen = host.ChoosePage(host.PageCount());
    if (chosen <= 0) {
        host.RestoreEditorState();
        host.ShowCaret();
        return result;
    }
    host.SetStatusText("Creating image");
    host.BeginWaitCursor();
    // The dialog counts pages from 1 and the renderer from 0, so choosing page 3 renders page 2.
    std::unique_ptr<MonoDibSection> image = host.RenderPage(chosen - 1, kPrintImageFontSize);
    if (image == nullptr) {
        result.SetMessage(kBitmapFailed);
    } else {
        host.SetStatusText("Copying image");
        result.SetOk(host.SetClipboardBitmap(image->PackForClipboard()));
        image.reset();
    }
    host.EndWaitCursor();
    host.SetStatusText(" ");
    host.RestoreEditorState();
    host.ShowCaret();
    return result;
}
