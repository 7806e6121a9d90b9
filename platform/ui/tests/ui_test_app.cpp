#include "ui_test_app.h"

#include <QApplication>

#include <cstdlib>
#include <filesystem>

namespace {
// Sockets of single-instance tests live in this run's own folder, so test
// processes running side by side never meet.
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

QApplication& TestApp()
{
    static int argc = 1;
    static char name[] = "platform_ui_tests";
    static char* argv[] = { name, nullptr };
    static const bool runtime = (PrivateRuntimeFolder(), true);
    (void)runtime;
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
