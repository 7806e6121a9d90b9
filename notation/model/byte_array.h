// ByteArray: a counted array of bytes on the heap (one byte per cell of a
// strand for the swing pass). A new array is empty. Not thread-safe.
#pragma once

#include <cstdint>
#include <memory>

class ByteArray {
public:
    ByteArray() = default;
    ByteArray(const ByteArray& other);
    ByteArray& operator=(const ByteArray& other);
    ByteArray(ByteArray&&) noexcept = default;
    ByteArray& operator=(ByteArray&&) noexcept = default;

    std::uint32_t Count() const { return count_; }
    // Frees the old bytes and allocates n zero bytes; false (count 0) when the
    // allocation fails.
    bool Allocate(std::uint32_t n);
    void Free();
    // Byte i, or 0 when i is outside the array.
    std::uint8_t Get(std::int64_t i) const;
    // byte i += v / byte i = v when i is inside the array.
    void Add(std::int64_t i, int v);
    void Set(std::int64_t i, int v);

private:
    bool Inside(std::int64_t i) const { return bytes_ && i >= 0 && i < static_cast<std::int64_t>(count_); }

    std::uint32_t count_ = 0;
    std::unique_ptr<std::uint8_t[]> bytes_;
};
