// Writing a file so that nothing the user had is lost: the one writer every
// program of the suite saves through (scores, MIDI and PDF files, calendars,
// MP3 files, settings, recordings).
//
// The path's symbolic links are followed (a link stays a link and the file it
// leads to gets the bytes; a link that leads nowhere yet creates that file).
// What is not a regular file (a folder, a named pipe, a device, links that go
// round) is refused. The bytes go to a hidden temporary file beside the file,
// flushed to disk, which then replaces it by a rename; the file keeps its
// permissions, owner and group. Where a rename cannot keep them (a file with
// several hard links, or one whose owner or group the process may not give a
// new file) the file is written in place instead, after a copy of the old
// bytes was flushed beside it; a failure then puts the old bytes back. On any
// failure the old file is left as it was and no temporary file stays, and the
// failure keeps the system's reason (a full disk, a missing permission).
//
// Plain C++; a SafeFile is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Why a safe write failed.
enum class SafeWriteFailure {
    kNone,
    kCannotCreate, // no temporary file could be made beside the file
    kFolderReadOnly, // the folder may not be written (permission, a read-only file system)
    kFolderMissing, // the folder does not exist (or is no folder)
    kNotAFile, // the path names a folder, pipe, device or socket, or its links go round
    kWriteFailed, // a write, the flush, the copy or the replacing failed
};

struct SafeFileOptions {
    // False: a symbolic link at the path is refused, not followed (files in
    // a folder others may write, such as backups).
    bool followLinks = true;
    // The permissions of a new file (before the process's mask).
    unsigned newFileMode = 0666;
    // The bytes go after what the file holds, written where it is (a
    // recording added to a file); Size() counts the bytes it held. Discard()
    // cuts it back to them.
    bool append = false;
    // After a failed write Commit() still puts the bytes written before it in
    // place (a recording keeps what was recorded), and returns false.
    bool keepWritten = false;
};

class SafeFile {
public:
    SafeFile() = default;
    ~SafeFile();
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // Starts writing `path`. False (Failure() and Reason() say why) when the
    // path is no regular file or no temporary file can be made beside it.
    bool Open(const std::string& path, const SafeFileOptions& options = {});
    // Appends bytes. False on a write error; Commit() then refuses.
    bool Write(const void* data, std::size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // Overwrites bytes already written at `offset` (offset + size must not
    // pass Size()). False on a write error.
    bool WriteAt(std::int64_t offset, const void* data, std::size_t size);
    // Reads back bytes already written. Returns the number of bytes read.
    std::size_t ReadAt(std::int64_t offset, void* data, std::size_t size) const;
    // Flushes the bytes to disk and puts them in place of the file. False
    // (the old file untouched, no temporary left) when anything failed. With
    // `lockedFd` the file written stays open with a shared lock taken before
    // it got its name; its descriptor goes there for the caller to close.
    bool Commit(int* lockedFd = nullptr);
    // Drops what was written; the file stays as it was.
    void Discard();

    bool IsOpen() const { return fd_ >= 0; }
    // The path as given to Open().
    // The file written: the path with its links followed.
    const std::string& File() const { return file_; }
    std::int64_t Size() const { return size_; }
    // True when Commit() writes in place (several hard links, or an owner or
    // group a new file could not get).
    bool InPlace() const { return inPlace_; }

    SafeWriteFailure Failure() const { return failure_; }
    // The system's error number of the failure (0 when it has none).
    int Error() const { return error_; }
    // The cause of the failure as one line for a message ("No space left on
    // device", "it is a named pipe, not a regular file"); empty without one.
    std::string Reason() const;

private:
    bool Fail(SafeWriteFailure failure, int error);
    bool CommitInPlace(int* lockedFd);

    int fd_ = -1;
    bool failed_ = false;
    bool inPlace_ = false;
    bool append_ = false;
    bool keepWritten_ = false;
    std::int64_t startSize_ = 0; // what an appended file held
    std::int64_t size_ = 0;
    std::int64_t flushedTo_ = 0;
    std::string file_;
    std::string temp_;
    SafeWriteFailure failure_ = SafeWriteFailure::kNone;
    int error_ = 0;
    unsigned fileType_ = 0; // the st_mode type bits of what refused (kNotAFile)
};

// The result of WriteFileSafely.
struct SafeWriteResult {
    SafeWriteFailure failure = SafeWriteFailure::kNone;
    int error = 0;
    std::string file; // the file written (links followed)
    std::string reason; // as SafeFile::Reason()
};

// Writes `bytes` to `path` through a SafeFile. True on success; otherwise
// false with the cause in *result when given.
bool WriteFileSafely(const std::string& path, std::string_view bytes, SafeWriteResult* result = nullptr,
    const SafeFileOptions& options = {}, int* lockedFd = nullptr);

// The path with its symbolic links followed to the file they lead to (the
// last may lead to a file that does not exist yet); a relative link is taken
// from the folder of the link. Empty when they go round (more than 40).
std::string FollowSymbolicLinks(const std::string& path);

// The cause of a refusal of something that is no regular file, from its
// st_mode ("it is a folder, not a regular file").
std::string NotARegularFileReason(unsigned mode);

// Why `path` cannot be opened for reading ("Permission denied", "it is a
// folder, not a regular file"); empty when it can.
std::string ReadFailureReason(const std::string& path);

// `message` with the cause of a failure on a line of its own after it
// ("Failure to write file: ...\nNo space left on device."); the message as it
// is without a cause. The first letter of the cause is made a capital.
std::string WithReason(std::string message, std::string_view reason);
