/*
 * Appends text, raw bytes and printf-style output to a byte buffer, leaving its earlier contents
 * in place.
 */
#include "notation/document/internal/file_text.h"

#include <cstdarg>
#include <cstdio>

namespace file_text {

void Append(std::vector<std::uint8_t>& out, std::string_view text)
{
    out.insert(out.end(), text.begin(), text.end());
}

void AppendBytes(std::vector<std::uint8_t>& out, const void* data, std::size_t n)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + n);
}

void Format(std::vector<std::uint8_t>& out, const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n <= 0)
        return;
    // vsnprintf returns the length without the terminating zero, so 511 characters still fit the
    // buffer and 512 need the larger one.
    if (static_cast<std::size_t>(n) < sizeof buffer) {
        Append(out, std::string_view(buffer, static_cast<std::size_t>(n)));
        return;
    }
    std::vector<char> large(static_cast<std::size_t>(n) + 1);
    // The first vsnprintf used the argument list up, so it must be started again before the second
    // pass.
    va_start(args, format);
    std::vsnprintf(large.data(), large.size(), format, args);
    va_end(args);
    Append(out, std::string_view(large.data(), static_cast<std::size_t>(n)));
}

} // namespace file_text
