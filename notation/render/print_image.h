// The picture of a printed page for the clipboard: one page of a score laid
// out as the printer lays it out (justified lines, empty staves left out,
// the printer colour table), drawn into a monochrome bitmap of the printer
// page's size. The score view's "Copy print image" command runs
// CopyPrintImage through its PrintImageHost, which owns the caret, the
// in-place editor, the page dialog, the status line and the clipboard.
// User-interface thread only.
#pragma once

#include "notation/model/edit_result.h"
#include "notation/render/mono_dib_section.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDC;
class CDeviceCaps;
class DrawerView;
class PageMetrics;

// Page `page` (0-based) of the plan drawn by a temporary layout drawer built
// from the score's page metrics and a copy of its printer's metrics with the
// music font of `fontSize` points, into a bitmap compatible with
// `reference` (a desktop-like DC). Null when the bitmap cannot be made.
std::unique_ptr<MonoDibSection> RenderPageImage(DrawerView* view, const PageMetrics& scoreMetrics,
    const CDeviceCaps& printer, const CDC& reference, int page, int fontSize);

// What the command needs of its view.
class PrintImageHost {
public:
    virtual ~PrintImageHost() = default;
    virtual void HideCaret() = 0;
    virtual void ShowCaret() = 0;
    virtual void SaveEditorState() = 0;
    virtual void RestoreEditorState() = 0;
    // The page dialog: pages 1..pageCount starting at 1; the chosen page
    // (1-based), or 0 when cancelled.
    virtual int ChoosePage(int pageCount) = 0;
    virtual int PageCount() const = 0;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // RenderPageImage for the view's score.
    virtual std::unique_ptr<MonoDibSection> RenderPage(int page, int fontSize) = 0;
    // Opens, empties and fills the clipboard with the packed bitmap; false
    // when any of the three fails.
    virtual bool SetClipboardBitmap(const std::vector<std::uint8_t>& packedDib) = 0;
};

// The "Copy print image" command: asks for the page, renders it at font
// size 16 and puts it on the clipboard. Failed without a message when the
// dialog is cancelled or the clipboard fails; failed with message 15028 when
// the bitmap cannot be made.
EditResult CopyPrintImage(PrintImageHost& host);
