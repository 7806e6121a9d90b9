// Hex record tables: counted tables of fixed-size binary records spelled out
// in hexadecimal inside the score file header (the font table on the
// LOGFONTS: line and the id table of the string pool on the STRINGS: line).
//
// Written form: a header "%04X %04X %04X %04X %08lX %08lX" (format number 2,
// record size, 0, grow-by, record count twice) and CR LF, then every byte as
// "%02X " with a CR LF after every byte whose running count is a multiple of
// the break length or of the break interval (the record size when the break
// length is not above it, else the largest multiple of the record size not
// above the break length).
//
// Pure functions over the caller's buffers; thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class StringPool;
struct StringPoolEntry;
class TokenReader;

inline constexpr std::size_t kHexTableBreakLength = 24;

// Appends the table of records (records.size() / recordSize of them) to out;
// the number of bytes appended.
std::size_t WriteHexRecordTable(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> records,
    std::size_t recordSize, int growBy, std::size_t breakLength = kHexTableBreakLength);

// Reads a table: the header (a missing token fails), then count records of
// the file's record size, each into a buffer of maxSize bytes cleared before
// the record, handed to `take`. A file record size outside minSize..maxSize
// refuses the table as a whole (nothing read after the header). A missing
// token, or one that is no hexadecimal byte (the count runs past the table),
// stops the reading and fails, setting *recordsMissing when given; the
// records taken so far stay taken. True when every record was read.
bool ReadHexRecordTable(TokenReader& tokens, std::size_t minSize, std::size_t maxSize,
    const std::function<void(std::span<const std::uint8_t> record)>& take, bool* recordsMissing = nullptr);

// The string pool's id table (6-byte records: id, reference count, offset;
// grow-by 16).
std::size_t WriteStringIdTable(std::vector<std::uint8_t>& out, const StringPool& pool);
// Reads an id table; entries with id 0xFFFF are skipped. True when the
// whole table was read (out holds the entries read either way).
bool ReadStringIdTable(TokenReader& tokens, std::vector<StringPoolEntry>& out);
