// The one QApplication of a test program and ways to run its event loop
// until something has happened. Test support only: linked into the test
// executables of the modules with windows (sx_ui_testing).
#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>

class QApplication;

// The test program's QApplication, made on the first call (on the offscreen
// platform the common test main chooses) and never destroyed. Before it is
// made, XDG_RUNTIME_DIR is pointed at this run's own folder below
// SX_TEST_HOME, so the local sockets of single-instance tests of programs
// running side by side never meet. User-interface thread only.
QApplication& QtTestApp();

// A first base class of a test fixture that makes sure the QApplication
// exists before the fixture's own members (widgets) are made.
struct QtAppFirst {
    QtAppFirst() { QtTestApp(); }
};

// Runs the event loop until `done` holds (checked every few milliseconds) or
// `limitMs` has passed; returns `done()`. User-interface thread only.
template<typename Done> bool PumpUntil(Done done, int limitMs = 10000)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(2);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// Delivers what is posted now (one round of the event loop, no waiting).
void PumpPosted();
