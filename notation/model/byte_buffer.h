// ByteBuffer: a length-prefixed block of bytes (a 32-bit length n and n
// bytes), or no block at all for an empty buffer. Copies are deep. Not
// thread-safe.
#pragma once

#include "notation/model/byte_reader.h"

#include <cstdint>
#include <vector>

class ByteBuffer {
public:
    ByteBuffer() = default;

    // n, 0 for an empty buffer.
    std::uint32_t Length() const { return static_cast<std::uint32_t>(bytes_.size()); }
    // n + 4 (the block with its length word), 0 without a block.
    std::uint32_t TotalSize() const { return hasBlock_ ? Length() + 4 : 0; }
    // The first of the n bytes, null when empty.
    std::uint8_t* Data() { return bytes_.empty() ? nullptr : bytes_.data(); }
    const std::uint8_t* Data() const { return bytes_.empty() ? nullptr : bytes_.data(); }
    bool IsEmpty() const { return bytes_.empty(); }
    // Releases the block.
    void Free();
    // A new block of n bytes (zeroed).
    void Allocate(std::uint32_t n);
    // A new block of n bytes; the first min(n, old length) stay.
    void Resize(std::uint32_t n);
    // Grows by count bytes copied in after the old contents.
    void Append(const void* source, std::uint32_t count);
    // Copies min(count, length - position) bytes from the position on; returns
    // that number (nothing copied when it is 0 or less).
    long Read(void* destination, long count, long position) const;
    // Reads a length word and that many bytes; false, buffer unchanged, when
    // the stream holds fewer bytes than the length says.
    bool ReadFrom(ByteReader& reader);
    // Writes the length word and the bytes (a single 0 for an empty buffer).
    void WriteTo(ByteWriter& writer) const;

    bool operator==(const ByteBuffer& other) const { return bytes_ == other.bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    bool hasBlock_ = false;
};
