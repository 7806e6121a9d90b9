#include "notation/shell/splash_window.h"

#include "notation/shell/program_version.h"
#include "notation/shell/static_link.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QVBoxLayout>

QWidget* SplashCreate(QWidget* parent)
{
    auto* splash = new QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint);
    splash->setObjectName(QStringLiteral("Splash"));
    auto* layout = new QVBoxLayout(splash);
    auto* title = new QLabel(QStringFromCp1252(VersionTitle()), splash);
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringFromCp1252(VersionLegalNotice(true)), splash));
    splash->adjustSize();
    if (parent != nullptr)
        splash->move(parent->frameGeometry().center() - splash->rect().center());
    splash->show();
    return splash;
}

void ShowAboutBox(QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("About Scorix"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringFromCp1252(VersionTitle()), &dialog));
    layout->addWidget(new QLabel(QStringFromCp1252(VersionLegalNotice(false)), &dialog));
    auto* link = new CStaticLink(kMakerWebAddress, false, &dialog);
    link->setText(QString::fromLatin1(kMakerWebAddress));
    layout->addWidget(link);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    RunModal(dialog);
}
