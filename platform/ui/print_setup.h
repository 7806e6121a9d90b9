// The page setup of the printer the program prints to: the print-setup
// dialog (Qt's page-setup dialog on the system's default printer; paper and
// orientation of the PDF device when no printer is usable, in a dialog
// titled "Page Setup") and the page layout it chose, which
// every later print job, printer measurement and PDF page takes. Until the
// dialog was accepted once the printer's own default layout stands (A4
// portrait for the PDF device). User-interface thread only.
#pragma once

#include "platform/gdi/paged_dc.h"

class QPrinter;
class QWidget;

// Runs the print-setup dialog (through RunModal); true when it was accepted
// and its page layout is now the program's.
bool RunPrintSetupDialog(QWidget* parent);

// Puts the chosen page layout (paper, orientation, margins) on a printer
// about to print or be measured; nothing when none was chosen.
void ApplyPrintPageLayout(QPrinter& printer);

// The PDF device's page: the chosen paper with its orientation applied
// (A4 portrait until a layout was chosen), at 600 dpi.
PageSetup PrintPageSetup();

// Forgets the chosen layout (tests restore the start state with it).
void ResetPrintPageLayout();
