// zudivada: the tray-resident volume and tone panel.
#include "equalizer/abertura.h"
#include "equalizer/uequaliza.h"
#include "platform/audio/mixer_factory.h"
#include "platform/audio/mixer_service.h"

#include <QApplication>
#include <QSettings>
#include <QStringList>
#include <QTimer>

namespace {

// The mixer back end: "--mixer=alsa|memory|auto" on the command line, else
// the setting Mixer/Backend (empty: automatic); the card from Mixer/Card.
std::unique_ptr<sx::audio::MixerService> CreateService(const QStringList& arguments)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "zudivada", "zudivada");
    QString backend = settings.value("Mixer/Backend").toString();
    for (const QString& argument : arguments)
        if (argument.startsWith("--mixer="))
            backend = argument.mid(8);
    const QString card = settings.value("Mixer/Card", "default").toString();
    return sx::audio::CreateMixerService(
        sx::audio::MixerBackendFromName(backend.toStdString()), card.toStdString());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("zudivada");
    QApplication::setQuitOnLastWindowClosed(false); // the panel lives on in the tray
    QApplication::setWindowIcon(zudivada::ProgramIcon());

    auto service = CreateService(QApplication::arguments());

    auto* splash = new zudivada::Tform_abertura;
    splash->show();
    app.processEvents();

    zudivada::TForm_zudivada form(*service);
    QObject::connect(
        &form, &zudivada::TForm_zudivada::closed, &app, &QApplication::quit, Qt::QueuedConnection);
    splash->close();
    delete splash;
    form.StartMinimised();
    // SX_QUIT_WHEN_STARTED (the install check): quit once the panel is up.
    if (qEnvironmentVariableIsSet("SX_QUIT_WHEN_STARTED"))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
