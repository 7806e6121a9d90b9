/*
 * Lets the user edit a copy of the drawer's display options and hands the copy back when it was
 * accepted and differs, then refreshes the view.
 */
#include "notation/shell/visible_items_command.h"

#include "notation/dialogs/sheets/visible_items.h"
#include "notation/model/app_services.h"
#include "notation/render/score_drawer.h"
#include "notation/res/command_ids.h"
#include "notation/shell/main_frame.h"
#include "notation/shell/preferences_profile.h"
#include "notation/shell/sxw_view.h"
#include "platform/ui/command_table.h"

bool EditVisibleItems(CSxwView& view)
{
    DisplayOptions options = view.Drawer().Options();
    const auto save = [](const DisplayOptions& stored) { WritePreferences(stored); };
    // Without OK, or with nothing changed, the drawer's options stay untouched and no repaint is
    // made.
    if (RunVisibleItemsDialog(options, &view, save) != 1 || options == view.Drawer().Options())
        return false;
    view.Drawer().SetOptions(options);
    view.Refresh();
    return true;
}

void BindVisibleItemsCommand(CSxwView& view, CommandTable& table)
{
    // The table's handler keeps this pointer, so the view must outlive the binding.
    CSxwView* target = &view;
    table.On(
        cmd::ViewVisibleItems, [target](UINT) { EditVisibleItems(*target); },
        [](CCmdUI& ui) {
            ui.Enable(true);
            AppServices* services = InstalledAppServices();
            if (CMainFrame* frame = services != nullptr ? services->MainFrame() : nullptr)
                frame->ShowMenuShortcut(ui);
        });
}
