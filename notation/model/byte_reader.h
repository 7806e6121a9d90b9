// ByteReader and ByteWriter: little-endian binary reading and writing of the
// stored forms (object store, string pool). The reader never reads past its
// bytes: a read that does not fit fails, sets the failed flag and returns 0.
// Not thread-safe; one reader or writer per caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes)
        : bytes_(bytes)
    {
    }

    std::size_t Remaining() const { return bytes_.size() - position_; }
    std::size_t Position() const { return position_; }
    bool Failed() const { return failed_; }

    // False (and failed) when fewer than n bytes remain.
    bool ReadU8(std::uint8_t& out);
    bool ReadU16(std::uint16_t& out);
    bool ReadU32(std::uint32_t& out);
    // Copies n bytes; false (and failed, nothing copied) when fewer remain.
    bool ReadBytes(void* out, std::size_t n);
    // A view of the next n bytes, advancing past them; empty and failed when
    // fewer remain.
    std::span<const std::uint8_t> Take(std::size_t n);

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    bool failed_ = false;
};

class ByteWriter {
public:
    explicit ByteWriter(std::vector<std::uint8_t>& out)
        : out_(out)
    {
    }

    void WriteU16(std::uint16_t v);
    void WriteU32(std::uint32_t v);
    void WriteBytes(const void* data, std::size_t n);

private:
    std::vector<std::uint8_t>& out_;
};
