/*
 * Makes the single QApplication of a test program on first use, after redirecting its runtime
 * folder, and delivers queued events on request.
 */
#include "platform/ui/testing/qt_test_app.h"

#include <QApplication>
#include <QCoreApplication>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace {

void PrivateRuntimeFolder()
{
    const char* home = std::getenv("SX_TEST_HOME");
    if (home == nullptr)
        return;
    const std::filesystem::path run = std::filesystem::path(home) / "run";
    std::error_code ec;
    std::filesystem::create_directories(run, ec);
    std::filesystem::permissions(run, std::filesystem::perms::owner_all, ec);
    setenv("XDG_RUNTIME_DIR", run.c_str(), 1);
}

} // namespace

QApplication& QtTestApp()
{
    // QApplication keeps a reference to argc and uses argv for its whole life, so both are static.
    static int argc = 1;
    // The test executable's own name (GNU libc keeps it for the process).
    static char* argv[] = { program_invocation_short_name, nullptr };
    static QApplication* app = [] {
        PrivateRuntimeFolder();
        return new QApplication(argc, argv);
    }();
    return *app;
}

void PumpPosted()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Sends what the handlers of the first round posted; the last round takes what that caused in
    // turn.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}
