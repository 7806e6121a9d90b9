// Writing a file so that a failure never destroys what was there before: the
// bytes go to a new temporary file beside the target, which is renamed over the
// target only when everything was written and flushed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace mpegedit {

class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file beside `target` (same folder, hidden name,
    // permissions as for a new file). Returns false when it cannot be created.
    bool Open(const std::string& target);
    // Appends bytes. Returns false on a write error; the file is then failed and
    // Commit() will refuse.
    bool Write(const void* data, size_t size);
    bool Write(const std::string& text) { return Write(text.data(), text.size()); }
    // Overwrites bytes already written, at `offset` (offset + size must not
    // pass Size()). Returns false on a write error (the file is then failed).
    bool WriteAt(int64_t offset, const void* data, size_t size);
    // Reads back bytes already written at `offset`. Returns the bytes read.
    size_t ReadAt(int64_t offset, void* data, size_t size) const;
    // Flushes, closes and renames the temporary file over the target. Returns
    // false (and removes the temporary file, leaving the target untouched) when
    // any write, the flush, the close or the rename failed.
    bool Commit();
    // Removes the temporary file; the target stays untouched.
    void Discard();

    bool IsOpen() const { return fd_ >= 0; }
    // Bytes written so far.
    int64_t Size() const { return size_; }

private:
    int fd_ = -1;
    bool failed_ = false;
    int64_t size_ = 0;
    int64_t flushedTo_ = 0; // written back (started) up to here
    static constexpr int64_t kWritebackStep = int64_t { 4 } << 20;
    std::string target_;
    std::string temp_;
};

// Writes `text` to `path` through an AtomicFile. Returns true on success.
bool WriteFileAtomically(const std::string& path, const std::string& text);

} // namespace mpegedit
