// File helpers of the score document's readers and writers: the path of a
// file in the program's data folder, bounded line reading, writing through a
// temporary file and a rename, and the message boxes of the readers.
#pragma once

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

// Why WriteFileAtomically failed.
enum class WriteFailure {
    kNone,
    kCannotCreate, // no temporary file could be made beside the path
    kWriteFailed, // a write, the flush or the rename failed
};

// Writes the text to a temporary file beside the path and renames it over
// the path. False, the old file untouched and no temporary left, on failure
// (its reason in *failure when given).
bool WriteFileAtomically(const std::string& path, std::string_view text, WriteFailure* failure = nullptr);

// Reads a whole file of at most maxBytes bytes. False when it cannot be
// opened or read, or is larger.
bool ReadSmallFile(const std::string& path, std::size_t maxBytes, std::string& out);

// Shows a warning box with the text through the application services.
void ShowWarning(const std::string& text);
// Shows the string-table message `id` with %1 replaced by the insert.
void ShowTableMessage(unsigned id, std::string_view insert);

} // namespace document_files
