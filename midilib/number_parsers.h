// Decimal and hexadecimal parsers that skip leading white space, read as many
// characters as fit and stop at the first that does not. None reports an
// error: a text without digits (or a null pointer) gives 0; values wrap to the
// result's width. Thread-safe.
#pragma once

#include "platform/core/export.h"

#include <cstdint>

// Optional "+" or "-", then decimal digits (32-bit signed).
SX_EXTERN_C SX_EXPORT int _latoi(const char* text);
// Optional "+" or "-", white space again, then decimal digits (32-bit signed).
SX_EXTERN_C SX_EXPORT long _latol(const char* text);
// Decimal digits, no sign, modulo 65536.
SX_EXTERN_C SX_EXPORT std::uint16_t _latow(const char* text);
// Decimal digits, no sign (32-bit unsigned).
SX_EXTERN_C SX_EXPORT std::uint32_t _latodw(const char* text);
// Optional "0x" or "0X", then hexadecimal digits in either case, modulo 65536.
SX_EXTERN_C SX_EXPORT std::uint16_t _latox(const char* text);
// Optional "0x" or "0X", then hexadecimal digits in either case (32-bit unsigned).
SX_EXTERN_C SX_EXPORT std::uint32_t _latodx(const char* text);
