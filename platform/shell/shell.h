// Handing things to the desktop and finding the programs' folders.
//
// Web pages, mail messages and files are opened with the desktop's opener
// (`xdg-open`, found on PATH), started through posix_spawnp with an argument
// vector, never through a shell. The call returns once the opener is started;
// a background thread reaps it so no zombie remains.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// Opens a web address (http, https or ftp). Returns false for another scheme,
// a text with control characters, or when the opener cannot be started;
// `error` (may be null) then says why. Thread-safe.
bool OpenUrl(std::string_view url, std::string* error = nullptr);

// Opens a new mail message: `address` is a plain address ("name@host") or a
// "mailto:" address. Returns false for anything else. Thread-safe.
bool OpenMail(std::string_view address, std::string* error = nullptr);

// Opens an existing file (or folder) with its associated program. Returns
// false when the path does not exist or the opener cannot be started. Thread-safe.
bool OpenFile(const std::filesystem::path& path, std::string* error = nullptr);

// The opener's command name: "xdg-open" unless changed. An empty name
// restores the default. Thread-safe.
void SetOpenCommand(std::string_view command);
std::string OpenCommand();

// Called when an opener that was started ends without success (no browser or
// mail program, the desktop could not open it), with the argument it was
// given. Runs on the background thread that reaped the opener: a window must
// hand it over to its own thread. An empty function removes the handler.
// Thread-safe.
void SetOpenerFailureHandler(std::function<void(const std::string& argument)> handler);

// Blocks until every opener started so far has exited and was reaped, and
// returns how many of them exited with status 0 (tests; shutdown). Thread-safe.
int WaitForOpeners();

// The folder of the running executable.
std::filesystem::path ProgramFolder();

// The shared data folder: $SX_DATA_DIR when set, else <prefix>/share/scorix32
// where <prefix> is the folder above the executable's folder.
std::filesystem::path DataFolder();

// The folder of the import plug-ins: $SX_PLUGIN_DIR when set, else
// <prefix>/lib/scorix32/plugins.
std::filesystem::path PluginFolder();

// The user's documents folder: XDG_DOCUMENTS_DIR from the user-dirs file of
// $XDG_CONFIG_HOME (when it names an existing folder), else $HOME.
std::filesystem::path DocumentsFolder();

// The temporary folder: $TMPDIR when it names a folder, else /tmp.
std::filesystem::path TempFolder();

// A folder of the user's own for a program's state (backup copies):
// $XDG_STATE_HOME/<company>/<program> ($HOME/.local/state when unset), made
// when missing; the folders made and the last one are readable by the user
// only (0700). Empty when it cannot be made, or when the last one is a link
// or another user's.
std::filesystem::path PrivateStateFolder(std::string_view company, std::string_view program);
