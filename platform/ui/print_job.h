// The printing loop of a document window: preparation (with the print
// dialog unless it is skipped), the document and its pages on a paged
// device context, and print preview.
//
// A window takes part by implementing PrintClient; the loop calls
// OnPreparePrinting once (which calls PrintInfo::DoPreparePrinting for the
// dialog and the device), then OnBeginPrinting, OnPrint for every page from
// the first to the last and OnEndPrinting, on the device context of the
// chosen destination. Destinations: a printer of the system (QPrinter, after
// the print dialog unless skipped), a PDF file (when no printer exists, no
// display is there, or the caller asks for it; asked for with choosePdfPath
// when the dialog is not skipped), or the preview dialog. The dialogs run
// through RunModal. User-interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

class CDC;
class QWidget;

struct PrintInfo {
    // The job is a print preview.
    bool preview = false;
    // Skip the print dialog (direct print).
    bool skipDialog = false;
    // Pages, 1-based; the client sets maxPage while it prepares.
    int minPage = 1;
    int maxPage = 1;
    int currentPage = 1;
    // Cleared by a client to end the job after the current page.
    bool continuePrinting = true;
    // Where a PDF goes when the job prints to a file.
    std::string pdfPath;
    // The document name the destination shows.
    std::string docName;
    // Asks where the PDF goes when the job falls back to a PDF file because
    // no printer exists and the dialog is not skipped: gets pdfPath as the
    // proposal and returns the chosen path ("" cancels the job). Without it
    // the PDF goes to pdfPath unasked.
    std::function<std::string(const std::string& proposed)> choosePdfPath;
    // Filled by the loop: the destination that printed (the printer's name,
    // or the PDF file's path) once the job ended well.
    std::string printedTo;

    // The framework's preparation: runs the print dialog unless skipped or a
    // preview, and makes the printer device context. False when the user
    // cancelled or no device can be made.
    bool DoPreparePrinting();
    // The device context the preparation made (null before); the client
    // measures the printer on it.
    CDC* PrinterDC() const { return dc_.get(); }

    // Set by the loop: how DoPreparePrinting finds its device.
    std::function<std::unique_ptr<CDC>(PrintInfo&)> prepare;

    // Releases the device context (the loop does at the end of the job).
    void ReleasePrinterDC();

private:
    std::unique_ptr<CDC> dc_;
};

class PrintClient {
public:
    virtual ~PrintClient() = default;
    // Non-zero to go on; the client calls info.DoPreparePrinting().
    virtual bool OnPreparePrinting(PrintInfo& info) = 0;
    virtual void OnBeginPrinting(CDC& dc, PrintInfo& info) = 0;
    // Draws page info.currentPage.
    virtual void OnPrint(CDC& dc, PrintInfo& info) = 0;
    virtual void OnEndPrinting(CDC& dc, PrintInfo& info) = 0;
};

enum class PrintDestination {
    Automatic, // a printer when one exists and a display is there, else a PDF file
    PdfFile, // always the PDF file of PrintInfo::pdfPath
};

// Runs a print job: preparation, then every page on the destination. True
// when the document was completed (a PDF renamed into place, a printer job
// ended); false when the preparation refused, the device failed or the
// client stopped. `parent` owns the print dialog.
bool RunPrintJob(PrintClient& client, PrintInfo& info, PrintDestination destination, QWidget* parent);

// Shows the print preview of the client's pages (modal). `print` runs when
// the preview's Print button is pressed, after the preview has closed.
// False when the preparation refused.
bool RunPrintPreview(
    PrintClient& client, PrintInfo& info, QWidget* parent, const std::function<void()>& print);

// Whether the system has a printer and a display to show its dialog on.
bool HasUsablePrinter();
// Replaces the answer of HasUsablePrinter (tests); an empty function
// restores the system's. Returns the previous replacement.
std::function<bool()> SetUsablePrinterHook(std::function<bool()> hook);
