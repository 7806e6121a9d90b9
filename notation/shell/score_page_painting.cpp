#include "notation/shell/score_page_painting.h"

#include "notation/render/score_drawer.h"

void InstallScorePagePainting(CScoreDrawer& drawer)
{
    drawer.InstallPageDrawing();
}

int DrawScorePage(CScoreDrawer& drawer, int page)
{
    drawer.SetPage(page);
    return drawer.DrawPage(page);
}
