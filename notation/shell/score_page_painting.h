// Where the score view and printing hand the page drawing to the drawer:
// the view's paint installs the drawer's page drawing, and a print job draws
// one page of the score's layout drawer.
#pragma once

class CScoreDrawer;

// The drawer paints its pages, systems and music when the view paints.
void InstallScorePagePainting(CScoreDrawer& drawer);
// Draws page `page` (0-based) with the layout drawer between BeginPrint and
// EndPrint; the drawer's result.
int DrawScorePage(CScoreDrawer& drawer, int page);
