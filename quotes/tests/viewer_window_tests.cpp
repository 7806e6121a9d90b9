/*
 * Drives the viewer's real window through Qt events and checks what it shows, what it asks to open
 * and how it reports a failure. The tests share the one QApplication that App makes, which has to
 * exist before a Form1 is built. Each test builds its own form and replaces the form's openUrl or
 * showMessage callback where it needs to see the outcome.
 */
#include "quotes/form1.h"
#include "quotes/quotations.h"
#include "platform/shell/shell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabWidget>

using namespace dvt2;

namespace {

// Makes the application at the first call and returns the same one afterwards. QApplication keeps
// references to argc and argv, so these are static and live as long as it does; the object is not
// deleted.
QApplication& App()
{
    static int argc = 1;
    static char name[] = "quotes_tests";
    static char* argv[] = { name, nullptr };
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Delivers just the button release, without a press. sendEvent calls the widget's handler
// directly, so the handler has returned when this function does.
void ClickOn(QWidget* widget)
{
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), widget->mapToGlobal(QPointF(3, 3)),
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

} // namespace

TEST(ViewerWindowTests, ShowsTheFirstPageAndClosesCleanly)
{
    App();
    Form1 form;
    // The spy records from here on, so it must be connected before the close it counts.
    QSignalSpy closed(&form, &Form1::closed);
    form.show();

    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), QString::fromUtf8("Ditados Vivos v2.0"));
    EXPECT_FALSE(form.windowIcon().isNull());
    // A tool window: no task-bar entry, no minimise or maximise button.
    const Qt::WindowFlags flags = form.windowFlags();
    // Qt::Tool is made of several type bits, some shared with plain windows and dialogs, so the
    // whole masked type is compared.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(form.SSTab1()->count(), 10); // nine quotation pages and the sayings
    EXPECT_EQ(form.SSTab1()->currentIndex(), 0);
    auto* first = form.findChild<QPlainTextEdit*>("Text1_0");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->toPlainText().toStdString(), PageText(QuotationPages()[0]));
    EXPECT_EQ(form.findChild<QLabel*>("Label1")->text(), QString::fromUtf8("Ditados Vivos v2.0"));

    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(closed.count(), 1);
}

TEST(ViewerWindowTests, BannerAndAddressOpenTheMakersPageAndLeaveTheWindowAlone)
{
    App();
    Form1 form;
    std::vector<std::string> opened;
    form.openUrl = [&](const char* url) { opened.emplace_back(url); };
    form.show();
    // A page other than the first, so that a click that reset the tabs would show.
    form.SSTab1()->setCurrentIndex(3);

    ClickOn(form.findChild<QLabel*>("Image1"));
    ClickOn(form.findChild<QLabel*>("Label7"));

    EXPECT_EQ(opened, (std::vector<std::string> { kMakerWebAddress, kMakerWebAddress }));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.SSTab1()->currentIndex(), 3);
}

// No browser: the opener cannot be started, or it starts and fails. Either
// way the window says so, with the address, and stays as it was.
TEST(ViewerWindowTests, AnAddressThatCannotBeOpenedIsReportedInABox)
{
    App();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString failing = dir.filePath("opener");
    {
        // The inner scope closes the script before it is run; Linux refuses to execute a file that
        // is still open for writing.
        QFile script(failing);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        QTextStream(&script) << "#!/bin/sh\nexit 3\n";
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    for (const QString& opener : { dir.filePath("missing-opener"), failing }) {
        SCOPED_TRACE(opener.toStdString());
        Form1 form;
        QStringList shown;
        QEventLoop shownLoop;
        form.showMessage = [&](const QString& text) {
            shown << text;
            shownLoop.quit();
        };
        form.show();
        form.SSTab1()->setCurrentIndex(3);
        SetOpenCommand(opener.toStdString());
        ClickOn(form.findChild<QLabel*>("Label7"));
        // The message may already have come during the click. Its quit() then met a loop that was
        // not running, and exec() would wait for the guard's 30 seconds.
        if (shown.isEmpty()) {
            QTimer guard; // only a bound on a hang; the loop ends on the message
            guard.setSingleShot(true);
            QObject::connect(&guard, &QTimer::timeout, &shownLoop, &QEventLoop::quit);
            guard.start(30000);
            shownLoop.exec();
        }
        WaitForOpeners();
        // Done ahead of the assertion, because a failing ASSERT_EQ leaves the test at once and
        // this opener would stay set for later tests.
        SetOpenCommand("");
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains(QString::fromUtf8("Não foi possível abrir o navegador")));
        EXPECT_TRUE(shown[0].contains(QString::fromUtf8(kMakerWebAddress)));
        EXPECT_TRUE(form.isVisible());
    }
}
