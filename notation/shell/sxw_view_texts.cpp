// The score view's side of the page texts: the titles chooser and the text
// editor run over the view, and a double click on a page text edits it.
#include "notation/shell/sxw_view.h"

#include "notation/model/app_services.h"
#include "notation/res/command_ids.h"
#include "notation/shell/sxw_app.h"

#include "notation/commands/edit_executor.h"
#include "notation/commands/title_commands.h"
#include "notation/dialogs/title_dialogs.h"
#include "notation/score/score.h"
#include "notation/model/text_block.h"
#include "notation/render/drawer_shared.h"
#include "notation/render/score_drawer.h"

#include <QMouseEvent>

namespace {
// The undo label of the page texts' commands ("text").
constexpr std::int32_t kPageTextUndoLabel = 40527;
} // namespace

// With no score the answer is false and no dialog opens, so kind and page keep the caller's
// values.
bool CSxwView::RunTitlesChooser(int& kind, int& page)
{
    const ::Score* score = GetScore();
    return score != nullptr && RunTitlesDialog(this, *score, kind, page);
}

bool CSxwView::RunTextEditor(TextEditRecord& record)
{
    // "&Help" is the program's help command; "&Substitutions" its own topic.
    return RunTextEditorDialog(this, record, [](std::uint32_t context) {
        // The services are looked up when help is asked for, not when the editor opens; without
        // services or an application the request does nothing.
        AppServices* services = InstalledAppServices();
        CSxwApp* app = services != nullptr ? services->Application() : nullptr;
        if (app == nullptr)
            return;
        if (context == 0)
            app->Commands().Run(cmd::Help);
        else
            app->WinHelp(context, kHelpContext);
    });
}

// Finds the page text under a client point. The page answer is a slot, not a page number: 0 for
// the first page and 1 for any other, so a footer hit at page index 3 gives 1. A miss leaves kind
// and page untouched.
bool CSxwView::PageTextBlockAt(CPoint client, int& kind, int& page)
{
    const ::Score* score = GetScore();
    if (score == nullptr)
        return false;
    CScoreDrawer& drawer = Drawer();
    POINT p { client.x, client.y };
    drawer.DeviceToLogical(&p, 1);
    // Only the band bits pick the case: a zone of 0x512 would count as 0x500, the footer.
    const int band = drawer.PageZoneAt(p.x, p.y) & 0xF00;
    const int depth = drawer.Metrics().PageDepth();
    // A page depth of 0 must not reach the division; the point then counts as on the first page.
    const int pageIndex = depth > 0 ? drawer::FloorDiv(p.y - drawer.PageTop(0), depth) : 0;
    switch (band) {
    case 0x100:
        kind = kTextBlockHeader;
        page = pageIndex != 0 ? 1 : 0;
        return true;
    case 0x500:
        kind = kTextBlockFooter;
        page = pageIndex != 0 ? 1 : 0;
        return true;
    case 0x200:
        if (pageIndex != 0)
            return false;
        for (const int k : { kTextBlockTitle, kTextBlockCredit, kTextBlockIndex }) {
            const TextBlock& block = score->TextBlockAt(k, 0);
            // A block whose string id has a low word of 0 is no target. The list order settles
            // overlaps: title before credit, credit before index.
            if ((block.ref.stringId & 0xFFFFu) != 0 && drawer.TextBlockRect(block, 0).PtInRect(p)) {
                kind = k;
                page = 0;
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}

void CSxwView::mouseDoubleClickEvent(QMouseEvent* event)
{
    int kind = 0;
    int page = 0;
    if (event->button() != Qt::LeftButton || GetScore() == nullptr
        || !PageTextBlockAt(
            CPoint(static_cast<int>(event->position().x()), static_cast<int>(event->position().y())), kind, page)) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    // The event is already accepted, so when the editor does not close, the click is used up and
    // no text is edited.
    if (!CloseEditor())
        return;
    // One undoable step, as the Titles command's.
    ::ExecuteEditCommand(
        *this, [kind, page](EditView& v) { return EditResult(EditTextBlock(v, kind, page)); }, kPageTextUndoLabel,
        0);
}
