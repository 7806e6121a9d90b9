#include "fuzz/harness/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

// Sanitizer defaults of every harness, as in the test runs: leaks inside
// system libraries that the programs cannot free are suppressed, and UBSan
// stops at its first report. ASAN_OPTIONS etc. still override them.
extern "C" {
const char* __asan_default_options() { return "detect_leaks=1:detect_stack_use_after_return=0"; }
const char* __lsan_default_options() { return "print_suppressions=0:suppressions=" SX_SOURCE_DIR "/tools/lsan.supp"; }
const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
}

namespace fuzzsupport {

namespace {

struct Scratch {
    std::string folder;
    Scratch()
    {
        const char* base = std::getenv("TMPDIR");
        std::string templ = std::string(base && *base ? base : "/tmp") + "/sxfuzz-XXXXXX";
        if (::mkdtemp(templ.data()) != nullptr) {
            folder = templ + "/";
        } else {
            folder = "./";
        }
    }
    ~Scratch()
    {
        if (folder != "./") {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    }
};

Scratch& TheScratch()
{
    static Scratch s;
    return s;
}

// Settings and caches the readers may touch stay in the scratch folder, and
// Qt needs no display.
struct PrivateEnvironment {
    PrivateEnvironment()
    {
        const std::string& folder = TheScratch().folder;
        for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" }) {
            const std::string sub = folder + name;
            std::error_code ec;
            std::filesystem::create_directories(sub, ec);
            ::setenv(name, sub.c_str(), 1);
        }
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
} g_privateEnvironment;

} // namespace

const std::string& ScratchFolder()
{
    return TheScratch().folder;
}

std::string WriteInput(const std::uint8_t* data, std::size_t size, const std::string& name)
{
    const std::string path = ScratchFolder() + name;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 0) {
            std::fwrite(data, 1, size, f);
        }
        std::fclose(f);
    }
    return path;
}

} // namespace fuzzsupport
