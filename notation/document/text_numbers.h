// Number parsing of header and data-file texts: the small parsers the token
// reader converts its tokens with. Each skips leading white space and reads
// as far as its digits go; a text without digits gives 0, nothing overflows
// (values wrap to their width). Pure functions; thread-safe.
#pragma once

#include <cstdint>
#include <string_view>

// Optional '+' or '-', then decimal digits; signed 32-bit (wrapping).
std::int32_t TextToInt(std::string_view text);
// Decimal digits (no sign) as a 32-bit value.
std::uint32_t TextToDword(std::string_view text);
// Decimal digits (no sign) as a 16-bit value (wrapping modulo 65536).
std::uint16_t TextToWord(std::string_view text);
// An optional "0x" or "0X", then hexadecimal digits, as a 32-bit value.
std::uint32_t TextToHexDword(std::string_view text);
// The same as a 16-bit value (wrapping).
std::uint16_t TextToHexWord(std::string_view text);
