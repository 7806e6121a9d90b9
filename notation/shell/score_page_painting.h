// Where the score view and printing hand the page drawing to the drawer:
// the view's paint installs the drawer's page drawing, and a print job draws
// one page of the score's layout drawer.
#pragma once

#include "notation/render/layout_check.h"

#include <string>
#include <vector>

class CScoreDrawer;
class PrinterPageLayout;
class Score;

// The drawer paints its pages, systems and music when the view paints.
void InstallScorePagePainting(CScoreDrawer& drawer);
// Draws page `page` (0-based) with the layout drawer between BeginPrint and
// EndPrint; the drawer's result.
int DrawScorePage(CScoreDrawer& drawer, int page);
// Prints every page of the layout, for the device it is laid out for, into
// a PDF file at `path` (document name `title`); the pages printed, or -1
// when the file could not be started.
int PrintLayoutToPdf(PrinterPageLayout& layout, const std::string& path, const char* title);
// The layout self-check (notation/render/layout_check.h) over every page
// of the score's printer layout, at the printer's resolution; empty for a
// score without one.
std::vector<LayoutFault> CheckScoreLayout(Score& score, LayoutCheckOptions options = {});
