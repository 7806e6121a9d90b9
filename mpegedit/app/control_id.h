// Control ids on widgets: every control of the windows carries its numeric id
// in the "controlId" property, so code and tests find controls by id.
#pragma once

#include <QObject>
#include <QVariant>

namespace vantrim {

inline void SetControlId(QObject* object, int id)
{
    object->setProperty("controlId", id);
}

// The child of `root` of type T with control id `id`, or null.
template<class T> T* FindControl(const QObject* root, int id)
{
    for (T* child : root->findChildren<T*>())
        if (child->property("controlId").toInt() == id)
            return child;
    return nullptr;
}

} // namespace vantrim
