// scorix32: the notation program.
#include "notation/shell/main_frame.h"
#include "notation/shell/shell_messages.h"
#include "notation/shell/sxw_app.h"
#include "platform/core/qt/qt_message_dispatcher.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
int gSignalPipe[2] = { -1, -1 };
bool gTerminateRequested = false;

void OnTerminate(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(gSignalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT close the main window as the user would, so the
// placement, the bar layout and the folders are stored; a dialog that is
// open (the tip of the day at start-up) is closed first.
void CloseOnTerminate(CSxwApp& app, QObject* owner)
{
    if (::pipe(gSignalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [&app] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(gSignalPipe[0], &byte, 1);
        gTerminateRequested = true;
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        if (CMainFrame* frame = app.MainFrame())
            PostMessage(frame, WM_CLOSE, 0, 0);
        else
            QCoreApplication::quit();
    });
    struct sigaction action { };
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("scorix32"));
    QApplication::setOrganizationName(QStringLiteral("Halden Software"));
    QtMessageDispatcher dispatcher;
    int status = 0;
    {
        CSxwApp app;
        // Qt has taken its own options out of argv.
        std::vector<std::string> params;
        for (int i = 1; i < argc; ++i)
            params.emplace_back(argv[i]);
        CloseOnTerminate(app, &qtApp);
        if (!app.InitInstance(params))
            return app.ExitStatus();
        // Scripts and tests that start the program wait for this line.
        if (const char* report = std::getenv("SX_REPORT_STARTED"); report != nullptr && *report == '1') {
            std::fputs("started\n", stdout);
            std::fflush(stdout);
        }
        if (!gTerminateRequested)
            QApplication::exec();
        status = app.ExitInstance();
        if (status == 0)
            status = app.ExitStatus();
    }
    return status;
}
