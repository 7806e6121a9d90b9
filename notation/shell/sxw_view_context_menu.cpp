// The score view's context menu: a right click (or the Apps key) moves the
// caret to the clicked item and opens the menu of the page zone under the
// point (view_context_menu.h); its entries send ordinary commands through
// the program's command routing.
#include "notation/commands/clipboard_commands.h"
#include "notation/commands/tie_commands.h"
#include "notation/score/score.h"
#include "notation/shell/item_properties_command.h"
#include "notation/shell/sxw_app.h"
#include "notation/shell/sxw_view.h"
#include "notation/shell/tool_bar_pictures.h"
#include "notation/shell/view_context_menu.h"
#include "platform/ui/command_actions.h"
#include "platform/ui/control_id.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace {
// The text block kinds the title band's menu tells apart.
constexpr int kTitleTextKinds[] = { 1, 2, 3 };
} // namespace

// Returns the first kind in kTitleTextKinds whose block is in use and whose rectangle holds the
// point, or 0, so where two blocks overlap the lower kind wins. The point must be relative to the
// top of the page; the caller has already taken off whole page depths.
int CSxwView::ContextMenuTitleText(CPoint logical, int page)
{
    ::Score* score = GetScore();
    if (score == nullptr || page != 0)
        return 0;
    for (const int kind : kTitleTextKinds) {
        if (!score->TextBlockInUse(kind, 0))
            continue;
        const CRect r = drawer_->TextBlockRect(score->TextBlockAt(kind, 0), 0);
        if (!r.IsRectEmpty() && r.PtInRect(logical))
            return kind;
    }
    return 0;
}

// Only the time position under the point is compared, with both ends of the block included; which
// stave was hit plays no part. The block may have been made backwards, so its two ends are put in
// order first.
bool CSxwView::PointInBlock(int x, int y)
{
    CScoreDrawer::PointTarget hit;
    if (!drawer_->PointToPosition(x, y, hit))
        return false;
    const int a = selection_.Start().TimePosition();
    const int b = selection_.End().TimePosition();
    return hit.position >= std::min(a, b) && hit.position <= std::max(a, b);
}

// Returns true once a menu is up; popup does not wait for a choice, so the entries run after this
// method has returned. Without a score, or when the place offers no entries, it returns false.
bool CSxwView::ShowContextMenu(CPoint client, bool atPoint)
{
    if (GetScore() == nullptr)
        return false;
    ContextMenuPlace place;
    place.blockSelected = IsBlockSelected();
    // The exits below this line show the caret again; a new early return has to do the same.
    caret_.Hide();
    const int depth = drawer_->Metrics().PageDepth();
    if (atPoint) {
        POINT p = client;
        drawer_->DeviceToLogical(&p, 1);
        // The mask drops bits 4 to 7, so that a zone such as 0x312 still compares equal to 0x302
        // below.
        place.zone = drawer_->PageZoneAt(p.x, p.y) & 0xF0F;
        int page = drawer_->Area().page;
        int y = p.y;
        if (depth > 0) {
            // Division rounding down, also above the first visible page: with a depth of 1000, y =
            // -1 gives -1000 / 1000 = -1, which is the page before, and y becomes 999 on it.
            const int pages = (y >= 0 ? y : y - depth + 1) / depth;
            page += pages;
            y -= pages * depth;
        }
        place.page = page;
        if ((place.zone & 0xF00) == 0x200)
            place.titleText = ContextMenuTitleText(CPoint(p.x, y), page);
        // The block test and the caret move take the point as converted, not the page-relative y
        // used for the title text.
        if (place.blockSelected && place.zone == 0x302 && PointInBlock(p.x, p.y)) {
            // A click inside the block keeps it for the block menu.
        } else {
            if (place.blockSelected)
                EndBlockSelection();
            place.blockSelected = false;
            if (place.zone == 0x302) {
                const int bar = caret_.BarCounter();
                caret_.Show();
                const int moved = caret_.MoveToPoint(p.x, p.y, true, nullptr);
                caret_.Hide();
                // Landing in another bar ends the merging of edits into one undo step; a click
                // within the same bar leaves it going.
                if (caret_.BarCounter() != bar)
                    BreakUndoMerge();
                place.itemEntries = moved != 0;
            }
        }
    } else {
        // The keyboard path: the menu of the caret's own place.
        const CPoint at = drawer_->JustifyPoint(caret_.CaretPoint().x, caret_.CaretPoint().y);
        const CRect visible = drawer_->VisibleRect();
        client = CPoint(at.x - visible.left, at.y - visible.top);
        place.zone = 0x302;
        place.page = depth > 0 && at.y > 0 ? at.y / depth : 0;
        place.blockSelected = false;
        place.itemEntries = true;
    }
    // These queries look at the view's caret, so they must come after it was moved to the clicked
    // item.
    if (place.itemEntries && !place.blockSelected) {
        place.canPaste = CanPasteAtCaret(*this);
        place.tieStyles = TieStylesForMenu(*this);
        place.inMultiplet = caret_.MultipletState() != 0;
        place.hasProperties = CaretPropertiesClass(*this) != 0;
    }
    const std::vector<ContextMenuEntry> entries = ViewContextMenuEntries(place);
    lastContextMenuPlace_ = place;
    if (contextMenu_ != nullptr) {
        contextMenu_->hide();
        // Deletion waits for the event loop, since the old menu may still be handling an event.
        contextMenu_->deleteLater();
        contextMenu_ = nullptr;
    }
    if (entries.empty()) {
        caret_.Show();
        return false;
    }
    contextMenu_ = new QMenu(this);
    CSxwApp* app = CSxwApp::Instance();
    for (const ContextMenuEntry& entry : entries) {
        if (entry.IsSeparator()) {
            contextMenu_->addSeparator();
            continue;
        }
        const UINT id = static_cast<UINT>(entry.id);
        QAction* action = nullptr;
        if (app != nullptr) {
            action = app->Actions().Create(id, entry.text, contextMenu_);
        } else {
            action = contextMenu_->addAction(QString::fromUtf8(entry.text.c_str()));
            SetCommandId(action, id);
            connect(action, &QAction::triggered, this, [this, id]() { commands_.Run(id); });
        }
        if (const QIcon picture = MenuPictureIcon(id); !picture.isNull())
            action->setIcon(picture);
        contextMenu_->addAction(action);
    }
    // The update runs before the greying loop, so that it cannot enable a greyed entry again.
    if (app != nullptr)
        app->Actions().UpdateMenu(contextMenu_);
    // Separators are actions too, so entries and actions run in step and one index finds the
    // other.
    for (std::size_t i = 0, a = 0; i < entries.size(); ++i) {
        const QList<QAction*> actions = contextMenu_->actions();
        if (a < static_cast<std::size_t>(actions.size()) && entries[i].greyed)
            actions[static_cast<qsizetype>(a)]->setEnabled(false);
        ++a;
    }
    contextMenu_->popup(viewport()->mapToGlobal(QPoint(client.x, client.y)));
    caret_.Show();
    return true;
}
