#include "fuzz/harness/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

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
