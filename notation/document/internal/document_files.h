// File helpers of the score document's readers and writers: the path of a
// file in the program's data folder, bounded line reading, writing through a
// temporary file and a rename, and the message boxes of the readers.
#pragma once

#include "platform/core/safe_file.h"

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

namespace document_files {

// Longest line a data-file reader keeps; longer lines are cut (the rest of
// the line is skipped).
inline constexpr std::size_t kMaxLineLength = 1024;

// The application's data folder (folder slot 5) joined with the name; when
// the application names no data folder, the installed data folder.
std::string DataFilePath(const char* name);

// True when the path names a regular file that can be opened for reading.
bool IsReadableFile(const std::string& path);


// Reads one line (up to LF; a CR before it is dropped) keeping at most
// maxLength characters. False at the end of the input with nothing read.
bool ReadBoundedLine(std::istream& in, std::string& line, std::size_t maxLength = kMaxLineLength);

// Writing a file of the document goes through the suite's safe writer
// (platform/core/safe_file.h): links followed, what is no plain file refused,
// permissions, owner and group kept; on failure the old file is untouched.
using WriteFailure = SafeWriteFailure;
struct WriteOptions {
    // False: a symbolic link at the path is refused, not followed (the
    // backup copies).
    bool followLinks = true;
    // The permissions of a new file (before the process's mask).
    unsigned newFileMode = 0666;
    // When given: the file written stays open with a shared lock (taken
    // before it got its name, so it is never there unlocked); its descriptor
    // goes here for the caller to close.
    int* lockedFd = nullptr;
};
bool WriteFileAtomically(const std::string& path, std::string_view text, SafeWriteResult* result = nullptr,
    const WriteOptions& options = {});

// The message of a failed write of `path`: the folder that may not be
// written, the folder that does not exist, the path that is no file, or the
// file that could not be created or written; the system's reason follows on
// a line of its own.
std::string WriteFailureText(const SafeWriteResult& result, const std::string& path);

// Reads a whole file of at most maxBytes bytes. False when it cannot be
// opened or read, or is larger.
bool ReadSmallFile(const std::string& path, std::size_t maxBytes, std::string& out);

// Shows a warning box with the text through the application services.
void ShowWarning(const std::string& text);
// Shows the string-table message `id` with %1 replaced by the insert.
void ShowTableMessage(unsigned id, std::string_view insert);

} // namespace document_files
