// A score's file on disk as the editor knows it: the file as it was when the
// document read or last wrote it (its stamp: size, time of the last change
// and a hash of its bytes), and what saving over a path would meet (the file
// its symbolic links lead to, whether that is a plain file, whether it is
// read-only). Plain C++; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct FileStamp {
    bool exists = false; // false: no file was read or written
    std::uint64_t size = 0;
    std::int64_t changedNs = 0; // time of the last change, in ns
    std::uint64_t hash = 0; // of the bytes

    // The stamp of the bytes just read from or written to `path` (its time
    // from the file as it is now).
    static FileStamp OfBytes(std::string_view bytes, const std::string& path);
    // The file at `path` as it is now: read whole. Not `exists` when it is
    // no regular file that can be read.
    static FileStamp OfFile(const std::string& path);
    // The same bytes (size and hash; the time is not compared).
    bool SameBytes(const FileStamp& other) const;
};

// The hash of a stamp (64-bit FNV-1a).
std::uint64_t BytesHash(std::string_view bytes);

// Whether the file at `path` holds something other than the bytes `known`
// describes. With `quick` the same size and time count as unchanged
// without reading the file (a look at every activation of a window);
// otherwise the bytes decide (before a save: a write in the same tick of the
// file system's clock keeps the time). A file that is gone, or a stamp of
// no file, counts as unchanged (saving writes it again; nothing is lost).
// `known` takes the new time when only the time changed.
bool FileChangedOnDisk(const std::string& path, FileStamp& known, bool quick);

// What saving to a path would meet.
struct SaveTarget {
    std::string file; // the path with its symbolic links followed: the file written
    bool exists = false; // something is there
    bool regular = false; // a plain file (not a folder, device or pipe)
    bool readOnly = false; // a plain file without any write permission
    bool tooManyLinks = false; // the links go round in a circle
};
// Without `followLinks` a link at the path is what would be replaced.
SaveTarget ExamineSaveTarget(const std::string& path, bool followLinks = true);

// The path with its symbolic links followed to the file they lead to (the
// last one may lead to a file that does not exist yet); links relative to
// the folder of the link. Empty when they go round (more than 40).
std::string FollowLinks(const std::string& path);
