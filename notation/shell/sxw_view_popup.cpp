// The score view's popup menus of editing commands (the tie styles offered
// by Select tie style): one entry per command, each run through the view's
// command table when chosen.
#include "notation/commands/command_table.h"
#include "notation/shell/sxw_view.h"
#include "notation/shell/tool_bar_pictures.h"
#include "platform/ui/control_id.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

bool CSxwView::ShowCommandPopup(const std::vector<int>& ids)
{
    if (ids.empty())
        return false;
    if (commandPopup_ != nullptr)
        commandPopup_->deleteLater();
    commandPopup_ = new QMenu(this);
    commandPopup_->setAttribute(Qt::WA_DeleteOnClose, false);
    for (const int id : ids) {
        if (id == 0) {
            commandPopup_->addSeparator();
            continue;
        }
        const EditCommandEntry* entry = FindEditCommand(id);
        const char* text = entry != nullptr && entry->statusText[0] != '\0' ? entry->statusText : "";
        QAction* action = commandPopup_->addAction(QString::fromUtf8(text));
        SetCommandId(action, static_cast<UINT>(id));
        if (const QIcon picture = MenuPictureIcon(static_cast<unsigned>(id)); !picture.isNull())
            action->setIcon(picture);
        connect(action, &QAction::triggered, this, [this, id]() { commands_.Run(static_cast<UINT>(id)); });
    }
    commandPopup_->popup(QCursor::pos());
    return true;
}
