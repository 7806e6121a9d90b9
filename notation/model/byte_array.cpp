/*
 * Owns a heap block and its length, and funnels allocation through Allocate, which reports failure
 * by its result instead of throwing. Element access outside the block reads 0 or does nothing.
 */
#include "notation/model/byte_array.h"

#include <algorithm>
#include <new>

ByteArray::ByteArray(const ByteArray& other)
{
    *this = other;
}

ByteArray& ByteArray::operator=(const ByteArray& other)
{
    if (this != &other) {
        // A moved-from array keeps its count_ but has no block, so the pointer is tested too.
        if (other.count_ == 0 || !other.bytes_) {
            Free();
        } else if (Allocate(other.count_)) {
            std::copy_n(other.bytes_.get(), other.count_, bytes_.get());
        }
    }
    return *this;
}

bool ByteArray::Allocate(std::uint32_t n)
{
    // Freed first, so a failed allocation leaves an empty array.
    Free();
    if (n == 0)
        return true;
    bytes_.reset(new (std::nothrow) std::uint8_t[n]());
    if (!bytes_)
        return false;
    count_ = n;
    return true;
}

void ByteArray::Free()
{
    bytes_.reset();
    count_ = 0;
}

std::uint8_t ByteArray::Get(std::int64_t i) const
{
    return Inside(i) ? bytes_[static_cast<std::size_t>(i)] : 0;
}

void ByteArray::Add(std::int64_t i, int v)
{
    // The sum wraps modulo 256: 250 plus 10 stores 4.
    if (Inside(i))
        bytes_[static_cast<std::size_t>(i)]
            = static_cast<std::uint8_t>(bytes_[static_cast<std::size_t>(i)] + v);
}

void ByteArray::Set(std::int64_t i, int v)
{
    if (Inside(i))
        bytes_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v);
}
