// Common main() of every test executable.
//
// Before any test runs it points the process at a private, empty set of XDG
// folders (so no test reads or writes the user's settings) and at Qt's
// offscreen platform (so GUI tests need no display), and gives fontconfig a
// configuration of its own that lists only the project's text faces (the
// Liberation fonts), so that no test depends on what other fonts the machine
// has. Values already in the environment win, which lets a developer run one
// test against a real display or other fonts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
    for (const char* sub : {"config", "data", "cache", "state", "run"})
        fs::create_directories(home / sub, ec);
    fs::permissions(home / "run", fs::perms::owner_all, ec);
    setenv("SX_TEST_HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 0);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 0);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 0);
    setenv("XDG_STATE_HOME", (home / "state").c_str(), 0);
    setenv("XDG_RUNTIME_DIR", (home / "run").c_str(), 0);
    // The faces the programs draw text with (Debian's fonts-liberation2;
    // SX_TEST_FONT_ROOT names the root of an unpacked package on a machine
    // that does not have it installed).
    const char* root = std::getenv("SX_TEST_FONT_ROOT");
    for (const char* place : {"/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/truetype/liberation"}) {
        const std::string folder = std::string(root != nullptr ? root : "") + place;
        if (!fs::is_directory(folder, ec))
            continue;
        const fs::path conf = home / "fonts.conf";
        std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<fontconfig>\n  <dir>" << folder
                            << "</dir>\n  <cachedir>" << (home / "cache" / "fontconfig").string()
                            << "</cachedir>\n</fontconfig>\n";
        setenv("FONTCONFIG_FILE", conf.c_str(), 0);
        break;
    }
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
