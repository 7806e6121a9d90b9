// Appending the text of header lines to a file image: plain text and
// printf-style formatted lines (8-bit text, no terminator written).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace file_text {

void Append(std::vector<std::uint8_t>& out, std::string_view text);
void AppendBytes(std::vector<std::uint8_t>& out, const void* data, std::size_t n);
[[gnu::format(printf, 2, 3)]] void Format(std::vector<std::uint8_t>& out, const char* format, ...);

} // namespace file_text
