/*
 * Hands a callable to the application object's thread and returns once it has run.
 */
#include "gui_thread.h"

#include <QApplication>
#include <QMetaObject>
#include <QThread>

namespace midiimport {

bool RunOnGuiThread(const std::function<void()>& fn)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !qobject_cast<QApplication*>(app)) {
        return false;
    }
    // A blocking queued call to one's own thread would deadlock.
    if (QThread::currentThread() == app->thread()) {
        fn();
        return true;
    }
    return QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
}

} // namespace midiimport
