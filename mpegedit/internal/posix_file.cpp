/*
 * Opens regular files, reads them by offset or by line, and parses numbers and file extensions.
 * The text stream opener builds on the descriptor opener, and the caller owns and closes what
 * either returns. The helpers share no state and report failure through their return values.
 */
#include "mpegedit/internal/posix_file.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace mpegedit::internal {

int OpenRegularFile(const std::string& path)
{
    if (path.empty())
        return -1;
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang before fstat could reject
    // it. The type is tested on the open descriptor, so it holds for the very file that is read
    // later.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

std::FILE* OpenRegularTextFile(const std::string& path)
{
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return nullptr;
    std::FILE* file = ::fdopen(fd, "rb");
    // A successful fdopen takes the descriptor over; after a failed one it must still be closed
    // here.
    if (file == nullptr)
        ::close(fd);
    return file;
}

size_t ReadAt(int fd, void* buffer, size_t size, int64_t offset)
{
    if (fd < 0 || offset < 0)
        return 0;
    size_t done = 0;
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (done < size) {
        // pread leaves the descriptor's file position alone.
        const ssize_t n
            = ::pread(fd, bytes + done, size - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    return done;
}

bool ReadLine(std::FILE* file, std::string& line, size_t maxLength)
{
    line.clear();
    int c = std::fgetc(file);
    if (c == EOF)
        return false;
    while (c != EOF && c != '\n') {
        if (line.size() < maxLength)
            line.push_back(static_cast<char>(c));
        // Reading goes on past maxLength, so the next call starts on a new line: with a limit of
        // 3, "abcdef" yields "abc".
        c = std::fgetc(file);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

bool ParseInt(std::string_view text, int32_t& value)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0)
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i >= text.size() || std::isdigit(static_cast<unsigned char>(text[i])) == 0)
        return false;
    int64_t magnitude = 0;
    // One above the int32 maximum, so that -2147483648 can still be reached. Clamping after each
    // digit also keeps the next multiplication by 10 far inside int64.
    constexpr int64_t kLimit = int64_t { std::numeric_limits<int32_t>::max() } + 1;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > kLimit)
            magnitude = kLimit;
    }
    int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int32_t>::max())
        signedValue = std::numeric_limits<int32_t>::max();
    value = static_cast<int32_t>(signedValue);
    return true;
}

std::string LowerExtension(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot in front of the last slash belongs to a directory: "a.b/c" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = path.substr(dot);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

} // namespace mpegedit::internal
