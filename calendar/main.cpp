// lumidia: the photo calendar builder.
#include "calendar/lumidia_app.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("lumidia");
    lumidia::UsePortuguese();
    auto form = lumidia::StartLumidia();
    return app.exec();
}
