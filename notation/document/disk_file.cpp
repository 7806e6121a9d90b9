/*
 * Tells whether a score's file has changed since the document last read or wrote it, and what a
 * save to a path would meet. A FileStamp made by OfBytes or OfFile is handed to FileChangedOnDisk,
 * which goes from cheap tests to reading the whole file and may update the caller's stamp.
 * ExamineSaveTarget needs no stamp: it looks at file type and permissions only.
 */
#include "notation/document/disk_file.h"

#include "notation/document/internal/document_files.h"
#include "platform/core/safe_file.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
// Score files above this are not read (as the reader refuses them).
constexpr std::size_t kMaxStampedBytes = 256u * 1024u * 1024u;

std::int64_t ChangedNs(const struct stat& st)
{
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}
} // namespace

std::uint64_t BytesHash(std::string_view bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        // Where char is signed, byte 0x80 would otherwise widen to 0xFFFFFFFFFFFFFF80 and change
        // the hash.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

FileStamp FileStamp::OfBytes(std::string_view bytes, const std::string& path)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.size = bytes.size();
    stamp.hash = BytesHash(bytes);
    struct stat st { };
    if (::stat(path.c_str(), &st) == 0)
        stamp.changedNs = ChangedNs(st);
    return stamp;
}

FileStamp FileStamp::OfFile(const std::string& path)
{
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return FileStamp();
    std::string bytes;
    if (!document_files::ReadSmallFile(path, kMaxStampedBytes, bytes))
        return FileStamp();
    FileStamp stamp = OfBytes(bytes, path);
    // Uses the time taken before the read. If the file is written meanwhile, the stamp keeps the
    // older time, so a later quick check sees a difference and reads the bytes.
    stamp.changedNs = ChangedNs(st);
    return stamp;
}

bool FileStamp::SameBytes(const FileStamp& other) const
{
    // Two stamps of no file count as equal, whatever their other fields hold.
    return exists == other.exists && (!exists || (size == other.size && hash == other.hash));
}

bool FileChangedOnDisk(const std::string& path, FileStamp& known, bool quick)
{
    if (!known.exists)
        return false;
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0)
        return false;
    // Another size proves other bytes, so the file need not be read.
    if (!S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) != known.size)
        return true;
    if (quick && ChangedNs(st) == known.changedNs)
        return false;
    const FileStamp now = FileStamp::OfFile(path);
    // A file that can no longer be read gives a stamp without exists, which counts as changed
    // here.
    if (!now.SameBytes(known))
        return true;
    // Remembering the new time spares the next quick check another read of the same bytes.
    known.changedNs = now.changedNs;
    return false;
}

std::string FollowLinks(const std::string& path)
{
    return FollowSymbolicLinks(path);
}

SaveTarget ExamineSaveTarget(const std::string& path, bool followLinks)
{
    SaveTarget target;
    target.file = followLinks ? FollowLinks(path) : path;
    if (target.file.empty()) {
        target.tooManyLinks = true;
        target.exists = true;
        return target;
    }
    struct stat st { };
    // When links are not followed, lstat describes the link itself, which is then reported as
    // existing but not regular.
    if ((followLinks ? ::stat(target.file.c_str(), &st) : ::lstat(target.file.c_str(), &st)) != 0)
        return target;
    target.exists = true;
    target.regular = S_ISREG(st.st_mode);
    // A file without a write permission bit is read-only for everyone (the
    // superuser too, who could write it); another's file we may not write
    // is read-only for us.
    target.readOnly = target.regular
        && ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.file.c_str(), W_OK) != 0);
    return target;
}
