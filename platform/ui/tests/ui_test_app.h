// The one QApplication of the platform/ui tests (offscreen platform).
#pragma once

class QApplication;

QApplication& TestApp();
// Runs the event loop until `done` holds (checked every few milliseconds) or
// `limitMs` has passed; returns `done()`.
template<typename Done> bool PumpUntil(Done done, int limitMs = 10000);

#include <QEventLoop>
#include <QTimer>

template<typename Done> bool PumpUntil(Done done, int limitMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}
