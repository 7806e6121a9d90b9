// ByteReader: bounded reading of a MIDI file held in memory.
//
// The reader walks a byte block between a position and a limit. Every read is
// checked against the limit: a read past it fails and reads nothing, so no
// length taken from the file can make the reader leave its block. The limit
// can be narrowed to a chunk (a track) and widened back to the block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace midiimport {

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> data)
        : data_(data)
        , limit_(data.size())
    {
    }

    // Position (bytes from the start of the block) and the current limit.
    std::size_t Position() const { return pos_; }
    std::size_t Limit() const { return limit_; }
    std::size_t Size() const { return data_.size(); }
    // Bytes left before the limit.
    std::size_t Remaining() const { return pos_ < limit_ ? limit_ - pos_ : 0; }

    // Moves to `pos`, clamped to the block's size.
    void Seek(std::size_t pos) { pos_ = pos < data_.size() ? pos : data_.size(); }
    // Sets the limit, clamped to the block's size.
    void SetLimit(std::size_t limit) { limit_ = limit < data_.size() ? limit : data_.size(); }

    // One byte; false at the limit.
    bool ReadByte(std::uint8_t& out);
    // `n` bytes into `out`; false (and nothing read) when fewer remain.
    bool ReadBytes(std::uint8_t* out, std::size_t n);
    // Big-endian 16- and 32-bit values; false on a short read.
    bool ReadBE16(std::uint16_t& out);
    bool ReadBE32(std::uint32_t& out);
    // A variable-length quantity: bytes are taken while their top bit is set,
    // the value gathers the low seven bits of each (first byte most
    // significant) in a 32-bit word of which at most four bytes count. Returns
    // -1 when a byte cannot be read.
    std::int64_t ReadVarLen();

private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    std::size_t limit_ = 0;
};

} // namespace midiimport
