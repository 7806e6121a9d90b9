// Small POSIX helpers of the module: opening regular files only (a FIFO or a
// device never blocks an open), reading at an offset, reading text lines with a
// bounded length, and parsing numbers without overflow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace mpegedit::internal {

// Opens `path` for reading when it names a regular file. Returns the
// descriptor (close-on-exec) or -1.
int OpenRegularFile(const std::string& path);

// Opens `path` as a read-only stdio stream when it names a regular file.
// Returns nullptr otherwise.
std::FILE* OpenRegularTextFile(const std::string& path);

// Reads up to `size` bytes at `offset`, retrying short reads and
// interruptions. Returns the bytes read (0 at the end or on an error).
size_t ReadAt(int fd, void* buffer, size_t size, int64_t offset);

// Reads one line into `line` without its line end ("\n" or "\r\n"); characters
// beyond `maxLength` are dropped. Returns false at the end of the stream when
// nothing was read.
bool ReadLine(std::FILE* file, std::string& line, size_t maxLength);

// Parses a decimal integer the way atoi does (leading blanks, optional sign,
// digits; anything after them is ignored) but saturates at the int32 range
// instead of overflowing. Returns false when there are no digits.
bool ParseInt(std::string_view text, int32_t& value);

// The lower-case extension of the name's last component, with its dot
// (".mp3"), or "" when it has none.
std::string LowerExtension(const std::string& path);

} // namespace mpegedit::internal
