// The score view's clipboard: the application's private music format over
// the system clipboard, for the copy, cut and paste commands.
#include "notation/shell/score_clipboard.h"
#include "notation/shell/sxw_app.h"
#include "notation/shell/sxw_view.h"

ClipboardPort* CSxwView::EditClipboard() const
{
    const CSxwApp* app = CSxwApp::Instance();
    const UINT format = app != nullptr ? app->ClipboardFormat() : 0;
    if (format == 0)
        return nullptr;
    clipboardPort_ = std::make_unique<ScoreClipboard>(format);
    return clipboardPort_.get();
}
