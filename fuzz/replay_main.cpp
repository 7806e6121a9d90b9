// The replay driver: runs a fuzz harness's LLVMFuzzerTestOneInput on every
// file named on the command line (folders are walked, sorted by name), with a
// limit of processor time per input (the time the process itself spends, so
// a busy machine does not make an input slow). Used when the harnesses are built with the normal
// compiler, so the seed corpus and every regression input run as a test.
//
//   fuzz_<target>_replay [--timeout=SECONDS] [--times] PATH...
//
// An input that uses more processor time than the limit ends the run with its name on
// stderr and exit status 3; a crash or a sanitizer report ends it as the
// sanitizer does. --times prints each input's wall and processor time (for
// measuring by hand).
#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

char g_current[4096];

// Arms (seconds > 0) or stops (0) the processor-time limit.
void SetLimit(unsigned seconds)
{
    itimerval limit {};
    limit.it_value.tv_sec = static_cast<time_t>(seconds);
    ::setitimer(ITIMER_PROF, &limit, nullptr);
}

void OnAlarm(int)
{
    static const char head[] = "\nfuzz replay: input ran past the time limit: ";
    ssize_t ignored = ::write(2, head, sizeof head - 1);
    ignored = ::write(2, g_current, std::strlen(g_current));
    ignored = ::write(2, "\n", 1);
    (void)ignored;
    std::_Exit(3);
}

void Collect(const std::filesystem::path& p, std::vector<std::filesystem::path>& out)
{
    std::error_code ec;
    if (std::filesystem::is_directory(p, ec)) {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(p, ec)) {
            if (entry.is_regular_file(ec) && entry.path().filename().string()[0] != '.') {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        out.insert(out.end(), files.begin(), files.end());
    } else if (std::filesystem::is_regular_file(p, ec)) {
        out.push_back(p);
    }
}

} // namespace

int main(int argc, char** argv)
{
    unsigned timeout = 10;
    bool times = false;
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--timeout=", 0) == 0) {
            timeout = static_cast<unsigned>(std::strtoul(a.c_str() + 10, nullptr, 10));
        } else if (a == "--times") {
            times = true;
        } else {
            std::error_code ec;
            Collect(std::filesystem::absolute(a, ec), inputs);
        }
    }
    if (LLVMFuzzerInitialize) {
        LLVMFuzzerInitialize(&argc, &argv);
    }
    std::signal(SIGPROF, OnAlarm);
    for (const auto& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::snprintf(g_current, sizeof g_current, "%s", path.string().c_str());
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        SetLimit(timeout);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        SetLimit(0);
        if (times) {
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            // The processor time beside the wall time: on a busy machine
            // the wall time says more about the machine than the input.
            const double cpu = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
            std::printf("%10.1f ms  %10.1f ms cpu  %s\n", ms, cpu, path.string().c_str());
        }
    }
    std::printf("fuzz replay: %zu inputs ran\n", inputs.size());
    return 0;
}
