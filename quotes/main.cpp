// dvt2: the quotations viewer.
#include "quotes/form1.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("dvt2");
    // Declared after the application, so it is destroyed first, as widgets require.
    dvt2::Form1 form;
    // A tool window does not end the program when closed, hence this signal. Queued, so quit runs
    // after closeEvent has returned.
    QObject::connect(&form, &dvt2::Form1::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    // Without a screen, placement is left to the window system.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = form.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        form.move(frame.topLeft());
    }
    form.show();
    // SX_QUIT_WHEN_STARTED (the install check): quit once the window is up.
    if (qEnvironmentVariableIsSet("SX_QUIT_WHEN_STARTED"))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
