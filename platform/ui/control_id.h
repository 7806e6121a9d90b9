// Control ids: the numbers the programs give their controls, kept on the Qt
// widgets as the dynamic property "controlId", so code and tests find a
// control by the id the program uses ("check box 1001"). Command actions
// carry their command id in the property "commandId". Used on the
// user-interface thread.
#pragma once

#include "platform/core/geometry.h"

class QAction;
class QObject;
class QWidget;

inline constexpr char kControlIdProperty[] = "controlId";
inline constexpr char kCommandIdProperty[] = "commandId";

// Gives `object` the control id `id`.
void SetControlId(QObject* object, int id);
// The control id of `object`; 0 when it has none (or for null).
int ControlId(const QObject* object);
// The first descendant widget of `root` (or `root` itself) with the control
// id; null when none.
QWidget* FindControl(QWidget* root, int id);
// Typed form: the control when it exists and is a T, else null.
template<typename T> T* FindControlAs(QWidget* root, int id)
{
    return qobject_cast<T*>(FindControl(root, id));
}

// Gives `action` the command id `id`.
void SetCommandId(QAction* action, UINT id);
// The command id of `action`; 0 for separators, sub-menus and null.
UINT CommandIdOf(const QAction* action);
