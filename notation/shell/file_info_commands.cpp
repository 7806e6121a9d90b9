// The score view's read-only looks at the score's texts: Tune properties
// (32967, Alt+Shift+Enter) shows the file's properties, and the text index
// (32900, Ctrl+Alt+Shift+S, no menu entry) lists the score's string pool.
#include "notation/dialogs/file_info_dialogs.h"
#include "notation/model/app_services.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/sxw_doc.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/message_box.h"

namespace {

constexpr UINT kFileInfoTextIndex = 32900;

// Enabled with a score; the frame adds the menu's shortcut text.
void FileInfoUpdate(const CSxwView& view, CCmdUI& ui)
{
    ui.Enable(view.GetScore() != nullptr);
    AppServices* services = InstalledAppServices();
    if (CMainFrame* frame = services != nullptr ? services->MainFrame() : nullptr)
        frame->ShowMenuShortcut(ui);
}

} // namespace

void CSxwView::BindFileInfoCommands()
{
    commands_.On(
        cmd::ScoreTuneProperties,
        [this](UINT) {
            if (const ::Score* score = GetScore()) {
                CFilePropertiesDlg dialog(MakeFileProperties(*score, document_.PathName()), this);
                RunModal(dialog);
            }
        },
        [this](CCmdUI& ui) { FileInfoUpdate(*this, ui); });
    commands_.On(
        kFileInfoTextIndex,
        [this](UINT) {
            if (const ::Score* score = GetScore())
                RunTextIndexDialog(*score, this);
        },
        [this](CCmdUI& ui) { FileInfoUpdate(*this, ui); });
}
