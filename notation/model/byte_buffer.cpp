/*
 * Keeps the bytes in a vector, with hasBlock_ telling a block of length 0 from no block; both are
 * written as a single zero length.
 */
#include "notation/model/byte_buffer.h"

#include <algorithm>
#include <cstring>

void ByteBuffer::Free()
{
    // Swapping with a temporary gives the memory back, which clear() would not do.
    std::vector<std::uint8_t>().swap(bytes_);
    hasBlock_ = false;
}

void ByteBuffer::Allocate(std::uint32_t n)
{
    std::vector<std::uint8_t> block(n);
    bytes_.swap(block);
    hasBlock_ = true;
}

void ByteBuffer::Resize(std::uint32_t n)
{
    bytes_.resize(n);
    hasBlock_ = true;
}

void ByteBuffer::Append(const void* source, std::uint32_t count)
{
    const auto* p = static_cast<const std::uint8_t*>(source);
    // source must not point into this buffer, since insert may move the bytes.
    bytes_.insert(bytes_.end(), p, p + count);
    hasBlock_ = true;
}

long ByteBuffer::Read(void* destination, long count, long position) const
{
    if (position < 0)
        return 0;
    // Negative past the end: length 10 and position 12 return -2.
    const long available = static_cast<long>(bytes_.size()) - position;
    const long n = std::min(count, available);
    if (n > 0)
        std::memcpy(destination, bytes_.data() + position, static_cast<std::size_t>(n));
    return n;
}

bool ByteBuffer::ReadFrom(ByteReader& reader)
{
    std::uint32_t n = 0;
    // Checked before bytes_ is touched; the reader has already passed the length word.
    if (!reader.ReadU32(n) || n > reader.Remaining())
        return false;
    const std::span<const std::uint8_t> data = reader.Take(n);
    bytes_.assign(data.begin(), data.end());
    hasBlock_ = true;
    return true;
}

void ByteBuffer::WriteTo(ByteWriter& writer) const
{
    writer.WriteU32(Length());
    if (!bytes_.empty())
        writer.WriteBytes(bytes_.data(), bytes_.size());
}
