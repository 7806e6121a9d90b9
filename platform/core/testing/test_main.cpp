// Common main() of every test executable.
//
// Before any test runs it points the process at a private, empty set of XDG
// folders (so no test reads or writes the user's settings) and at Qt's
// offscreen platform (so GUI tests need no display). Values already in the
// environment win, which lets a developer run one test against a real display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

extern "C" {
// Sanitizer defaults for the test runs; ASAN_OPTIONS etc. still override them.
const char* __asan_default_options() { return "detect_leaks=1:detect_stack_use_after_return=0"; }
// These run before the C++ run time is up, so they return literals only.
const char* __lsan_default_options() { return "print_suppressions=0:suppressions=" SX_SOURCE_DIR "/tools/lsan.supp"; }
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
}

namespace {
void PrepareEnvironment()
{
    namespace fs = std::filesystem;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string templ = (fs::temp_directory_path() / "sxtest-XXXXXX").string();
    if (mkdtemp(templ.data()) == nullptr)
        return;
    const fs::path home(templ);
    std::error_code ec;
    for (const char* sub : {"config", "data", "cache", "run"})
        fs::create_directories(home / sub, ec);
    fs::permissions(home / "run", fs::perms::owner_all, ec);
    setenv("SX_TEST_HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 0);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 0);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 0);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 0);
}

void RemoveEnvironment()
{
    const char* home = std::getenv("SX_TEST_HOME");
    if (home != nullptr && std::string(home).find("sxtest-") != std::string::npos) {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
}
} // namespace

int main(int argc, char** argv)
{
    PrepareEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    RemoveEnvironment();
    return rc;
}
