/*
 * Collects a file's new bytes in a temporary file beside it and puts them in place at Commit(), or
 * appends straight to the file when asked. Open() resolves links, refuses what is not a regular
 * file and chooses between a later rename and a copy into the existing inode. Write() and
 * WriteAt() share the descriptor fd_; a failed system write sets failed_, which blocks further
 * writes until Open() starts afresh. Commit() flushes and finishes, while Discard(), also run by
 * the destructor, drops what is still open.
 */
#include "platform/core/safe_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {
// Start writing back every few megabytes, so the flush at the end of a long
// file waits for the last stretch only.
constexpr std::int64_t kWritebackStep = std::int64_t { 4 } << 20;

// Writes all of data at offset (or at the file position when offset < 0),
// going on after interruptions. False (errno set) on failure.
bool WriteAllAt(int fd, const void* data, std::size_t size, std::int64_t offset)
{
    // One call may write only a part, so the loop goes on from there: with 60 of 100 bytes
    // written, the next call gets the remaining 40.
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = offset < 0 ? ::write(fd, bytes + done, size - done)
                                     : ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        // A call that writes nothing sets no errno, so it is reported as a full disk instead of
        // being retried for ever.
        if (n == 0)
            errno = ENOSPC;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Copies the whole of `from` over the start of `to` and cuts `to` to that
// length, then flushes it. False (errno set) on failure.
bool CopyOver(int from, int to)
{
    std::vector<unsigned char> buffer(std::size_t { 1 } << 16);
    std::int64_t at = 0;
    for (;;) {
        // pread counts from the given offset whatever the file position is; fd_ stands at its end
        // after writing.
        const ssize_t n = ::pread(from, buffer.data(), buffer.size(), static_cast<off_t>(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (!WriteAllAt(to, buffer.data(), static_cast<std::size_t>(n), at))
            return false;
        at += n;
    }
    // The cut comes after the copy: 10 new bytes over 100 old ones leave 90 to remove.
    return ::ftruncate(to, static_cast<off_t>(at)) == 0 && ::fsync(to) == 0;
}

// Makes a new hidden file beside `file` named after it with `suffix`.
int CreateBeside(const std::string& file, const char* suffix, mode_t mode, std::string& made)
{
    // The new file stays in the same folder, so a later rename does not cross file systems:
    // /a/x.mid may give /a/.x.mid.0012ab34.tmp.
    const std::size_t slash = file.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char tag[16];
        std::snprintf(tag, sizeof tag, ".%08x", static_cast<unsigned>(random()));
        std::string path = folder + "." + name + tag + suffix;
        // O_EXCL refuses a name that exists, even as a link. Only that case tries another random
        // tag, up to 16 in all.
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            made = std::move(path);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}
} // namespace

std::string FollowSymbolicLinks(const std::string& path)
{
    std::string current = path;
    // Rounds 0 to 40 allow 40 links, the last round seeing what they lead to; a chain of 41 gives
    // the empty path.
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat st { };
        // A name that cannot be examined is returned as it is, so a link to a file not yet made
        // resolves to that file's name.
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::vector<char> buffer(PATH_MAX + 1);
        const ssize_t n = ::readlink(current.c_str(), buffer.data(), buffer.size() - 1);
        if (n <= 0)
            return current;
        // readlink adds no terminating zero, so the length must come from n.
        const std::string target(buffer.data(), static_cast<std::size_t>(n));
        if (target.front() == '/') {
            current = target;
        } else {
            const std::size_t slash = current.find_last_of('/');
            // /a/b/link leading to ../c becomes /a/b/../c; the dots are left for the system to
            // resolve.
            current = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + target;
        }
    }
    return std::string();
}

std::string NotARegularFileReason(unsigned mode)
{
    if (S_ISDIR(mode))
        return "it is a folder, not a regular file";
    if (S_ISFIFO(mode))
        return "it is a named pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a regular file";
    if (S_ISLNK(mode))
        return "it is a symbolic link, not a regular file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a regular file";
    return "it is not a regular file";
}

SafeFile::~SafeFile()
{
    Discard();
}

// Returns false in every case, so a caller can record the cause and leave in one statement.
// Callers save errno first where a close or unlink comes in between.
bool SafeFile::Fail(SafeWriteFailure failure, int error)
{
    failure_ = failure;
    error_ = error;
    failed_ = true;
    return false;
}

bool SafeFile::Open(const std::string& path, const SafeFileOptions& options)
{
    // Must run before the resets below: it needs the previous file's append_ and startSize_ to cut
    // that file back.
    Discard();
    failure_ = SafeWriteFailure::kNone;
    error_ = 0;
    fileType_ = 0;
    failed_ = false;
    inPlace_ = false;
    append_ = false;
    keepWritten_ = options.keepWritten;
    size_ = 0;
    startSize_ = 0;
    flushedTo_ = 0;
    file_.clear();
    if (path.empty() || path.back() == '/')
        return Fail(SafeWriteFailure::kCannotCreate, path.empty() ? ENOENT : EISDIR);
    file_ = options.followLinks ? FollowSymbolicLinks(path) : path;
    // ELOOP lets Reason() tell circling links from a wrong file type, which is recorded with error
    // 0.
    if (file_.empty())
        return Fail(SafeWriteFailure::kNotAFile, ELOOP);

    struct stat st { };
    const bool exists = (options.followLinks ? ::stat(file_.c_str(), &st) : ::lstat(file_.c_str(), &st)) == 0;
    // Checked before the path itself is opened, since opening a named pipe for writing would wait
    // for a reader.
    if (exists && !S_ISREG(st.st_mode)) {
        fileType_ = st.st_mode;
        return Fail(SafeWriteFailure::kNotAFile, 0);
    }

    if (options.append) {
        const int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | (options.followLinks ? 0 : O_NOFOLLOW),
            static_cast<mode_t>(options.newFileMode));
        struct stat now { };
        // The opened file is examined again, because the name may have come to mean something else
        // since the check above.
        if (fd < 0 || ::fstat(fd, &now) != 0 || !S_ISREG(now.st_mode)) {
            const int error = errno;
            if (fd >= 0)
                ::close(fd);
            return Fail(SafeWriteFailure::kCannotCreate, error);
        }
        fd_ = fd;
        append_ = true;
        // Sizes count from the start of the file: with 1000 bytes held and 200 appended, size_ is
        // 1200 and Discard() cuts back to 1000.
        size_ = flushedTo_ = startSize_ = now.st_size;
        return true;
    }
    // The replacement of an existing file starts as 0600, so other users cannot open it before the
    // old permissions are set below.
    const int fd = CreateBeside(file_, ".tmp", static_cast<mode_t>(exists ? 0600 : options.newFileMode), temp_);
    if (fd < 0) {
        const int error = errno;
        if (error == EACCES || error == EPERM || error == EROFS)
            return Fail(SafeWriteFailure::kFolderReadOnly, error);
        if (error == ENOENT || error == ENOTDIR)
            return Fail(SafeWriteFailure::kFolderMissing, error);
        return Fail(SafeWriteFailure::kCannotCreate, error);
    }
    fd_ = fd;
    if (exists) {
        // A rename replaces the inode: the other names of a hard-linked file
        // would keep the old bytes, and a new file belongs to this process
        // unless it may give it the old owner and group. Then the file is
        // written in place.
        inPlace_ = st.st_nlink > 1;
        // Only a differing owner or group needs the fchown; when it is refused, the file is
        // written in place and so keeps its own inode and owner.
        if (!inPlace_ && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()))
            inPlace_ = ::fchown(fd, st.st_uid, st.st_gid) != 0;
        if (!inPlace_)
            ::fchmod(fd, st.st_mode & 07777); // after fchown, which drops set-id bits
    }
    return true;
}

bool SafeFile::Write(const void* data, std::size_t size)
{
    if (fd_ < 0 || failed_)
        return false;
    if (!WriteAllAt(fd_, data, size, -1))
        return Fail(SafeWriteFailure::kWriteFailed, errno);
    // Grows only after the whole block is written, so after a failure it still marks the end of
    // the last complete Write().
    size_ += static_cast<std::int64_t>(size);
    // Two writes of 3 MiB start nothing at 3 MiB and then the range from 0 to 6 MiB. This only
    // starts the writing early; the fsync in Commit() is what makes the bytes durable.
    if (size_ - flushedTo_ >= kWritebackStep) {
        ::sync_file_range(fd_, flushedTo_, size_ - flushedTo_, SYNC_FILE_RANGE_WRITE);
        flushedTo_ = size_;
    }
    return true;
}

bool SafeFile::WriteAt(std::int64_t offset, const void* data, std::size_t size)
{
    // A range outside the written bytes is refused without Fail(), so writing can go on: with
    // size_ 100, 4 bytes fit at offset 96 but not at 97.
    if (fd_ < 0 || failed_ || offset < 0 || offset + static_cast<std::int64_t>(size) > size_)
        return false;
    if (!WriteAllAt(fd_, data, size, offset))
        return Fail(SafeWriteFailure::kWriteFailed, errno);
    return true;
}

std::size_t SafeFile::ReadAt(std::int64_t offset, void* data, std::size_t size) const
{
    if (fd_ < 0 || offset < 0)
        return 0;
    auto* bytes = static_cast<unsigned char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd_, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        // The end of the file and an error both stop here; the caller sees a short count.
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool SafeFile::Commit(int* lockedFd)
{
    if (fd_ < 0)
        return false;
    const bool writeFailed = failed_;
    // With failed_ cleared, the inner Commit() takes the normal path for the bytes that remain.
    // The first failure is saved because the inner call may record its own, and it is reported
    // even when the bytes were put in place.
    if (writeFailed && keepWritten_) {
        if (!append_)
            (void)!::ftruncate(fd_, static_cast<off_t>(size_)); // the bytes of the failed write go
        const SafeWriteFailure failure = failure_;
        const int error = error_;
        failed_ = false;
        Commit(lockedFd);
        return Fail(failure, error);
    }
    if (failed_) {
        // Discard() clears failed_ but leaves failure_ and error_, so Reason() still names the
        // write that failed.
        Discard();
        failed_ = true;
        return false;
    }
    if (append_) {
        const bool ok = ::fsync(fd_) == 0;
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        return ok || Fail(SafeWriteFailure::kWriteFailed, error);
    }
    // The bytes must be on disk before the rename; otherwise a crash could leave the name pointing
    // at a file without its contents.
    if (::fsync(fd_) != 0) {
        const int error = errno;
        Discard();
        return Fail(SafeWriteFailure::kWriteFailed, error);
    }
    if (inPlace_)
        return CommitInPlace(lockedFd);
    // Locked while it still has its temporary name, so whoever opens the final name finds the lock
    // already held. The lock lives with the open descriptor, which is therefore not closed.
    bool ok = lockedFd == nullptr || ::flock(fd_, LOCK_SH) == 0;
    int error = ok ? 0 : errno;
    // Some file systems report a write error only on close, so a failed close stops the rename.
    if (lockedFd == nullptr && ::close(fd_) != 0 && ok) {
        ok = false;
        error = errno;
    }
    const int fd = fd_;
    // From here the local fd owns the descriptor, and a later Discard() must not close it again.
    fd_ = -1;
    if (ok && ::rename(temp_.c_str(), file_.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        if (lockedFd != nullptr)
            ::close(fd);
        ::unlink(temp_.c_str());
        temp_.clear();
        return Fail(SafeWriteFailure::kWriteFailed, error);
    }
    // The temporary name is gone after the rename; clearing it keeps Discard() from unlinking that
    // name later.
    temp_.clear();
    if (lockedFd != nullptr)
        *lockedFd = fd;
    return true;
}

// Overwrites the existing inode in three steps: flush a copy of the old bytes, copy the new ones
// over the file, and on failure copy the old ones back. If the process dies during the second
// step, the .old copy is still beside the file.
bool SafeFile::CommitInPlace(int* lockedFd)
{
    int error = 0;
    std::string copy;
    int copyFd = -1;
    bool keepCopy = false;
    // Links were dealt with in Open(), so a link found here now is refused.
    const int file = ::open(file_.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    bool ok = file >= 0;
    if (!ok)
        error = errno;
    // A copy of the old bytes first, flushed beside the file: the way back.
    if (ok) {
        copyFd = CreateBeside(file_, ".old", 0600, copy);
        ok = copyFd >= 0 && CopyOver(file, copyFd);
        if (!ok)
            error = errno;
        if (ok) {
            ok = CopyOver(fd_, file);
            if (!ok) {
                // Saved before the copy back, which may change errno.
                error = errno;
                keepCopy = !CopyOver(copyFd, file); // the old bytes go back, else their copy stays
            }
        }
    }
    if (copyFd >= 0)
        ::close(copyFd);
    if (!copy.empty() && !keepCopy)
        ::unlink(copy.c_str());
    ::close(fd_);
    fd_ = -1;
    ::unlink(temp_.c_str());
    temp_.clear();
    if (ok && lockedFd != nullptr && ::flock(file, LOCK_SH) == 0) {
        *lockedFd = file;
        return true;
    }
    if (file >= 0)
        ::close(file);
    if (!ok)
        return Fail(SafeWriteFailure::kWriteFailed, error);
    return true;
}

// Does nothing after a finished Commit(), which leaves fd_ at -1 and temp_ empty, so the
// destructor can call it every time.
void SafeFile::Discard()
{
    if (fd_ >= 0 && append_)
        (void)!::ftruncate(fd_, static_cast<off_t>(startSize_));
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    failed_ = false;
}

std::string SafeFile::Reason() const
{
    if (failure_ == SafeWriteFailure::kNone)
        return std::string();
    if (failure_ == SafeWriteFailure::kNotAFile)
        return error_ == ELOOP ? std::string("its symbolic links go round in a circle")
                               : NotARegularFileReason(fileType_);
    if (error_ != 0)
        return std::error_code(error_, std::generic_category()).message();
    return std::string();
}

bool WriteFileSafely(const std::string& path, std::string_view bytes, SafeWriteResult* result,
    const SafeFileOptions& options, int* lockedFd)
{
    SafeFile file;
    // Stops at the first step that fails; the cause is copied into result before the destructor
    // cleans up.
    const bool ok = file.Open(path, options) && file.Write(bytes) && file.Commit(lockedFd);
    if (result != nullptr) {
        result->failure = ok ? SafeWriteFailure::kNone : file.Failure();
        result->error = ok ? 0 : file.Error();
        result->file = file.File();
        result->reason = ok ? std::string() : file.Reason();
    }
    return ok;
}

std::string ReadFailureReason(const std::string& path)
{
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0)
        return std::error_code(errno, std::generic_category()).message();
    // Tested before the open below, which would wait for a writer on a named pipe.
    if (!S_ISREG(st.st_mode))
        return NotARegularFileReason(st.st_mode);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::error_code(errno, std::generic_category()).message();
    ::close(fd);
    return std::string();
}

// "Not saved. " with the reason "disk full" becomes "Not saved." and, on the next line, "Disk
// full."; only a plain a to z is made a capital.
std::string WithReason(std::string message, std::string_view reason)
{
    if (reason.empty())
        return message;
    std::string line(reason);
    if (line.front() >= 'a' && line.front() <= 'z')
        line.front() = static_cast<char>(line.front() - 'a' + 'A');
    if (line.back() != '.')
        line.push_back('.');
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message + "\n" + line;
}
