/*
 * Draws the item or cell at a caret position in highlight mode, within its own device context and
 * drawing pass, and returns 1 if something was drawn. Inside a multi-bar rest a symbol above the
 * stave takes the cell's place.
 */
#include "notation/cursor/state.h"
#include "notation/model/cell_walks.h"
#include "notation/render/score_drawer.h"

int CScoreDrawer::DrawCaretMarker(const STATE& position, int itemIndex)
{
    if (ownerView_ == nullptr || position.GetScore() == nullptr || position.Cell() == nullptr)
        return 0;
    const int line = position.LineCounter();
    const int stave = position.StaveIndex();
    AcquireDC();
    if (dc_ == nullptr)
        return 0;
    int drawn = 0;
    if (BeginDraw(nullptr, kDrawHighlight, 0xFFFFFFFFu, 0xFFFFFFFFu) != 0) {
        DrawPosition p { 0, metrics_.StaveCentreY(line, stave, area_.page), 0 };
        p = CursorItemPosition(position, p);
        STATE at = position;
        // An itemIndex outside the cell's range, such as -1, selects the whole cell. None of these
        // branches may return early, since EndDraw and ReleaseDC must follow.
        if (position.InMultiBarRest() && !position.AtBarsRestMarker()) {
            // Inside a multi-bar rest its bars are not drawn: a mark above
            // the stave shows where the caret stands.
            p.y = metrics_.StaveCentreY(line, stave, area_.page) - 6 * metrics_.UnitY();
            drawn = DrawSymbol(25, 0, p);
        } else if (itemIndex >= 0 && itemIndex < CellItemCount(position.Cell()))
            drawn = DrawCellItemAt(at, itemIndex, p);
        else
            drawn = DrawCellItems(at, p);
        EndDraw();
    }
    ReleaseDC();
    return drawn != 0 ? 1 : 0;
}
