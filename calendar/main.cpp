// lumidia: the photo calendar builder.
#include "calendar/lumidia_app.h"

#include "calendar/tela_principal.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("lumidia");
    lumidia::UsePortuguese();
    auto form = lumidia::StartLumidia();
    // SX_QUIT_WHEN_STARTED (the install check): quit once the window is up,
    // with status 2 when the program's data ("CLEAR.ICO") is not found.
    const bool quitAtOnce = qEnvironmentVariableIsSet("SX_QUIT_WHEN_STARTED");
    if (quitAtOnce)
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    const int result = app.exec();
    if (quitAtOnce && result == 0 && !QFileInfo::exists(form->clearIconPath))
        return 2;
    return result;
}
