/*
 * Sets the program's language and brings up its first windows. UsePortuguese has to run before
 * StartLumidia, because widgets take the default locale and translated texts as they are built.
 */
#include "calendar/lumidia_app.h"

#include "calendar/gradient_box.h"
#include "calendar/tela_carga.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

namespace lumidia {

namespace {
void Centre(QWidget& widget)
{
    // Without a screen the widget stays where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = widget.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        widget.move(frame.topLeft());
    }
}
} // namespace

QTranslator* UsePortuguese()
{
    const QLocale portuguese(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(portuguese);
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(portuguese, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        // The application is its parent and would otherwise keep the useless translator until
        // exit.
        delete translator;
        return nullptr;
    }
    return translator;
}

std::unique_ptr<TForm1> StartLumidia()
{
    auto splash = std::make_unique<TForm4>();
    Centre(*splash);
    splash->show();
    // Building the form below blocks the event loop, so the splash is painted now rather than at
    // the next event.
    splash->repaint();
    QApplication::processEvents();

    auto form = std::make_unique<TForm1>();
    QApplication::setApplicationDisplayName(QString::fromUtf8("Zezoruv Ozudede"));
    QApplication::setWindowIcon(ProgramIcon());
    Centre(*form);
    form->show();
    splash->hide();
    splash.reset();
    return form;
}

} // namespace lumidia
