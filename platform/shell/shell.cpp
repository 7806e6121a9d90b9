/*
 * Hands web addresses, mail addresses and files to the desktop's opener and works out the folders
 * the programs use. The Open calls check their input and pass one argument to Spawn, which starts
 * the opener and leaves a detached thread to wait for it. That thread runs the failure handler and
 * updates the counters that WaitForOpeners waits on. The state shared by these threads is guarded
 * by one mutex. The folder functions read the environment on each call and keep nothing.
 */
#include "platform/shell/shell.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {
// Guards the command, both counters and the handler. It is not recursive, so Spawn calls
// OpenCommand before taking it.
std::mutex g_mutex;
std::condition_variable g_reaped;
std::string g_command; // empty: "xdg-open"
// Openers started and not yet counted as reaped.
int g_running = 0;
int g_succeeded = 0;
std::function<void(const std::string&)> g_failureHandler;

void SetError(std::string* error, std::string text)
{
    if (error != nullptr)
        *error = std::move(text);
}

bool HasControlCharacters(std::string_view s)
{
    // The unsigned type matters: with a signed char, bytes from 0x80 up would be negative and pass
    // for control characters.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix)
{
    if (s.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    return true;
}

// Starts the opener with one argument and reaps it in the background.
bool Spawn(const std::string& argument, std::string* error)
{
    const std::string command = OpenCommand();
    std::vector<char*> argv
        = { const_cast<char*>(command.c_str()), const_cast<char*>(argument.c_str()), nullptr };
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so rc and not errno goes to strerror.
    const int rc = posix_spawnp(&pid, command.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        SetError(error, "cannot start " + command + ": " + std::strerror(rc));
        return false;
    }
    {
        std::lock_guard lock(g_mutex);
        // Counted before the thread starts, so a WaitForOpeners call right after Spawn cannot miss
        // this opener.
        ++g_running;
    }
    std::thread([pid, argument] {
        int status = 0;
        // Waits again when a signal interrupts the call; other errors end the loop.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
        const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::function<void(const std::string&)> onFailure;
        {
            std::lock_guard lock(g_mutex);
            // Copied under the lock and called without it, so the handler may itself use functions
            // that take the mutex. It must not call WaitForOpeners, which would wait for the very
            // opener being handled.
            if (!succeeded)
                onFailure = g_failureHandler;
        }
        // The handler runs before the opener counts as reaped, so a caller
        // of WaitForOpeners sees its effect.
        if (onFailure)
            onFailure(argument);
        std::lock_guard lock(g_mutex);
        --g_running;
        if (succeeded)
            ++g_succeeded;
        g_reaped.notify_all();
    }).detach();
    return true;
}

fs::path Prefix()
{
    return ProgramFolder().parent_path();
}

fs::path FolderFromEnv(const char* name)
{
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? fs::path(v) : fs::path();
}
} // namespace

void SetOpenerFailureHandler(std::function<void(const std::string& argument)> handler)
{
    std::lock_guard lock(g_mutex);
    g_failureHandler = std::move(handler);
}

bool OpenUrl(std::string_view url, std::string* error)
{
    if (HasControlCharacters(url) || url.find(' ') != std::string_view::npos) {
        SetError(error, "not a web address");
        return false;
    }
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")
        && !StartsWithNoCase(url, "ftp://")) {
        SetError(error, "only http, https and ftp addresses are opened");
        return false;
    }
    return Spawn(std::string(url), error);
}

bool OpenMail(std::string_view address, std::string* error)
{
    std::string target(address);
    if (!StartsWithNoCase(target, "mailto:"))
        target = "mailto:" + target;
    // The prefix is certain to be there by now, so the 7 characters of "mailto:" can be skipped:
    // "mailto:name@host" leaves "name@host", with `at` equal to 4.
    const std::string_view rest = std::string_view(target).substr(7);
    const std::size_t at = rest.find('@');
    if (HasControlCharacters(target) || rest.empty() || at == std::string_view::npos || at == 0
        || rest.front() == '-') {
        SetError(error, "not a mail address");
        return false;
    }
    return Spawn(target, error);
}

bool OpenFile(const fs::path& path, std::string* error)
{
    std::error_code ec;
    if (path.empty() || !fs::exists(path, ec)) {
        SetError(error, "no such file: " + path.string());
        return false;
    }
    // An absolute path never reads as an option of the opener.
    return Spawn(fs::absolute(path, ec).string(), error);
}

void SetOpenCommand(std::string_view command)
{
    std::lock_guard lock(g_mutex);
    g_command = std::string(command);
}

std::string OpenCommand()
{
    std::lock_guard lock(g_mutex);
    return g_command.empty() ? std::string("xdg-open") : g_command;
}

int WaitForOpeners()
{
    std::unique_lock lock(g_mutex);
    g_reaped.wait(lock, [] { return g_running == 0; });
    // Resets the count, so the next call reports just the openers that succeeded after this one.
    return std::exchange(g_succeeded, 0);
}

fs::path ProgramFolder()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Falls back to the working directory when the link cannot be read.
    return ec ? fs::current_path(ec) : exe.parent_path();
}

fs::path DataFolder()
{
    fs::path env = FolderFromEnv("SX_DATA_DIR");
    return !env.empty() ? env : Prefix() / "share" / "scorix32";
}

fs::path PluginFolder()
{
    fs::path env = FolderFromEnv("SX_PLUGIN_DIR");
    return !env.empty() ? env : Prefix() / "lib" / "scorix32" / "plugins";
}

fs::path DocumentsFolder()
{
    const fs::path home = FolderFromEnv("HOME");
    fs::path config = FolderFromEnv("XDG_CONFIG_HOME");
    if (config.empty())
        config = home / ".config";
    std::ifstream in(config / "user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_DOCUMENTS_DIR=";
        // Searching from position 0 alone makes this a test for the line's beginning, so a line
        // commented out with # is skipped.
        if (line.rfind(key, 0) != 0)
            continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // Expands the leading variable, 5 characters long: with HOME as /home/u, "$HOME/Papers"
        // becomes /home/u/Papers.
        if (value.rfind("$HOME", 0) == 0)
            value = home.string() + value.substr(5);
        std::error_code ec;
        // An entry that is relative or names no folder is passed over, and the search goes on with
        // the next line.
        if (!value.empty() && value.front() == '/' && fs::is_directory(value, ec))
            return value;
    }
    return home.empty() ? TempFolder() : home;
}

fs::path TempFolder()
{
    std::error_code ec;
    const fs::path env = FolderFromEnv("TMPDIR");
    if (!env.empty() && fs::is_directory(env, ec))
        return env;
    return "/tmp";
}

fs::path PrivateStateFolder(std::string_view company, std::string_view program)
{
    fs::path base = FolderFromEnv("XDG_STATE_HOME");
    // A relative base is refused, as it would depend on the working directory; HOME is held to the
    // same rule below.
    if (base.empty() || !base.is_absolute()) {
        const fs::path home = FolderFromEnv("HOME");
        if (home.empty() || !home.is_absolute())
            return fs::path();
        base = home / ".local" / "state";
    }
    const fs::path folder = base / std::string(company) / std::string(program);
    // Each missing folder is made private to the user.
    fs::path made;
    for (const fs::path& part : folder) {
        made /= part;
        // Goes down one folder at a time. Those that exist give EEXIST and keep their mode, so
        // this loop does not alter shared parents.
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST)
            return fs::path();
    }
    struct stat st { };
    // lstat does not follow a link, so a link in the last place fails the folder test. This also
    // catches a plain file, which mkdir reported as EEXIST.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return fs::path();
    // Tests the bits of group and others: a folder found with 0755 gives 055 and is narrowed to
    // 0700, and one with 0700 is left alone.
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return fs::path();
    return folder;
}
