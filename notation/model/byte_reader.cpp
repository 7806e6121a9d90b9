/*
 * Turns bytes into little-endian integers and back. The reader moves a position over borrowed
 * bytes, and its first failure is sticky: each later read fails too, even one that would fit. The
 * writer appends to a vector owned by the caller, which must outlive it.
 */
#include "notation/model/byte_reader.h"

#include <cstring>

bool ByteReader::ReadU8(std::uint8_t& out)
{
    if (failed_ || Remaining() < 1) {
        failed_ = true;
        out = 0;
        return false;
    }
    out = bytes_[position_++];
    return true;
}

bool ByteReader::ReadU16(std::uint16_t& out)
{
    if (failed_ || Remaining() < 2) {
        failed_ = true;
        out = 0;
        return false;
    }
    // The low byte comes first: 0x34 0x12 reads as 0x1234.
    out = static_cast<std::uint16_t>(bytes_[position_] | (bytes_[position_ + 1] << 8));
    position_ += 2;
    return true;
}

bool ByteReader::ReadU32(std::uint32_t& out)
{
    if (failed_ || Remaining() < 4) {
        failed_ = true;
        out = 0;
        return false;
    }
    // Widened before shifting, because a byte of 0x80 or more shifted by 24 would not fit a signed
    // int.
    out = static_cast<std::uint32_t>(bytes_[position_])
        | (static_cast<std::uint32_t>(bytes_[position_ + 1]) << 8)
        | (static_cast<std::uint32_t>(bytes_[position_ + 2]) << 16)
        | (static_cast<std::uint32_t>(bytes_[position_ + 3]) << 24);
    position_ += 4;
    return true;
}

bool ByteReader::ReadBytes(void* out, std::size_t n)
{
    if (failed_ || Remaining() < n) {
        failed_ = true;
        return false;
    }
    // memcpy must not be given a null pointer, even for zero bytes.
    if (n != 0)
        std::memcpy(out, bytes_.data() + position_, n);
    position_ += n;
    return true;
}

std::span<const std::uint8_t> ByteReader::Take(std::size_t n)
{
    if (failed_ || Remaining() < n) {
        failed_ = true;
        return {};
    }
    // The view shares the caller's storage and is valid only as long as that is.
    const std::span<const std::uint8_t> view = bytes_.subspan(position_, n);
    position_ += n;
    return view;
}

void ByteWriter::WriteU16(std::uint16_t v)
{
    out_.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out_.push_back(static_cast<std::uint8_t>(v >> 8));
}

void ByteWriter::WriteU32(std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out_.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

void ByteWriter::WriteBytes(const void* data, std::size_t n)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    // data must not point into out_, which may reallocate while growing.
    out_.insert(out_.end(), p, p + n);
}
