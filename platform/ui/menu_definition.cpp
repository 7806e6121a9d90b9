/*
 * Turns a flat table of entries into nested Qt menus and later finds, renames or removes items by
 * command id. BuildMenus hands menus and items to CommandActions, and the edit functions all rely
 * on FindCommandAction, so they agree on which item an id means.
 */
#include "platform/ui/menu_definition.h"

#include "platform/ui/command_actions.h"
#include "platform/ui/control_id.h"
#include "platform/ui/qt_text.h"

#include <QAction>
#include <QMenu>

std::vector<QMenu*> BuildMenus(std::span<const MenuEntry> entries, CommandActions& actions, QWidget* parent)
{
    std::vector<QMenu*> top;
    // The pop-ups not yet closed, innermost last. Popup pushes, End pops, and items go to the last
    // one; items and separators outside any pop-up are skipped.
    std::vector<QMenu*> open;
    for (const MenuEntry& e : entries) {
        switch (e.kind) {
        case MenuEntry::Popup: {
            const QString title = QStringFromCp1252(e.text != nullptr ? e.text : "");
            QMenu* menu = open.empty() ? new QMenu(title, parent) : open.back()->addMenu(title);
            actions.AttachMenu(menu);
            // Only outermost pop-ups are returned; nested ones already hang in the menu above.
            if (open.empty())
                top.push_back(menu);
            open.push_back(menu);
            break;
        }
        case MenuEntry::End:
            if (!open.empty())
                open.pop_back();
            break;
        case MenuEntry::Separator:
            if (!open.empty())
                open.back()->addSeparator();
            break;
        case MenuEntry::Item:
            if (!open.empty())
                open.back()->addAction(actions.Create(e.id, e.text != nullptr ? e.text : "", open.back()));
            break;
        }
    }
    return top;
}

QMenu* FindMenuByTitlePrefix(const std::vector<QMenu*>& menus, std::string_view prefix)
{
    for (QMenu* m : menus)
        if (m != nullptr && Cp1252FromQString(m->title()).starts_with(prefix))
            return m;
    return nullptr;
}

// Searches depth first, so an item in an earlier sub-menu is found before a later one in `menu`
// itself. A null menu or id 0 finds nothing.
QAction* FindCommandAction(const QMenu* menu, UINT id)
{
    if (menu == nullptr || id == 0)
        return nullptr;
    for (QAction* a : menu->actions()) {
        if (CommandIdOf(a) == id)
            return a;
        if (QMenu* sub = a->menu()) {
            if (QAction* found = FindCommandAction(sub, id))
                return found;
        }
    }
    return nullptr;
}

std::string CommandText(const QMenu* menu, UINT id)
{
    const QAction* a = FindCommandAction(menu, id);
    return a != nullptr ? Cp1252FromQString(a->text()) : std::string();
}

// Replaces the whole text, so `text` must include the mnemonic and any tab and shortcut that
// should remain.
bool SetCommandText(QMenu* menu, UINT id, std::string_view text)
{
    QAction* a = FindCommandAction(menu, id);
    if (a == nullptr)
        return false;
    a->setText(QStringFromCp1252(text));
    return true;
}

// Pointers to the action held elsewhere are invalid afterwards. A second item with the same id
// stays.
bool RemoveCommand(QMenu* menu, UINT id)
{
    QAction* a = FindCommandAction(menu, id);
    if (a == nullptr)
        return false;
    // Deleting an action takes it out of every menu and tool bar that shows it.
    delete a;
    return true;
}
