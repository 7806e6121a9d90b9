/*
 * Spells fixed-size binary records out as hexadecimal text and reads them back. The general pair
 * of functions knows only sizes and counts: the writer takes records already packed by the caller,
 * and the reader hands each one to a callback that knows the layout. The string pool's id table is
 * built on this pair, with its own packing and unpacking of three 16-bit values.
 */
#include "notation/document/hex_record_table.h"

#include "notation/document/internal/file_text.h"
#include "notation/document/token_reader.h"
#include "notation/model/string_pool.h"

#include <algorithm>
#include <array>

namespace {
constexpr std::uint16_t kTableFormat = 2;
constexpr std::size_t kIdRecordSize = 6;
constexpr int kIdTableGrowBy = 16;

std::uint16_t Get16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}
} // namespace

std::size_t WriteHexRecordTable(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> records,
    std::size_t recordSize, int growBy, std::size_t breakLength)
{
    const std::size_t start = out.size();
    // The division drops an incomplete record at the end, so only whole records are counted and
    // written.
    const std::size_t count = recordSize == 0 ? 0 : records.size() / recordSize;
    file_text::Format(out, "%04X %04X %04X %04X %08lX %08lX%s", kTableFormat,
        static_cast<unsigned>(recordSize & 0xFFFF), 0u, static_cast<unsigned>(growBy & 0xFFFF),
        static_cast<unsigned long>(count & 0xFFFFFFFFu), static_cast<unsigned long>(count & 0xFFFFFFFFu),
        "\r\n");
    // With the default break length of 24, records of 6 bytes give an interval of 24, so both
    // conditions below meet. Records of 64 bytes give 64, and lines end after bytes 24, 48, 64,
    // 72, 96 and so on, because the count runs on across records.
    const std::size_t interval
        = breakLength <= recordSize ? recordSize : breakLength / recordSize * recordSize;
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::size_t bytes = count * recordSize;
    for (std::size_t i = 0; i < bytes; ++i) {
        const std::uint8_t b = records[i];
        const char text[3] = { kHex[b >> 4], kHex[b & 0xF], ' ' };
        file_text::AppendBytes(out, text, 3);
        const std::size_t written = i + 1;
        // A single test covers both conditions, so a byte that meets both gets one line break, not
        // two.
        if (written % breakLength == 0 || written % interval == 0)
            file_text::Append(out, "\r\n");
    }
    return out.size() - start;
}

bool ReadHexRecordTable(TokenReader& tokens, std::size_t minSize, std::size_t maxSize,
    const std::function<void(std::span<const std::uint8_t> record)>& take, bool* recordsMissing)
{
    std::uint16_t format = 0;
    std::uint16_t fileSize = 0;
    std::uint16_t zero = 0;
    std::uint16_t growBy = 0;
    std::uint32_t count = 0;
    std::uint32_t count2 = 0;
    // Only the record size and the first count steer the reading; the other fields are read to
    // move past them.
    if (!tokens.ReadHexShort(format) || !tokens.ReadHexShort(fileSize) || !tokens.ReadHexShort(zero)
        || !tokens.ReadHexShort(growBy) || !tokens.ReadHexDword(count) || !tokens.ReadHexDword(count2))
        return false;
    // A record of no bytes would let a huge count spin without reading.
    if (fileSize == 0 || fileSize < minSize || fileSize > maxSize)
        return false;
    // One buffer serves all records, so the span given to the callback is valid only during the
    // call, and what is needed later must be copied.
    std::vector<std::uint8_t> record(maxSize);
    for (std::uint32_t r = 0; r < count; ++r) {
        // Without the clearing, a record shorter than maxSize would show the tail that the
        // callback may have to read as zeros with older contents.
        std::fill(record.begin(), record.end(), std::uint8_t { 0 });
        if (!tokens.ReadHexBytes(record.data(), fileSize)) {
            if (recordsMissing != nullptr)
                *recordsMissing = true;
            return false;
        }
        take(record);
    }
    return true;
}

std::size_t WriteStringIdTable(std::vector<std::uint8_t>& out, const StringPool& pool)
{
    std::vector<std::uint8_t> records;
    records.reserve(pool.Index().Size() * kIdRecordSize);
    for (const StringPoolEntry& e : pool.Index().Entries()) {
        // Each value is stored low byte first, as Get16 expects it: an id of 0x0102 becomes 02 01.
        const std::array<std::uint8_t, kIdRecordSize> bytes { static_cast<std::uint8_t>(e.id & 0xFF),
            static_cast<std::uint8_t>(e.id >> 8), static_cast<std::uint8_t>(e.count & 0xFF),
            static_cast<std::uint8_t>(e.count >> 8), static_cast<std::uint8_t>(e.offset & 0xFF),
            static_cast<std::uint8_t>(e.offset >> 8) };
        records.insert(records.end(), bytes.begin(), bytes.end());
    }
    return WriteHexRecordTable(out, records, kIdRecordSize, kIdTableGrowBy);
}

bool ReadStringIdTable(TokenReader& tokens, std::vector<StringPoolEntry>& out)
{
    out.clear();
    // The lower limit of 0 lets short records through, though the table reader still refuses size
    // 0. With 4-byte records the offset reads as 0.
    return ReadHexRecordTable(tokens, 0, kIdRecordSize, [&out](std::span<const std::uint8_t> r) {
        const StringPoolEntry entry { Get16(r, 0), Get16(r, 2), Get16(r, 4) };
        if (entry.id != 0xFFFF)
            out.push_back(entry);
    });
}
