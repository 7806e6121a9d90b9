/*
 * Keeps ids as dynamic properties on Qt objects, where an object without one reads as 0.
 */
#include "platform/ui/control_id.h"

#include <QAction>
#include <QMenu>
#include <QVariant>
#include <QWidget>

void SetControlId(QObject* object, int id)
{
    if (object != nullptr)
        object->setProperty(kControlIdProperty, id);
}

int ControlId(const QObject* object)
{
    if (object == nullptr)
        return 0;
    const QVariant v = object->property(kControlIdProperty);
    return v.isValid() ? v.toInt() : 0;
}

QWidget* FindControl(QWidget* root, int id)
{
    if (root == nullptr)
        return nullptr;
    // An id of 0 matches a widget that was never given one, root included.
    if (ControlId(root) == id)
        return root;
    // The search covers all levels below root, not just its direct children.
    const QList<QWidget*> children = root->findChildren<QWidget*>();
    for (QWidget* w : children)
        if (ControlId(w) == id)
            return w;
    return nullptr;
}

void SetCommandId(QAction* action, UINT id)
{
    if (action != nullptr)
        action->setProperty(kCommandIdProperty, static_cast<uint>(id));
}

UINT CommandIdOf(const QAction* action)
{
    // A sub-menu's action opens a menu and carries out no command, so an id set on it is ignored.
    if (action == nullptr || action->isSeparator() || action->menu() != nullptr)
        return 0;
    const QVariant v = action->property(kCommandIdProperty);
    return v.isValid() ? static_cast<UINT>(v.toUInt()) : 0;
}
