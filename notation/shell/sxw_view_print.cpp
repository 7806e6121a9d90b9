// Printing a score from its view: the print job's steps, the print and
// preview commands and the direct print (no dialog) of the command line;
// and the copies of the view's picture and of a printed page to the
// clipboard.
// Pages are drawn by the score's own layout drawer, not by the view's.
#include "notation/shell/sxw_view.h"

#include "notation/commands/edit_executor.h"
#include "notation/dialogs/bar_page_part_dialogs.h"
#include "notation/score/score.h"
#include "notation/model/app_services.h"
#include "notation/render/device_caps.h"
#include "notation/render/device_metrics.h"
#include "notation/render/print_image.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/printer_page_layout.h"
#include "notation/shell/score_page_painting.h"
#include "notation/shell/sxw_app.h"
#include "notation/shell/sxw_status_bar.h"
#include "notation/shell/text_entry.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/raster/raster_dc.h"
#include "platform/shell/shell.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message_box.h"

#include <QLineEdit>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {
// Runs print jobs in which the view supplies the steps: a command or direct call sets printing_,
// fills a PrintInfo and hands the view to the job runner. Preparing and beginning lay the score
// out for the actual device, which can change the page count, so the count is read again before
// pages are drawn. The steps share the score's printer layout, fetched anew in each, and its
// drawer is opened when printing begins and closed when it ends. printDirectRequested_ and
// printLastPage_ carry a caller's wishes into the steps and are reset after the job.
constexpr int kMaxPrintStaves = 64;

// Scores of more staves than a printed page can hold are refused with
// their message; true when refused.
bool RefusedForStaveCount(int staves)
{
    if (staves <= kMaxPrintStaves)
        return false;
    EditResult result;
    result.SetMessage(15050);
    result.Report();
    return true;
}

// What a dialog over the open text editor may change of it: its text,
// cursor, selection and focus, put back once the dialog closed.
struct EditorState {
    bool open = false;
    QString text;
    int cursor = 0;
    // QLineEdit reports -1 when nothing is selected, and Restore then sets the cursor instead.
    int selStart = -1;
    int selLength = 0;
    bool focused = false;

    // A null editor is recorded as closed, which turns a later Restore into a no-op.
    void Save(const QLineEdit* editor)
    {
        open = editor != nullptr;
        if (!open)
            return;
        text = editor->text();
        cursor = editor->cursorPosition();
        selStart = editor->selectionStart();
        selLength = static_cast<int>(editor->selectedText().size());
        focused = editor->hasFocus();
    }
    void Restore(QLineEdit* editor) const
    {
        if (!open || editor == nullptr)
            return;
        // The text goes first, because setText moves the cursor and drops the selection. It is
        // skipped when nothing changed, since it would also clear the editor's undo history.
        if (editor->text() != text)
            editor->setText(text);
        if (selStart >= 0 && selLength > 0)
            editor->setSelection(selStart, selLength);
        else
            editor->setCursorPosition(cursor);
        if (focused)
            editor->setFocus();
    }
};

// The packed monochrome bitmap (header, then rows bottom first, bit 1
// white) as the picture the clipboard takes.
QImage PackedDibImage(const std::vector<std::uint8_t>& packed)
{
    // The size is checked before word() reads the width at offset 4 and the height at offset 8.
    if (packed.size() < MonoDibSection::kHeaderSize)
        return {};
    const auto word = [&packed](std::size_t at) {
        // The bytes are stored lowest first; the top one is widened to unsigned so that its shift
        // cannot overflow a signed int.
        return static_cast<std::int32_t>(packed[at] | (packed[at + 1] << 8) | (packed[at + 2] << 16)
            | (static_cast<std::uint32_t>(packed[at + 3]) << 24));
    };
    const int width = word(4);
    const int height = word(8);
    // Rows are padded to whole 32-bit units: a width of 33 gives (33 + 31) / 32 = 2 units, so 8
    // bytes.
    const std::size_t rowBytes = static_cast<std::size_t>((width + 31) / 32) * 4;
    // A negative height, which in a bitmap header means rows stored top first, is refused along
    // with truncated data.
    if (width <= 0 || height <= 0 || packed.size() < MonoDibSection::kHeaderSize + rowBytes * height)
        return {};
    QImage image(width, height, QImage::Format_Mono);
    image.setColorTable({ qRgb(0, 0, 0), qRgb(255, 255, 255) });
    for (int row = 0; row < height; ++row) {
        // The stored rows run upwards: with a height of 3, image row 0 is read from stored row 2.
        const std::uint8_t* from = packed.data() + MonoDibSection::kHeaderSize + rowBytes * (height - 1 - row);
        std::memcpy(image.scanLine(row), from, std::min<std::size_t>(rowBytes, image.bytesPerLine()));
    }
    return image;
}

DeviceMetrics MetricsOf(const CDC& dc)
{
    DeviceMetrics m;
    m.rasterCaps = dc.GetDeviceCaps(RASTERCAPS);
    m.horzRes = dc.GetDeviceCaps(HORZRES);
    m.vertRes = dc.GetDeviceCaps(VERTRES);
    m.horzSize = dc.GetDeviceCaps(HORZSIZE);
    m.vertSize = dc.GetDeviceCaps(VERTSIZE);
    m.logPixelsX = dc.GetDeviceCaps(LOGPIXELSX);
    m.logPixelsY = dc.GetDeviceCaps(LOGPIXELSY);
    m.aspectX = dc.GetDeviceCaps(ASPECTX);
    m.aspectY = dc.GetDeviceCaps(ASPECTY);
    return m;
}

// The application's printer record takes the measures of the printing device.
void MeasurePrinter(const CDC& dc)
{
    // The shared record is handed out as const but is changed in place here, so other users of the
    // printer's measures see the new device.
    CDeviceCaps* printer = const_cast<CDeviceCaps*>(AppDeviceCaps(1));
    if (printer == nullptr)
        return;
    const DeviceMetrics m = MetricsOf(dc);
    // A device reporting no printable area leaves the earlier measures standing.
    if (m.horzRes > 0 && m.vertRes > 0)
        printer->Measure(&m, true);
}

// Lays the score out for the device about to print it; true when that
// changed the plan.
bool LayOutForDevice(::Score* score, const CDC& dc)
{
    PrinterPageLayout* layout = PrinterLayoutOf(score);
    if (layout == nullptr)
        return false;
    const DeviceMetrics m = MetricsOf(dc);
    // The measures go into a local record; unlike MeasurePrinter, this does not touch the
    // application's one. When the result is true, the caller has to read the page count again and
    // call Relayout.
    CDeviceCaps caps;
    caps.Measure(&m, true);
    return layout->UseDevice(caps);
}

bool WritableFolder(const std::filesystem::path& folder)
{
    // The error code overload reports a missing or unreadable folder as false instead of throwing.
    std::error_code ec;
    return !folder.empty() && std::filesystem::is_directory(folder, ec)
        && ::access(folder.c_str(), W_OK) == 0;
}

void PrintCommonUpdate(CCmdUI& ui)
{
    AppServices* services = InstalledAppServices();
    if (CMainFrame* frame = services != nullptr ? services->MainFrame() : nullptr)
        frame->ShowMenuShortcut(ui);
}
// "Copy print image": the view's side of the command (caret, editor, page
// dialog, status line, the page drawn on the score's printer layout and the
// clipboard).
class PrintImageCommand final : public PrintImageHost {
public:
    // Holds only a reference to the view and is meant to live for one command.
    explicit PrintImageCommand(CSxwView& view)
        : view_(view)
    {
    }
    void HideCaret() override { view_.HideCaret(); }
    void ShowCaret() override { view_.ShowCaret(); }
    void SaveEditorState() override { editor_.Save(view_.IsTextEntryOpen() ? &view_.Editor() : nullptr); }
    void RestoreEditorState() override { editor_.Restore(view_.IsTextEntryOpen() ? &view_.Editor() : nullptr); }
    int ChoosePage(int pageCount) override
    {
        int page = 0;
        // The dialog's page counts from 0 and the result from 1, which leaves 0 free for a
        // cancelled dialog: page index 4 is returned as 5.
        return RunCopyPrinterImageDialog(&view_, pageCount, page) != 0 ? page + 1 : 0;
    }
    int PageCount() const override { return view_.PageCount(); }
    void SetStatusText(const std::string& text) override
    {
        if (CSxwStatusBar* bar = MainStatusBar())
            bar->SetMessageText(text);
    }
    void BeginWaitCursor() override { view_.BeginWaitCursor(); }
    void EndWaitCursor() override { view_.EndWaitCursor(); }
    std::unique_ptr<MonoDibSection> RenderPage(int page, int fontSize) override
    {
        const PrinterPageLayout* layout = PrinterLayoutOf(view_.GetScore());
        if (layout == nullptr)
            return nullptr;
        // One pixel is enough to open a reference device context. The image is declared before the
        // context, so it is destroyed after it.
        QImage desktop(1, 1, QImage::Format_RGB32);
        const std::unique_ptr<CDC> reference = CreateRasterDC(&desktop);
        if (reference == nullptr)
            return nullptr;
        return RenderPageImage(&view_, layout->Metrics(), layout->Printer(), *reference, page, fontSize);
    }
    bool SetClipboardBitmap(const std::vector<std::uint8_t>& packedDib) override
    {
        const QImage image = PackedDibImage(packedDib);
        if (image.isNull())
            return false;
        ClipboardWriter writer;
        writer.SetImage(image);
        return writer.Commit();
    }

private:
    CSxwView& view_;
    EditorState editor_;
};
} // namespace


// Tries the folder of the score or its source file, then the documents folder, then the temporary
// folder, taking the first that can be written. A file title of "song" in /scores gives
// /scores/song.pdf.
std::string CSxwView::PdfPath() const
{
    // Without a path of its own an imported score's pages go beside its source file.
    const std::string& path = document_.PathName().empty() ? document_.SourceFile() : document_.PathName();
    const std::string stem = document_.FileTitle().empty() ? std::string("Untitled") : document_.FileTitle();
    std::filesystem::path folder
        = path.empty() ? std::filesystem::path() : std::filesystem::path(path).parent_path();
    if (!WritableFolder(folder))
        folder = DocumentsFolder();
    if (!WritableFolder(folder))
        folder = std::filesystem::temp_directory_path();
    return (folder / (stem + ".pdf")).string();
}

// The page range and title are set before DoPreparePrinting, which may show them in a dialog; the
// printer's device context is looked at only after that call. A false result means no job is to
// follow, so the active mark is cleared.
bool CSxwView::OnPreparePrinting(PrintInfo& info)
{
    ::Score* score = GetScore();
    if (score == nullptr)
        return false;
    info.maxPage = std::max(1, PageCount());
    info.docName = document_.Title();
    // A preview ignores the request for direct printing.
    if (printDirectRequested_ != 0 && !info.preview) {
        info.skipDialog = true;
        printDirectActive_ = 1;
    }
    if (!info.DoPreparePrinting() || info.PrinterDC() == nullptr) {
        printDirectActive_ = 0;
        return false;
    }
    MeasurePrinter(*info.PrinterDC());
    if (LayOutForDevice(score, *info.PrinterDC())) {
        // The new layout may have more or fewer pages, so the range is set again and the view
        // takes over the new metrics.
        info.maxPage = std::max(1, PageCount());
        Relayout();
    }
    return true;
}

// Lays out once more, because the device that prints can differ from the one seen while preparing.
void CSxwView::OnBeginPrinting(CDC& dc, PrintInfo& info)
{
    if (!info.preview)
        MeasurePrinter(dc);
    // The count is taken before the layout changes, as the comparison below needs the old one.
    const int pages = PageCount();
    if (LayOutForDevice(GetScore(), dc)) {
        // Only a range that still reached the old end follows the new one: if 10 pages become 12,
        // a last page of 10 becomes 12, but a chosen last page of 4 stays.
        if (info.maxPage == pages)
            info.maxPage = std::max(1, PageCount());
        Relayout();
    }
    // Zero means no limit. The cap comes after the new page count, so that the count cannot
    // overwrite it.
    if (printLastPage_ > 0)
        info.maxPage = std::min(info.maxPage, printLastPage_);
    // Opened last, once the layout is settled; OnEndPrinting closes it.
    if (PrinterPageLayout* layout = PrinterLayoutOf(GetScore()))
        layout->Drawer().BeginPrint(this, &dc);
}

void CSxwView::OnPrint(CDC& /*dc*/, PrintInfo& info)
{
    // Pages count from 1 in the job and from 0 in the drawer. The device context is not needed
    // here, as BeginPrint already received it.
    if (PrinterPageLayout* layout = PrinterLayoutOf(GetScore()))
        DrawScorePage(layout->Drawer(), info.currentPage - 1);
}

void CSxwView::OnEndPrinting(CDC& /*dc*/, PrintInfo& info)
{
    if (PrinterPageLayout* layout = PrinterLayoutOf(GetScore()))
        layout->Drawer().EndPrint();
    if (!info.preview)
        printDirectActive_ = 0;
}

// Refuses to start inside a running job, without a score or with too many staves. outPath is
// written only after success, with the place the job reported.
bool CSxwView::PrintDirect(std::string* outPath)
{
    if (printing_ || GetScore() == nullptr || RefusedForStaveCount(drawer_->Metrics().StaveCount()))
        return false;
    // The syllable being typed is printed too; the editor stays open.
    CommitTextEntry();
    printing_ = true;
    // Must be set before the job runs, because OnPreparePrinting reads it to skip the dialog.
    printDirectRequested_ = 1;
    PrintInfo info;
    info.pdfPath = PdfPath();
    const bool ok = RunPrintJob(*this, info, PrintDestination::Automatic, this);
    printDirectRequested_ = 0;
    printing_ = false;
    if (ok && outPath != nullptr)
        *outPath = info.printedTo;
    return ok;
}

// Prints up to lastPage; zero or a negative number prints the whole score.
bool CSxwView::PrintToPdf(const std::string& path, int lastPage)
{
    if (printing_ || GetScore() == nullptr || path.empty())
        return false;
    printing_ = true;
    printDirectRequested_ = 1;
    printLastPage_ = std::max(0, lastPage);
    PrintInfo info;
    info.pdfPath = path;
    const bool ok = RunPrintJob(*this, info, PrintDestination::PdfFile, this);
    printLastPage_ = 0;
    printDirectRequested_ = 0;
    printing_ = false;
    return ok;
}

void CSxwView::BindPrintCommands()
{
    const auto always = [](CCmdUI& ui) {
        ui.Enable(true);
        PrintCommonUpdate(ui);
    };
    // Checked each time a command runs, so it sees the stave count of that moment.
    const auto tooManyStaves = [this] { return RefusedForStaveCount(drawer_->Metrics().StaveCount()); };
    commands_.On(
        cmd::FilePrint,
        [this, tooManyStaves](UINT) {
            if (printing_ || tooManyStaves())
                return;
            ::CheckUpbeat(*this);
            CommitTextEntry();
            // Set before the job so that a second print command arriving meanwhile returns at its
            // first test.
            printing_ = true;
            PrintInfo info;
            info.skipDialog = printDirectRequested_ != 0;
            info.pdfPath = PdfPath();
            // Without a printer the pages go to a PDF file the user names.
            info.choosePdfPath = [this](const std::string& proposed) {
                AppServices* services = InstalledAppServices();
                // An empty string stands for no file chosen.
                if (services == nullptr)
                    return std::string();
                FileDialogRequest request;
                request.parent = static_cast<QWidget*>(this);
                request.open = false;
                request.filter = "PDF files (*.pdf)|*.pdf|All files (*.*)|*|";
                request.defaultExtension = "pdf";
                request.initialPath = proposed;
                return services->RunFileDialog(request);
            };
            RunPrintJob(*this, info, PrintDestination::Automatic, this);
            printing_ = false;
        },
        always);
    commands_.On(
        kDirectPrint, [this](UINT) { PrintDirect(); }, always);
    commands_.On(
        cmd::FilePrintPreview,
        [this, tooManyStaves](UINT) {
            if (printing_ || tooManyStaves())
                return;
            ::CheckUpbeat(*this);
            CommitTextEntry();
            printing_ = true;
            PrintInfo info;
            bool printAfter = false;
            // The callback only notes the wish, in a local variable that lives until the preview
            // call has returned.
            RunPrintPreview(*this, info, this, [&printAfter] { printAfter = true; });
            // Must be cleared before PrintDirect below, which refuses to run while it is set.
            printing_ = false;
            // The preview's Print button prints directly once the preview closed.
            if (printAfter)
                PrintDirect();
        },
        always);
    commands_.On(
        kPreviewPrint, [this](UINT) { PrintDirect(); }, always);
    // Print setup is the application's command, run with the caret hidden
    // and the open text editor's text, cursor, selection and focus kept
    // around the dialog.
    commands_.On(
        cmd::FilePrintSetup,
        [this](UINT id) {
            CSxwApp* app = CSxwApp::Instance();
            if (app == nullptr)
                return;
            HideCaret();
            EditorState editor;
            editor.Save(IsTextEntryOpen() ? &Editor() : nullptr);
            app->Commands().Run(id);
            // The editor is looked up again instead of kept from before, since the text entry may
            // have closed while the dialog ran.
            editor.Restore(IsTextEntryOpen() ? &Editor() : nullptr);
            ShowCaret();
        },
        [](CCmdUI& ui) {
            CSxwApp* app = CSxwApp::Instance();
            // The entry is greyed when the application is absent or has no update handler that
            // takes it.
            if (app == nullptr || !app->Commands().RunUpdate(ui))
                ui.Enable(false);
        });
    commands_.On(
        cmd::EditPrintImageCopy,
        [this](UINT) {
            if (GetScore() == nullptr || printing_)
                return;
            PrintImageCommand host(*this);
            CopyPrintImage(host).Report();
        },
        [this](CCmdUI& ui) {
            ui.Enable(GetScore() != nullptr && NotPlaying() && !printing_);
            PrintCommonUpdate(ui);
        });
}

bool CSxwView::CopyWindowImage()
{
    // Hidden so that the caret does not end up in the copied picture.
    caret_.Hide();
    const bool copied = CopyWindowAreaToClipboard(viewport(), nullptr);
    caret_.Show();
    return copied;
}
