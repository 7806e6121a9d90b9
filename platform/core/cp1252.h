// Windows-1252 text, the single-byte encoding of the programs' texts, and its
// conversion to and from Unicode at the user-interface boundary.
//
// Bytes 0x80-0x9F map as Windows-1252 defines them; the five bytes it leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same
// value so that every byte survives a round trip. Pure functions, thread-safe.
#pragma once

#include <string>
#include <string_view>

// The Unicode code point of one Windows-1252 byte.
char32_t Cp1252ToUnicode(unsigned char byte);

// The Windows-1252 byte of a code point, or `replacement` when it has none.
char Cp1252FromUnicode(char32_t codePoint, char replacement = '?');

// Windows-1252 bytes to UTF-8.
std::string Cp1252ToUtf8(std::string_view text);

// UTF-8 to Windows-1252; characters without a byte (and malformed UTF-8
// sequences) become `replacement`.
std::string Utf8ToCp1252(std::string_view utf8, char replacement = '?');
