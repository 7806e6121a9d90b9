#include "mpegedit/atomic_file.h"
#include "mpegedit/internal/posix_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace mpegedit {

AtomicFile::~AtomicFile()
{
    Discard();
}

bool AtomicFile::Open(const std::string& target)
{
    Discard();
    if (target.empty() || target.back() == '/')
        return false;
    const size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

    // A target that exists keeps its permissions; a new one gets those of a
    // newly created file (0666 less the umask, applied by open()).
    struct stat st { };
    const bool exists = ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);

    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, ".%08x", static_cast<unsigned>(random()));
        std::string temp = folder + "." + name + suffix + ".tmp";
        const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (exists)
            ::fchmod(fd, st.st_mode & 07777);
        fd_ = fd;
        failed_ = false;
        size_ = 0;
        flushedTo_ = 0;
        target_ = target;
        temp_ = std::move(temp);
        return true;
    }
    return false;
}

namespace {
// Writes all of data at offset (or at the file position when offset < 0),
// going on after interruptions. False on any failure.
bool WriteAllAt(int fd, const void* data, size_t size, int64_t offset)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t n = offset < 0 ? ::write(fd, bytes + done, size - done)
                                     : ::pwrite(fd, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}
} // namespace

bool AtomicFile::Write(const void* data, size_t size)
{
    if (fd_ < 0 || failed_)
        return false;
    if (!WriteAllAt(fd_, data, size, -1)) {
        failed_ = true;
        return false;
    }
    size_ += static_cast<int64_t>(size);
    // Start writing back what is done every few megabytes, so the flush at
    // the end of a long file waits for the last stretch only.
    if (size_ - flushedTo_ >= kWritebackStep) {
        ::sync_file_range(fd_, flushedTo_, size_ - flushedTo_, SYNC_FILE_RANGE_WRITE);
        flushedTo_ = size_;
    }
    return true;
}

bool AtomicFile::WriteAt(int64_t offset, const void* data, size_t size)
{
    if (fd_ < 0 || failed_ || offset < 0 || offset + static_cast<int64_t>(size) > size_)
        return false;
    if (!WriteAllAt(fd_, data, size, offset)) {
        failed_ = true;
        return false;
    }
    return true;
}

bool AtomicFile::Commit()
{
    if (fd_ < 0)
        return false;
    bool ok = !failed_ && ::fsync(fd_) == 0;
    ok = (::close(fd_) == 0) && ok;
    fd_ = -1;
    if (ok)
        ok = ::rename(temp_.c_str(), target_.c_str()) == 0;
    if (!ok)
        ::unlink(temp_.c_str());
    temp_.clear();
    return ok;
}

void AtomicFile::Discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(temp_.c_str());
    }
    temp_.clear();
    failed_ = false;
}

size_t AtomicFile::ReadAt(int64_t offset, void* data, size_t size) const
{
    if (fd_ < 0 || offset < 0)
        return 0;
    return internal::ReadAt(fd_, data, size, offset);
}

bool WriteFileAtomically(const std::string& path, const std::string& text)
{
    AtomicFile file;
    return file.Open(path) && file.Write(text) && file.Commit();
}

} // namespace mpegedit
