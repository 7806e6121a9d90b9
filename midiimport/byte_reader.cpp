/*
 * Fixed-size reads go through ReadBytes, which checks the whole length before moving; ReadVarLen
 * goes byte by byte, so a failed one leaves its earlier bytes consumed.
 */
#include "midiimport/byte_reader.h"

#include <cstring>

namespace midiimport {

bool ByteReader::ReadByte(std::uint8_t& out)
{
    if (pos_ >= limit_) {
        return false;
    }
    out = data_[pos_++];
    return true;
}

bool ByteReader::ReadBytes(std::uint8_t* out, std::size_t n)
{
    // Comparing with Remaining avoids pos_ + n, which could wrap for a huge n.
    if (Remaining() < n) {
        return false;
    }
    // An empty read may come with null pointers, which memcpy must not get.
    if (n > 0) {
        std::memcpy(out, data_.data() + pos_, n);
    }
    pos_ += n;
    return true;
}

bool ByteReader::ReadBE16(std::uint16_t& out)
{
    std::uint8_t b[2];
    if (!ReadBytes(b, 2)) {
        return false;
    }
    out = static_cast<std::uint16_t>((b[0] << 8) | b[1]);
    return true;
}

bool ByteReader::ReadBE32(std::uint32_t& out)
{
    std::uint8_t b[4];
    if (!ReadBytes(b, 4)) {
        return false;
    }
    out = (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
    return true;
}

std::int64_t ByteReader::ReadVarLen()
{
    std::uint32_t value = 0;
    std::uint8_t b = 0;
    int taken = 0;
    do {
        if (!ReadByte(b)) {
            return -1;
        }
        // 0x81 0x48 gives (1 << 7) | 0x48 = 200. Bytes after the fourth are consumed but not
        // counted, so the value stays below 2^28.
        if (taken < 4) {
            value = (value << 7) | (b & 0x7F);
            ++taken;
        }
    } while (b & 0x80);
    return value;
}

} // namespace midiimport
